/*
 * Implements the PostgreSQL side through libpq. PgServer's helpers check and parse server
 * addresses and build COPY text rows; PgRows holds a PGresult in a shared pointer whose deleter is
 * PQclear, and turns its text-form values into QVariants by each column's type oid. PgSession owns
 * one PGconn, runs parameterized statements and scripts, and streams COPY data. Failures are
 * thrown as DbError carrying the server's message. A bulk load needs copyBegin, then any number of
 * copyData, then copyEnd or copyAbort.
 */
#include "PgBackend.h"

#include <QUrl>

#include <libpq-fe.h>

#include <vector>

namespace {

// Server type numbers (pg_type.oid) the rows are read by.
enum : Oid {
    BoolOid = 16,
    ByteaOid = 17,
    Int8Oid = 20,
    Int2Oid = 21,
    Int4Oid = 23,
    OidOid = 26,
    Float4Oid = 700,
    Float8Oid = 701,
    NumericOid = 1700,
};

// libpq's messages end in a line break.
QString engineText(const char *text)
{
    return QString::fromUtf8(text).trimmed();
}

} // namespace

namespace PgServer {

bool isUrl(const QString &connectionString)
{
    return connectionString.startsWith(QLatin1String("postgresql://"), Qt::CaseInsensitive)
        || connectionString.startsWith(QLatin1String("postgres://"), Qt::CaseInsensitive);
}

namespace {

QHash<QString, QString> parsedUrl(const QString &url)
{
    char *error = nullptr;
    const QByteArray u = url.toUtf8();
    // On failure libpq may hand back an allocated message; it is copied, then freed with
    // PQfreemem.
    PQconninfoOption *options = PQconninfoParse(u.constData(), &error);
    if (!options) {
        const QString why = error ? engineText(error) : QString();
        PQfreemem(error);
        throw DbError(QStringLiteral("数据库服务器地址“%1”无法识别：%2").arg(shownUrl(url), why));
    }
    QHash<QString, QString> parts;
    for (PQconninfoOption *o = options; o->keyword; ++o)
        if (o->val && *o->val)
            parts.insert(QString::fromUtf8(o->keyword), QString::fromUtf8(o->val));
    PQconninfoFree(options);
    return parts;
}

} // namespace

void checkUrl(const QString &url)
{
    // A non-empty password anywhere the parser finds one, in the user part or as a query
    // parameter, is refused.
    if (parsedUrl(url).contains(QStringLiteral("password")))
        throw DbError(QStringLiteral("数据库服务器地址中不能写密码。请把密码写在 PostgreSQL 的密码文件"
                                     "（~/.pgpass，或 PGPASSFILE 所指的文件）或服务文件中，地址里只写用户、"
                                     "服务器和数据库，例如 postgresql://kaowu@server/examora"));
}

QHash<QString, QString> urlParts(const QString &url)
{
    // The address is parsed twice: once by checkUrl, once for the result.
    checkUrl(url);
    return parsedUrl(url);
}

void appendCopyRow(QByteArray &out, const QVariantList &values)
{
    // Example: {1, null, "a<tab>b"} appends 1, a tab, \N, a tab, a\tb with the tab written as
    // backslash-t, then a line break.
    for (qsizetype i = 0; i < values.size(); ++i) {
        if (i > 0)
            out += '\t';
        const QVariant &v = values.at(i);
        if (v.isNull()) {
            out += "\\N";
            continue;
        }
        switch (v.typeId()) {
        case QMetaType::Bool:
            out += v.toBool() ? '1' : '0';
            break;
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::UInt:
        case QMetaType::ULongLong:
            out += v.toByteArray();
            break;
        case QMetaType::Double:
        case QMetaType::Float:
            // Seventeen significant digits let a double read back as the same value.
            out += QByteArray::number(v.toDouble(), 'g', 17);
            break;
        case QMetaType::QByteArray:
            // bytea's text form "\x…", its backslash escaped for COPY.
            out += "\\\\x" + v.toByteArray().toHex();
            break;
        default: {
            // Everything else, dates included, goes as its text in UTF-8; only the four characters
            // COPY treats specially are escaped, and multibyte sequences pass unchanged.
            const QByteArray text = v.toString().toUtf8();
            for (const char c : text) {
                switch (c) {
                case '\\':
                    out += "\\\\";
                    break;
                case '\t':
                    out += "\\t";
                    break;
                case '\n':
                    out += "\\n";
                    break;
                case '\r':
                    out += "\\r";
                    break;
                default:
                    out += c;
                }
            }
        }
        }
    }
    out += '\n';
}

QString shownUrl(const QString &url)
{
    QUrl u(url);
    if (!u.isValid())
        return QStringLiteral("postgresql://…");
    // Neither the password nor the query (which may carry one) is shown.
    u.setPassword(QString());
    u.setQuery(QString());
    return u.toString();
}

} // namespace PgServer

// Copies of a PgRows share the result, which is cleared when the last copy goes. A default PgRows
// holds null: rowCount, columnCount, value and changes treat that as empty, while the other
// accessors hand it to libpq as it is.
PgRows::PgRows(PGresult *r) : m_result(r, PQclear) {}

int PgRows::rowCount() const
{
    return m_result ? PQntuples(m_result.get()) : 0;
}

int PgRows::columnCount() const
{
    return m_result ? PQnfields(m_result.get()) : 0;
}

QString PgRows::columnName(int col) const
{
    return QString::fromUtf8(PQfname(m_result.get(), col));
}

QVariant PgRows::value(int row, int col) const
{
    PGresult *r = m_result.get();
    // Results are requested in text form, so every value arrives as text and is converted by its
    // column's type; a null gives an invalid QVariant.
    if (!r || PQgetisnull(r, row, col))
        return {};
    const char *text = PQgetvalue(r, row, col);
    const int bytes = PQgetlength(r, row, col);
    switch (PQftype(r, col)) {
    case BoolOid:
        // Booleans arrive as "t" or "f" and become 1 or 0.
        return QVariant(qlonglong(text[0] == 't' ? 1 : 0));
    case Int2Oid:
    case Int4Oid:
    case Int8Oid:
    case OidOid:
        return QVariant(QByteArray::fromRawData(text, bytes).toLongLong());
    case NumericOid: {
        // A sum of whole numbers stays whole, as on the embedded file.
        const QByteArray n = QByteArray::fromRawData(text, bytes);
        // Example: "42" gives the integer 42, "42.50" gives the double 42.5, "NaN" is read as a
        // double, and a whole number too large for qlonglong fails toLongLong and also becomes a
        // double.
        if (!n.contains('.') && !n.contains('e') && !n.contains('E') && !n.contains('N')) {
            bool ok = false;
            const qlonglong v = n.toLongLong(&ok);
            if (ok)
                return QVariant(v);
        }
        return QVariant(n.toDouble());
    }
    case Float4Oid:
    case Float8Oid:
        return QVariant(QByteArray::fromRawData(text, bytes).toDouble());
    case ByteaOid: {
        size_t length = 0;
        // The escaped text is decoded into a buffer libpq allocates; it is copied into the
        // QByteArray before being freed.
        unsigned char *raw = PQunescapeBytea(reinterpret_cast<const unsigned char *>(text), &length);
        const QByteArray b(reinterpret_cast<const char *>(raw), qsizetype(length));
        PQfreemem(raw);
        return b;
    }
    default:
        return QString::fromUtf8(text, bytes);
    }
}

int PgRows::changes() const
{
    // PQcmdTuples gives an empty text for statements that count no rows, which reads as 0.
    return m_result ? QByteArray(PQcmdTuples(m_result.get())).toInt() : 0;
}

bool PgRows::isNull(int row, int col) const
{
    return PQgetisnull(m_result.get(), row, col);
}

const char *PgRows::text(int row, int col) const
{
    return PQgetvalue(m_result.get(), row, col);
}

int PgRows::length(int row, int col) const
{
    return PQgetlength(m_result.get(), row, col);
}

PgRows::Kind PgRows::columnKind(int col) const
{
    // Follows the same oid grouping as value().
    switch (PQftype(m_result.get(), col)) {
    case BoolOid: return Kind::Boolean;
    case Int2Oid:
    case Int4Oid:
    case Int8Oid:
    case OidOid: return Kind::Integer;
    case NumericOid: return Kind::Numeric;
    case Float4Oid:
    case Float8Oid: return Kind::Real;
    case ByteaOid: return Kind::Bytes;
    default: return Kind::Text;
    }
}

unsigned PgRows::columnTable(int col) const
{
    return PQftable(m_result.get(), col);
}

int PgRows::columnTableColumn(int col) const
{
    return PQftablecol(m_result.get(), col);
}

PgSession::PgSession(const QString &url, const QString &password)
{
    PgServer::checkUrl(url);
    const QByteArray u = url.toUtf8();
    QByteArray pw = password.toUtf8();
    const char *keys[] = {"dbname", "client_encoding", "fallback_application_name", "password", nullptr};
    // The whole address is passed as dbname and expanded by libpq (the final 1); a null password
    // lets libpq look in the password file.
    const char *values[] = {u.constData(), "UTF8", "kvo", pw.isEmpty() ? nullptr : pw.constData(), nullptr};
    m_conn = PQconnectdbParams(keys, values, 1);
    // The local copy of the password bytes is overwritten once libpq has taken it.
    pw.fill('\0');
    // PQconnectdbParams gives null only when memory runs out, hence that message; PQfinish also
    // frees a connection that failed.
    if (!m_conn || PQstatus(m_conn) != CONNECTION_OK) {
        const QString why = m_conn ? engineText(PQerrorMessage(m_conn)) : QStringLiteral("内存不足");
        PQfinish(m_conn);
        m_conn = nullptr;
        throw DbError(QStringLiteral("无法连接数据库服务器“%1”：%2").arg(PgServer::shownUrl(url), why), 1);
    }
    // Warnings of the server (notices) are not the operator's business.
    PQsetNoticeProcessor(m_conn, [](void *, const char *) {}, nullptr);
}

PgSession::~PgSession()
{
    PQfinish(m_conn);
}

QString PgSession::errorText() const
{
    return m_conn ? engineText(PQerrorMessage(m_conn)) : QStringLiteral("数据库未打开");
}

bool PgSession::inTransaction() const
{
    const PGTransactionStatusType s = PQtransactionStatus(m_conn);
    // PQTRANS_ACTIVE, a command still running, also counts as being inside a transaction.
    return s == PQTRANS_INTRANS || s == PQTRANS_INERROR || s == PQTRANS_ACTIVE;
}

bool PgSession::transactionFailed() const
{
    return PQtransactionStatus(m_conn) == PQTRANS_INERROR;
}

DbError PgSession::failure(PGresult *r) const
{
    // A null result means the statement could not be sent or run at all, so the connection's
    // message is used.
    const QString why = r ? engineText(PQresultErrorMessage(r)) : errorText();
    // lock_not_available: a wait for a lock ran out (lock_timeout).
    const bool lockWait = r && qstrcmp(PQresultErrorField(r, PG_DIAG_SQLSTATE), "55P03") == 0;
    PQclear(r);
    return DbError(why, lockWait ? PgServer::LockWaitRanOut : 1);
}

PgRows PgSession::exec(const QByteArray &sql, const QVariantList &params)
{
    const int n = int(params.size());
    // data keeps each parameter's bytes alive until PQexecParams has sent them; a null parameter
    // keeps a null pointer, which libpq sends as SQL NULL, and type 0 lets the server infer the
    // type.
    std::vector<QByteArray> data(n);
    std::vector<const char *> values(n, nullptr);
    std::vector<int> lengths(n, 0);
    std::vector<int> formats(n, 0);
    std::vector<Oid> types(n, 0);
    for (int i = 0; i < n; ++i) {
        const QVariant &v = params.at(i);
        if (v.isNull())
            continue;
        switch (v.typeId()) {
        case QMetaType::Bool:
            data[i] = v.toBool() ? "1" : "0";
            break;
        case QMetaType::Double:
        case QMetaType::Float:
            data[i] = QByteArray::number(v.toDouble(), 'g', 17);
            break;
        case QMetaType::QByteArray:
            data[i] = v.toByteArray();
            // Bytes travel in binary format typed as bytea, so they need no escaping; all other
            // values go as text.
            formats[i] = 1;
            types[i] = ByteaOid;
            break;
        default:
            data[i] = v.toString().toUtf8();
        }
        values[i] = data[i].constData();
        lengths[i] = int(data[i].size());
    }
    // The final 0 asks for text results, the form PgRows parses.
    PGresult *r = PQexecParams(m_conn, sql.constData(), n, types.data(), values.data(), lengths.data(),
                               formats.data(), 0);
    const ExecStatusType status = PQresultStatus(r);
    // A null result reads as PGRES_FATAL_ERROR, so it also ends in failure().
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
        throw failure(r);
    return PgRows(r);
}

void PgSession::execScript(const QByteArray &sql)
{
    // PQexec may run several statements separated by semicolons; the status checked is that of the
    // last one.
    PGresult *r = PQexec(m_conn, sql.constData());
    const ExecStatusType status = PQresultStatus(r);
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
        throw failure(r);
    PQclear(r);
}

void PgSession::copyBegin(const QByteArray &sql)
{
    PGresult *r = PQexec(m_conn, sql.constData());
    const ExecStatusType status = PQresultStatus(r);
    // Anything but the server waiting for copy data is treated as an error.
    if (status != PGRES_COPY_IN)
        throw failure(r);
    PQclear(r);
}

void PgSession::copyData(const QByteArray &rows)
{
    // An empty chunk is skipped; any return other than 1 is a send failure.
    if (!rows.isEmpty() && PQputCopyData(m_conn, rows.constData(), int(rows.size())) != 1)
        throw DbError(errorText(), 1);
}

qint64 PgSession::copyEnd()
{
    if (PQputCopyEnd(m_conn, nullptr) != 1)
        throw DbError(errorText(), 1);
    // The server checks the rows only now: a value its column cannot hold fails here.
    QString why;
    qint64 rows = 0;
    // Results are drained until null so the connection can take the next command; the count comes
    // from the completion and only the first error message is kept.
    while (PGresult *r = PQgetResult(m_conn)) {
        if (PQresultStatus(r) == PGRES_COMMAND_OK)
            rows = QByteArray(PQcmdTuples(r)).toLongLong();
        else if (why.isEmpty())
            why = engineText(PQresultErrorMessage(r));
        PQclear(r);
    }
    if (!why.isEmpty())
        throw DbError(why, 1);
    return rows;
}

void PgSession::copyAbort()
{
    // Passing a message makes the server fail the COPY; the results are drained only when the end
    // was sent.
    if (PQputCopyEnd(m_conn, "cancelled") == 1) {
        while (PGresult *r = PQgetResult(m_conn))
            PQclear(r);
    }
}
