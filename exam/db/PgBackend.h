#pragma once

#include "DbError.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <memory>

typedef struct pg_conn PGconn;
typedef struct pg_result PGresult;

// The PostgreSQL side of the engine layer (internal to it): a session on a
// server, opened from a "postgresql://user@host[:port]/dbname" address, and
// the rows a statement returned. Connection and Statement delegate to it when
// their connection string is such an address; the SQL they hand over is
// already in the server's dialect (SqlDialect).
namespace PgServer {

// True for "postgresql://…" and "postgres://…".
bool isUrl(const QString &connectionString);

// Throws DbError when the address cannot be used: unreadable, or carrying a
// password (passwords belong in the PostgreSQL password file ~/.pgpass, or
// the files PGPASSFILE and PGSERVICEFILE name, never in an address that ends
// up in settings and command histories).
void checkUrl(const QString &url);

// DbError::code() of a statement whose wait for a lock ran out (the
// server's lock_timeout); SQLite's SQLITE_BUSY, its counterpart on the file.
constexpr int LockWaitRanOut = 5;

// The address without anything secret, for messages.
QString shownUrl(const QString &url);

// The settings an address gives (libpq's keywords: host, port, dbname,
// user …), only those written in it; throws DbError as checkUrl does.
QHash<QString, QString> urlParts(const QString &url);

// Appends one row of COPY's text format to out: values separated by tabs,
// a null as \N, a text with its backslashes, tabs, line breaks and carriage
// returns escaped, bytes as bytea's \x form, numbers as on a bound
// parameter; ends with a line break.
void appendCopyRow(QByteArray &out, const QVariantList &values);

} // namespace PgServer

class PgRows
{
public:
    PgRows() = default;
    explicit PgRows(PGresult *r);

    int rowCount() const;
    int columnCount() const;
    QString columnName(int col) const;
    QVariant value(int row, int col) const;
    // Rows changed by an INSERT, UPDATE or DELETE.
    int changes() const;

    // For reading many rows without a QVariant each (row sets): the text
    // form of a value, its length in bytes, and the column's origin.
    bool isNull(int row, int col) const;
    const char *text(int row, int col) const;
    int length(int row, int col) const;
    // How the column's values read (of a domain: as its base type).
    enum class Kind { Integer, Real, Numeric, Boolean, Bytes, Text };
    Kind columnKind(int col) const;
    unsigned columnTable(int col) const;   // pg_class oid, 0 for a computed column
    int columnTableColumn(int col) const;  // attribute number in that table, 0 when none

private:
    std::shared_ptr<PGresult> m_result;
};

class PgSession
{
public:
    // Connects; throws DbError naming the server (never the password).
    // password, when given, is used for this session only (a connection
    // test before the operator puts it into the password file).
    explicit PgSession(const QString &url, const QString &password = {});
    ~PgSession();
    PgSession(const PgSession &) = delete;
    PgSession &operator=(const PgSession &) = delete;

    // Runs one statement with its parameters ($1, $2 …), values as stored
    // (toStorable: dates already as their texts); throws DbError.
    PgRows exec(const QByteArray &sql, const QVariantList &params = {});
    // Runs statements without parameters (BEGIN, a schema script); throws DbError.
    void execScript(const QByteArray &sql);
    // True while a transaction is open on the server (also a failed one).
    bool inTransaction() const;
    // True when a statement of the open transaction failed: it can only be undone.
    bool transactionFailed() const;

    QString errorText() const;

    // Bulk loading through COPY … FROM STDIN (text format): copyBegin runs
    // the COPY statement, copyData sends rows made by PgServer::appendCopyRow
    // (any number at a time), copyEnd ends the data and returns the rows the
    // server took; each throws DbError. copyAbort gives up a started copy
    // (the statement fails; the transaction can only be undone).
    void copyBegin(const QByteArray &sql);
    void copyData(const QByteArray &rows);
    qint64 copyEnd();
    void copyAbort();

private:
    // The error of a failed statement (clears r).
    DbError failure(PGresult *r) const;

    PGconn *m_conn = nullptr;
};
