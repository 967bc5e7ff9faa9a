#include "Backup.h"

#include "DataFile.h"
#include "DbLog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryFile>

#include <sqlite3.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace Backup {

namespace {

QString engineText(sqlite3 *db, int rc)
{
    return db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc));
}

// Replaces target by the finished temporary file in one step.
QString renameOver(const QString &temp, const QString &target)
{
    if (std::rename(QFile::encodeName(temp).constData(), QFile::encodeName(target).constData()) != 0) {
        const QString why = QString::fromLocal8Bit(std::strerror(errno));
        QFile::remove(temp);
        return QStringLiteral("无法写入“%1”：%2").arg(QDir::toNativeSeparators(target), why);
    }
    return {};
}

// A new, empty temporary file name beside target.
QString tempBeside(const QString &target, QString *error)
{
    QTemporaryFile t(QFileInfo(target).absolutePath() + QStringLiteral("/.") + QFileInfo(target).fileName()
                     + QStringLiteral(".XXXXXX"));
    t.setAutoRemove(false);
    if (!t.open()) {
        *error = QStringLiteral("无法写入“%1”：%2").arg(QDir::toNativeSeparators(target), t.errorString());
        return {};
    }
    return t.fileName();
}

} // namespace

QString copyFile(const QString &source, const QString &target)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return QStringLiteral("无法读取“%1”：%2").arg(QDir::toNativeSeparators(source), in.errorString());
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly))
        return QStringLiteral("无法写入“%1”：%2").arg(QDir::toNativeSeparators(target), out.errorString());
    char buffer[1 << 16];
    for (;;) {
        const qint64 n = in.read(buffer, sizeof buffer);
        if (n < 0)
            return QStringLiteral("无法读取“%1”：%2").arg(QDir::toNativeSeparators(source), in.errorString());
        if (n == 0)
            break;
        if (out.write(buffer, n) != n)
            return QStringLiteral("无法写入“%1”：%2").arg(QDir::toNativeSeparators(target), out.errorString());
    }
    if (!out.commit())
        return QStringLiteral("无法写入“%1”：%2").arg(QDir::toNativeSeparators(target), out.errorString());
    return {};
}

QString copyDatabase(const QString &source, const QString &target)
{
    if (!QFileInfo(source).isFile())
        return QStringLiteral("找不到数据库文件“%1”").arg(QDir::toNativeSeparators(source));
    QString error;
    const QString temp = tempBeside(target, &error);
    if (temp.isEmpty())
        return error;
    sqlite3 *from = nullptr;
    sqlite3 *to = nullptr;
    int rc = sqlite3_open_v2(QFile::encodeName(source).constData(), &from, SQLITE_OPEN_READONLY, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_open_v2(QFile::encodeName(temp).constData(), &to, SQLITE_OPEN_READWRITE, nullptr);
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
    return renameOver(temp, target);
}

QString checkRestorable(const QString &file)
{
    DataFile::OpenResult opened = DataFile::openProgramDatabase(file);
    if (!opened.ok())
        return opened.error;
    sqlite3_stmt *st = nullptr;
    QString damage;
    if (sqlite3_prepare_v2(opened.connection->handle(), "PRAGMA quick_check", -1, &st, nullptr) == SQLITE_OK) {
        if (sqlite3_step(st) == SQLITE_ROW) {
            const QString answer = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)));
            if (answer != u"ok")
                damage = answer;
        } else {
            damage = engineText(opened.connection->handle(), SQLITE_ERROR);
        }
    } else {
        damage = engineText(opened.connection->handle(), SQLITE_ERROR);
    }
    sqlite3_finalize(st);
    opened.connection->close();
    if (!damage.isEmpty())
        return QStringLiteral("数据库文件“%1”已损坏（%2）").arg(QDir::toNativeSeparators(file), damage);
    return {};
}

QString restoreDatabase(const QString &source, const QString &dataFile)
{
    const QString why = checkRestorable(source);
    if (!why.isEmpty())
        return QStringLiteral("不能还原：") + why;
    if (QFileInfo(source).canonicalFilePath() == QFileInfo(dataFile).canonicalFilePath())
        return {};
    const QString error = copyDatabase(source, dataFile);
    if (!error.isEmpty())
        return error;
    // A journal left by the file just replaced belongs to it, not to the new one.
    for (const char *suffix : {"-journal", "-wal", "-shm"})
        QFile::remove(dataFile + QLatin1String(suffix));
    qCDebug(lcDb) << "restored" << dataFile << "from" << source;
    return {};
}

} // namespace Backup
