#pragma once

#include "db/FieldInfo.h"

#include <QString>
#include <QVariant>

// The one place where a grid cell's value becomes text and text becomes a
// value of the column's type.
//
// Date/time values are QDate, QTime or QDateTime as the row set gives them
// (their stored texts "yyyy-MM-dd", "HH:mm:ss", "yyyy-MM-dd HH:mm:ss" are
// read too); a date alone shows as "yyyy-MM-dd", a time alone as "HH:mm:ss".
namespace CellFormat {

// The text of a value in a column of the given type, shaped by the column's
// display format ("yyyy-mm-dd", "hh:mm", ...; "" shows the value as it is).
// Null shows as "".
QString toText(const QVariant &value, FieldType type, const QString &format = {});

struct Parsed
{
    QVariant value;  // null for empty text
    QString error;   // why the column cannot hold the text; "" when it can
    bool ok() const { return error.isEmpty(); }
};

// The value a text gives in a column. Empty (or blank, for numbers and
// dates) text gives null. A text the column cannot hold (letters in a number
// column, a malformed or impossible date) gives an error naming the column.
Parsed fromText(const QString &text, FieldType type, const QString &columnName);

// A display format in the grid's notation (y, m, d, h, n, s; "mm" after "hh"
// means minutes) as a QDateTime format.
QString qtDateTimeFormat(const QString &format);

// An edit mask ("0000-00-00", "00:00": 0 a digit, other characters fixed)
// as a QLineEdit input mask. Digits stay optional so that a cell can still be
// emptied; the value is checked when it is written.
QString qtInputMask(const QString &editMask);

} // namespace CellFormat
