/*
 * Converts grid cell values to text and text back to values. toText shows whole doubles without a
 * fraction through realText. For date/time values it first reads them with toMoment into a Moment,
 * whose flags record whether a date, a time or both are present, and then shows them through a
 * translated display format or the stored text forms. fromText reads what an operator typed, using
 * parseMoment for dates and times, and reports a message naming the column when a number or date
 * column cannot hold the text. qtDateTimeFormat and qtInputMask turn the grid's format and mask
 * notations into Qt's.
 */
#include "CellFormat.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

#include <cmath>

namespace CellFormat {

namespace {

const QString kDate = QStringLiteral("yyyy-MM-dd");
const QString kTime = QStringLiteral("HH:mm:ss");
const QString kDateTime = QStringLiteral("yyyy-MM-dd HH:mm:ss");

// Whole values below 1e15 print as integers, so 3.0 gives "3". Anything else, including infinities
// and NaN, prints with 15 significant digits, so 0.1 shows as "0.1" rather than its binary tail.
QString realText(double d)
{
    if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 1e15)
        return QString::number(qint64(d));
    return QString::number(d, 'g', 15);
}

// A stored date/time value as a QDateTime; the flags tell which parts it has.
struct Moment
{
    QDateTime dt;
    bool hasDate = false;
    bool hasTime = false;
};

// A time alone is placed on 1899-12-30 so that dt is valid, and the flags keep that day out of the
// text. Strings must match one of the three stored forms exactly.
Moment toMoment(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::QDate:
        return {QDateTime(v.toDate(), QTime(0, 0)), true, false};
    case QMetaType::QTime:
        return {QDateTime(QDate(1899, 12, 30), v.toTime()), false, true};
    case QMetaType::QDateTime:
        return {v.toDateTime(), true, true};
    default:
        break;
    }
    const QString s = v.toString().trimmed();
    if (QDateTime dt = QDateTime::fromString(s, kDateTime); dt.isValid())
        return {dt, true, true};
    if (QDate d = QDate::fromString(s, kDate); d.isValid())
        return {QDateTime(d, QTime(0, 0)), true, false};
    if (QTime t = QTime::fromString(s, kTime); t.isValid())
        return {QDateTime(QDate(1899, 12, 30), t), false, true};
    // An empty Moment has an invalid dt, which toText shows as the value's own text.
    return {};
}

QString storedText(const Moment &m)
{
    if (m.hasDate && m.hasTime)
        return m.dt.toString(kDateTime);
    if (m.hasDate)
        return m.dt.date().toString(kDate);
    return m.dt.time().toString(kTime);
}

// Forms an operator may type into a date/time cell.
Moment parseMoment(const QString &text)
{
    // Month and day may have one digit, as in "2024-5-1". The compact form needs all eight digits,
    // as in "20240501".
    static const QStringList dateForms = {QStringLiteral("yyyy-M-d"), QStringLiteral("yyyy/M/d"),
                                          QStringLiteral("yyyy.M.d"), QStringLiteral("yyyyMMdd")};
    static const QStringList timeForms = {QStringLiteral("H:m:s"), QStringLiteral("H:m")};
    // simplified collapses runs of blanks, so "2024-05-01   08:30" splits into exactly two parts.
    // Text with more than two parts is rejected.
    const QStringList parts = text.simplified().split(QLatin1Char(' '));
    if (parts.size() > 2)
        return {};
    QDate date;
    QTime time;
    for (const QString &part : parts) {
        // A part with a colon is a time and any other part is a date. A second date, a second
        // time, or a part that no form reads rejects the whole text.
        if (part.contains(QLatin1Char(':'))) {
            if (time.isValid())
                return {};
            for (const QString &f : timeForms) {
                // The first form that reads the part wins: "8:30" fails "H:m:s" and is then read
                // by "H:m".
                if ((time = QTime::fromString(part, f)).isValid())
                    break;
            }
            if (!time.isValid())
                return {};
        } else {
            if (date.isValid())
                return {};
            for (const QString &f : dateForms) {
                if ((date = QDate::fromString(part, f)).isValid())
                    break;
            }
            if (!date.isValid())
                return {};
        }
    }
    if (date.isValid() && time.isValid())
        return {QDateTime(date, time), true, true};
    if (date.isValid())
        return {QDateTime(date, QTime(0, 0)), true, false};
    if (time.isValid())
        return {QDateTime(QDate(1899, 12, 30), time), false, true};
    return {};
}

} // namespace

// Each run of one letter, with case ignored, is translated as a whole, and everything else is
// quoted as a literal. Example: "yyyy-mm-dd hh:mm" becomes "yyyy'-'MM'-'dd' 'HH':'mm", because the
// second "mm" directly follows the hour run.
QString qtDateTimeFormat(const QString &format)
{
    QString out;
    QString literal;
    auto flushLiteral = [&] {
        if (!literal.isEmpty()) {
            out += QLatin1Char('\'') + literal + QLatin1Char('\'');
            literal.clear();
        }
    };
    // Only the translated run just before decides this flag; literals between runs leave it as it
    // is.
    bool afterHour = false;
    for (qsizetype i = 0; i < format.size();) {
        const QChar c = format.at(i).toLower();
        qsizetype n = 1;
        while (i + n < format.size() && format.at(i + n).toLower() == c)
            ++n;
        QChar q;
        if (c == QLatin1Char('y'))
            q = QLatin1Char('y');
        else if (c == QLatin1Char('m'))
            q = afterHour ? QLatin1Char('m') : QLatin1Char('M');
        else if (c == QLatin1Char('d'))
            q = QLatin1Char('d');
        else if (c == QLatin1Char('h'))
            q = QLatin1Char('H');
        else if (c == QLatin1Char('n'))
            q = QLatin1Char('m');
        else if (c == QLatin1Char('s'))
            q = QLatin1Char('s');
        if (q.isNull()) {
            literal += format.mid(i, n);
        } else {
            flushLiteral();
            out += QString(n, q);
            afterHour = c == QLatin1Char('h');
        }
        i += n;
    }
    flushLiteral();
    return out;
}

// Integer columns holding a double show it through realText, so 5.0 shows as "5". Real columns
// leave strings as they are, because canConvert<double> accepts strings too. A non-empty format
// applies only to date/time columns.
QString toText(const QVariant &value, FieldType type, const QString &format)
{
    if (value.isNull() || !value.isValid())
        return {};
    switch (type) {
    case FieldType::Integer:
        if (value.typeId() == QMetaType::Double)
            return realText(value.toDouble());
        return value.toString();
    case FieldType::Real:
        if (value.canConvert<double>() && value.typeId() != QMetaType::QString)
            return realText(value.toDouble());
        return value.toString();
    case FieldType::DateTime: {
        const Moment m = toMoment(value);
        if (!m.dt.isValid())
            return value.toString();
        if (!format.isEmpty())
            return m.dt.toString(qtDateTimeFormat(format));
        return storedText(m);
    }
    case FieldType::Text:
    case FieldType::Identifier:
        break;
    }
    return value.toString();
}

// Text and Identifier columns keep the text untrimmed, and only exactly empty text gives null.
// Number and date columns trim the text, so blank text gives null with an empty error, and ok() is
// true.
Parsed fromText(const QString &text, FieldType type, const QString &columnName)
{
    if (type == FieldType::Text || type == FieldType::Identifier)
        return {text.isEmpty() ? QVariant() : QVariant(text), {}};
    const QString t = text.trimmed();
    if (t.isEmpty())
        return {};
    switch (type) {
    case FieldType::Integer: {
        bool ok = false;
        const qlonglong n = t.toLongLong(&ok);
        if (ok)
            return {n, {}};
        // An integer column also takes whole-valued reals such as "12.0" or "1e3", which gives
        // 1000. The bound of 9e15 is below 2^53.
        const double d = t.toDouble(&ok);
        if (ok && std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 9e15)
            return {qlonglong(d), {}};
        return {{}, QStringLiteral("“%1”不是整数，列“%2”只能输入整数。").arg(text, columnName)};
    }
    case FieldType::Real: {
        bool ok = false;
        const double d = t.toDouble(&ok);
        if (ok && std::isfinite(d))
            return {d, {}};
        return {{}, QStringLiteral("“%1”不是数字，列“%2”只能输入数字。").arg(text, columnName)};
    }
    case FieldType::DateTime: {
        // The value's type follows what was typed: a date alone gives QDate, a time alone QTime,
        // and both give QDateTime.
        const Moment m = parseMoment(t);
        if (m.hasDate && m.hasTime)
            return {m.dt, {}};
        if (m.hasDate)
            return {m.dt.date(), {}};
        if (m.hasTime)
            return {m.dt.time(), {}};
        return {{},
                QStringLiteral("“%1”不是有效的日期或时间，列“%2”只能输入日期（如 2024-05-01）或时间（如 08:30）。")
                    .arg(text, columnName)};
    }
    default:
        break;
    }
    return {text, {}};
}

// Each 0, 9 or # becomes Qt's optional digit "0", so "0000-00-00" stays as it is. Characters that
// Qt reads as mask codes are escaped so that they appear literally; for example "A" becomes "\A".
QString qtInputMask(const QString &editMask)
{
    QString out;
    for (const QChar c : editMask) {
        if (c == QLatin1Char('0') || c == QLatin1Char('9') || c == QLatin1Char('#'))
            out += QLatin1Char('0');
        else if (QStringLiteral("AaNnXxDdHhBb><!;[]{}\\").contains(c))
            out += QLatin1Char('\\') + c;
        else
            out += c;
    }
    return out;
}

} // namespace CellFormat
