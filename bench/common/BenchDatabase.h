#pragma once

#include "db/Connection.h"

#include <QString>

#include <functional>

// Opens the database file at path and runs fill's inserts in one transaction.
inline void fillDatabase(const QString &path, const std::function<void(Connection &)> &fill)
{
    Connection c;
    c.setConnectionString(QStringLiteral("Data Source=") + path);
    c.open();
    Transaction t(c);
    fill(c);
    t.commit();
}
