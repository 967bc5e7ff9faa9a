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

// "" when c is a database of this kind (every table and view of the schema
// present with its columns); otherwise the reason, in the operator's language.
// Only reads.
QString verify(Connection &c);

struct OpenResult
{
    std::unique_ptr<Connection> connection;  // open, null on failure
    QString error;                           // names the file; "" on success
    bool ok() const { return connection != nullptr; }
};

// Start-up: opens the given file (default: Data.KVO beside the executable)
// read-write without ever creating it, and verifies it. A missing, empty,
// truncated or foreign file gives an error naming the file; it is not written.
OpenResult openProgramDatabase(const QString &path = {});

// The path of the program's Data.KVO (beside the executable).
QString programDatabasePath();

// Writes a fresh copy of the shipped database (schema and preset rows) to
// path. Refuses to overwrite an existing file. Throws DbError.
void writeFreshDatabase(const QString &path);

// The schema text the shipped database is made from.
QString schemaSql();

} // namespace DataFile
