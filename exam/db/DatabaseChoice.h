#pragma once

#include <QString>

// Which database the program kvo works on, as each user chose it in the
// database dialog: the embedded file (Data.KVO beside the program, or any
// other file) or a database on a PostgreSQL server. The choice is kept per
// user in ~/.config/examora/desk.conf; a password never is: libpq reads it
// from the password file (~/.pgpass, or the file PGPASSFILE names) or a
// service file, and savePassword() writes such an entry.
//
//     const QString place = DatabaseChoice::atStart(commandLineDb);   // "" = Data.KVO
//     DataFile::openProgramDatabase(place);
//
// kvo-cli does not read the stored choice: without --db it works on the
// Data.KVO beside it, as scripts expect.
namespace DatabaseChoice {

// The stored choice: "" for the default file, a file path, or a server address.
QString stored();
// Stores place ("" for the default file). Throws DbError for an address
// carrying a password (nothing is stored then) or when the settings file
// cannot be written.
void store(const QString &place);
// The place kvo opens at start: the command line's when given, else the stored one.
QString atStart(const QString &commandLine);

// The settings file the choice is kept in.
QString settingsFile();

// The place for people: the default file's path, a file's absolute path,
// a server address without anything secret.
QString shown(const QString &place);

// "" when place can be opened as the program's database (a file is checked
// as at start; a server database must hold the program's tables); otherwise
// why not. password, when given, is tried for a server only and kept nowhere.
QString test(const QString &place, const QString &password = {});

// The password file libpq reads: PGPASSFILE when set, else ~/.pgpass.
QString passwordFile();

// Puts "host:port:dbname:user:password" for the server address url into the
// password file (replacing an entry for the same server, database and user;
// other entries stay), written whole with the mode 0600 that libpq requires.
// "" on success, otherwise why not.
QString savePassword(const QString &url, const QString &password);

} // namespace DatabaseChoice
