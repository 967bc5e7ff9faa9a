#include "InstallationSettings.h"

#include "Connection.h"
#include "RecordSet.h"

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
    // An upsert both the file and a server understand; two desks storing
    // the same new name at once cannot both insert it.
    c.execute(QStringLiteral("insert into KvoSetting (name, value) values (?, ?) "
                             "on conflict (name) do update set value = excluded.value"),
              {name, value});
    t.commit();
}

void remove(Connection &c, const QString &name)
{
    if (hasTable(c))
        c.execute(QStringLiteral("delete from KvoSetting where name = ?"), {name});
}

QStringList names(Connection &c, const QString &prefix)
{
    QStringList out;
    if (!hasTable(c))
        return out;
    // Compared as text, not with LIKE: a prefix may hold % and _.
    RecordSet rs;
    rs.open(c, QStringLiteral("select name from KvoSetting where substr(name, 1, ?) = ? order by name"),
            RecordSet::UpdateMode::Batch, {prefix.size(), prefix});
    for (rs.moveFirst(); !rs.eof(); rs.moveNext())
        out << rs.value(0).toString();
    return out;
}

} // namespace InstallationSettings
