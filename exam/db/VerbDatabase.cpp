/*
 * Gives every kvo-cli verb one way to reach the database. It opens the program database and makes
 * it the application's connection for the body's run through a scoped guard. By VerbWrites it then
 * takes the writer's turn and wraps the body in a transaction.
 */
#include "VerbDatabase.h"

#include "Common.h"
#include "Connection.h"
#include "DataFile.h"
#include "DeskLocks.h"
#include "base/CliVerbs.h"
#include "base/KvoError.h"

namespace {

// Installs a connection as the application's for a scope, then puts back the one before.
class InstalledConnection
{
public:
    explicit InstalledConnection(Connection &c)
        : m_previous(AppConnection::isInstalled() ? &AppConnection::get() : nullptr)
    {
        AppConnection::install(&c);
    }
    // The connection found at construction, or none, is put back, also when body throws, since the
    // guard is built outside the try.
    ~InstalledConnection() { AppConnection::install(m_previous); }
    InstalledConnection(const InstalledConnection &) = delete;
    InstalledConnection &operator=(const InstalledConnection &) = delete;

private:
    Connection *m_previous;
};

} // namespace

int onVerbDatabase(CliContext &ctx, VerbWrites writes, const std::function<int(Connection &)> &body)
{
    DataFile::OpenResult opened = DataFile::openProgramDatabase(ctx.dbPath);
    if (!opened.ok()) {
        ctx.err << opened.error << "\n";
        return 1;
    }
    Connection &c = *opened.connection;
    InstalledConnection installed(c);
    try {
        if (writes == VerbWrites::AsTheyGo)
            return body(c);
        // Declared before t, the turn outlives the transaction: t is gone before the turn is given
        // back.
        DeskLocks::WriterTurn turn(c);
        if (writes == VerbWrites::InTurn)
            return body(c);
        Transaction t(c);
        const int rc = body(c);
        // A nonzero status or a throw leaves t uncommitted as it goes out of scope.
        if (rc == 0)
            t.commit();
        return rc;
    } catch (const KvoError &e) {
        ctx.err << e.message() << "\n";
        return 1;
    }
}
