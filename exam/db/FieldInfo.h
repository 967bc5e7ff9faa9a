#pragma once

#include <QList>
#include <QString>

// The data type of a row set column as the program sees it.
//
// Storage in the database file (SQLite):
//   Text        TEXT
//   Integer     INTEGER (whole number)
//   Real        REAL    (real number; "number" columns of the schema)
//   DateTime    TEXT in a fixed form: "yyyy-MM-dd" for a date, "HH:mm:ss" for
//               a time of day, "yyyy-MM-dd HH:mm:ss" for both. Text order is
//               time order, and SQL can slice it: substr(开始时间, 1, 5) gives
//               "hh:mm"; the connection also offers format(value, 'yyyy-mm-dd')
//               and format(value, 'hh:nn') as SQL functions.
//   Identifier  TEXT (a GUID in braces); no column of the shipped schema uses it.
enum class FieldType { Text, Integer, Real, DateTime, Identifier };

struct FieldInfo
{
    QString name;        // the column name as the statement returns it
    FieldType type = FieldType::Text;
    QString table;       // the base table the column comes from, "" for computed columns
    QString column;      // its name in that table

    // True for the kinds whose filter values are written in single quotes
    // (text, date/time, identifier); false for numbers.
    bool isQuoted() const { return type == FieldType::Text || type == FieldType::DateTime
                                   || type == FieldType::Identifier; }
    bool isNumber() const { return type == FieldType::Integer || type == FieldType::Real; }
};

using FieldList = QList<FieldInfo>;
