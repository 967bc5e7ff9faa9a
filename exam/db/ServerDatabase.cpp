/*
 * Checks and sets up the program's tables on a PostgreSQL server. tablesOn lists the tables of the
 * session's current schema. missingTables compares that list with DataFile::tableNames(); when
 * none are missing, it also checks that the reg table has a kvo_key column. It returns "" or a
 * message that shows the server through PgServer::shownUrl. init refuses any database that already
 * has tables, then runs the bundled schema script in a Transaction. open and test run the same
 * check through a Connection or a one-off PgSession, and turn a DbError into the returned message.
 */
#include "ServerDatabase.h"

#include "Common.h"
#include "Connection.h"
#include "DbLog.h"
#include "PgBackend.h"

#include <QFile>

namespace ServerDatabase {

namespace {

// Tables of the current schema of the session (the program's own are there
// when the database was made by init).
QStringList tablesOn(PgSession &s)
{
    QStringList names;
    const PgRows rows = s.exec("SELECT table_name FROM information_schema.tables "
                                         "WHERE table_schema = current_schema() ORDER BY table_name");
    for (int i = 0; i < rows.rowCount(); ++i)
        names << rows.value(i, 0).toString();
    return names;
}

QStringList tablesOn(Connection &c)
{
    return tablesOn(*c.server());
}

// "" when s holds the program's tables; otherwise what is missing and what to do.
QString missingTables(PgSession &s, const QString &url)
{
    const QStringList have = tablesOn(s);
    QStringList missing;
    for (const QString &t : DataFile::tableNames())
        if (!have.contains(t.toLower()))
            missing << t;
    if (missing.isEmpty()) {
        // A database made by an earlier version of the schema lacks the row
        // keys the program's row sets write by.
        const PgRows keyed = s.exec("SELECT count(*) FROM information_schema.columns WHERE table_schema = "
                                    "current_schema() AND table_name = 'reg' AND column_name = 'kvo_key'");
        // count(*) always yields one row; 0 there means reg has no kvo_key column.
        if (keyed.value(0, 0).toLongLong() == 0)
            return QStringLiteral("服务器数据库“%1”是由较早的版本建立的（表中没有行键 kvo_key）：请用 kvo-cli copy "
                                  "把它复制到数据库文件，在一个新的空数据库上运行 init 后再复制回去")
                .arg(PgServer::shownUrl(url));
        return {};
    }
    // An empty schema gets the hint to run init; a partly filled one gets each missing table
    // named, joined with "、".
    return have.isEmpty() ? QStringLiteral("服务器数据库“%1”中还没有本系统的表，请先运行 kvo-cli --db %1 init")
                                .arg(PgServer::shownUrl(url))
                          : QStringLiteral("服务器数据库“%1”缺少表 %2").arg(PgServer::shownUrl(url), missing.join(QStringLiteral("、")));
}

} // namespace

QString schemaSql()
{
    QFile f(QStringLiteral(":/db/schema-postgresql.sql"));
    if (!f.open(QIODevice::ReadOnly))
        throw DbError(QStringLiteral("程序中缺少数据库服务器的结构定义"));
    return QString::fromUtf8(f.readAll());
}

void init(Connection &c)
{
    if (!c.server())
        throw DbError(QStringLiteral("init 只用于数据库服务器（--db postgresql://…）；新的数据库文件请用 new-db"));
    // Any table at all, even one that is not the program's, makes init refuse before anything is
    // created.
    const QStringList have = tablesOn(c);
    if (!have.isEmpty())
        throw DbError(QStringLiteral("服务器上的数据库不是空的（已有表 %1），不会在其中建立本系统的表")
                          .arg(have.join(QStringLiteral("、"))));
    // commit is reached only when execScript returns; a script that throws leaves the transaction
    // uncommitted.
    Transaction t(c);
    c.server()->execScript(schemaSql().toUtf8());
    t.commit();
}

DataFile::OpenResult open(const QString &url)
{
    DataFile::OpenResult r;
    std::unique_ptr<Connection> c = Common::CreateConnection(url);
    try {
        c->open();
        r.error = missingTables(*c->server(), url);
        // r.connection stays empty on every error path, so a caller gets either a connection or a
        // message, never both.
        if (!r.error.isEmpty())
            return r;
    } catch (const DbError &e) {
        r.error = e.message();
        return r;
    }
    qCDebug(lcDb) << "program database on" << PgServer::shownUrl(url);
    r.connection = std::move(c);
    return r;
}

QString test(const QString &url, const QString &password)
{
    try {
        // The session is local to this call, so the password given here is used only while it
        // lasts.
        PgSession s(url, password);
        return missingTables(s, url);
    } catch (const DbError &e) {
        return e.message();
    }
}

} // namespace ServerDatabase
