/*
 * On a server connection, takes PostgreSQL row locks and advisory locks through waitFor, which
 * bounds each wait with lock_timeout and turns a timeout into a message naming the work another
 * desk is doing; on a file connection every call returns without doing anything. lockRows, lockIds
 * and lockArrangement take locks that end with the transaction. WriterTurn holds a session
 * advisory lock from construction to destruction. ArrangementTurn opens a transaction, takes the
 * arrangement lock, and keeps it until end() commits or the destructor rolls back.
 */
#include "DeskLocks.h"

#include "Connection.h"
#include "DbError.h"
#include "PgBackend.h"
#include "SqlName.h"

#include <algorithm>

namespace DeskLocks {

namespace {

// Runs a locking statement with the wait bounded; a wait that runs out
// becomes a message that says who holds what.
void waitFor(Connection &c, const QString &sql, const QVariantList &params, const QString &what)
{
    const bool inTransaction = c.inTransaction();
    // SET LOCAL lasts only until the transaction ends; outside one, a plain SET stays on the
    // session, so both the success and the failure paths reset it.
    c.execute(QStringLiteral("SET %1 lock_timeout = '%2s'")
                  .arg(inTransaction ? QStringLiteral("LOCAL") : QString())
                  .arg(waitSeconds()));
    try {
        c.execute(sql, params);
        if (!inTransaction)
            c.execute(QStringLiteral("RESET lock_timeout"));
    } catch (const DbError &e) {
        if (!inTransaction)
            c.execute(QStringLiteral("RESET lock_timeout"));
        // Only a timed-out wait gets the new message; any other error is rethrown unchanged.
        if (e.code() != PgServer::LockWaitRanOut)
            throw;
        throw DbError(QStringLiteral("另一台电脑正在进行%1，等待 %2 秒后仍未结束，请稍后再试。（%3）")
                          .arg(what)
                          .arg(waitSeconds())
                          .arg(e.message()),
                      e.code());
    }
}

} // namespace

namespace {
int s_waitSeconds = 120;
}

int waitSeconds()
{
    return s_waitSeconds;
}

void setWaitSeconds(int seconds)
{
    // Clamped to at least 1, so setWaitSeconds(0) or a negative value gives 1.
    s_waitSeconds = std::max(seconds, 1);
}

void lockRows(Connection &c, const QString &select, const QVariantList &params)
{
    if (c.isServer())
        waitFor(c, select + QStringLiteral(" FOR UPDATE"), params, QStringLiteral("编号"));
}

// Lowercasing the unquoted name makes table names that differ only in case lock the same key.
void lockIds(Connection &c, const QString &table)
{
    // The key the schema's insert trigger takes: hashtext('reg.id').
    if (c.isServer())
        waitFor(c, QStringLiteral("SELECT pg_advisory_xact_lock(hashtext(?))"),
                {QVariant(SqlName::unquoted(table).toLower() + QStringLiteral(".id"))}, QStringLiteral("添加行"));
}

void lockArrangement(Connection &c)
{
    if (c.isServer())
        waitFor(c, QStringLiteral("SELECT pg_advisory_xact_lock(hashtext('kvo.arrangement'))"), {},
                QStringLiteral("考场编排"));
}

WriterTurn::WriterTurn(Connection &c)
{
    if (!c.isServer())
        return;
    waitFor(c, QStringLiteral("SELECT pg_advisory_lock(hashtext('kvo.writer'))"), {}, QStringLiteral("批量修改"));
    // On a file m_c stays null, so the destructor releases nothing.
    m_c = &c;
}

WriterTurn::~WriterTurn()
{
    // Skipped when no lock was taken or the connection is already closed.
    if (!m_c || !m_c->isOpen())
        return;
    try {
        m_c->execute(QStringLiteral("SELECT pg_advisory_unlock(hashtext('kvo.writer'))"));
    } catch (const DbError &) {
        // a broken session has let go of it already
    }
}

ArrangementTurn::ArrangementTurn(Connection &c)
{
    if (!c.isServer())
        return;
    c.beginTransaction();
    m_c = &c;
    try {
        lockArrangement(c);
    } catch (...) {
        // Rolls back the transaction begun above, so a failed wait leaves no transaction open.
        m_c = nullptr;
        c.rollback();
        throw;
    }
}

ArrangementTurn::~ArrangementTurn()
{
    if (m_c)
        m_c->rollback();
}

void ArrangementTurn::end()
{
    if (!m_c)
        return;
    // m_c is cleared before the commit, so if the commit throws, the destructor does not roll back
    // as well.
    Connection *c = m_c;
    m_c = nullptr;
    c->commit();
}

} // namespace DeskLocks
