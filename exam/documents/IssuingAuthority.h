#pragma once

#include <QString>

class Connection;

// The issuing authority ("发证机关") printed on every certificate: one
// setting of the installation, kept in the database's settings table.
namespace IssuingAuthority {

// The stored name; the preset when nothing is stored (or the database
// predates the settings table).
QString get(Connection &c);
// Stores name (trimmed). An empty name throws KvoError and stores nothing.
void set(Connection &c, const QString &name);
// The name shipped with the program.
QString preset();

} // namespace IssuingAuthority
