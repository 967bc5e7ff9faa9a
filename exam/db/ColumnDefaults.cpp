#include "db/ColumnDefaults.h"

#include "db/SqlName.h"
#include "db/Statement.h"

namespace ColumnDefaults {

void setColumnDefault(Connection &c, const QString &table, const QString &column, const QVariant &value)
{
    const int changed = c.execute(
        QStringLiteral("UPDATE KvoDefault SET value = ? WHERE lower(tbl) = lower(?) AND col = ?"),
        {toStorable(value), SqlName::unquoted(table), SqlName::unquoted(column)});
    if (changed == 0)
        throw DbError(QStringLiteral("列 %1.%2 的默认值不能更改")
                          .arg(SqlName::unquoted(table), SqlName::unquoted(column)));
}

QVariant columnDefault(Connection &c, const QString &table, const QString &column)
{
    return c.scalar(QStringLiteral("SELECT value FROM KvoDefault WHERE lower(tbl) = lower(?) AND col = ?"),
                    {SqlName::unquoted(table), SqlName::unquoted(column)});
}

} // namespace ColumnDefaults
