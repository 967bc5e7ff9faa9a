#include "Backup.h"

#include "DatasetCopy.h"
#include "base/SaveWhole.h"

#include "DataFile.h"
#include "DatasetCopy.h"
#include "DbLog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <sys/stat.h>
#include <unistd.h>

namespace Backup {

namespace {

QString engineText(sqlite3 *db, int rc)
{
    return db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc));
}

QString shown(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// Replaces target by the finished temporary file in one step.
QString renameOver(const QString &temp, const QString &target)
{
    if (std::rename(QFile::encodeName(temp).constData(), QFile::encodeName(target).constData()) != 0) {
        const QString why = QString::fromLocal8Bit(std::strerror(errno));
        QFile::remove(temp);
        return QStringLiteral("无法写入“%1”：%2").arg(shown(target), why);
    }
    return {};
}

// A new, empty temporary file beside target, made as any new file is (its
// mode that of a new file under the umask, not QTemporaryFile's 0600).
QString tempBeside(const QString &target, QString *error)
{
    const QFileInfo t(target);
    const QString stem = t.absolutePath() + QStringLiteral("/.") + t.fileName() + QLatin1Char('.');
    const auto anyone = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup
                        | QFile::ReadOther | QFile::WriteOther;
    for (int attempt = 0; attempt < 64; ++attempt) {
        const QString name = stem + QString::number(QRandomGenerator::global()->generate(), 36);
        QFile f(name);
        if (f.open(QIODevice::WriteOnly | QIODevice::NewOnly, anyone))
            return name;
        if (!QFileInfo::exists(name)) {
            *error = QStringLiteral("无法写入“%1”：%2").arg(shown(target), f.errorString());
            return {};
        }
    }
    *error = QStringLiteral("无法写入“%1”：找不到可用的临时文件名").arg(shown(target));
    return {};
}

// A replaced file keeps its access mode (a rename would otherwise give it the
// temporary file's).
void keepMode(const QString &temp, const QString &target)
{
    struct stat st;
    if (::stat(QFile::encodeName(target).constData(), &st) == 0)
        ::chmod(QFile::encodeName(temp).constData(), st.st_mode & 07777);
}

// Copies the bytes of from into to (created or truncated) and makes them
// durable before anything is renamed over a file that matters.
QString copyBytes(const QString &from, const QString &to)
{
    QFile in(from);
    if (!in.open(QIODevice::ReadOnly))
        return QStringLiteral("无法读取“%1”：%2").arg(shown(from), in.errorString());
    QFile out(to);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return QStringLiteral("无法写入“%1”：%2").arg(shown(to), out.errorString());
    char buffer[1 << 16];
    for (;;) {
        const qint64 n = in.read(buffer, sizeof buffer);
        if (n < 0)
            return QStringLiteral("无法读取“%1”：%2").arg(shown(from), in.errorString());
        if (n == 0)
            break;
        if (out.write(buffer, n) != n)
            return QStringLiteral("无法写入“%1”：%2").arg(shown(to), out.errorString());
    }
    if (!out.flush() || ::fsync(out.handle()) != 0)
        return QStringLiteral("无法写入“%1”：%2").arg(shown(to), QString::fromLocal8Bit(std::strerror(errno)));
    return {};
}

// What SQLite keeps beside a database file: the WAL or rollback journal
// holds changes that belong to it; the shared-memory index is rebuilt.
const char *const kJournals[] = {"-wal", "-journal"};

void removeWithJournals(const QString &file)
{
    QFile::remove(file);
    for (const char *suffix : {"-wal", "-journal", "-shm"})
        QFile::remove(file + QLatin1String(suffix));
}

// Copies a database file with its WAL or journal, so that SQLite applies
// them to the copy and never to the source.
QString copyWithJournals(const QString &source, const QString &copy)
{
    QString error = copyBytes(source, copy);
    for (const char *suffix : kJournals)
        if (error.isEmpty() && QFileInfo::exists(source + QLatin1String(suffix)))
            error = copyBytes(source + QLatin1String(suffix), copy + QLatin1String(suffix));
    return error;
}

// Whether SQLite would want to write beside the file to read it: a WAL or
// journal is there, or the header says WAL mode (which needs shared memory).
bool needsJournals(const QString &file)
{
    for (const char *suffix : kJournals)
        if (QFileInfo::exists(file + QLatin1String(suffix)))
            return true;
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray h = f.read(20);
    return h.size() == 20 && (h.at(18) == 2 || h.at(19) == 2);
}

} // namespace

QString copyFile(const QString &source, const QString &target)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return QStringLiteral("无法读取“%1”：%2").arg(QDir::toNativeSeparators(source), in.errorString());
    QString readError;
    QString why;
    const bool written = saveWhole(
        target,
        [&in, &readError](QIODevice &out) {
            char buffer[1 << 16];
            for (;;) {
                const qint64 n = in.read(buffer, sizeof buffer);
                if (n < 0) {
                    readError = in.errorString();
                    return false;
                }
                if (n == 0)
                    return true;
                if (out.write(buffer, n) != n)
                    return false;
            }
        },
        &why);
    if (!readError.isEmpty())
        return QStringLiteral("无法读取“%1”：%2").arg(QDir::toNativeSeparators(source), readError);
    if (!written)
        return QStringLiteral("无法写入“%1”：%2").arg(QDir::toNativeSeparators(target), why);
    return {};
}

QString copyDatabase(const QString &source, const QString &target)
{
    // A server database is backed up as a dataset copy into a new file.
    if (Connection::isServerUrl(source))
        return DatasetCopy::copy(source, target, {.replace = true});
    if (!QFileInfo(source).isFile())
        return QStringLiteral("找不到数据库文件“%1”").arg(QDir::toNativeSeparators(source));
    QString error;
    const QString temp = tempBeside(target, &error);
    if (temp.isEmpty())
        return error;
    sqlite3 *from = nullptr;
    sqlite3 *to = nullptr;
    int rc = sqlite3_open_v2(Connection::fileUri(source, "mode=ro").constData(), &from,
                             SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_open_v2(Connection::fileUri(temp).constData(), &to, SQLITE_OPEN_READWRITE | SQLITE_OPEN_URI,
                             nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_busy_timeout(from, 3000);
        if (sqlite3_backup *b = sqlite3_backup_init(to, "main", from, "main")) {
            rc = sqlite3_backup_step(b, -1);
            sqlite3_backup_finish(b);
            rc = rc == SQLITE_DONE ? SQLITE_OK : rc;
            if (rc != SQLITE_OK)
                error = QString::fromUtf8(sqlite3_errstr(rc));
        } else {
            rc = sqlite3_errcode(to);
            error = engineText(to, rc);
        }
    } else {
        error = engineText(to ? to : from, rc);
    }
    sqlite3_close(from);
    if (sqlite3_close(to) != SQLITE_OK && rc == SQLITE_OK) {
        rc = SQLITE_ERROR;
        error = QStringLiteral("文件未能关闭");
    }
    if (rc != SQLITE_OK) {
        QFile::remove(temp);
        return QStringLiteral("无法复制数据库“%1”：%2").arg(QDir::toNativeSeparators(source), error);
    }
    qCDebug(lcDb) << "database copied" << source << "->" << target;
    keepMode(temp, target);
    return renameOver(temp, target);
}

DataFile::OpenResult openForReading(const QString &file)
{
    DataFile::OpenResult r;
    const QString path = QFileInfo(file).absoluteFilePath();
    if (!QFileInfo(path).isFile()) {
        r.error = QStringLiteral("找不到数据库文件“%1”").arg(shown(path));
        return r;
    }
    r.error = DataFile::checkHeader(path, shown(path));
    if (!r.error.isEmpty())
        return r;
    auto c = std::make_unique<Connection>();
    try {
        if (needsJournals(path)) {
            auto scratch = std::make_shared<QTemporaryDir>();
            const QString copy = scratch->filePath(QStringLiteral("copy.KVO"));
            r.error = scratch->isValid() ? copyWithJournals(path, copy)
                                         : QStringLiteral("无法建立临时文件夹：") + scratch->errorString();
            if (!r.error.isEmpty())
                return r;
            r.scratch = scratch;
            c->setConnectionString(QStringLiteral("Data Source=") + copy);
            c->open();
        } else {
            c->setConnectionString(QStringLiteral("Data Source=") + path);
            c->openReadOnly();
        }
        r.error = DataFile::examine(*c, shown(path), DataFile::IntegrityCheck::Full, &r.outdated);
    } catch (const DbError &e) {
        r.error = QStringLiteral("无法读取数据库文件“%1”：%2").arg(shown(path), e.message());
    }
    if (r.error.isEmpty())
        r.connection = std::move(c);
    return r;
}

QString checkRestorable(const QString &file)
{
    return openForReading(file).error;
}

QString restoreDatabase(const QString &source, const QString &dataFile)
{
    const QString refused = QStringLiteral("不能还原：");
    // On a server the backup's dataset replaces the server's in one
    // transaction, after the backup file passed the full check.
    if (Connection::isServerUrl(dataFile)) {
        const QString error = DatasetCopy::copy(source, dataFile, {.replace = true});
        return error.isEmpty() ? error : refused + error;
    }
    if (!QFileInfo(source).isFile())
        return refused + QStringLiteral("找不到数据库文件“%1”").arg(shown(source));
    QString error = DataFile::checkHeader(source, shown(source));
    if (!error.isEmpty())
        return refused + error;
    if (QFileInfo(source).canonicalFilePath() == QFileInfo(dataFile).canonicalFilePath()) {
        error = checkRestorable(source);
        return error.isEmpty() ? QString() : refused + error;
    }
    // The copy beside the file is what gets tested and renamed into place:
    // the source is only read, and nothing changes between test and rename.
    const QString temp = tempBeside(dataFile, &error);
    if (temp.isEmpty())
        return error;
    error = copyWithJournals(source, temp);
    if (!error.isEmpty()) {
        removeWithJournals(temp);
        return error;
    }
    try {
        Connection c;
        c.setConnectionString(QStringLiteral("Data Source=") + temp);
        c.open();
        QStringList outdated;
        error = DataFile::examine(c, shown(source), DataFile::IntegrityCheck::Full, &outdated);
        if (error.isEmpty()) {
            DataFile::upgrade(c, outdated);
            // A WAL brought along is folded into the copy; the program's file
            // keeps the plain rollback journal it is shipped with.
            c.execute(QStringLiteral("PRAGMA journal_mode = DELETE"));
        }
        c.close();
    } catch (const DbError &e) {
        error = QStringLiteral("无法读取数据库文件“%1”：%2").arg(shown(source), e.message());
    }
    if (!error.isEmpty()) {
        removeWithJournals(temp);
        return refused + error;
    }
    keepMode(temp, dataFile);
    error = renameOver(temp, dataFile);
    removeWithJournals(temp);  // nothing is left of it after the rename but stray journals
    if (!error.isEmpty())
        return error;
    // A journal left by the file just replaced belongs to it, not to the new one.
    for (const char *suffix : {"-journal", "-wal", "-shm"})
        QFile::remove(dataFile + QLatin1String(suffix));
    qCDebug(lcDb) << "restored" << dataFile << "from" << source;
    return {};
}

} // namespace Backup
