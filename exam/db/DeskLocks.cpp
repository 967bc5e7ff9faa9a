#include "DeskLocks.h"

#include "Connection.h"
#include "DbError.h"
#include "SqlName.h"

namespace DeskLocks {

namespace {

// Runs a locking statement with the wait bounded; a wait that runs out
// becomes a message that says who holds what.
void waitFor(Connection &c, const QString &sql, const QVariantList &params, const QString &what)
{
    // Outside a transaction the lock would end with its statement: a caller
    // that has none only waits for the holder to finish.
    if (c.inTransaction())
        c.execute(QStringLiteral("SET LOCAL lock_timeout = '%1s'").arg(waitSeconds()));
    try {
        c.execute(sql, params);
    } catch (const DbError &e) {
        throw DbError(QStringLiteral("另一台电脑正在进行%1，等待 %2 秒后仍未结束，请稍后再试。（%3）")
                          .arg(what)
                          .arg(waitSeconds())
                          .arg(e.message()),
                      e.code());
    }
}

} // namespace

int waitSeconds()
{
    return 120;
}

void lockRows(Connection &c, const QString &select, const QVariantList &params)
{
    if (c.isServer())
        waitFor(c, select + QStringLiteral(" FOR UPDATE"), params, QStringLiteral("编号"));
}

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

ArrangementTurn::ArrangementTurn(Connection &c)
{
    if (!c.isServer())
        return;
    c.beginTransaction();
    m_c = &c;
    try {
        lockArrangement(c);
    } catch (...) {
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
    Connection *c = m_c;
    m_c = nullptr;
    c->commit();
}

} // namespace DeskLocks
