/*
 * Reads and writes the KvoDefault table, which holds one stored default per table and column.
 * Table names are compared with lower() after SqlName::unquoted strips their quoting, while column
 * names must match exactly. insertFill scans a table's defaults to tell a bulk insert which
 * columns and values to add itself, and whether it must number the rows from the next free ID.
 */
#include "ColumnDefaults.h"

#include "DeskLocks.h"
#include "SqlName.h"
#include "Statement.h"

namespace ColumnDefaults {

void setColumnDefault(Connection &c, const QString &table, const QString &column, const QVariant &value)
{
    // Only an UPDATE is run, so a column takes a default only when a KvoDefault row already exists
    // for it; zero changed rows means there is no such row.
    const int changed = c.execute(
        QStringLiteral("UPDATE KvoDefault SET value = ? WHERE lower(tbl) = lower(?) AND col = ?"),
        {toStorable(value), SqlName::unquoted(table), SqlName::unquoted(column)});
    if (changed == 0)
        throw DbError(QStringLiteral("列 %1.%2 的默认值不能更改")
                          .arg(SqlName::unquoted(table), SqlName::unquoted(column)));
}

QVariant columnDefault(Connection &c, const QString &table, const QString &column)
{
    // A missing row and a stored null both come back as a null QVariant, because scalar gives
    // QVariant() when no row is returned.
    return c.scalar(QStringLiteral("SELECT value FROM KvoDefault WHERE lower(tbl) = lower(?) AND col = ?"),
                    {SqlName::unquoted(table), SqlName::unquoted(column)});
}

InsertFill insertFill(Connection &c, const QString &table, const QStringList &given)
{
    const auto isGiven = [&given](const QString &column) {
        for (const QString &g : given)
            if (SqlName::same(g, column))
                return true;
        return false;
    };
    InsertFill fill;
    bool hasDefaults = false;
    // ORDER BY col keeps fill.columns and fill.values in the same order on every call.
    Statement defaults(c, QStringLiteral("SELECT col, value FROM KvoDefault WHERE lower(tbl) = lower(?) ORDER BY col"));
    defaults.bind(1, SqlName::unquoted(table));
    while (defaults.step()) {
        // This is set for any row, even one with a null value, so a table whose defaults are all
        // null still gets its rows numbered.
        hasDefaults = true;
        const QString column = defaults.value(0).toString();
        const QVariant value = defaults.value(1);
        if (value.isNull())
            continue;
        if (!isGiven(column)) {
            fill.columns.append(SqlName::quoted(column));
            fill.values.append(value);
        } else {
            // Every spelling in given that matches is recorded, so given ["团体编号", "[团体编号]"]
            // appends both.
            for (const QString &g : given)
                if (SqlName::same(g, column))
                    fill.givenWithDefault.append(g);
        }
    }
    // The tables with changing defaults are the ones whose insert trigger
    // numbers rows by ID.
    if (hasDefaults && !isGiven(QStringLiteral("ID"))) {
        // Other desks adding rows wait until this transaction ends.
        DeskLocks::lockIds(c, table);
        fill.numberRows = true;
        // For example, max(ID) 41 gives nextId 42, and an empty table gives coalesce(0) + 1 = 1.
        // This runs after the lock, so no other desk can take the same ID in between.
        fill.nextId = c.scalar(QStringLiteral("SELECT coalesce(max(ID), 0) + 1 FROM ")
                               + SqlName::quoted(SqlName::unquoted(table)))
                          .toLongLong();
    }
    return fill;
}

} // namespace ColumnDefaults
