#pragma once

#include "Connection.h"
#include "PgBackend.h"

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <QVariantList>

struct sqlite3_stmt;

// A prepared statement of a connection (internal to the database layer).
// Values are bound, never pasted into the text. On a server connection the
// statement is translated (SqlDialect) and runs at its first step().
class Statement
{
public:
    Statement(Connection &c, const QString &sql);
    Statement(Connection &c, const QByteArray &utf8Sql);
    ~Statement();
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    void bind(int index, const QVariant &v);   // 1-based
    void bindAll(const QVariantList &values);
    void bindText(int index, const char *utf8, int bytes);
    // The bytes stay where they are until the next reset() or bind of index.
    void bindTextInPlace(int index, const char *utf8, int bytes);
    void bindNull(int index);
    void bindInt(int index, qint64 v);
    void bindReal(int index, double v);

    // true while a row is available; throws DbError on failure.
    bool step();
    void reset();
    // As reset(), keeping the values bound: a statement run for many rows
    // binds what all of them share once.
    void rewind();
    int columnCount() const;
    QString columnName(int col) const;
    QVariant value(int col) const;
    int changes() const;

    // SQLite's statement; null on a server connection.
    sqlite3_stmt *handle() const { return m_stmt; }

private:
    void prepare(const QByteArray &utf8Sql);
    void runOnServer();

    Connection &m_c;
    sqlite3_stmt *m_stmt = nullptr;
    // On a server: the translated text, the bound values, the rows once run.
    QByteArray m_serverSql;
    QVariantList m_serverParams;
    PgRows m_serverRows;
    bool m_serverRan = false;
    int m_serverRow = -1;
};

// Converts a value for binding: dates and times to their stored text forms.
QVariant toStorable(const QVariant &v);
