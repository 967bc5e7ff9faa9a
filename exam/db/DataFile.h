#pragma once

#include "Connection.h"

#include <QString>
#include <QStringList>

#include <memory>

// The database file of the program: the tables it must have, the start-up
// check and the shipped copy.
namespace DataFile {

// The tables of a database of this kind, in the order of the schema.
const QStringList &tableNames();

// "" when c holds exactly the shipped schema: the same tables with the same
// columns, views, triggers and indexes, nothing more (the objects of an
// older shipped version are accepted and listed in *outdated, for
// upgrade()). Otherwise the differences, named, in the operator's language.
// Only reads.
QString schemaDifference(Connection &c, QStringList *outdated = nullptr);
inline QString verify(Connection &c) { return schemaDifference(c); }

// Replaces the outdated objects of an older shipped version (from
// schemaDifference) by the current ones, in one transaction. Throws DbError.
void upgrade(Connection &c, const QStringList &outdated);

enum class IntegrityCheck {
    Quick,  // pages and records (start-up: about a third of the full check's time)
    Full,   // also every index against its table (check, restore)
};

// "" when SQLite finds no damage in the file behind c; otherwise its findings.
QString damage(Connection &c, IntegrityCheck how);

// The whole test of a file opened on c, with messages naming shownName:
// its integrity, then its schema. "" when sound; *outdated as above.
QString examine(Connection &c, const QString &shownName, IntegrityCheck how, QStringList *outdated);

// "" when the first bytes of the file at path are those of a whole SQLite
// database; otherwise why not, naming shownName (default: path). Reads only
// the header, before SQLite sees the file.
QString checkHeader(const QString &path, const QString &shownName = {});

struct OpenResult
{
    std::shared_ptr<void> scratch;           // keeps a private copy alive (see Backup::openForReading)
    std::unique_ptr<Connection> connection;  // open, null on failure
    QString error;                           // names the file; "" on success
    QStringList outdated;                    // objects of an older shipped version (upgraded on start-up)
    bool ok() const { return connection != nullptr; }
};

// Start-up: opens the given file (default: programDatabasePath(), which
// provideProgramDatabase() gives its first copy) read-write without ever
// creating it, and verifies it (quick integrity
// check, exact schema; an older shipped version is upgraded). A missing,
// empty, truncated, damaged or foreign file gives an error naming the file;
// it is not written. A "postgresql://…" address opens that server database
// instead (ServerDatabase::open).
OpenResult openProgramDatabase(const QString &path = {});

// The path of the program's Data.KVO: beside the executable (a build
// folder, a copy of the program folder); when the program runs installed
// (the shipped file found only in the shared folder, base/ProgramFiles.h),
// the user's own file, userDatabasePath().
QString programDatabasePath();

// ~/.local/share/examora/Data.KVO (the desktop's data folder of the user).
QString userDatabasePath();

// When the program runs installed and the user has no Data.KVO yet: copies
// the shipped one there (whole or not at all). "" on success or when
// nothing is to be done; otherwise why not, naming both files.
QString provideProgramDatabase();

// Writes a fresh copy of the shipped database (schema and preset rows) to
// path. Refuses to overwrite an existing file. Throws DbError.
void writeFreshDatabase(const QString &path);

// The schema text the shipped database is made from.
QString schemaSql();

} // namespace DataFile
