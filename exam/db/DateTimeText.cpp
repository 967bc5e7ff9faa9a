/*
 * Converts dates and times to and from the three stored text forms, parses looser operator input
 * into those forms, and renders stored texts with Jet-style patterns. normalize() accepts typed
 * values directly and otherwise tries parseDate(), then parseTime(), then a date and a time split
 * at the first blank run or "T". format() recovers the value with toValue() and walks the pattern
 * in runs of equal letters.
 */
#include "DateTimeText.h"

#include <QDateTime>
#include <QRegularExpression>

namespace DateTimeText {

QString fromDate(const QDate &d)
{
    return d.toString(QStringLiteral("yyyy-MM-dd"));
}

QString fromTime(const QTime &t)
{
    return t.toString(QStringLiteral("HH:mm:ss"));
}

QString fromDateTime(const QDateTime &dt)
{
    return dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QVariant toValue(const QString &s)
{
    // The length picks the form (10 date, 8 time, 19 date and time), and the parse still rejects
    // bad fields: "2024-13-01" gives an invalid QVariant.
    switch (s.size()) {
    case 10: {
        const QDate d = QDate::fromString(s, QStringLiteral("yyyy-MM-dd"));
        return d.isValid() ? QVariant(d) : QVariant();
    }
    case 8: {
        const QTime t = QTime::fromString(s, QStringLiteral("HH:mm:ss"));
        return t.isValid() ? QVariant(t) : QVariant();
    }
    case 19: {
        const QDateTime dt = QDateTime::fromString(s, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        return dt.isValid() ? QVariant(dt) : QVariant();
    }
    default:
        return {};
    }
}

static std::optional<QDate> parseDate(const QString &s)
{
    // Separators are "-", "/", "." or 年/月, with blanks allowed and an optional trailing 日; the
    // year needs four digits: "2024年5月3日" gives 2024, 5, 3.
    static const QRegularExpression re(
        QStringLiteral("^(\\d{4})\\s*[-/.年]\\s*(\\d{1,2})\\s*[-/.月]\\s*(\\d{1,2})\\s*日?$"));
    const auto m = re.match(s);
    if (!m.hasMatch())
        return std::nullopt;
    const QDate d(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    // QDate rejects impossible days, so "2024-2-30" gives nullopt.
    return d.isValid() ? std::optional(d) : std::nullopt;
}

static std::optional<QTime> parseTime(const QString &s)
{
    // Hour and minute are required and seconds are optional; the separators are a colon, a
    // full-width colon or 时/分: "8:30" gives 08:30:00.
    static const QRegularExpression re(
        QStringLiteral("^(\\d{1,2})\\s*[:：时]\\s*(\\d{1,2})(?:\\s*[:：分]\\s*(\\d{1,2})\\s*秒?)?\\s*分?$"));
    const auto m = re.match(s);
    if (!m.hasMatch())
        return std::nullopt;
    const QTime t(m.captured(1).toInt(), m.captured(2).toInt(),
                  m.captured(3).isEmpty() ? 0 : m.captured(3).toInt());
    return t.isValid() ? std::optional(t) : std::nullopt;
}

std::optional<QString> normalize(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::QDate:
        // An invalid typed value gives nullopt, not an empty text.
        return v.toDate().isValid() ? std::optional(fromDate(v.toDate())) : std::nullopt;
    case QMetaType::QTime:
        return v.toTime().isValid() ? std::optional(fromTime(v.toTime())) : std::nullopt;
    case QMetaType::QDateTime:
        return v.toDateTime().isValid() ? std::optional(fromDateTime(v.toDateTime())) : std::nullopt;
    default:
        break;
    }
    const QString s = v.toString().trimmed();
    if (const auto d = parseDate(s))
        return fromDate(*d);
    if (const auto t = parseTime(s))
        return fromTime(*t);
    // A date and a time separated by blanks or ISO's "T".
    static const QRegularExpression sep(QStringLiteral("\\s+|T"));
    // mid(at + 1) skips only one character, so trimmed() removes the rest of a blank run:
    // "2024-05-03  8:30" gives "2024-05-03 08:30:00"; at > 0 requires a date part.
    const int at = s.indexOf(sep);
    if (at > 0) {
        const auto d = parseDate(s.left(at));
        const auto t = parseTime(s.mid(at + 1).trimmed());
        if (d && t)
            return fromDateTime(QDateTime(*d, *t));
    }
    return std::nullopt;
}

QString format(const QString &stored, const QString &pattern)
{
    const QVariant v = toValue(stored);
    if (!v.isValid())
        return stored;
    QDate d;
    // A date-only value formats its hours, minutes and seconds as zero.
    QTime t(0, 0);
    if (v.typeId() == QMetaType::QDate)
        d = v.toDate();
    else if (v.typeId() == QMetaType::QTime)
        t = v.toTime();
    else {
        d = v.toDateTime().date();
        t = v.toDateTime().time();
    }
    // Pattern letters are matched case-insensitively, but unrecognised text is copied from the
    // original pattern with its case.
    const QString p = pattern.toLower();
    QString out;
    // Records whether the last field was an hour, so that "m" then means minutes: "hh:mm" gives
    // minutes, "yyyy-mm" gives the month; y, d and s reset it.
    bool afterHour = false;
    auto two = [](int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); };
    for (int i = 0; i < p.size();) {
        // Counts how often c repeats from i; the loop then advances by that count, so each run is
        // handled once.
        auto run = [&](QChar c) {
            int n = 0;
            while (i + n < p.size() && p.at(i + n) == c)
                ++n;
            return n;
        };
        const QChar c = p.at(i);
        const int n = run(c);
        if (c == QLatin1Char('y')) {
            // Four or more letters give the full year, fewer give two digits: 2024 with "yy" gives
            // "24".
            out += n >= 4 ? QString::number(d.year()) : two(d.year() % 100);
            afterHour = false;
        } else if (c == QLatin1Char('m')) {
            const int value = afterHour ? t.minute() : d.month();
            out += n >= 2 ? two(value) : QString::number(value);
        } else if (c == QLatin1Char('d')) {
            out += n >= 2 ? two(d.day()) : QString::number(d.day());
            afterHour = false;
        } else if (c == QLatin1Char('h')) {
            out += n >= 2 ? two(t.hour()) : QString::number(t.hour());
            afterHour = true;
        } else if (c == QLatin1Char('n')) {
            out += n >= 2 ? two(t.minute()) : QString::number(t.minute());
        } else if (c == QLatin1Char('s')) {
            out += n >= 2 ? two(t.second()) : QString::number(t.second());
            afterHour = false;
        } else {
            // Any other run, separators included, is copied unchanged.
            out += pattern.mid(i, n);
        }
        i += n;
    }
    return out;
}

} // namespace DateTimeText
