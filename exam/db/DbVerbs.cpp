#include "DbVerbs.h"

#include "Connection.h"
#include "DataFile.h"
#include "SqlName.h"
#include "VerbDatabase.h"
#include "base/CliVerbs.h"

static int newDb(CliContext &ctx)
{
    if (ctx.args.size() != 1) {
        ctx.err << "usage: kvo-cli new-db FILE\n";
        return 2;
    }
    try {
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
        ctx.err << "usage: kvo-cli [--db FILE] check\n";
        return 2;
    }
    return onVerbDatabase(ctx, VerbWrites::AsTheyGo, [&](Connection &c) {
        ctx.out << c.databasePath() << "\n";
        for (const QString &t : DataFile::tableNames()) {
            const QVariant n = c.scalar(QStringLiteral("SELECT count(*) FROM ") + SqlName::quoted(t));
            ctx.out << t << "\t" << n.toLongLong() << "\n";
        }
        return 0;
    });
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
