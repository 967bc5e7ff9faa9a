/*
 * Registers the kvo-cli verbs for database files and server databases: making a fresh file,
 * checking a database, creating the program's tables on a server, copying a whole dataset, and
 * managing the per-user choice and password file. Each handler reads ctx.args or ctx.dbPath,
 * prints results to ctx.out and messages to ctx.err, and returns 0 on success, 1 on failure or 2
 * on bad usage. registerDbVerbs() hands each handler, with its usage and help text, to CliVerbs.
 */
#include "DbVerbs.h"

#include "Backup.h"
#include "Connection.h"
#include "DataFile.h"
#include "DatasetCopy.h"
#include "DatabaseChoice.h"
#include "PgBackend.h"
#include "ServerDatabase.h"
#include "SqlName.h"
#include "base/CliVerbs.h"

#include <QFileInfo>

static int newDb(CliContext &ctx)
{
    // Exit code 2 marks wrong usage, and 1 marks a failed operation.
    if (ctx.args.size() != 1) {
        ctx.err << "usage: kvo-cli new-db FILE\n";
        return 2;
    }
    try {
        // DbError derives from KvoError, so database failures are caught here as well.
        DataFile::writeFreshDatabase(ctx.args.first());
    } catch (const KvoError &e) {
        ctx.err << e.message() << "\n";
        return 1;
    }
    ctx.out << "已建立数据库文件 " << ctx.args.first() << "\n";
    return 0;
}

static int check(CliContext &ctx)
{
    if (!ctx.args.isEmpty()) {
        ctx.err << "usage: kvo-cli [--db FILE|URL] check\n";
        return 2;
    }
    // A check only reads: a backup on a read-only medium can be checked, and
    // nothing of the file (nor its WAL) changes.
    const QString file = ctx.dbPath.isEmpty() ? DataFile::programDatabasePath() : ctx.dbPath;
    // A server database is checked for the program's tables and counted.
    const bool server = Connection::isServerUrl(file);
    // A server address opens through ServerDatabase; a file opens through
    // Backup::openForReading(), which the comment above describes as read-only.
    DataFile::OpenResult opened = server ? ServerDatabase::open(file) : Backup::openForReading(file);
    if (!opened.ok()) {
        ctx.err << opened.error << "\n";
        return 1;
    }
    try {
        Connection &c = *opened.connection;
        // A server address is printed in its shown form, without secrets.
        ctx.out << (server ? PgServer::shownUrl(file) : QFileInfo(file).absoluteFilePath()) << "\n";
        for (const QString &t : DataFile::tableNames()) {
            // A failing count ends the verb with 1 after the lines already printed.
            const QVariant n = c.scalar(QStringLiteral("SELECT count(*) FROM ") + SqlName::quoted(t));
            ctx.out << t << "\t" << n.toLongLong() << "\n";
        }
    } catch (const KvoError &e) {
        ctx.err << e.message() << "\n";
        return 1;
    }
    // Outdated structures are reported after the counts; the exit code stays 0.
    if (!opened.outdated.isEmpty())
        ctx.out << "旧版本的结构，打开时更新：" << opened.outdated.join(QStringLiteral("、")) << "\n";
    return 0;
}

static int init(CliContext &ctx)
{
    // init takes only a server address from --db and no further arguments.
    if (!ctx.args.isEmpty() || !PgServer::isUrl(ctx.dbPath)) {
        ctx.err << "usage: kvo-cli --db postgresql://USER@HOST[:PORT]/DBNAME init\n";
        return 2;
    }
    try {
        Connection c;
        c.setConnectionString(ctx.dbPath);
        c.open();
        ServerDatabase::init(c);
    } catch (const KvoError &e) {
        ctx.err << e.message() << "\n";
        return 1;
    }
    ctx.out << "已在数据库服务器 " << PgServer::shownUrl(ctx.dbPath) << " 上建立本系统的表\n";
    return 0;
}

static int copy(CliContext &ctx)
{
    const QString usage = QStringLiteral("copy FROM TO [--replace]");
    CliOptions o;
    // Only the flag "replace" is accepted; a failed parse exits with 2.
    if (!o.parse(ctx, {}, {QStringLiteral("replace")}))
        return 2;
    if (o.words.size() != 2)
        return cliUsageError(ctx, usage);
    QString summary;
    // replace is set only when --replace was given.
    const QString error = DatasetCopy::copy(o.words.at(0), o.words.at(1), {.replace = o.given(QStringLiteral("replace"))},
                                            &summary);
    if (!error.isEmpty()) {
        ctx.err << error << "\n";
        return 1;
    }
    // The summary ends each table line with a newline, so the confirmation follows on its own
    // line.
    ctx.out << summary << "已复制并核对（行数与校验和）\n";
    return 0;
}

// The per-user choice of kvo's database, and the password file for a server.
static int database(CliContext &ctx)
{
    const QString usage = QStringLiteral("database [show | set FILE|URL|default | test [FILE|URL] | password URL]");
    const QStringList &a = ctx.args;
    // With no arguments the verb shows the choice.
    const QString what = a.value(0, QStringLiteral("show"));
    // "show" with extra arguments falls through to the usage error.
    if (what == u"show" && a.size() <= 1) {
        const QString place = DatabaseChoice::stored();
        ctx.out << (place.isEmpty() ? QStringLiteral("默认数据库文件") : QStringLiteral("已选"))
                << "\t" << DatabaseChoice::shown(place) << "\n"
                << "设置文件\t" << DatabaseChoice::settingsFile() << "\n";
        return 0;
    }
    if (what == u"set" && a.size() == 2) {
        // The literal word "default" stores the empty place, meaning the default file.
        const QString place = a.at(1) == u"default" ? QString() : a.at(1);
        try {
            DatabaseChoice::store(place);
        } catch (const KvoError &e) {
            ctx.err << e.message() << "\n";
            return 1;
        }
        ctx.out << "kvo 以后启动时打开 " << DatabaseChoice::shown(place) << "\n";
        return 0;
    }
    if (what == u"test" && a.size() <= 2) {
        // The place comes from the argument, else --db, else the stored choice, which may be
        // empty.
        const QString place = a.size() == 2 ? a.at(1) : (ctx.dbPath.isEmpty() ? DatabaseChoice::stored() : ctx.dbPath);
        // No password is passed, so a server connection relies on the password file or a service
        // file.
        const QString error = DatabaseChoice::test(place);
        if (!error.isEmpty()) {
            ctx.err << "连接失败：" << error << "\n";
            return 1;
        }
        ctx.out << "连接成功：" << DatabaseChoice::shown(place) << "\n";
        return 0;
    }
    if (what == u"password" && a.size() == 2) {
        // One line from standard input, so that the password shows in no command line.
        QTextStream in(stdin);
        in.setEncoding(QStringConverter::Utf8);
        // readLine() drops the line ending, so the newline never reaches savePassword().
        QString password = in.readLine();
        const QString error = DatabaseChoice::savePassword(a.at(1), password);
        // Overwrites this copy of the password once it has been used.
        password.fill(QLatin1Char('\0'));
        if (!error.isEmpty()) {
            ctx.err << error << "\n";
            return 1;
        }
        ctx.out << "密码已写入 " << DatabaseChoice::passwordFile() << "\n";
        return 0;
    }
    // Every other combination of words and counts gets the usage text.
    return cliUsageError(ctx, usage);
}

void registerDbVerbs()
{
    // Each entry gives the verb's name, its usage line, its help text and its handler.
    CliVerbs::add({QStringLiteral("new-db"), QStringLiteral("new-db FILE"),
                   QStringLiteral("writes a fresh copy of the shipped database (Data.KVO) to FILE"), newDb});
    CliVerbs::add({QStringLiteral("check"), QStringLiteral("[--db FILE|URL] check"),
                   QStringLiteral("verifies a database file (default: the program's Data.KVO) without "
                                  "changing it: damage, exact schema; prints each table's row count (on a "
                                  "server: its tables and their row counts)"),
                   check});
    CliVerbs::add({QStringLiteral("init"), QStringLiteral("--db postgresql://USER@HOST[:PORT]/DBNAME init"),
                   QStringLiteral("creates the program's tables, views and preset rows on an empty PostgreSQL "
                                  "server database (the password comes from ~/.pgpass or PGPASSFILE, never "
                                  "from the address)"),
                   init});
    CliVerbs::add({QStringLiteral("copy"), QStringLiteral("copy FROM TO [--replace]"),
                   QStringLiteral("copies a whole dataset between a database file and a PostgreSQL server database "
                                  "(postgresql://…), either way, checked by row counts and checksums and atomic on "
                                  "the target; a target holding rows is refused unless --replace"),
                   copy});
    CliVerbs::add({QStringLiteral("database"),
                   QStringLiteral("database [show | set FILE|URL|default | test [FILE|URL] | password URL]"),
                   QStringLiteral("the database the program kvo opens at start for this user (the choice of "
                                  "设置 > 数据库..., kept in ~/.config/examora/desk.conf): show it, set it, test a "
                                  "place (default: --db, else the choice), or write a server's password, read as one "
                                  "line from standard input, into ~/.pgpass (mode 0600). kvo-cli itself never reads "
                                  "the choice: without --db every verb works on the Data.KVO beside it"),
                   database});
}
