#include "DatasetCopy.h"

#include "Backup.h"
#include "Common.h"
#include "DataFile.h"
#include "PgBackend.h"
#include "ServerDatabase.h"
#include "SqlDialect.h"
#include "SqlName.h"
#include "Statement.h"

#include <QCryptographicHash>
#include <QFileInfo>
#include <QSaveFile>

#include <cstdio>
#include <vector>

namespace DatasetCopy {

namespace {

// The tables of a dataset; KvoDefault last, since the insert defaults of Reg
// and Mark would otherwise fill the copied rows' empty columns.
QStringList datasetTables()
{
    QStringList t = DataFile::tableNames();
    t << QStringLiteral("KvoSetting") << QStringLiteral("KvoDefault");
    return t;
}

// Tables that a fresh database fills with preset rows.
bool preset(const QString &table)
{
    static const QStringList names{QStringLiteral("Num"), QStringLiteral("CertNum"), QStringLiteral("CertPrt"),
                                   QStringLiteral("KvoSetting"), QStringLiteral("KvoDefault")};
    return names.contains(table, Qt::CaseInsensitive);
}

// A value as text that reads the same from the file and from the server.
void addValue(QByteArray &row, const QVariant &v)
{
    if (v.isNull()) {
        row += "\x01N";
    } else if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int) {
        row += "\x01n" + QByteArray::number(v.toDouble(), 'g', 17);
    } else if (v.typeId() == QMetaType::QByteArray) {
        row += "\x01b" + v.toByteArray().toHex();
    } else {
        row += "\x01s" + v.toString().toUtf8();
    }
}

struct TableSum
{
    qint64 rows = 0;
    quint64 sum = 0;  // the sum of the rows' hashes: the order of rows does not count
    bool operator==(const TableSum &o) const { return rows == o.rows && sum == o.sum; }
};

// Reads every row of table; each row is handed to each (when given) and added to the sum.
TableSum readTable(Connection &c, const QString &table, const std::function<void(const QVariantList &)> &each = {})
{
    TableSum s;
    Statement st(c, QStringLiteral("SELECT * FROM ") + SqlName::quoted(table));
    QVariantList values;
    std::vector<int> columns;
    while (st.step()) {
        if (columns.empty())
            for (int i = 0; i < st.columnCount(); ++i)
                if (st.columnName(i) != QLatin1String("kvo_key"))  // a server row's own key, not data
                    columns.push_back(i);
        const int n = int(columns.size());
        values.resize(n);
        QByteArray text;
        for (int i = 0; i < n; ++i) {
            values[i] = st.value(columns[size_t(i)]);
            addValue(text, values[i]);
        }
        const QByteArray h = QCryptographicHash::hash(text, QCryptographicHash::Sha256);
        quint64 part = 0;
        memcpy(&part, h.constData(), sizeof part);
        s.sum += part;
        ++s.rows;
        if (each)
            each(values);
    }
    return s;
}

qint64 dataRows(Connection &c)
{
    qint64 n = 0;
    for (const QString &t : datasetTables())
        if (!preset(t))
            n += c.scalar(QStringLiteral("SELECT count(*) FROM ") + SqlName::quoted(t)).toLongLong();
    return n;
}

// Inserts table's rows of source into target, one prepared statement a row
// (SQLite takes them as fast as a bulk load inside one transaction).
TableSum insertRows(Connection &source, Connection &target, const QString &table)
{
    std::unique_ptr<Statement> insert;
    return readTable(source, table, [&](const QVariantList &values) {
        if (!insert) {
            QStringList marks;
            for (int i = 0; i < values.size(); ++i)
                marks << QStringLiteral("?");
            insert = std::make_unique<Statement>(
                target, QStringLiteral("INSERT INTO %1 VALUES (%2)").arg(SqlName::quoted(table), marks.join(QLatin1Char(','))));
        }
        insert->bindAll(values);
        while (insert->step()) {
        }
        insert->reset();
    });
}

// Sends table's rows of source to the server in one COPY, in pieces of about
// a megabyte; the server checks every value against its column as an
// insert would.
TableSum copyIntoServer(Connection &source, PgSession &target, const QString &table)
{
    constexpr qsizetype kPiece = 1 << 20;
    // Every column but the server's own row key, which the server numbers.
    const QByteArray name = SqlDialect::toPostgres(SqlName::quoted(table)).sql;
    const QString columns = target
                                .exec("SELECT string_agg(quote_ident(attname), ',' ORDER BY attnum) FROM pg_attribute "
                                      "WHERE attrelid = $1::regclass AND attnum > 0 AND NOT attisdropped "
                                      "AND attname <> 'kvo_key'",
                                      {QString::fromUtf8(name)})
                                .value(0, 0)
                                .toString();
    target.copyBegin("COPY " + name + " (" + columns.toUtf8() + ") FROM STDIN");
    QByteArray piece;
    try {
        const TableSum read = readTable(source, table, [&](const QVariantList &values) {
            PgServer::appendCopyRow(piece, values);
            if (piece.size() >= kPiece) {
                target.copyData(piece);
                piece.clear();
            }
        });
        target.copyData(piece);
        const qint64 taken = target.copyEnd();
        if (taken != read.rows)
            throw DbError(QStringLiteral("表 %1 复制时服务器收下 %2 行，源有 %3 行").arg(table).arg(taken).arg(read.rows));
        return read;
    } catch (const DbError &) {
        target.copyAbort();
        throw;
    }
}

// Copies every table from source into target, inside the caller's
// transaction, after emptying target's tables; throws DbError when a table
// reads back different.
void copyRows(Connection &source, Connection &target, QString *summary)
{
    const QStringList tables = datasetTables();
    for (const QString &t : tables)
        target.execute(QStringLiteral("DELETE FROM ") + SqlName::quoted(t));
    for (const QString &t : tables) {
        const TableSum read = target.server() ? copyIntoServer(source, *target.server(), t) : insertRows(source, target, t);
        const TableSum written = readTable(target, t);
        if (!(read == written))
            throw DbError(QStringLiteral("表 %1 复制后核对不符：源 %2 行，目标 %3 行%4")
                              .arg(t)
                              .arg(read.rows)
                              .arg(written.rows)
                              .arg(read.rows == written.rows ? QStringLiteral("，内容校验和不同") : QString()));
        if (summary)
            *summary += QStringLiteral("%1\t%2\n").arg(t).arg(read.rows);
    }
}

// ALTER TABLE statements switching the insert triggers of the tables on or off.
QByteArray triggerStatements(const char *how)
{
    return SqlDialect::toPostgres(QStringLiteral("ALTER TABLE [Reg] %1 TRIGGER USER; ALTER TABLE [Mark] %1 TRIGGER USER")
                                      .arg(QLatin1String(how)))
        .sql;
}

// The insert triggers fill IDs and defaults, which copied rows carry as they
// are (a null included): the owner of the tables leaves them out while the
// rows arrive, in the copy's transaction (a failed copy undoes it with the
// rest). Anyone else copies with them running. True when they are out.
bool leaveOutTriggers(PgSession &s)
{
    try {
        s.execScript("SAVEPOINT kvo_triggers");
        s.execScript(triggerStatements("DISABLE"));
        s.execScript("RELEASE SAVEPOINT kvo_triggers");
        return true;
    } catch (const DbError &) {
        s.execScript("ROLLBACK TO SAVEPOINT kvo_triggers");
        return false;
    }
}

QString shown(const QString &place)
{
    return PgServer::isUrl(place) ? PgServer::shownUrl(place) : QFileInfo(place).absoluteFilePath();
}

std::unique_ptr<Connection> openServer(const QString &url)
{
    auto c = Common::CreateConnection(url);
    c->open();
    return c;
}

} // namespace

QString copy(const QString &from, const QString &to, Options options, QString *summary)
{
    if (shown(from) == shown(to))
        return QStringLiteral("源与目标是同一个数据库");
    std::shared_ptr<void> scratch;
    std::unique_ptr<Connection> source;
    if (PgServer::isUrl(from)) {
        DataFile::OpenResult opened = ServerDatabase::open(from);
        if (!opened.ok())
            return opened.error;
        source = std::move(opened.connection);
    } else {
        DataFile::OpenResult opened = Backup::openForReading(from);
        if (!opened.ok())
            return opened.error;
        scratch = opened.scratch;
        source = std::move(opened.connection);
    }

    QString lines;
    try {
        // A server source is read in one snapshot: one consistent state even
        // while desks write to it. (A file source is a private read-only view.)
        if (source->server())
            source->server()->execScript("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY");
        if (PgServer::isUrl(to)) {
            std::unique_ptr<Connection> target = openServer(to);
            Transaction t(*target);
            if (target->server()->exec("SELECT count(*) FROM information_schema.tables "
                                       "WHERE table_schema = current_schema()")
                    .value(0, 0)
                    .toLongLong()
                == 0)
                ServerDatabase::init(*target);
            else if (const DataFile::OpenResult check = ServerDatabase::open(to); !check.ok())
                return check.error;
            if (!options.replace) {
                // Locks nothing: a desk adding rows meanwhile makes the copy fail at commit at worst.
                if (const qint64 n = dataRows(*target); n > 0)
                    return QStringLiteral("目标数据库“%1”中已有 %2 行数据；要以源数据全部替换它，请加 --replace")
                        .arg(shown(to))
                        .arg(n);
            }
            const bool triggersOut = leaveOutTriggers(*target->server());
            copyRows(*source, *target, &lines);
            if (triggersOut)
                target->server()->execScript(triggerStatements("ENABLE"));
            t.commit();
        } else {
            const QString path = QFileInfo(to).absoluteFilePath();
            if (QFileInfo::exists(path) && !options.replace)
                return QStringLiteral("目标文件“%1”已存在；要以源数据替换它，请加 --replace").arg(path);
            // A new file beside the target, renamed onto it when whole.
            const QString temp = path + QStringLiteral(".copying");
            QFile::remove(temp);
            DataFile::writeFreshDatabase(temp);
            try {
                {
                    auto target = Common::CreateConnection(QStringLiteral("Data Source=") + temp);
                    target->open();
                    Transaction t(*target);
                    copyRows(*source, *target, &lines);
                    t.commit();
                    target->close();
                }
                if (std::rename(QFile::encodeName(temp).constData(), QFile::encodeName(path).constData()) != 0)
                    throw DbError(QStringLiteral("无法把副本放到“%1”：%2").arg(path, QString::fromLocal8Bit(strerror(errno))));
            } catch (...) {
                QFile::remove(temp);
                throw;
            }
        }
    } catch (const KvoError &e) {
        return QStringLiteral("复制数据库失败，目标未改变：%1").arg(e.message());
    }
    if (summary)
        *summary = lines;
    return {};
}

} // namespace DatasetCopy
