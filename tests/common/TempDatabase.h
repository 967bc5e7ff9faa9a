#pragma once

// The database every test area starts from: a fresh copy of the shipped
// schema in a temporary folder, open on its own connection and, for code that
// reaches the database only through AppConnection, installed as the program's
// connection. The connection closes and the folder goes with the fixture.
//
//     TempDatabase db;                                  // open, not installed
//     TempDatabase db(TempDatabase::Install::AsApp);    // also AppConnection
//     TestRows::addRegs(db.conn, {{.batch = ..., .name = ...}});
//     QCOMPARE(db.column("select 姓名 from Reg order by ID"), ...);
//
// With KVO_TEST_DATABASE=server (the "<test>_postgresql" runs of CTest, beside
// the server of scripts/with-postgres.sh) the same fixture gives a fresh
// database on that server instead, made by the server schema: the same test
// body runs on both. There path is the server's address (what --db takes);
// a test that is about the file itself skips with skipOnServer().
//
//     void initTestCase() { KVO_SKIP_WITHOUT_SERVER(); }
//     void aboutTheFile() { KVO_FILE_ONLY(); ... }

#include "db/Common.h"
#include "db/Connection.h"
#include "db/DataFile.h"
#include "db/RecordSet.h"
#include "db/ServerDatabase.h"

#include "TempServerDatabase.h"

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

// Points HOME and the XDG folders at one temporary folder for the rest of the
// run: exports land in the documents folder, and a test must not leave files
// in the home of whoever runs it. Child processes (kvo-cli) inherit it.
inline void useTemporaryHome()
{
    static QTemporaryDir home;
    static const bool done = [] {
        if (!home.isValid())
            qFatal("no temporary home: %s", qPrintable(home.errorString()));
        const QByteArray path = QFile::encodeName(home.path());
        qputenv("HOME", path);
        qputenv("XDG_CONFIG_HOME", path + "/.config");
        qputenv("XDG_DATA_HOME", path + "/.local/share");
        qputenv("XDG_CACHE_HOME", path + "/.cache");
        qputenv("XDG_STATE_HOME", path + "/.local/state");
        return true;
    }();
    Q_UNUSED(done);
}

// The server run without a server (KVO_TEST_PG unset) skips; for initTestCase().
#define KVO_SKIP_WITHOUT_SERVER()                                                  \
    if (TempDatabase::serverRun() && !TempServerDatabase::available())            \
        QSKIP("no test server (KVO_TEST_PG)")
// A test about the database file itself skips in the server run.
#define KVO_FILE_ONLY()                                                            \
    if (TempDatabase::serverRun())                                                 \
        QSKIP("about the database file")

struct TempDatabase
{
    enum class Install
    {
        No,
        AsApp
    };

    // True in the server run of a test (KVO_TEST_DATABASE=server).
    static bool serverRun() { return qEnvironmentVariable("KVO_TEST_DATABASE") == QLatin1String("server"); }

    QTemporaryDir dir;
    std::unique_ptr<TempServerDatabase> server;  // the database in the server run
    QString path;
    Connection conn;

    explicit TempDatabase(Install install = Install::No) : m_installed(install == Install::AsApp)
    {
        useTemporaryHome();
        if (!dir.isValid())
            qFatal("no temporary folder: %s", qPrintable(dir.errorString()));
        if (serverRun()) {
            server = std::make_unique<TempServerDatabase>();
            ServerDatabase::init(server->conn);
            path = server->url;
            conn.setConnectionString(path);
        } else {
            path = dir.filePath(QStringLiteral("Data.KVO"));
            DataFile::writeFreshDatabase(path);
            conn.setConnectionString(QStringLiteral("Data Source=") + path);
        }
        conn.open();
        if (m_installed)
            AppConnection::install(&conn);
    }
    ~TempDatabase()
    {
        if (m_installed)
            AppConnection::install(nullptr);
    }
    TempDatabase(const TempDatabase &) = delete;

    bool onServer() const { return server != nullptr; }
    TempDatabase &operator=(const TempDatabase &) = delete;

    // A file beside the database, gone with it.
    QString file(const QString &name) const { return dir.filePath(name); }

    // The first column of a query, as texts.
    QStringList column(const QString &sql, const QVariantList &params = {})
    {
        QStringList out;
        RecordSet rs;
        rs.open(conn, sql, RecordSet::UpdateMode::Batch, params);
        for (rs.moveFirst(); !rs.eof(); rs.moveNext())
            out << rs.value(0).toString();
        return out;
    }

    int count(const QString &table)
    {
        return conn.scalar(QStringLiteral("select count(*) from ") + table).toInt();
    }

    // The database file as it is on disk now.
    QByteArray bytes() const
    {
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }

private:
    bool m_installed;
};
