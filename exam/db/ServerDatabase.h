#pragma once

#include "DataFile.h"

#include <QString>

class Connection;

// The program's database on a shared PostgreSQL server, the counterpart of
// the file's start-up check and shipped copy (DataFile).
namespace ServerDatabase {

// The server schema text (tables, defaults, views and kvo_format of the
// file's schema in the server's words).
QString schemaSql();

// Creates the program's tables, views, functions and preset rows on c, a
// server connection, in one transaction. Refuses a database that already
// holds tables (nothing is changed). Throws DbError.
void init(Connection &c);

// Opens the server database at url and checks that it holds the program's
// tables; an error names the server (never a password) and says what to do.
DataFile::OpenResult open(const QString &url);

// "" when the server database at url can be opened and holds the program's
// tables; otherwise why not. password, when given, is tried for this test
// only (it is kept nowhere).
QString test(const QString &url, const QString &password = {});

} // namespace ServerDatabase
