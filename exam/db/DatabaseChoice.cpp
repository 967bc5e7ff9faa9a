/*
 * Keeps each user's choice of database as one key in an INI settings file under the generic config
 * location, and writes libpq password file entries for server addresses. store() checks a server
 * address and turns a file path into an absolute one before writing the key, and it removes the
 * key for the empty place. stored() reads the key back, and atStart() prefers the command line's
 * place over it. savePassword() builds the escaped "host:port:dbname:user" key, rewrites the
 * password file without any older line for that key, and saves it whole with owner-only
 * permissions.
 */
#include "DatabaseChoice.h"

#include "DataFile.h"
#include "DbError.h"
#include "PgBackend.h"
#include "ServerDatabase.h"
#include "base/SaveWhole.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace DatabaseChoice {

namespace {

// An absent key stands for the default file: store() removes it for "" and stored() then returns
// "".
const QString kKey = QStringLiteral("database/place");

// One field of a password file line: ":" and "\" are escaped with "\".
QString pgpassField(const QString &value)
{
    // Backslashes are doubled before colons are escaped, or the backslashes added for colons would
    // be doubled too: "a:b\c" becomes "a\:b\\c".
    QString out = value;
    out.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    out.replace(QLatin1Char(':'), QLatin1String("\\:"));
    return out;
}

// The first four fields of a line (host:port:dbname:user) as written, or "" for a comment.
QString pgpassKey(const QString &line)
{
    // Comments, and lines with fewer than four separators, give "", which never equals a built key
    // (it always holds three colons), so savePassword() keeps such lines.
    if (line.startsWith(QLatin1Char('#')))
        return {};
    int fields = 0;
    for (qsizetype i = 0; i < line.size(); ++i) {
        // Skips the escaped character, so "\:" is not counted as a separator.
        if (line.at(i) == QLatin1Char('\\')) {
            ++i;
        } else if (line.at(i) == QLatin1Char(':') && ++fields == 4) {
            // Returns the prefix still escaped, so it compares directly with a key built by
            // pgpassField(): "h:5432:d:u:pw" has its fourth colon at 10 and gives "h:5432:d:u".
            return line.left(i);
        }
    }
    return {};
}

} // namespace

QString settingsFile()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/examora/desk.conf");
}

QString stored()
{
    QSettings s(settingsFile(), QSettings::IniFormat);
    return s.value(kKey).toString();
}

void store(const QString &place)
{
    // checkUrl() throws before the settings file is touched, so a refused address stores nothing.
    if (PgServer::isUrl(place))
        PgServer::checkUrl(place);
    // A relative file path is made absolute, so later starts do not depend on the working
    // directory.
    const QString value = PgServer::isUrl(place) || place.isEmpty() ? place : QFileInfo(place).absoluteFilePath();
    QSettings s(settingsFile(), QSettings::IniFormat);
    if (value.isEmpty())
        s.remove(kKey);
    else
        s.setValue(kKey, value);
    // sync() writes the settings now, so status() reports a failed write here rather than later.
    s.sync();
    if (s.status() != QSettings::NoError)
        throw DbError(QStringLiteral("无法保存数据库的选择到“%1”").arg(settingsFile()));
}

QString atStart(const QString &commandLine)
{
    // An empty command line means no place was given there.
    return commandLine.isEmpty() ? stored() : commandLine;
}

QString shown(const QString &place)
{
    if (PgServer::isUrl(place))
        return PgServer::shownUrl(place);
    // The empty place stands for the program's default database file.
    return QFileInfo(place.isEmpty() ? DataFile::programDatabasePath() : place).absoluteFilePath();
}

QString test(const QString &place, const QString &password)
{
    if (PgServer::isUrl(place))
        return ServerDatabase::test(place, password);
    // Only the error text is kept, so a file is checked by the same open as at start.
    const DataFile::OpenResult opened = DataFile::openProgramDatabase(place);
    return opened.error;
}

QString passwordFile()
{
    const QString named = qEnvironmentVariable("PGPASSFILE");
    // An empty PGPASSFILE counts as unset.
    return named.isEmpty() ? QDir::homePath() + QStringLiteral("/.pgpass") : named;
}

QString savePassword(const QString &url, const QString &password)
{
    if (!PgServer::isUrl(url))
        return QStringLiteral("只有数据库服务器需要密码");
    // A line break would split the entry into separate password file lines.
    if (password.isEmpty() || password.contains(QLatin1Char('\n')) || password.contains(QLatin1Char('\r')))
        return QStringLiteral("密码不能为空，也不能有换行");
    QHash<QString, QString> parts;
    try {
        parts = PgServer::urlParts(url);
    } catch (const DbError &e) {
        return e.message();
    }
    const QString user = parts.value(QStringLiteral("user"));
    const QString dbname = parts.value(QStringLiteral("dbname"));
    if (user.isEmpty() || dbname.isEmpty())
        return QStringLiteral("地址中要写明用户和数据库，例如 postgresql://kaowu@server/examora");
    // A connection without a host goes through the local socket, which the
    // password file calls "localhost".
    const QString host = parts.value(QStringLiteral("host"), QStringLiteral("localhost"));
    const QString port = parts.value(QStringLiteral("port"), QStringLiteral("5432"));
    // Every field is escaped as the file stores it, so the key matches pgpassKey() of an existing
    // line.
    const QString key = QStringList{pgpassField(host), pgpassField(port), pgpassField(dbname), pgpassField(user)}.join(
        QLatin1Char(':'));

    const QString path = passwordFile();
    QStringList lines;
    QFile old(path);
    if (old.exists()) {
        if (!old.open(QIODevice::ReadOnly))
            return QStringLiteral("无法读取密码文件“%1”：%2").arg(path, old.errorString());
        for (const QString &line : QString::fromUtf8(old.readAll()).split(QLatin1Char('\n'))) {
            // Drops the older entry for the same key and any blank lines, so repeated saves leave
            // one entry for the key.
            if (pgpassKey(line) != key && !line.isEmpty())
                lines << line;
        }
    }
    lines << key + QLatin1Char(':') + pgpassField(password);
    QByteArray text = (lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8();
    // Creates the directory in case the path points into one that does not exist yet.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QString error;
    const bool saved = saveWhole(
        path,
        [&text](QIODevice &f) {
            // libpq ignores a password file that others may read.
            auto &file = static_cast<QFileDevice &>(f);
            // Permissions are set before the password text goes in.
            return file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner) && f.write(text) == text.size();
        },
        &error);
    // Clears the encoded copy of the password once it is written or has failed.
    text.fill('\0');
    if (!saved)
        return QStringLiteral("无法写入密码文件“%1”：%2").arg(path, error);
    return {};
}

} // namespace DatabaseChoice
