#pragma once

#include <QString>
#include <QVariant>

#include <optional>

// The stored text forms of dates and times: "yyyy-MM-dd", "HH:mm:ss",
// "yyyy-MM-dd HH:mm:ss". Text order is time order.
namespace DateTimeText {

QString fromDate(const QDate &d);
QString fromTime(const QTime &t);
QString fromDateTime(const QDateTime &dt);

// A stored text as QDate, QTime or QDateTime; an invalid QVariant when the
// text is in none of the stored forms.
QVariant toValue(const QString &stored);

// What an operator or a caller may give for a date/time column: QDate, QTime,
// QDateTime, or text such as "2024-5-3", "2024/05/03", "2024年5月3日",
// "8:30", "08:30:00", "2024-05-03 8:30". Returns the stored form, nullopt when
// the value is not a date or time.
std::optional<QString> normalize(const QVariant &v);

// Jet-style format(value, pattern) for stored texts: yyyy yy mm m dd d hh h
// nn n ss s ("mm" right after an hour means minutes); other characters are
// kept. A value that is not a stored date/time is returned unchanged.
QString format(const QString &stored, const QString &pattern);

} // namespace DateTimeText
