#include "Answers.h"

#include <QtMath>

#include <cmath>
#include <limits>

double leadingNumber(const QString &answer)
{
    const qsizetype n = answer.size();
    qsizetype i = 0;
    while (i < n && answer.at(i).isSpace())
        ++i;
    QString text;
    if (i < n && (answer.at(i) == u'+' || answer.at(i) == u'-'))
        text += answer.at(i++);
    qsizetype digits = 0;
    while (i < n && answer.at(i).isDigit() && answer.at(i).unicode() < 128) {
        text += answer.at(i++);
        ++digits;
    }
    if (i < n && answer.at(i) == u'.') {
        text += answer.at(i++);
        while (i < n && answer.at(i).isDigit() && answer.at(i).unicode() < 128) {
            text += answer.at(i++);
            ++digits;
        }
    }
    // A sign or point with no digit, such as "-." or "+x", reads as 0.
    if (digits == 0)
        return 0.0;
    // An exponent only counts when digits follow it ("12e" is 12).
    if (i < n && (answer.at(i) == u'e' || answer.at(i) == u'E')) {
        qsizetype j = i + 1;
        QString exp = QStringLiteral("e");
        if (j < n && (answer.at(j) == u'+' || answer.at(j) == u'-'))
            exp += answer.at(j++);
        const qsizetype expStart = j;
        while (j < n && answer.at(j).isDigit() && answer.at(j).unicode() < 128)
            exp += answer.at(j++);
        // Without exponent digits the exponent is dropped, so "12e+" reads as 12.
        if (j > expStart)
            text += exp;
    }
    bool ok = false;
    const double v = text.toDouble(&ok);
    // An overflowing numeral such as "1e999" gives infinity and reads as 0.
    return ok && std::isfinite(v) ? v : 0.0;
}

int roundedAnswer(const QString &answer)
{
    const double v = std::round(leadingNumber(answer));
    // "1e10" clamps to INT_MAX here, before the int cast could overflow.
    if (v >= double(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (v <= double(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return int(v);
}
