#include "IssuingAuthority.h"

#include "base/KvoError.h"
#include "db/Connection.h"

namespace {

const QString Key = QStringLiteral("发证机关");

// The table of the installation's settings; a database made before it
// existed gets it when a setting is first stored.
void ensureTable(Connection &c)
{
    c.execute(QStringLiteral("CREATE TABLE IF NOT EXISTS KvoSetting (name TEXT PRIMARY KEY, value TEXT)"));
}

bool hasTable(Connection &c)
{
    return c.scalar(QStringLiteral("select count(*) from sqlite_master where type = 'table' and name = 'KvoSetting'"))
               .toInt()
        > 0;
}

} // namespace

namespace IssuingAuthority {

QString preset()
{
    return QStringLiteral("澄霁市财政局");
}

QString get(Connection &c)
{
    if (!hasTable(c))
        return preset();
    const QVariant v = c.scalar(QStringLiteral("select value from KvoSetting where name = ?"), {Key});
    return v.isNull() ? preset() : v.toString();
}

void set(Connection &c, const QString &name)
{
    const QString value = name.trimmed();
    if (value.isEmpty())
        throw KvoError(QStringLiteral("发证机关不能为空"));
    Transaction t(c);
    ensureTable(c);
    c.execute(QStringLiteral("insert or replace into KvoSetting (name, value) values (?, ?)"), {Key, value});
    t.commit();
}

} // namespace IssuingAuthority
