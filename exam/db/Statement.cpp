/*
 * Runs one SQL statement either on a local SQLite database or on the connection's server, chosen
 * on each call by m_c.server(). For the server, prepare() only translates the text and sizes
 * m_serverParams; the bind calls fill that list, and the first step() runs the whole query and
 * buffers its rows, which later steps walk. Calls go bind, step until false, then reset() or
 * rewind() before running again.
 */
#include "Statement.h"

#include "DateTimeText.h"
#include "DbLog.h"
#include "SqlDialect.h"

#include <QDateTime>

#include <sqlite3.h>

Statement::Statement(Connection &c, const QString &sql) : m_c(c)
{
    prepare(sql.toUtf8());
}

Statement::Statement(Connection &c, const QByteArray &utf8Sql) : m_c(c)
{
    prepare(utf8Sql);
}

void Statement::prepare(const QByteArray &utf8Sql)
{
    if (!m_c.isOpen())
        throw DbError(QStringLiteral("数据库连接未打开"));
    if (m_c.server()) {
        // The server refuses a second statement in one text by itself.
        const SqlDialect::Translated t = SqlDialect::toPostgres(QString::fromUtf8(utf8Sql));
        m_serverSql = t.sql;
        m_serverParams = QVariantList(t.parameters);
        return;
    }
    const char *tail = nullptr;
    if (sqlite3_prepare_v2(m_c.handle(), utf8Sql.constData(), int(utf8Sql.size()), &m_stmt, &tail) != SQLITE_OK) {
        DbError e = m_c.lastError();
        sqlite3_finalize(m_stmt);
        m_stmt = nullptr;
        qCDebug(lcDb) << "prepare failed:" << e.message() << utf8Sql;
        throw e;
    }
    // SQLite prepares blank or comment-only text to no statement and still reports success.
    if (!m_stmt)
        throw DbError(QStringLiteral("语句为空"));
    // One statement per call: a second one after ";" would be ignored silently.
    // (Blanks and comments after it prepare to nothing.)
    if (tail && *tail) {
        sqlite3_stmt *rest = nullptr;
        // A non-null rest means the tail holds a second statement; a prepare error in the tail is
        // refused too.
        const int rc = sqlite3_prepare_v2(m_c.handle(), tail, -1, &rest, nullptr);
        sqlite3_finalize(rest);
        if (rc != SQLITE_OK || rest) {
            sqlite3_finalize(m_stmt);
            m_stmt = nullptr;
            throw DbError(QStringLiteral("一次只能执行一条语句"));
        }
    }
}

Statement::~Statement()
{
    sqlite3_finalize(m_stmt);
}

// Dates and times are bound as text from DateTimeText on both backends, since bind() passes every
// value through here first.
QVariant toStorable(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::QDate:
        return DateTimeText::fromDate(v.toDate());
    case QMetaType::QTime:
        return DateTimeText::fromTime(v.toTime());
    case QMetaType::QDateTime:
        return DateTimeText::fromDateTime(v.toDateTime());
    default:
        return v;
    }
}

void Statement::bindText(int index, const char *utf8, int bytes)
{
    if (m_c.server()) {
        bind(index, QString::fromUtf8(utf8, bytes));
        return;
    }
    // SQLITE_TRANSIENT makes SQLite copy the bytes, so utf8 may be freed once this returns.
    sqlite3_bind_text(m_stmt, index, utf8, bytes, SQLITE_TRANSIENT);
}

void Statement::bindTextInPlace(int index, const char *utf8, int bytes)
{
    if (m_c.server()) {
        bindText(index, utf8, bytes);
        return;
    }
    // SQLITE_STATIC copies nothing: the caller must keep the bytes alive and unchanged until the
    // parameter is bound again, reset() clears the bindings, or the statement is finalized. On the
    // server the text is copied as usual.
    sqlite3_bind_text(m_stmt, index, utf8, bytes, SQLITE_STATIC);
}

void Statement::bindNull(int index)
{
    if (m_c.server()) {
        bind(index, QVariant());
        return;
    }
    sqlite3_bind_null(m_stmt, index);
}

void Statement::bindInt(int index, qint64 v)
{
    if (m_c.server()) {
        bind(index, QVariant(qlonglong(v)));
        return;
    }
    sqlite3_bind_int64(m_stmt, index, v);
}

void Statement::bindReal(int index, double v)
{
    if (m_c.server()) {
        bind(index, QVariant(v));
        return;
    }
    sqlite3_bind_double(m_stmt, index, v);
}

void Statement::bind(int index, const QVariant &value)
{
    const QVariant v = toStorable(value);
    if (m_c.server()) {
        // Indexes are 1-based and bounded by the count of '?' found in translation.
        if (index < 1 || index > m_serverParams.size())
            throw DbError(QStringLiteral("语句没有第 %1 个参数").arg(index));
        m_serverParams[index - 1] = v;
        return;
    }
    if (v.isNull()) {
        bindNull(index);
        return;
    }
    // Bool is stored as the integer 0 or 1; QString and any type not listed go as text from
    // toString().
    switch (v.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::ULongLong:
        bindInt(index, v.toLongLong());
        break;
    case QMetaType::Double:
    case QMetaType::Float:
        bindReal(index, v.toDouble());
        break;
    case QMetaType::QByteArray: {
        const QByteArray b = v.toByteArray();
        sqlite3_bind_blob(m_stmt, index, b.constData(), int(b.size()), SQLITE_TRANSIENT);
        break;
    }
    default: {
        const QByteArray u = v.toString().toUtf8();
        bindText(index, u.constData(), int(u.size()));
    }
    }
}

void Statement::bindAll(const QVariantList &values)
{
    const int expected = m_c.server() ? int(m_serverParams.size()) : sqlite3_bind_parameter_count(m_stmt);
    if (expected != values.size())
        throw DbError(QStringLiteral("语句需要 %1 个参数，给出了 %2 个").arg(expected).arg(values.size()));
    for (int i = 0; i < values.size(); ++i)
        bind(i + 1, values.at(i));
}

void Statement::runOnServer()
{
    if (m_serverRan)
        return;
    // Runs once per execution: step() calls this every time, and only reset() or rewind() clear
    // m_serverRan. Row -1 makes the first step() land on row 0.
    m_serverRows = m_c.server()->exec(m_serverSql, m_serverParams);
    m_serverRan = true;
    m_serverRow = -1;
}

bool Statement::step()
{
    if (m_c.server()) {
        runOnServer();
        // A statement with no rows still runs on the first call, which then returns false.
        return ++m_serverRow < m_serverRows.rowCount();
    }
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    // The error is read before sqlite3_reset(), and the reset leaves the statement ready to run
    // again.
    DbError e = m_c.lastError();
    sqlite3_reset(m_stmt);
    throw e;
}

void Statement::reset()
{
    if (m_c.server()) {
        m_serverRan = false;
        m_serverRows = PgRows();
        // Unlike rewind(), reset() drops the values too: the server list is refilled with nulls at
        // the same size, as sqlite3_clear_bindings() sets every parameter to NULL.
        m_serverParams = QVariantList(m_serverParams.size());
        return;
    }
    sqlite3_reset(m_stmt);
    sqlite3_clear_bindings(m_stmt);
}

void Statement::rewind()
{
    if (m_c.server()) {
        m_serverRan = false;
        m_serverRows = PgRows();
        return;
    }
    sqlite3_reset(m_stmt);
}

int Statement::columnCount() const
{
    if (m_c.server())
        return m_serverRows.columnCount();
    return sqlite3_column_count(m_stmt);
}

QString Statement::columnName(int col) const
{
    if (m_c.server())
        return m_serverRows.columnName(col);
    return QString::fromUtf8(sqlite3_column_name(m_stmt, col));
}

QVariant Statement::value(int col) const
{
    // Valid only after a step() that returned true; m_serverRow selects the buffered row.
    if (m_c.server())
        return m_serverRows.value(m_serverRow, col);
    switch (sqlite3_column_type(m_stmt, col)) {
    case SQLITE_INTEGER:
        return QVariant(qlonglong(sqlite3_column_int64(m_stmt, col)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(m_stmt, col));
    case SQLITE_TEXT:
        // The byte count is passed so text holding NUL characters is not cut short.
        return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, col)),
                                 sqlite3_column_bytes(m_stmt, col));
    case SQLITE_BLOB:
        return QByteArray(static_cast<const char *>(sqlite3_column_blob(m_stmt, col)),
                          sqlite3_column_bytes(m_stmt, col));
    default:
        return {};
    }
}

int Statement::changes() const
{
    if (m_c.server())
        return m_serverRows.changes();
    // sqlite3_changes() reports the last insert, update or delete on the whole connection, not
    // necessarily this statement.
    return sqlite3_changes(m_c.handle());
}
