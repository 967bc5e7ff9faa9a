/*
 * Opens, checks, upgrades and creates the program's SQLite database file. The expected schema is
 * built once by running the shipped schema text in an in-memory database and reading its objects
 * back. A file's objects are read the same way and compared by name, kind, collapsed statement
 * text and columns. openProgramDatabase chains the steps: it provides the user's copy when the
 * program runs installed, checks the header bytes, opens the file, refuses a read-only file, runs
 * the quick integrity check and the schema comparison, and upgrades objects that match an older
 * shipped definition. A hash of the schema text is stored as the file's application id.
 */
#include "DataFile.h"

#include "Common.h"
#include "DbLog.h"
#include "PgBackend.h"
#include "ServerDatabase.h"
#include "SqlName.h"
#include "Statement.h"
#include "base/ProgramFiles.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStandardPaths>

#include <algorithm>

#include <sqlite3.h>

namespace DataFile {

const QStringList &tableNames()
{
    // Built once on first call; the order follows the schema text, as the header promises.
    static const QStringList names{
        QStringLiteral("Reg"),  QStringLiteral("Mark"), QStringLiteral("Cent"),    QStringLiteral("Room"),
        QStringLiteral("Date"), QStringLiteral("Sect"), QStringLiteral("Time"),    QStringLiteral("Num"),
        QStringLiteral("CertNum"), QStringLiteral("CertPrt")};
    return names;
}

QString schemaSql()
{
    // The schema text is read from the program's Qt resources; when it cannot be opened, the
    // result is empty.
    QFile f(QStringLiteral(":/db/schema.sql"));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll());
}

namespace {
const QString kFileName = QStringLiteral("Data.KVO");
} // namespace

QString userDatabasePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/examora/")
           + kFileName;
}

QString programDatabasePath()
{
    // Installed, the program's folder is no place for the operator's data:
    // the shipped file lies in the shared folder and each user works on a copy.
    return ProgramFiles::foundInSharedFolder(kFileName) ? userDatabasePath() : ProgramFiles::find(kFileName);
}

QString provideProgramDatabase()
{
    const QString path = programDatabasePath();
    // Nothing to do when the program does not run installed, or when the user already has a file.
    if (!ProgramFiles::foundInSharedFolder(kFileName) || QFileInfo::exists(path))
        return {};
    const QString shipped = ProgramFiles::find(kFileName);
    // The copy goes to a ".part" file and is renamed only when complete, so path never holds half
    // a copy. A leftover .part from an earlier attempt is removed first. The copy is made readable
    // and writable by its owner before the rename.
    const QString part = path + QStringLiteral(".part");
    QFile::remove(part);
    if (!QDir().mkpath(QFileInfo(path).absolutePath()) || !QFile::copy(shipped, part)
        || !QFile::setPermissions(part, QFile::permissions(part) | QFile::WriteOwner | QFile::ReadOwner)
        || !QFile::rename(part, path)) {
        QFile::remove(part);
        return QStringLiteral("无法把随程序提供的数据库文件“%1”复制为“%2”").arg(shipped, path);
    }
    return {};
}

namespace {

// The schema's fingerprint, kept as the file's application id so that the
// build can tell a current file from one made by an older schema.
qint32 schemaStamp(const QByteArray &text)
{
    quint32 h = 2166136261u;  // FNV-1a
    for (const char c : text)
        h = (h ^ uchar(c)) * 16777619u;
    // Masked to 31 bits, so the stamp stored as a qint32 is never negative.
    return qint32(h & 0x7fffffff);
}

void createSchema(sqlite3 *db)
{
    const QByteArray schema = schemaSql().toUtf8();
    // The schema and its stamp run in one transaction. sqlite3_exec runs the statements one after
    // another, and on failure the rollback discards whatever part of them already ran.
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

// One column as pragma table_xinfo tells it.
struct Column
{
    QString name;
    QString type;
    bool notNull = false;
    QString defaultValue;
    int pk = 0;
    int hidden = 0;
    // The defaulted comparison covers every field, names and types with their exact case included;
    // columnDifference relies on this for its last test.
    bool operator==(const Column &) const = default;
};

struct Object
{
    QString type;  // table, view, trigger, index
    QString name;
    QString sql;   // as stored, blanks outside quotes collapsed
    QList<Column> columns;
};

QString textAt(sqlite3_stmt *st, int i)
{
    // Length is taken from the byte count, so a NULL column gives an empty string.
    return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, i)), sqlite3_column_bytes(st, i));
}

[[noreturn]] void fail(sqlite3 *db)
{
    // The extended error code travels with SQLite's message in the DbError.
    throw DbError(QString::fromUtf8(sqlite3_errmsg(db)), sqlite3_extended_errcode(db));
}

// Blank runs outside quotes and brackets become one space, so that the
// layout of a statement does not count as a difference but its words do.
QString collapsed(const QString &sql)
{
    QString out;
    out.reserve(sql.size());
    QChar closing;
    bool blank = false;
    for (const QChar ch : sql) {
        // Inside quotes or brackets every character is copied unchanged. A doubled quote such as
        // 'it''s' closes and at once reopens the quoted text, so it still comes out whole.
        if (!closing.isNull()) {
            out += ch;
            if (ch == closing)
                closing = QChar();
            continue;
        }
        if (ch.isSpace()) {
            blank = true;
            continue;
        }
        // A blank run is written only before the next word, so leading and trailing blanks vanish.
        // For example, "CREATE  TABLE\n t" becomes "CREATE TABLE t".
        if (blank && !out.isEmpty())
            out += QLatin1Char(' ');
        blank = false;
        if (ch == u'\'' || ch == u'"' || ch == u'`')
            closing = ch;
        else if (ch == u'[')
            closing = QLatin1Char(']');
        out += ch;
    }
    return out;
}

QList<Column> columnsOf(sqlite3 *db, const QString &name)
{
    QList<Column> cols;
    sqlite3_stmt *st = nullptr;
    // "notnull" is quoted because it is an SQL keyword; hidden is nonzero for hidden and generated
    // columns.
    if (sqlite3_prepare_v2(db, "SELECT name, type, \"notnull\", dflt_value, pk, hidden FROM pragma_table_xinfo(?)", -1,
                           &st, nullptr)
        != SQLITE_OK)
        fail(db);
    const QByteArray n = name.toUtf8();
    sqlite3_bind_text(st, 1, n.constData(), int(n.size()), SQLITE_TRANSIENT);
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW)
        cols.append({textAt(st, 0), textAt(st, 1), sqlite3_column_int(st, 2) != 0,
                     sqlite3_column_type(st, 3) == SQLITE_NULL ? QString() : textAt(st, 3), sqlite3_column_int(st, 4),
                     sqlite3_column_int(st, 5)});
    sqlite3_finalize(st);
    // Any ending other than SQLITE_DONE means the step loop stopped on an error, which is thrown.
    if (rc != SQLITE_DONE)
        fail(db);
    return cols;
}

// Every object of the file's schema but SQLite's own (sqlite_sequence, the
// statistics tables, automatic indexes), in the order of creation. Only
// those exact kinds are left out: a trigger put under a "sqlite_" name by
// editing the schema table still counts.
QList<Object> objectsOf(sqlite3 *db)
{
    QList<Object> objects;
    sqlite3_stmt *st = nullptr;
    // ORDER BY rowid gives the order in which the objects were created.
    if (sqlite3_prepare_v2(db,
                           "SELECT type, name, coalesce(sql, '') FROM sqlite_master WHERE NOT ("
                           "(type = 'table' AND name IN ('sqlite_sequence', 'sqlite_stat1', 'sqlite_stat2', "
                           "'sqlite_stat3', 'sqlite_stat4')) OR (type = 'index' AND sql IS NULL "
                           "AND name LIKE 'sqlite\\_autoindex\\_%' ESCAPE '\\')) ORDER BY rowid",
                           -1, &st, nullptr)
        != SQLITE_OK)
        fail(db);
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW)
        objects.append({textAt(st, 0), textAt(st, 1), collapsed(textAt(st, 2)), {}});
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE)
        fail(db);
    for (Object &o : objects) {
        if (o.type != u"table" && o.type != u"view")
            continue;
        // A view over something missing has no columns to tell; its
        // definition differs anyway and is named as such.
        try {
            o.columns = columnsOf(db, o.name);
        } catch (const DbError &) {
            // A table whose columns cannot be read is an error; only views are forgiven.
            if (o.type == u"table")
                throw;
        }
    }
    return objects;
}

// The schema of a database of this kind, made from the shipped text.
const QList<Object> &expected()
{
    // Built once per process. If building throws, the exception leaves the initializer, and the
    // next call tries again.
    static const QList<Object> objects = [] {
        sqlite3 *db = nullptr;
        sqlite3_open(":memory:", &db);
        createSchema(db);
        QList<Object> x = objectsOf(db);
        sqlite3_close(db);
        return x;
    }();
    return objects;
}

// Objects as older shipped versions of the schema defined them (SHA-256 of
// the collapsed statement); a file holding them is brought up to date.
bool olderShipped(const Object &o)
{
    static const QHash<QString, QList<QByteArray>> older{
        // The insert triggers before imports carried their own IDs and defaults.
        {QStringLiteral("Reg_insert"), {"29c646a3ec0dd3525640f45497e5c8531c709177cf1814a0322df6cc05bfea13"}},
        {QStringLiteral("Mark_insert"), {"8cb6016b29cce648913323d4b8b60b471fb28910b60de649b2412fcef15b5788"}},
        // Rooms before 停用座位 (gets the column, its rows kept).
        {QStringLiteral("Room"), {"4dc28652572f658608902317261f4f1980fb473a4472a484e6f09eef965b32bb"}},
    };
    // The hash covers the collapsed text, so a change of layout alone still matches. A name not
    // listed gives an empty list, and the result is false.
    const QByteArray hash = QCryptographicHash::hash(o.sql.toUtf8(), QCryptographicHash::Sha256).toHex();
    return older.value(o.name).contains(hash);
}

QString kindName(const QString &type)
{
    if (type == u"table")
        return QStringLiteral("表");
    if (type == u"view")
        return QStringLiteral("查询");
    if (type == u"trigger")
        return QStringLiteral("触发器");
    if (type == u"index")
        return QStringLiteral("索引");
    // An unknown kind is shown as SQLite names it.
    return type;
}

// How the columns of a table or view differ, "" when they do not.
QString columnDifference(const Object &want, const Object &have)
{
    const QString what = kindName(want.type) + QLatin1Char(' ') + want.name;
    // Only the first difference is reported. Column names are matched without regard to case; the
    // types are compared the same way.
    for (const Column &w : want.columns) {
        const auto h = std::find_if(have.columns.begin(), have.columns.end(),
                                    [&w](const Column &c) { return c.name.compare(w.name, Qt::CaseInsensitive) == 0; });
        if (h == have.columns.end())
            return QStringLiteral("%1 缺少列 %2").arg(what, w.name);
        if (h->type.compare(w.type, Qt::CaseInsensitive) != 0)
            return QStringLiteral("%1 的列 %2 类型为“%3”，应为“%4”").arg(what, w.name, h->type, w.type);
    }
    for (const Column &h : have.columns) {
        const bool known = std::any_of(want.columns.begin(), want.columns.end(), [&h](const Column &c) {
            return c.name.compare(h.name, Qt::CaseInsensitive) == 0;
        });
        if (!known)
            return QStringLiteral("%1 多出列 %2").arg(what, h.name);
    }
    // With every name and type matched, what remains is order, NOT NULL, default, primary key
    // position, hidden flag, or the case of a name or type.
    if (have.columns != want.columns)
        return QStringLiteral("%1 的列的顺序或约束不同").arg(what);
    return {};
}

} // namespace

QString checkHeader(const QString &path, const QString &shownName)
{
    const QString shown = shownName.isEmpty() ? path : shownName;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("无法读取数据库文件“%1”：%2").arg(shown, f.errorString());
    const qint64 size = f.size();
    if (size == 0)
        return QStringLiteral("数据库文件“%1”是空文件").arg(shown);
    // An SQLite file starts with a 100-byte header that begins with the 16-byte text "SQLite
    // format 3" and a NUL. A file shorter than that is not a database.
    const QByteArray h = f.read(100);
    if (h.size() < 100 || !h.startsWith(QByteArray("SQLite format 3\0", 16)))
        return QStringLiteral("“%1”不是数据库文件").arg(shown);
    const auto u8 = [&h](int i) { return quint32(uchar(h.at(i))); };
    // The page size is stored big-endian at offset 16. The value 1 stands for 65536, which does
    // not fit in two bytes.
    quint32 pageSize = (u8(16) << 8) | u8(17);
    if (pageSize == 1)
        pageSize = 65536;
    const quint32 pages = (u8(28) << 24) | (u8(29) << 16) | (u8(30) << 8) | u8(31);
    // The page count in the header is valid only when written by a version
    // that keeps it (the two change counters agree).
    const bool countValid = h.mid(24, 4) == h.mid(92, 4) && pages > 0;
    // The page size must be a power of two of at least 512, and the file must hold whole pages.
    // For example, with 4096-byte pages, a valid count of 3 and a size of 8192 bytes, the file is
    // taken as truncated.
    if (pageSize < 512 || (pageSize & (pageSize - 1)) != 0 || size % pageSize != 0
        || (countValid && quint64(size) < quint64(pages) * pageSize))
        return QStringLiteral("数据库文件“%1”不完整或已损坏").arg(shown);
    return {};
}

QString schemaDifference(Connection &c, QStringList *outdated)
{
    QStringList differences;
    // A server connection always gets this non-empty text, so on a server the check never passes.
    if (c.server())
        return QStringLiteral("数据库服务器的结构由 kvo-cli init 建立，这里只检查数据库文件");
    try {
        const QList<Object> &want = expected();
        const QList<Object> have = objectsOf(c.handle());
        // Objects are matched by name without regard to case, as SQLite treats names.
        const auto find = [](const QList<Object> &in, const QString &name) -> const Object * {
            for (const Object &o : in)
                if (o.name.compare(name, Qt::CaseInsensitive) == 0)
                    return &o;
            return nullptr;
        };
        for (const Object &w : want) {
            const Object *h = find(have, w.name);
            // Checks run in order: missing, wrong kind, identical text (accepted), older shipped
            // text (listed only when outdated is given, otherwise reported like any other
            // difference), column differences, and last of all a plain definition difference.
            if (!h)
                differences << QStringLiteral("缺少%1 %2").arg(kindName(w.type), w.name);
            else if (h->type != w.type)
                differences << QStringLiteral("%1 应为%2，却是%3").arg(w.name, kindName(w.type), kindName(h->type));
            else if (h->sql == w.sql)
                continue;
            else if (olderShipped(*h) && outdated)
                *outdated << w.name;
            else if (const QString cols = columnDifference(w, *h); !cols.isEmpty())
                differences << cols;
            else
                differences << QStringLiteral("%1 %2 的定义与本系统的不同").arg(kindName(w.type), w.name);
        }
        for (const Object &h : have)
            if (!find(want, h.name))
                differences << QStringLiteral("多出%1 %2").arg(kindName(h.type), h.name);
    } catch (const DbError &e) {
        return e.message();
    }
    // Only the first three differences are written out, followed by the total; five differences
    // give the first three and "等 5 处不同".
    if (differences.size() > 3)
        return differences.mid(0, 3).join(QStringLiteral("；")) + QStringLiteral(" 等 %1 处不同").arg(differences.size());
    return differences.join(QStringLiteral("；"));
}

void upgrade(Connection &c, const QStringList &outdated)
{
    if (outdated.isEmpty())
        return;
    // Runs in one transaction: a throw anywhere lets t's destructor roll everything back.
    Transaction t(c);
    for (const Object &w : expected()) {
        if (!outdated.contains(w.name))
            continue;
        if (w.type == u"table") {
            // A table keeps its rows: it only gets the columns it lacks, written
            // bare as the shipped text has them (SQLite copies the words).
            const QList<Column> have = columnsOf(c.handle(), w.name);
            for (const Column &col : w.columns) {
                // Here the column names are compared with exact case, unlike the check in
                // columnDifference.
                if (std::none_of(have.begin(), have.end(), [&col](const Column &h) { return h.name == col.name; }))
                    c.execute(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3")
                                  .arg(SqlName::quoted(w.name), col.name, col.type));
            }
            continue;
        }
        // Views, triggers and indexes are dropped and created again from the expected object's
        // collapsed statement text.
        c.execute(QStringLiteral("DROP %1 %2").arg(w.type.toUpper(), SqlName::quoted(w.name)));
        c.execute(w.sql);
    }
    // Whatever the upgrade made must be the shipped schema, or nothing is kept.
    QStringList left;
    // The result is checked again, with outdated collected, so that a leftover older object also
    // counts as a failure.
    if (const QString why = schemaDifference(c, &left); !why.isEmpty() || !left.isEmpty())
        throw DbError(why.isEmpty() ? QStringLiteral("更新后仍有旧版本的结构：") + left.join(QStringLiteral("、")) : why);
    // The stamp is written only after the check passes, so a file that still differs never gets
    // the current stamp.
    c.execute(QStringLiteral("PRAGMA application_id = %1").arg(schemaStamp(schemaSql().toUtf8())));
    t.commit();
    qCDebug(lcDb) << "schema upgraded:" << outdated;
}

QString damage(Connection &c, IntegrityCheck how)
{
    QStringList found;
    try {
        // The argument 3 limits SQLite to at most three findings.
        Statement s(c, how == IntegrityCheck::Quick ? QStringLiteral("PRAGMA quick_check(3)")
                                                    : QStringLiteral("PRAGMA integrity_check(3)"));
        while (s.step())
            found << s.value(0).toString();
    } catch (const DbError &e) {
        return e.message();
    }
    // A single row reading "ok" means no damage; any other rows are the findings.
    if (found == QStringList{QStringLiteral("ok")})
        return {};
    return found.isEmpty() ? QStringLiteral("完整性检查没有结果") : found.join(QStringLiteral("；"));
}

QString examine(Connection &c, const QString &shownName, IntegrityCheck how, QStringList *outdated)
{
    const QString broken = damage(c, how);
    // Damage is reported before the schema, so a damaged file is never called foreign.
    if (!broken.isEmpty())
        return QStringLiteral("数据库文件“%1”已损坏（%2）").arg(shownName, broken);
    const QString why = schemaDifference(c, outdated);
    if (!why.isEmpty())
        return QStringLiteral("“%1”不是本系统的数据库文件（%2）").arg(shownName, why);
    return {};
}

OpenResult openProgramDatabase(const QString &given)
{
    if (PgServer::isUrl(given))
        return ServerDatabase::open(given);
    OpenResult r;
    // Only the default file is provided; a path that is given must already exist.
    if (given.isEmpty()) {
        r.error = provideProgramDatabase();
        if (!r.error.isEmpty())
            return r;
    }
    const QString path = QFileInfo(given.isEmpty() ? programDatabasePath() : given).absoluteFilePath();
    if (!QFileInfo(path).isFile()) {
        r.error = QStringLiteral("找不到数据库文件“%1”").arg(path);
        return r;
    }
    // The header is checked before SQLite sees the file, so an empty or foreign file gets a clear
    // message instead of an engine error.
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
    QStringList outdated;
    r.error = examine(*c, path, IntegrityCheck::Quick, &outdated);
    // The upgrade runs only on a file with no other error; its failure is reported with the file's
    // path.
    if (r.error.isEmpty() && !outdated.isEmpty()) {
        try {
            upgrade(*c, outdated);
            r.outdated = outdated;
        } catch (const DbError &e) {
            r.error = QStringLiteral("无法更新数据库文件“%1”的结构：%2").arg(path, e.message());
        }
    }
    // Any error closes the connection and leaves r.connection null, so ok() is false.
    if (!r.error.isEmpty()) {
        c->close();
        return r;
    }
    qCDebug(lcDb) << "program database" << path;
    r.connection = std::move(c);
    return r;
}

void writeFreshDatabase(const QString &path)
{
    // An existing file is refused before SQLite opens the path with the right to create it.
    if (QFileInfo::exists(path))
        throw DbError(QStringLiteral("文件“%1”已存在，不会覆盖").arg(path));
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(Connection::fileUri(path).constData(), &db,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_URI, nullptr)
        != SQLITE_OK) {
        // The open can fail without a handle; then there is no error message to read, and a fixed
        // text is used.
        const QString text = QString::fromUtf8(db ? sqlite3_errmsg(db) : "out of memory");
        sqlite3_close(db);
        throw DbError(QStringLiteral("无法建立数据库文件“%1”：%2").arg(path, text));
    }
    try {
        createSchema(db);
    } catch (const DbError &) {
        sqlite3_close(db);
        // A file whose schema failed is removed, so no half-made database stays behind.
        QFile::remove(path);
        throw;
    }
    sqlite3_close(db);
}

} // namespace DataFile
