#pragma once

#include "Connection.h"

#include <QString>

#include <memory>

// Module Common: where the program's database file is and how a connection to
// it is made.
namespace Common {

// "Data Source=" followed by the program folder and "/Data.KVO", built at the
// time of the call (QCoreApplication::applicationDirPath()).
QString GetConnectionString();

// A connection, not yet open, carrying the given string. Never throws; null
// when the connection cannot be made.
std::unique_ptr<Connection> CreateConnection(const QString &connectionString);

} // namespace Common

// The one shared connection of the program. The main window (or kvo-cli) owns
// it and installs it here for the whole run; everything else uses it and never
// opens or closes it.
namespace AppConnection {

// The installed connection; throws DbError when none is installed.
Connection &get();
bool isInstalled();
// Installs c (not owned); nullptr removes it.
void install(Connection *c);

} // namespace AppConnection
