#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

class Connection;

// The installation's settings kept in the database (table KvoSetting): one
// value per name. A database made before the table existed gets it when a
// setting is first stored.
namespace InstallationSettings {

// The stored value; null when none is stored or the table is missing.
QVariant value(Connection &c, const QString &name);
// Stores value under name, in a transaction of its own (nested in the caller's).
void setValue(Connection &c, const QString &name, const QVariant &value);
// Removes the value stored under name (nothing when none is stored).
void remove(Connection &c, const QString &name);
// The names that begin with prefix, sorted.
QStringList names(Connection &c, const QString &prefix);

} // namespace InstallationSettings
