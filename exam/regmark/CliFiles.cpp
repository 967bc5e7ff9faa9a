/*
 * Implements the kvo-cli verbs import, export, template, backup and restore, and registerFileVerbs
 * adds them to CliVerbs. Import and export map their TABLE word to a table and, for reg and mark,
 * to a batch kind, and require --batch for exactly those two. Their database work runs inside
 * onVerbDatabase with the opened Connection. Import renumbers 序号 once after all its files; export
 * opens a RecordSet and passes it to the CSV or workbook writer. Every verb exits with 2 on a
 * usage error, 1 on a failure and 0 on success.
 */
#include "CliFiles.h"

#include "db/Backup.h"
#include "db/ColumnNames.h"
#include "db/Connection.h"
#include "db/DataFile.h"
#include "db/ImportAndExport.h"
#include "db/RecordSet.h"
#include "db/SpreadsheetTemplates.h"
#include "db/SortExpression.h"
#include "db/SqlName.h"
#include "db/VerbDatabase.h"
#include "BatchInfo.h"
#include "ExamSysExport.h"
#include "base/CliVerbs.h"
#include "base/ProgramFiles.h"
#include "base/SaveWhole.h"

#include <QFile>
#include <QFileInfo>

#include <optional>

namespace {

struct TableArg
{
    QString tableName;   // "Reg", "[Date]", ...
    std::optional<BatchKind> batch;
};

// The word is matched case-insensitively: "REG" and "reg" both select the Reg table with a
// registration batch. A settings table matches on its unquoted, lowercased name and carries no
// batch kind.
std::optional<TableArg> tableArg(const QString &word)
{
    const QString w = word.toLower();
    if (w == u"reg")
        return TableArg{Table::Reg, BatchKind::Reg};
    if (w == u"mark")
        return TableArg{Table::Mark, BatchKind::Mark};
    static const QStringList settings{Table::Cent, Table::Room, Table::Date,    Table::Sect,
                                      Table::Time, Table::Num,  Table::CertNum, Table::CertPrt};
    for (const QString &t : settings) {
        if (SqlName::unquoted(t).toLower() == w)
            return TableArg{t, std::nullopt};
    }
    return std::nullopt;
}

// Parses the words of import and export and their one option, "--batch
// NAME" (trimmed; nullopt when absent). False when the options are wrong or
// the name is blank.
bool parseBatchOption(CliContext &ctx, CliOptions &o, std::optional<QString> *batch,
                      const QStringList &more = {})
{
    // "batch" is always accepted, and callers add their own options, as export adds sort and
    // encoding.
    if (!o.parse(ctx, QStringList{QStringLiteral("batch")} + more, {}))
        return false;
    if (o.given(QStringLiteral("batch")))
        *batch = o.batch();
    // A --batch that is given but empty after trimming fails parsing, so the verb prints its
    // usage. Leaving --batch out succeeds here; each verb then decides whether its table needs it.
    return !batch->has_value() || !(*batch)->isEmpty();
}

// Numbers 序号 1, 2, 3 ... over the whole table in table order, as the batch
// windows do after an import. The imported rows come after every older row
// and were inserted with the numbers this gives them (row count + 1, ...), so
// only the rows up to lastOldRow are looked at, and only those whose number
// changes are written.
void renumber(Connection &c, const QString &tableName, qint64 lastOldRow)
{
    // Uses the SQLite "update … from" form. row_number over rowid gives the nth old row the number
    // n, and "is not" also matches a null 序号. Example: old rows with rowids 1, 2 and 5 and 序号 1, 3
    // and 3 get n = 1, 2 and 3, so only rowid 2 is written.
    c.execute(QStringLiteral("update ") + tableName
              + QStringLiteral(" set 序号 = t.n from (select rowid as rid, row_number() over (order by rowid) as n from ")
              + tableName + QStringLiteral(" where rowid <= ?) as t where t.rid = ") + tableName
              + QStringLiteral(".rowid and ") + tableName + QStringLiteral(".序号 is not t.n"),
              {lastOldRow});
}

int importVerb(CliContext &ctx)
{
    CliOptions o;
    std::optional<QString> batch;
    const bool parsed = parseBatchOption(ctx, o, &batch);
    const QStringList &args = o.words;
    const std::optional<TableArg> table = args.isEmpty() ? std::nullopt : tableArg(args.first());
    // --batch must be present exactly when the table has a batch kind. "import cent --batch X
    // f.xls" and "import reg f.xls" both get the usage message, and so does a table word with no
    // file after it.
    if (!parsed || !table || args.size() < 2 || (table->batch.has_value() != batch.has_value())) {
        ctx.err << "usage: kvo-cli --db FILE import TABLE [--batch NAME] FILE...\n"
                   "  TABLE: reg, mark (both need --batch), cent, room, date, sect, time, num, certnum, certprt\n";
        return 2;
    }
    // Each file is imported all or nothing in a transaction of its own; the
    // imports and the renumbering after them are this desk's turn.
    return onVerbDatabase(ctx, VerbWrites::InTurn, [&](Connection &c) {
        const SpreadsheetImportList *list = spreadsheetImportList(table->tableName);
        int failed = 0;
        int total = 0;
        // Taken once, before any file is read, so the rows of every file in this run lie beyond
        // it. coalesce gives 0 for an empty table, and then no old row exists to renumber.
        const qint64 lastOldRow =
            c.scalar(QStringLiteral("select coalesce(max(rowid), 0) from ") + table->tableName).toLongLong();
        for (const QString &file : args.mid(1)) {
            // The batch becomes the table's default with the file's rows, in
            // their transaction: a failed or killed import leaves it as it was.
            const ImportAndExport::FileImport done = ImportAndExport::importFile(
                c, table->tableName, list->columnList, file, table->batch ? Col::Serial : QString(),
                table->batch ? batchInfo(*table->batch).batchColumn : QString(), batch ? QVariant(*batch) : QVariant());
            // A file's warnings are printed whether or not it was imported.
            for (const QString &w : done.warnings)
                ctx.err << w << "\n";
            // A failed file does not stop the loop: each later file is still tried in its own
            // transaction.
            if (done.ok()) {
                ctx.out << QFileInfo(file).fileName() << ": " << done.rows << " 行\n";
                total += done.rows;
            } else {
                ctx.err << done.error << "\n";
                ++failed;
            }
        }
        // Renumbering happens only for reg and mark, and only when at least one row went in.
        if (table->batch && total > 0)
            renumber(c, table->tableName, lastOldRow);
        ctx.out << "共导入 " << total << " 行\n";
        // Exits with 1 if any file failed, even when others were imported.
        return failed ? 1 : 0;
    });
}

const char *const kExportUsage =
    "usage: kvo-cli --db FILE export TABLE [--batch NAME] [--sort ORDER] OUT.xlsx|OUT.csv [--encoding utf-8|gbk]\n"
    "  TABLE: examsys, reg, mark (these need --batch), cent, room, date, sect, time, num, certnum, certprt\n";

int exportVerb(CliContext &ctx)
{
    CliOptions o;
    std::optional<QString> batch;
    const bool parsed = parseBatchOption(ctx, o, &batch, {QStringLiteral("sort"), QStringLiteral("encoding")});
    const QStringList &args = o.words;
    // examsys is compared case-insensitively. It stands for the Reg table with a registration
    // batch, so the batch check below makes --batch mandatory for it too.
    const bool examSys = !args.isEmpty() && args.first().compare(u"examsys", Qt::CaseInsensitive) == 0;
    const std::optional<TableArg> table = examSys ? TableArg{Table::Reg, BatchKind::Reg}
                                          : args.isEmpty() ? std::nullopt
                                                           : tableArg(args.first());
    // Defaults to utf-8. The value is lowercased so that "GBK" is accepted.
    const QString encoding = o.values.value(QStringLiteral("encoding"), QStringLiteral("utf-8")).toLower();
    // CSV is chosen only by a ".csv" suffix in any case; every other output name goes to the
    // workbook writer.
    const bool csv = args.size() == 2 && QFileInfo(args.at(1)).suffix().compare(u"csv", Qt::CaseInsensitive) == 0;
    // Also rejects --encoding for a workbook, --sort with examsys, any encoding other than the
    // two, and any word count other than two.
    if (!parsed || !table || args.size() != 2 || (table->batch.has_value() != batch.has_value())
        || (encoding != u"utf-8" && encoding != u"gbk") || (!csv && o.given(QStringLiteral("encoding")))
        || (examSys && o.given(QStringLiteral("sort")))) {
        ctx.err << kExportUsage;
        return 2;
    }
    const QString out = args.at(1);
    // The rows in the order asked for (as a click on the window's headings
    // orders them), else in 序号 order for a batch, in table order otherwise.
    const auto order = [&](RecordSet &probe, const QString &fallback) -> QString {
        // The sort text is checked against the fields of probe, so probe must already be opened on
        // the same columns.
        if (!o.given(QStringLiteral("sort")))
            return fallback;
        return QStringLiteral(" order by ") + checkedSortExpression(o.values.value(QStringLiteral("sort")),
                                                                    probe.fields());
    };
    return onVerbDatabase(ctx, VerbWrites::AsTheyGo, [&](Connection &c) {
        RecordSet rs;
        if (examSys) {
            ExamSysExport::openBatch(rs, c, *batch);
            if (rs.recordCount() < 1) {
                ctx.err << "没有可导出的记录!\n";
                return 1;
            }
        } else if (table->batch) {
            const BatchInfo &info = batchInfo(*table->batch);
            const QString select = QStringLiteral("select ") + info.fieldList + QStringLiteral(" from ")
                                   + info.tableName + QStringLiteral(" where ") + info.filter();
            // The "limit 0" open reads no rows but gives order() the field list to check --sort
            // against. The second open replaces it with the real rows, with the batch value bound
            // both times.
            rs.open(c, select + QStringLiteral(" limit 0"), RecordSet::UpdateMode::Batch, {*batch});
            rs.open(c, select + order(rs, QStringLiteral(" order by [序号] asc")), RecordSet::UpdateMode::Batch,
                    {*batch});
        } else {
            const QString select = QStringLiteral("select ") + spreadsheetImportList(table->tableName)->columnList
                                   + QStringLiteral(" from ") + table->tableName;
            // Same probe-then-read sequence for a settings table. The empty fallback leaves the
            // rows in table order.
            rs.open(c, select + QStringLiteral(" limit 0"));
            rs.open(c, select + order(rs, QString()));
        }
        QString error;
        // CSV is written as GBK or as UTF-8 with a BOM, depending on the encoding checked above.
        const bool written = csv ? ImportAndExport::writeRecordsetCsv(
                                       rs, out, encoding == u"gbk" ? CsvEncoding::Gbk : CsvEncoding::Utf8Bom, &error)
                                 : ImportAndExport::writeRecordset(rs, out, true, &error);
        if (!written) {
            ctx.err << error << "\n";
            return 1;
        }
        // The count printed is the number of records in the recordset that was written.
        ctx.out << out << ": " << rs.recordCount() << " 行\n";
        return 0;
    });
}

QString dbPathOf(CliContext &ctx)
{
    // A server URL is passed through unchanged. Without --db the program's own database is used,
    // and a file path is made absolute.
    if (Connection::isServerUrl(ctx.dbPath))
        return ctx.dbPath;
    return QFileInfo(ctx.dbPath.isEmpty() ? DataFile::programDatabasePath() : ctx.dbPath).absoluteFilePath();
}

int backupVerb(CliContext &ctx)
{
    if (ctx.args.size() != 1) {
        ctx.err << "usage: kvo-cli --db FILE backup OUT.KVO\n";
        return 2;
    }
    // copyDatabase reports failure as a non-empty error text and success as an empty one.
    const QString error = Backup::copyDatabase(dbPathOf(ctx), ctx.args.first());
    if (!error.isEmpty()) {
        ctx.err << error << "\n";
        return 1;
    }
    ctx.out << "已成功保存！\n";
    return 0;
}

int restoreVerb(CliContext &ctx)
{
    if (ctx.args.size() != 1) {
        ctx.err << "usage: kvo-cli --db FILE restore IN.KVO\n";
        return 2;
    }
    // The backup given on the command line is the source, and the database is the target.
    const QString error = Backup::restoreDatabase(ctx.args.first(), dbPathOf(ctx));
    if (!error.isEmpty()) {
        ctx.err << error << "\n";
        return 1;
    }
    ctx.out << "还原成功！\n";
    return 0;
}

// "下载导入模板" without the save dialog: the template that comes with the
// program for a table, written to OUT.
int templateVerb(CliContext &ctx)
{
    // Exactly two words are required, or the table lookup is skipped and the usage message
    // follows.
    const std::optional<TableArg> table = ctx.args.size() == 2 ? tableArg(ctx.args.first()) : std::nullopt;
    const SpreadsheetImportList *list = table ? spreadsheetImportList(table->tableName) : nullptr;
    // The usage message lists every table with a template, in the lowercase unquoted form that
    // tableArg accepts.
    if (!list || !list->hasTemplate) {
        ctx.err << "usage: kvo-cli template TABLE OUT.xls\n  TABLE: a table whose window offers 下载导入模板: ";
        QStringList names;
        for (const SpreadsheetImportList &l : spreadsheetImportLists())
            if (l.hasTemplate)
                names << SqlName::unquoted(l.tableName).toLower();
        ctx.err << names.join(QStringLiteral(", ")) << "\n";
        return 2;
    }
    // The template's file name comes from the table, and ProgramFiles::find supplies its path
    // among the program's files. A file that cannot be opened is reported with that path.
    const QString path = ProgramFiles::find(spreadsheetTemplateName(list->tableName));
    QFile source(path);
    if (!source.open(QIODevice::ReadOnly)) {
        ctx.err << "找不到导入模板“" << path << "”\n";
        return 1;
    }
    const QByteArray bytes = source.readAll();
    QString error;
    // saveWhole gets a writer that reports success only when every byte was written, and reports
    // failure through error.
    if (!saveWhole(ctx.args.at(1), [&](QIODevice &f) { return f.write(bytes) == bytes.size(); }, &error)) {
        ctx.err << error << "\n";
        return 1;
    }
    ctx.out << "已成功保存！\n";
    return 0;
}

} // namespace

// Appends the five verbs in this order; CliVerbs::find returns the first verb registered under a
// name.
void registerFileVerbs()
{
    CliVerbs::add({QStringLiteral("import"), QStringLiteral("--db FILE import TABLE [--batch NAME] FILE..."),
                   QStringLiteral("appends spreadsheet rows (.xls, .xlsx, .csv; sheet \"sheet1\") to a table, "
                                  "each file all or nothing; reg and mark need --batch and renumber 序号"),
                   importVerb});
    CliVerbs::add({QStringLiteral("export"),
                   QStringLiteral("--db FILE export TABLE [--batch NAME] [--sort ORDER] OUT.xlsx|OUT.csv "
                                  "[--encoding utf-8|gbk]"),
                   QStringLiteral("writes a table, a batch, or (TABLE examsys) a batch in the examination "
                                  "system's fourteen columns to a new workbook, or to CSV (UTF-8 with BOM, or "
                                  "GBK); --sort orders the rows as the window's headings do (texts by pinyin)"),
                   exportVerb});
    CliVerbs::add({QStringLiteral("template"), QStringLiteral("template TABLE OUT.xls"),
                   QStringLiteral("下载导入模板: writes the import template that comes with the program for a table"),
                   templateVerb});
    CliVerbs::add({QStringLiteral("backup"), QStringLiteral("--db FILE|URL backup OUT.KVO"),
                   QStringLiteral("writes a consistent copy of the database file (of a server database: its "
                                  "dataset, checked, into a new file)"), backupVerb});
    CliVerbs::add({QStringLiteral("restore"), QStringLiteral("--db FILE|URL restore IN.KVO"),
                   QStringLiteral("replaces the database file (or a server database's dataset, in one "
                                  "transaction) by a backup, after checking that it is one"),
                   restoreVerb});
}
