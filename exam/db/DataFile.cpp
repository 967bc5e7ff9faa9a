#include "DataFile.h"

#include "Common.h"
#include "DbLog.h"
#include "SqlName.h"
#include "Statement.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <sqlite3.h>

namespace DataFile {

const QStringList &tableNames()
{
    static const QStringList names{
        QStringLiteral("Reg"),  QStringLiteral("Mark"), QStringLiteral("Cent"),    QStringLiteral("Room"),
        QStringLiteral("Date"), QStringLiteral("Sect"), QStringLiteral("Time"),    QStringLiteral("Num"),
        QStringLiteral("CertNum"), QStringLiteral("CertPrt")};
    return names;
}

QString schemaSql()
{
    QFile f(QStringLiteral(":/db/schema.sql"));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll());
}

QString programDatabasePath()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/Data.KVO");
}

namespace {

using Columns = QHash<QString, QStringList>;  // table or view -> columns

// The schema's fingerprint, kept as the file's application id so that the
// build can tell a current file from one made by an older schema.
qint32 schemaStamp(const QByteArray &text)
{
    quint32 h = 2166136261u;  // FNV-1a
    for (const char c : text)
        h = (h ^ uchar(c)) * 16777619u;
    return qint32(h & 0x7fffffff);
}

void createSchema(sqlite3 *db)
{
    const QByteArray schema = schemaSql().toUtf8();
    const QByteArray sql = "BEGIN;\n" + schema + "\nPRAGMA application_id = "
                           + QByteArray::number(schemaStamp(schema)) + ";\nCOMMIT;";
    char *err = nullptr;
    if (sqlite3_exec(db, sql.constData(), nullptr, nullptr, &err) != SQLITE_OK) {
        const QString text = QString::fromUtf8(err ? err : "");
        sqlite3_free(err);
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        throw DbError(QStringLiteral("建立数据库结构失败：") + text);
    }
}

QStringList columnsOf(sqlite3 *db, const QString &name)
{
    QStringList cols;
    sqlite3_stmt *st = nullptr;
    const QByteArray sql = "SELECT name FROM pragma_table_info(?)";
    if (sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr) != SQLITE_OK)
        throw DbError(QString::fromUtf8(sqlite3_errmsg(db)), sqlite3_errcode(db));
    const QByteArray n = name.toUtf8();
    sqlite3_bind_text(st, 1, n.constData(), int(n.size()), SQLITE_TRANSIENT);
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW)
        cols << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)));
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE)
        throw DbError(QString::fromUtf8(sqlite3_errmsg(db)), rc);
    return cols;
}

struct Expected
{
    QStringList objects;  // every table and view of the schema, in its order
    Columns columns;
};

// What a database of this kind holds, taken from the schema itself.
const Expected &expected()
{
    static const Expected e = [] {
        Expected x;
        sqlite3 *db = nullptr;
        sqlite3_open(":memory:", &db);
        createSchema(db);
        sqlite3_stmt *st = nullptr;
        sqlite3_prepare_v2(db, "SELECT name FROM sqlite_master WHERE type IN ('table','view') ORDER BY rowid", -1,
                           &st, nullptr);
        while (sqlite3_step(st) == SQLITE_ROW)
            x.objects << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)));
        sqlite3_finalize(st);
        for (const QString &o : std::as_const(x.objects))
            x.columns.insert(o, columnsOf(db, o));
        sqlite3_close(db);
        return x;
    }();
    return e;
}

// Reads the file header: a clear text for files that are no database at all,
// before SQLite sees them.
QString checkHeader(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("无法读取数据库文件“%1”：%2").arg(path, f.errorString());
    const qint64 size = f.size();
    if (size == 0)
        return QStringLiteral("数据库文件“%1”是空文件").arg(path);
    const QByteArray h = f.read(100);
    if (h.size() < 100 || !h.startsWith(QByteArray("SQLite format 3\0", 16)))
        return QStringLiteral("“%1”不是数据库文件").arg(path);
    const auto u8 = [&h](int i) { return quint32(uchar(h.at(i))); };
    quint32 pageSize = (u8(16) << 8) | u8(17);
    if (pageSize == 1)
        pageSize = 65536;
    const quint32 pages = (u8(28) << 24) | (u8(29) << 16) | (u8(30) << 8) | u8(31);
    // The page count in the header is valid only when written by a version
    // that keeps it (the two change counters agree).
    const bool countValid = h.mid(24, 4) == h.mid(92, 4) && pages > 0;
    if (pageSize < 512 || (pageSize & (pageSize - 1)) != 0 || size % pageSize != 0
        || (countValid && quint64(size) < quint64(pages) * pageSize))
        return QStringLiteral("数据库文件“%1”不完整或已损坏").arg(path);
    return {};
}

} // namespace

QString verify(Connection &c)
{
    try {
        const Expected &want = expected();
        for (const QString &o : want.objects) {
            const QStringList have = columnsOf(c.handle(), o);
            if (have.isEmpty())
                return QStringLiteral("缺少表或查询 %1").arg(o);
            for (const QString &col : want.columns.value(o))
                if (!have.contains(col))
                    return QStringLiteral("表 %1 缺少列 %2").arg(o, col);
        }
    } catch (const DbError &e) {
        return e.message();
    }
    return {};
}

OpenResult openProgramDatabase(const QString &given)
{
    OpenResult r;
    const QString path = QFileInfo(given.isEmpty() ? programDatabasePath() : given).absoluteFilePath();
    if (!QFileInfo(path).isFile()) {
        r.error = QStringLiteral("找不到数据库文件“%1”").arg(path);
        return r;
    }
    r.error = checkHeader(path);
    if (!r.error.isEmpty())
        return r;
    std::unique_ptr<Connection> c = Common::CreateConnection(QStringLiteral("Data Source=") + path);
    try {
        c->open();
    } catch (const DbError &e) {
        r.error = e.message();
        return r;
    }
    // SQLite opens a write-protected file read-only without a word; every
    // save would fail later, so say it now.
    if (sqlite3_db_readonly(c->handle(), "main") == 1) {
        r.error = QStringLiteral("数据库文件“%1”是只读的，无法保存更改").arg(path);
        return r;
    }
    const QString why = verify(*c);
    if (!why.isEmpty()) {
        c->close();
        r.error = QStringLiteral("“%1”不是本系统的数据库文件（%2）").arg(path, why);
        return r;
    }
    qCDebug(lcDb) << "program database" << path;
    r.connection = std::move(c);
    return r;
}

void writeFreshDatabase(const QString &path)
{
    if (QFileInfo::exists(path))
        throw DbError(QStringLiteral("文件“%1”已存在，不会覆盖").arg(path));
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr)
        != SQLITE_OK) {
        const QString text = QString::fromUtf8(db ? sqlite3_errmsg(db) : "out of memory");
        sqlite3_close(db);
        throw DbError(QStringLiteral("无法建立数据库文件“%1”：%2").arg(path, text));
    }
    try {
        createSchema(db);
    } catch (const DbError &) {
        sqlite3_close(db);
        QFile::remove(path);
        throw;
    }
    sqlite3_close(db);
}

} // namespace DataFile
