#pragma once

#include "Connection.h"

#include <QString>
#include <QStringList>
#include <QVariant>

// The changing column defaults (the current batch names and the operator's
// division and group codes). SQLite cannot alter a column default, so the
// current values live in the database (table "KvoDefault") and are applied to
// every insert that leaves the column out or null, whatever the path: a grid's
// new row, an import's insert ... select, a plain insert. Reading a new row of
// a row set over the table (AddNew) shows the current default as well.
namespace ColumnDefaults {

// Sets the default of table.column for rows inserted from now on. The value
// is bound, so any text (quotes included) works. Only the changing columns
// (Reg.报名批次名称, Reg.行政区划编号, Reg.团体编号, Mark.成绩批次名称) take
// one; another column throws DbError.
void setColumnDefault(Connection &c, const QString &table, const QString &column, const QVariant &value);

// The current default of table.column, a null QVariant when none was set.
// Table and column names are matched without regard to case or brackets.
QVariant columnDefault(Connection &c, const QString &table, const QString &column);

// What a bulk insert into table carries itself so that the table's insert
// trigger (one UPDATE per row) has nothing left to fill: the current non-null
// defaults of the changing columns missing from `given`, and, for a table
// numbered by ID (Reg, Mark) whose ID is not given, the next free ID. Read it
// inside the insert's transaction, once per batch of rows.
struct InsertFill
{
    QStringList columns;  // SQL-quoted names, to append to the insert's list
    QVariantList values;  // their values, in the same order
    bool numberRows = false;  // true: give the rows ID nextId, nextId + 1, ...
    qint64 nextId = 1;
    // Given columns (as named in `given`) with a non-null default: a row
    // leaving one of them null still has the trigger fill it.
    QStringList givenWithDefault;
};
InsertFill insertFill(Connection &c, const QString &table, const QStringList &given);

} // namespace ColumnDefaults
