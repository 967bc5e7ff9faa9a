#pragma once

#include <functional>

class Connection;
struct CliContext;

// How the writes of a kvo-cli verb reach the database.
enum class VerbWrites {
    AsTheyGo,        // each write commits by itself (or in the layer's own transaction)
    InTurn,          // as AsTheyGo, in the verb's writer's turn on a server (DeskLocks::WriterTurn)
    OneTransaction,  // all in one transaction, committed only when the verb returns 0,
                     // in the verb's writer's turn on a server
};

// The one way a kvo-cli verb opens the database: opens ctx.dbPath (the
// program's Data.KVO when empty), makes it the application's connection
// while body runs and runs body with the writes as given. A database that
// cannot be opened and a failure thrown by body (KvoError, the database's
// DbError included) are printed to ctx.err and give 1; otherwise body's status.
int onVerbDatabase(CliContext &ctx, VerbWrites writes, const std::function<int(Connection &)> &body);
