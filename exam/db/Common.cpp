/*
 * Builds the default connection string from DataFile's program database path and keeps one
 * process-wide Connection pointer that get() hands out.
 */
#include "Common.h"

#include "DataFile.h"

namespace Common {

QString GetConnectionString()
{
    return QStringLiteral("Data Source=") + DataFile::programDatabasePath();
}

std::unique_ptr<Connection> CreateConnection(const QString &connectionString)
{
    auto c = std::make_unique<Connection>();
    c->setConnectionString(connectionString);
    return c;
}

} // namespace Common

namespace AppConnection {

// Not owned; get() throws until install sets it, and install(nullptr) returns it to that state.
static Connection *s_connection = nullptr;

Connection &get()
{
    if (!s_connection)
        throw DbError(QStringLiteral("数据库连接尚未建立"));
    return *s_connection;
}

bool isInstalled()
{
    return s_connection != nullptr;
}

void install(Connection *c)
{
    s_connection = c;
}

} // namespace AppConnection
