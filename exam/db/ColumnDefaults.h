#pragma once

#include "db/Connection.h"

#include <QString>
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

} // namespace ColumnDefaults
