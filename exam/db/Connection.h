#pragma once

#include "DbError.h"

#include <QString>
#include <QVariant>
#include <QVariantList>

#include <memory>

struct sqlite3;
class PgSession;

// One connection to a database file (SQLite), the engine layer's equivalent of
// the program's database connection.
//
//   Connection c;
//   c.setConnectionString(Common::GetConnectionString());
//   c.open();                                   // throws DbError
//   c.execute("update [Reg] set [准考证号] = ? where [ID] = ?", {num, id});
//   QVariant n = c.scalar("select count(*) from [Reg]");
//
// Values always travel as bound parameters ("?" placeholders), never pasted
// into the SQL text. Statements are SQLite's dialect: "limit 1" in place of
// "top 1", "||" in place of "&", [bracketed] names are accepted. The
// connection adds the SQL function format(value, pattern) for the stored date
// and time texts (patterns of yyyy, yy, mm, dd, hh, nn, ss; "mm" right after
// "hh" means minutes).
//
// A connection string "postgresql://user@host[:port]/dbname" opens a shared
// PostgreSQL server instead of a file: the same statements run there,
// translated in one place (SqlDialect); the password comes from the
// PostgreSQL password or service file, never from the address.
class Connection
{
public:
    Connection();
    ~Connection();
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    // "[Provider=...;]Data Source=<path>": the path is everything after
    // "Data Source=", taken literally (a file name may hold ";", "=", quotes
    // and blanks), so "Data Source=" + path always names path. Parts before
    // it such as Provider are ignored.
    void setConnectionString(const QString &connectionString);
    QString connectionString() const { return m_connectionString; }
    // The file named by the connection string.
    QString databasePath() const;
    // True when the connection string names a PostgreSQL server.
    bool isServer() const { return isServerUrl(m_connectionString); }
    // True for "postgresql://…" and "postgres://…".
    static bool isServerUrl(const QString &connectionString);

    // The name under which SQLite opens path: a "file:" URI of the absolute
    // path, percent-encoded, so that SQLite reads no character of the name
    // as an option ("?", "#", a leading "file:" or ":memory:"). query holds
    // URI parameters, e.g. "mode=ro".
    static QByteArray fileUri(const QString &path, const QByteArray &query = {});

    // Opens the existing file read-write. Never creates a file: a missing file
    // fails with an error naming it. Throws DbError.
    void open();
    // Opens without the right to write: SQLite never writes the file, its
    // journal or its WAL through this connection.
    void openReadOnly();
    void close();
    bool isOpen() const { return m_db != nullptr || m_server != nullptr; }

    // Runs one statement with bound parameters; returns the number of rows changed.
    int execute(const QString &sql, const QVariantList &params = {});
    // First column of the first row, a null QVariant when there is none.
    QVariant scalar(const QString &sql, const QVariantList &params = {});
    qint64 lastInsertRowId() const;

    // Transactions nest: only the outermost begin/commit reaches SQLite; a
    // rollback at any depth rolls back the whole outermost transaction.
    void beginTransaction();
    void commit();
    void rollback();
    bool inTransaction() const { return m_transactionDepth > 0; }

    // The file's SQLite handle; null on a server connection.
    sqlite3 *handle() const { return m_db; }
    // The server session; null on a file connection.
    PgSession *server() const { return m_server.get(); }

    // Builds a DbError from the connection's current engine error.
    DbError lastError(const QString &context = {}) const;

private:
    void openWithFlags(int flags, const QByteArray &query);
    void execPlain(const char *sql);

    QString m_connectionString;
    sqlite3 *m_db = nullptr;
    std::unique_ptr<PgSession> m_server;
    int m_transactionDepth = 0;
    bool m_rollbackOnly = false;
};

// Commits at commit(), rolls back when left without commit (an exception).
class Transaction
{
public:
    explicit Transaction(Connection &c) : m_c(c) { m_c.beginTransaction(); }
    ~Transaction();
    void commit();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

private:
    Connection &m_c;
    bool m_done = false;
};
