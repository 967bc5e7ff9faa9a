/*
 * Builds spreadsheet cells from text, numbers, database values and Excel serial day numbers, and
 * turns them back into display text and SQL values. A factory with nothing to hold returns the
 * default Empty cell: empty text, a null variant, or neither a valid date nor a valid time.
 * fromValue and fromDateText pass their results on to fromText, fromNumber and fromDateTime, and
 * fromSerial ends in fromNumber or fromDateTime. text() and value() read the type back, and dates
 * leave both as their text form.
 */
#include "SpreadsheetCell.h"

#include <QDateTime>
#include <QLocale>

#include <cmath>

SpreadsheetCell SpreadsheetCell::fromText(const QString &text)
{
    SpreadsheetCell c;
    if (text.isEmpty())
        return c;
    c.m_type = Type::Text;
    c.m_text = text;
    return c;
}

SpreadsheetCell SpreadsheetCell::fromNumber(double value)
{
    SpreadsheetCell c;
    c.m_type = Type::Number;
    c.m_number = value;
    return c;
}

SpreadsheetCell SpreadsheetCell::fromDateTime(const QDate &date, const QTime &time)
{
    SpreadsheetCell c;
    if (!date.isValid() && !time.isValid())
        return c;
    c.m_type = Type::Date;
    c.m_date = date;
    c.m_time = time;
    return c;
}

// The length of the trimmed text picks the one form that is tried: 10 characters with '-' at index
// 4 is a date, 19 is a date and time, 8 or 5 with ':' at index 2 is a time. A string that fails to
// parse becomes text untrimmed. For example, " 2026-03-15 " trims to 10 characters and becomes a
// date.
SpreadsheetCell SpreadsheetCell::fromDateText(const QString &text)
{
    const QString t = text.trimmed();
    if (t.size() == 10 && t.at(4) == u'-') {
        const QDate d = QDate::fromString(t, QStringLiteral("yyyy-MM-dd"));
        if (d.isValid())
            return fromDateTime(d, QTime());
    } else if (t.size() == 19 && t.at(4) == u'-') {
        const QDateTime dt = QDateTime::fromString(t, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        if (dt.isValid())
            return fromDateTime(dt.date(), dt.time());
    } else if ((t.size() == 8 || t.size() == 5) && t.at(2) == u':') {
        const QTime tm = QTime::fromString(t, t.size() == 8 ? QStringLiteral("HH:mm:ss") : QStringLiteral("HH:mm"));
        if (tm.isValid())
            return fromDateTime(QDate(), tm);
    }
    return fromText(text);
}

SpreadsheetCell SpreadsheetCell::fromValue(const QVariant &value, bool dateColumn)
{
    if (value.isNull())
        return SpreadsheetCell();
    switch (value.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        return fromNumber(value.toDouble());
    case QMetaType::QDate:
        return fromDateTime(value.toDate(), QTime());
    case QMetaType::QTime:
        return fromDateTime(QDate(), value.toTime());
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
        // A QDateTime at exactly midnight loses its time, so it reads as a date alone; 2026-03-15
        // 00:00 gives "2026-03-15".
        return fromDateTime(dt.date(), dt.time().msecsSinceStartOfDay() ? dt.time() : QTime());
    }
    default:
        return dateColumn ? fromDateText(value.toString()) : fromText(value.toString());
    }
}

SpreadsheetCell SpreadsheetCell::fromSerial(double serial, bool date1904)
{
    if (!std::isfinite(serial) || serial < 0 || serial > 2958466)  // past 9999-12-31
        return fromNumber(serial);
    double day = std::floor(serial);
    // Round to the millisecond first so that 0.999999999 becomes the next day.
    qint64 ms = qint64(std::llround((serial - day) * 86400000.0));
    // Example: a serial of 45000.9999999999 has a fraction of 0.9999999999, which rounds to
    // 86400000 ms, so the day becomes 45001 and ms becomes 0.
    if (ms >= 86400000) {
        day += 1;
        ms -= 86400000;
    }
    QDate date;
    // A serial below 1 in the 1900 system has no date and stays a pure time: 0.5 gives day 0, ms
    // 43200000, and 12:00:00. Serial 1 gives 1899-12-31 + 1 = 1900-01-01, and 61 gives 1899-12-30
    // + 61 = 1900-03-01.
    if (day >= 1 || date1904) {
        // Day 60 of the 1900 system is the non-existent 1900-02-29; serials past
        // it count from 1899-12-30, those before from 1899-12-31.
        const QDate base = date1904 ? QDate(1904, 1, 1) : (day > 60 ? QDate(1899, 12, 30) : QDate(1899, 12, 31));
        date = base.addDays(qint64(day));
    }
    QTime time;
    // Keep the time when there is one, and always for a pure time (serial < 1).
    if (ms != 0 || !date.isValid())
        time = QTime::fromMSecsSinceStartOfDay(int(ms / 1000 * 1000));
    return fromDateTime(date, time);
}

// Whole values below 1e17 print as integers. Other values are rounded to 15 significant digits
// first, and a value that rounding makes whole also prints as an integer: 2.9999999999999996 gives
// "3". The rest print in the shortest fixed form, with no exponent. Infinity and NaN go straight
// to QString::number.
QString SpreadsheetCell::formatNumber(double value)
{
    if (!std::isfinite(value))
        return QString::number(value);
    if (value == std::floor(value) && std::fabs(value) < 1e17)
        return QString::number(qint64(value));
    // Spreadsheets show 15 significant digits: 0.1 + 0.2 reads 0.3.
    const double shown = QString::number(value, 'g', 15).toDouble();
    if (shown == std::floor(shown) && std::fabs(shown) < 1e17)
        return QString::number(qint64(shown));
    return QString::number(shown, 'f', QLocale::FloatingPointShortest);
}

QString SpreadsheetCell::text() const
{
    switch (m_type) {
    case Type::Empty:
        return QString();
    case Type::Text:
        return m_text;
    case Type::Number:
        return formatNumber(m_number);
    case Type::Date:
        if (!m_date.isValid())
            return m_time.toString(QStringLiteral("HH:mm:ss"));
        if (!m_time.isValid())
            return m_date.toString(QStringLiteral("yyyy-MM-dd"));
        return m_date.toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char(' ')
               + m_time.toString(QStringLiteral("HH:mm:ss"));
    }
    return QString();
}

QVariant SpreadsheetCell::value() const
{
    switch (m_type) {
    case Type::Empty:
        return QVariant();
    case Type::Number:
        // 9.007199254740992e15 is 2^53; below it every whole double is an exact integer, so it can
        // go as qint64, and larger whole values stay double.
        if (m_number == std::floor(m_number) && std::fabs(m_number) < 9.007199254740992e15)
            return QVariant(qint64(m_number));
        return QVariant(m_number);
    case Type::Text:
    case Type::Date:
        return text();
    }
    return QVariant();
}

bool SpreadsheetCell::operator==(const SpreadsheetCell &o) const
{
    // Compares every field, even those the type does not use; the factories leave those fields at
    // their defaults, so cells with the same content are equal.
    return m_type == o.m_type && m_text == o.m_text && m_number == o.m_number && m_date == o.m_date
           && m_time == o.m_time;
}
