#include "NumberDate_p.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QRegularExpression>
#include <QTime>

#include <algorithm>

namespace {

// A locale that reads numbers, with its thousands separator: asking the
// system locale for either costs a query of the system each time, and every
// cell of a table asks.
struct NumberLocale
{
    QLocale locale;
    QString groupSeparator;

    explicit NumberLocale(const QLocale &l) : locale(l), groupSeparator(l.groupSeparator()) { }

    bool reads(const QString &s) const
    {
        bool ok = false;
        locale.toDouble(s, &ok);
        if (ok)
            return true;
        // Thousands separators anywhere in the integer part, as a spreadsheet writes them.
        QString plain = s;
        plain.remove(groupSeparator);
        locale.toDouble(plain, &ok);
        return ok;
    }
};

const NumberLocale &systemNumbers()
{
    // By its name: the system locale itself asks the system on every use.
    static const NumberLocale system(QLocale(QLocale::system().name()));
    return system;
}

const NumberLocale &cNumbers()
{
    static const NumberLocale c = [] {
        QLocale l = QLocale::c();
        l.setNumberOptions(QLocale::DefaultNumberOptions);
        return NumberLocale(l);
    }();
    return c;
}

} // namespace

bool pwIsNumber(const QString &text)
{
    QString s = text.trimmed();
    if (s.isEmpty())
        return false;
    if (s.startsWith(u'+'))
        s.remove(0, 1);
    // A letter other than those of an exponent, "inf" and "nan" makes no
    // number in any locale: names, places and titles, most of a table's
    // cells, are told at once.
    for (const QChar ch : std::as_const(s)) {
        if (ch.isLetter() && !QStringView(u"eEinfaINFA").contains(ch))
            return false;
    }
    // Plain digits (numbers, seat and exam numbers, ID numbers) read in every
    // locale; only too many of them make no double.
    if (s.size() <= 300 && std::all_of(s.cbegin(), s.cend(), [](QChar ch) { return ch >= u'0' && ch <= u'9'; }))
        return true;
    // The C locale first: reading with the system's queries the system.
    return cNumbers().reads(s) || systemNumbers().reads(s);
}

bool pwIsDate(const QString &text)
{
    const QString s = text.trimmed();
    if (s.isEmpty())
        return false;
    // Year-first and day/month numeric dates with -, / or . and an optional time.
    static const QRegularExpression numericDate(
        QStringLiteral("^(\\d{1,4})[-/.](\\d{1,2})[-/.](\\d{1,4})(?:\\s+(\\d{1,2}):(\\d{2})(?::(\\d{2}))?)?$"));
    const QRegularExpressionMatch m = numericDate.match(s);
    if (m.hasMatch()) {
        const int a = m.captured(1).toInt();
        const int b = m.captured(2).toInt();
        const int c = m.captured(3).toInt();
        QDate date;
        if (m.captured(1).size() >= 3)
            date = QDate(a, b, c);
        else if (m.captured(3).size() >= 3)
            date = QDate(c, a, b).isValid() ? QDate(c, a, b) : QDate(c, b, a);
        else
            date = QDate(a < 30 ? 2000 + a : 1900 + a, b, c);
        if (!date.isValid())
            return false;
        if (!m.captured(4).isEmpty())
            return QTime(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt()).isValid();
        return true;
    }
    static const QRegularExpression chineseDate(
        QStringLiteral("^(\\d{2,4})年(\\d{1,2})月(?:(\\d{1,2})日)?$"));
    const QRegularExpressionMatch cm = chineseDate.match(s);
    if (cm.hasMatch())
        return QDate(cm.captured(1).toInt(), cm.captured(2).toInt(),
                     cm.captured(3).isEmpty() ? 1 : cm.captured(3).toInt()).isValid();
    static const QRegularExpression time(QStringLiteral("^(\\d{1,2}):(\\d{2})(?::(\\d{2}))?$"));
    const QRegularExpressionMatch tm = time.match(s);
    if (tm.hasMatch())
        return QTime(tm.captured(1).toInt(), tm.captured(2).toInt(), tm.captured(3).toInt()).isValid();
    const QLocale locale = QLocale::system();
    for (QLocale::FormatType f : {QLocale::ShortFormat, QLocale::LongFormat}) {
        if (locale.toDate(s, f).isValid() || locale.toDateTime(s, f).isValid() || locale.toTime(s, f).isValid())
            return true;
    }
    return false;
}
