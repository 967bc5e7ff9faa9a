#pragma once

// A fresh, empty database on the test server named by KVO_TEST_PG (see
// scripts/with-postgres.sh), dropped again with the fixture. Tests that need
// a server skip when KVO_TEST_PG is not set.
//
//     if (!TempServerDatabase::available()) QSKIP("no test server (KVO_TEST_PG)");
//     TempServerDatabase db;          // db.url: postgresql://…/kvo_t<pid>_<n>
//     ServerDatabase::init(db.conn);  // db.conn is open on it

#include "db/Connection.h"

#include <QCoreApplication>
#include <QUrl>

#include <chrono>
#include <functional>
#include <thread>

struct TempServerDatabase
{
    QString url;
    Connection conn;

    static bool available() { return !qEnvironmentVariableIsEmpty("KVO_TEST_PG"); }

    TempServerDatabase()
    {
        static int serial = 0;
        m_name = QStringLiteral("kvo_t%1_%2").arg(QCoreApplication::applicationPid()).arg(++serial);
        admin([this](Connection &c) { c.execute(QStringLiteral("CREATE DATABASE ") + m_name); });
        QUrl u(qEnvironmentVariable("KVO_TEST_PG"));
        u.setPath(QLatin1Char('/') + m_name);
        url = u.toString();
        conn.setConnectionString(url);
        conn.open();
    }

    ~TempServerDatabase()
    {
        conn.close();
        try {
            admin([this](Connection &c) { c.execute(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_name)); });
        } catch (...) {
        }
    }

    TempServerDatabase(const TempServerDatabase &) = delete;
    TempServerDatabase &operator=(const TempServerDatabase &) = delete;

private:
    template<typename F>
    static void admin(F f)
    {
        Connection c;
        c.setConnectionString(qEnvironmentVariable("KVO_TEST_PG"));
        c.open();
        f(c);
    }

    QString m_name;
};

// Two desks at once: runs first inside a transaction of firstDesk, then
// second on a thread of its own while that transaction is still open, and
// commits it once the second desk is waiting on the server. Returns the
// message of the DbError second threw, "" when none.
inline QString secondWhileFirstOpen(Connection &firstDesk, const std::function<void()> &first,
                                    const std::function<void()> &second)
{
    Transaction t(firstDesk);
    first();
    QString error;
    std::thread other([&] {
        try {
            second();
        } catch (const DbError &e) {
            error = e.message();
        }
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(300));  // the second desk is inside its statement now
    t.commit();
    other.join();
    return error;
}
