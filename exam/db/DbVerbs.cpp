#include "DbVerbs.h"

#include "DataFile.h"
#include "Statement.h"
#include "SqlName.h"
#include "base/CliVerbs.h"

static int newDb(CliContext &ctx)
{
    if (ctx.args.size() != 1) {
        ctx.err << "usage: kvo-cli new-db FILE\n";
        return 2;
    }
    try {
        DataFile::writeFreshDatabase(ctx.args.first());
    } catch (const DbError &e) {
        ctx.err << e.message() << "\n";
        return 1;
    }
    ctx.out << "已建立数据库文件 " << ctx.args.first() << "\n";
    return 0;
}

static int check(CliContext &ctx)
{
    if (!ctx.args.isEmpty()) {
        ctx.err << "usage: kvo-cli [--db FILE] check\n";
        return 2;
    }
    DataFile::OpenResult r = DataFile::openProgramDatabase(ctx.dbPath);
    if (!r.ok()) {
        ctx.err << r.error << "\n";
        return 1;
    }
    try {
        ctx.out << r.connection->databasePath() << "\n";
        for (const QString &t : DataFile::tableNames()) {
            const QVariant n = r.connection->scalar(QStringLiteral("SELECT count(*) FROM ") + SqlName::quoted(t));
            ctx.out << t << "\t" << n.toLongLong() << "\n";
        }
    } catch (const DbError &e) {
        ctx.err << e.message() << "\n";
        return 1;
    }
    return 0;
}

void registerDbVerbs()
{
    CliVerbs::add({QStringLiteral("new-db"), QStringLiteral("new-db FILE"),
                   QStringLiteral("writes a fresh copy of the shipped database (Data.KVO) to FILE"), newDb});
    CliVerbs::add({QStringLiteral("check"), QStringLiteral("[--db FILE] check"),
                   QStringLiteral("verifies a database file (default: the program's Data.KVO) "
                                  "and prints each table's row count"),
                   check});
}
