#include "InstallationSettings.h"

#include "Connection.h"

namespace InstallationSettings {

namespace {

bool hasTable(Connection &c)
{
    return c.scalar(QStringLiteral("select count(*) from sqlite_master where type = 'table' and name = 'KvoSetting'"))
               .toInt()
        > 0;
}

} // namespace

QVariant value(Connection &c, const QString &name)
{
    if (!hasTable(c))
        return {};
    return c.scalar(QStringLiteral("select value from KvoSetting where name = ?"), {name});
}

void setValue(Connection &c, const QString &name, const QVariant &value)
{
    Transaction t(c);
    c.execute(QStringLiteral("CREATE TABLE IF NOT EXISTS KvoSetting (name TEXT PRIMARY KEY, value TEXT)"));
    c.execute(QStringLiteral("insert or replace into KvoSetting (name, value) values (?, ?)"), {name, value});
    t.commit();
}

} // namespace InstallationSettings
