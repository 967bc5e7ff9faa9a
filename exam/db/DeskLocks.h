#pragma once

#include <QString>
#include <QVariantList>

class Connection;

// How desks sharing one database take turns where handing out the same
// thing twice would be wrong: exam and certificate number ranges, the IDs
// of new rows, arrangements. Each lock lasts until the transaction it is
// taken in ends (commit or rollback).
//
// On a database file the write transaction itself is the lock (it begins
// with BEGIN IMMEDIATE: one writer at a time), so these do nothing there.
// On a server they lock what they name; a desk that finds it locked waits
// for the other's commit (at most waitSeconds(), then a DbError in Chinese
// says so).
//
//     Transaction t(c);
//     DeskLocks::lockRows(c, "select [开始考号] from [Num]");   // SELECT … FOR UPDATE
//     … read the range, hand out numbers, move the range on …
//     t.commit();
namespace DeskLocks {

// Locks the rows select finds (a plain select of one table) for update.
void lockRows(Connection &c, const QString &select, const QVariantList &params = {});

// The IDs of new rows of table (Reg, Mark): the lock the server's insert
// trigger takes before it numbers a row, so that a desk numbering rows
// itself (an import) and the trigger never hand out the same ID.
void lockIds(Connection &c, const QString &table);

// One arrangement at a time: the rooms and slots every arrangement fills.
void lockArrangement(Connection &c);

// How long a desk waits for another's lock (default 120 s, at least 1).
int waitSeconds();
void setWaitSeconds(int seconds);

// A kvo-cli verb's turn at writing: a verb reads a batch, works on it and
// saves it, and the save of a batch renumbers 序号 over the whole table;
// a desk whose batch another desk renumbered meanwhile could not save (its
// rows changed since it read them). On a server the verbs that write take
// turns: this holds a session lock from construction to destruction (also
// across the verb's transactions); on a file it does nothing, the verb's
// write transaction is its turn.
class WriterTurn
{
public:
    explicit WriterTurn(Connection &c);
    ~WriterTurn();
    WriterTurn(const WriterTurn &) = delete;
    WriterTurn &operator=(const WriterTurn &) = delete;

private:
    Connection *m_c = nullptr;
};

// A turn at the arrangement for work that otherwise writes nothing until
// later (a window's arrangement, saved when the operator saves): on a
// server a transaction (inside the caller's, if one is open) holding
// lockArrangement() until end(); on a file nothing.
class ArrangementTurn
{
public:
    explicit ArrangementTurn(Connection &c);
    ~ArrangementTurn();
    ArrangementTurn(const ArrangementTurn &) = delete;
    ArrangementTurn &operator=(const ArrangementTurn &) = delete;

    // Ends the turn (before a message waits for the operator).
    void end();

private:
    Connection *m_c = nullptr;  // null on a file and once ended
};

} // namespace DeskLocks
