/*
 * Connection wraps either a SQLite handle or a PgSession, chosen by whether the connection string
 * is a server URL, and most methods branch on m_server first. Opening a file checks that it
 * exists, then opens it through a file URI with extended result codes, a busy timeout, a format()
 * SQL function and TextOrder's additions. Transactions nest through a depth counter: only the
 * outermost begin and commit reach the engine, and an inner rollback marks the whole transaction
 * rollback-only, so the outer commit undoes everything and throws. A Transaction object rolls back
 * on destruction unless commit was called.
 */
#include "Connection.h"
#include "TextOrder.h"

#include "DateTimeText.h"
#include "DbLog.h"
#include "PgBackend.h"
#include "Statement.h"

#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

Q_LOGGING_CATEGORY(lcDb, "kvo.db", QtWarningMsg)

namespace {

// format(value, pattern) over the stored date/time texts.
void sqlFormat(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    // A null date yields NULL, so format() over an empty column stays empty.
    if (argc != 2 || sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const auto text = [](sqlite3_value *v) {
        return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_value_text(v)),
                                 sqlite3_value_bytes(v));
    };
    const QByteArray out = DateTimeText::format(text(argv[0]), text(argv[1])).toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the text before out is destroyed on return.
    sqlite3_result_text(ctx, out.constData(), int(out.size()), SQLITE_TRANSIENT);
}

} // namespace

Connection::Connection() = default;

Connection::~Connection()
{
    close();
}

void Connection::setConnectionString(const QString &connectionString)
{
    m_connectionString = connectionString;
}

QString Connection::databasePath() const
{
    // Walk the "key=value;" parts up to Data Source, which is the last part
    // of every string the program builds: its value runs to the end.
    qsizetype from = 0;
    // Example: "Version=3;Data Source=C:/x;y.KVO" skips the Version part, then matches Data Source
    // and returns "C:/x;y.KVO" whole, semicolon included. A string with no "=" or no further ";"
    // gives "".
    while (from < m_connectionString.size()) {
        const qsizetype eq = m_connectionString.indexOf(QLatin1Char('='), from);
        if (eq < 0)
            break;
        const QStringView key = QStringView(m_connectionString).mid(from, eq - from).trimmed();
        if (key.compare(QLatin1String("Data Source"), Qt::CaseInsensitive) == 0)
            return m_connectionString.mid(eq + 1);
        const qsizetype semicolon = m_connectionString.indexOf(QLatin1Char(';'), eq);
        if (semicolon < 0)
            break;
        from = semicolon + 1;
    }
    return {};
}

bool Connection::isServerUrl(const QString &connectionString)
{
    return PgServer::isUrl(connectionString);
}

QByteArray Connection::fileUri(const QString &path, const QByteArray &query)
{
    // An empty authority ("file://") keeps a path starting with "//" a path.
    QByteArray uri = "file://" + QFile::encodeName(QFileInfo(path).absoluteFilePath()).toPercentEncoding("/");
    if (!query.isEmpty())
        uri += '?' + query;
    return uri;
}

void Connection::open()
{
    openWithFlags(SQLITE_OPEN_READWRITE, {});
}

void Connection::openReadOnly()
{
    openWithFlags(SQLITE_OPEN_READONLY, "mode=ro");
}

void Connection::openWithFlags(int flags, const QByteArray &query)
{
    // A second open does nothing, so the mode of the first open stays in force.
    if (isOpen())
        return;
    if (isServer()) {
        // Rights on a server are the server's: its user decides what may be written.
        m_server = std::make_unique<PgSession>(m_connectionString);
        m_transactionDepth = 0;
        m_rollbackOnly = false;
        qCDebug(lcDb) << "opened" << PgServer::shownUrl(m_connectionString);
        return;
    }
    const QString path = databasePath();
    if (path.isEmpty())
        throw DbError(QStringLiteral("连接字符串中没有数据库文件名"));
    // SQLite would report a missing file only vaguely; name it plainly.
    if (!QFileInfo(path).isFile())
        throw DbError(QStringLiteral("找不到数据库文件“%1”").arg(QFileInfo(path).absoluteFilePath()),
                      SQLITE_CANTOPEN);
    sqlite3 *db = nullptr;
    // SQLITE_OPEN_URI makes the "mode=ro" query take effect. NOMUTEX gives the handle no mutex of
    // its own, so it must be used from one thread at a time.
    const int rc = sqlite3_open_v2(fileUri(path, query).constData(), &db, flags | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX,
                                   nullptr);
    if (rc != SQLITE_OK) {
        const QString text = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc));
        // sqlite3_open_v2 can hand back a handle even when it fails, so it is closed here; closing
        // a null handle is harmless.
        sqlite3_close(db);
        throw DbError(QStringLiteral("无法打开数据库文件“%1”：%2").arg(path, text), rc);
    }
    sqlite3_extended_result_codes(db, 1);
    // A locked database is retried for up to 3000 ms before the call reports SQLITE_BUSY.
    sqlite3_busy_timeout(db, 3000);
    sqlite3_create_function(db, "format", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, sqlFormat,
                            nullptr, nullptr);
    TextOrder::install(db);
    m_db = db;
    m_transactionDepth = 0;
    m_rollbackOnly = false;
    qCDebug(lcDb) << "opened" << path;
}

void Connection::close()
{
    if (m_server) {
        m_server.reset();  // an open transaction ends with the session, undone
        m_transactionDepth = 0;
        return;
    }
    if (!m_db)
        return;
    // Undoes an unfinished transaction and resets the depth, so a reopened connection starts with
    // none.
    if (m_transactionDepth > 0)
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
    m_transactionDepth = 0;
    // Statements still alive belong to row sets that read everything already.
    sqlite3_close_v2(m_db);
    m_db = nullptr;
    qCDebug(lcDb) << "closed" << databasePath();
}

DbError Connection::lastError(const QString &context) const
{
    if (m_server) {
        const QString engine = m_server->errorText();
        // Server errors always carry code 1, because no engine code is taken from the session.
        return DbError(context.isEmpty() ? engine : context + QStringLiteral("：") + engine, 1);
    }
    const QString engine = m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QStringLiteral("数据库未打开");
    const int code = m_db ? sqlite3_extended_errcode(m_db) : SQLITE_MISUSE;
    return DbError(context.isEmpty() ? engine : context + QStringLiteral("：") + engine, code);
}

int Connection::execute(const QString &sql, const QVariantList &params)
{
    Statement s(*this, sql);
    s.bindAll(params);
    while (s.step()) {
    }
    return s.changes();
}

QVariant Connection::scalar(const QString &sql, const QVariantList &params)
{
    Statement s(*this, sql);
    s.bindAll(params);
    return s.step() ? s.value(0) : QVariant();
}

qint64 Connection::lastInsertRowId() const
{
    if (m_server)
        throw DbError(QStringLiteral("数据库服务器上没有行号，请用 RETURNING 取新行的值"));
    return m_db ? sqlite3_last_insert_rowid(m_db) : 0;
}

void Connection::execPlain(const char *sql)
{
    if (m_server) {
        m_server->execScript(sql);
        return;
    }
    if (sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
        throw lastError();
}

void Connection::beginTransaction()
{
    if (!isOpen())
        throw DbError(QStringLiteral("数据库连接未打开"));
    if (m_transactionDepth == 0) {
        // IMMEDIATE takes the write lock at the start, so a later write inside the transaction
        // cannot be refused because another connection began writing in between.
        execPlain(m_server ? "BEGIN" : "BEGIN IMMEDIATE");
        m_rollbackOnly = false;
    }
    ++m_transactionDepth;
}

void Connection::commit()
{
    if (m_transactionDepth == 0)
        return;
    // An inner commit only lowers the depth; nothing reaches the engine until the outermost level.
    if (m_transactionDepth > 1) {
        --m_transactionDepth;
        return;
    }
    // Example: begin, begin, rollback (depth 2 → 1, rollback-only), then commit: everything is
    // undone and this throws.
    if (m_rollbackOnly) {
        rollback();
        throw DbError(QStringLiteral("事务中有操作失败，全部更改已撤销"));
    }
    m_transactionDepth = 0;
    if (m_server) {
        try {
            // A transaction the server aborted answers COMMIT with ROLLBACK.
            const bool failed = m_server->transactionFailed();
            m_server->execScript("COMMIT");
            if (failed)
                throw DbError(QStringLiteral("事务中有操作失败，全部更改已撤销"));
        } catch (const DbError &e) {
            if (m_server->inTransaction())
                m_server->execScript("ROLLBACK");
            throw DbError(QStringLiteral("提交失败：") + e.message(), e.code());
        }
        return;
    }
    if (sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
        // Nothing half-written stays behind a failed commit.
        DbError e = lastError(QStringLiteral("提交失败"));
        // A failed COMMIT can leave SQLite inside the transaction; autocommit being off shows
        // this. The error is captured before the ROLLBACK so that it reports the commit.
        if (!sqlite3_get_autocommit(m_db))
            sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        throw e;
    }
}

void Connection::rollback()
{
    if (m_transactionDepth == 0)
        return;
    if (m_transactionDepth > 1) {
        // The outer level rolls everything back when it ends.
        --m_transactionDepth;
        m_rollbackOnly = true;
        return;
    }
    // The depth is reset before the engine call, so the counter is zero even if the ROLLBACK
    // fails.
    m_transactionDepth = 0;
    m_rollbackOnly = false;
    if (m_server) {
        // Called from destructors too: a session that broke has undone everything anyway.
        try {
            if (m_server->inTransaction())
                m_server->execScript("ROLLBACK");
        } catch (const DbError &) {
        }
        return;
    }
    if (m_db && !sqlite3_get_autocommit(m_db))
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
}

Transaction::~Transaction()
{
    if (!m_done)
        m_c.rollback();
}

void Transaction::commit()
{
    // Set first, so the destructor does not roll back a second time after a commit that throws.
    m_done = true;
    m_c.commit();
}
