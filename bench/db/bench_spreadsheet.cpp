// Spreadsheet import speed: reads registration workbooks and inserts their
// rows into an SQLite table in one transaction, as an import does, and prints
// the time and the peak memory.
//
//   bench_spreadsheet                     writes 100,000-row .xlsx files (shared
//                                         strings, inline strings) and imports them
//   bench_spreadsheet --make DIR ROWS     only writes DIR/reg_shared.xlsx and
//                                         DIR/reg_inline.xlsx with ROWS rows
//   bench_spreadsheet FILE...             imports the given files

#include "BenchSupport.h"
#include "db/SpreadsheetImport.h"
#include "db/SpreadsheetTemplates.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

#include <sqlite3.h>
#include <sys/resource.h>
#include <xlsxwriter.h>

#include <cstdio>
#include <vector>
#include <ctime>

namespace {

const char *const kSurnames[] = {"张", "王", "李", "赵", "陈", "刘", "杨", "黄", "周", "吴"};
const char *const kGiven[] = {"伟", "芳", "娜", "敏", "静", "丽", "强", "磊", "洋", "艳", "勇", "军"};
const char *const kPlaces[] = {"东城报名点", "西城报名点", "海淀报名点", "朝阳报名点", "丰台报名点"};

// CPU time of this process: the machine may be shared, so wall time alone
// says little.
double cpuSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return ts.tv_sec + ts.tv_nsec / 1e9;
}

// Registration rows as a spreadsheet program writes them: identity numbers as
// text, the subject flags as numbers. Shared strings unless constant memory,
// where libxlsxwriter writes inline strings.
bool makeWorkbook(const QString &path, int rows, bool inlineStrings)
{
    lxw_workbook_options options{};
    options.constant_memory = inlineStrings ? LXW_TRUE : LXW_FALSE;
    lxw_workbook *book = workbook_new_opt(QFile::encodeName(path).constData(), &options);
    if (!book)
        return false;
    lxw_worksheet *sheet = workbook_add_worksheet(book, "Sheet1");
    const QStringList header = spreadsheetColumnList(spreadsheetImportList(QStringLiteral("Reg"))->columnList);
    for (int c = 0; c < header.size(); ++c)
        worksheet_write_string(sheet, 0, lxw_col_t(c), header.at(c).toUtf8().constData(), nullptr);
    char id[32];
    char name[32];
    for (int r = 1; r <= rows; ++r) {
        std::snprintf(id, sizeof id, "4401%02d19%02d%02d%02d%04d", r % 20, 60 + r % 40, 1 + r % 12, 1 + r % 28, r % 10000);
        std::snprintf(name, sizeof name, "%s%s%s", kSurnames[r % 10], kGiven[r % 12], kGiven[(r / 12) % 12]);
        worksheet_write_string(sheet, lxw_row_t(r), 0, id, nullptr);
        worksheet_write_string(sheet, lxw_row_t(r), 1, name, nullptr);
        worksheet_write_string(sheet, lxw_row_t(r), 2, r % 2 ? "男" : "女", nullptr);
        worksheet_write_number(sheet, lxw_row_t(r), 3, r % 3 ? 1 : 0, nullptr);
        worksheet_write_number(sheet, lxw_row_t(r), 4, 1, nullptr);
        worksheet_write_string(sheet, lxw_row_t(r), 5, kPlaces[r % 5], nullptr);
    }
    return workbook_close(book) == LXW_NO_ERROR;
}

// Reads the file into a fresh in-memory table with the columns of Reg's import
// list, one transaction, one prepared statement.
bool importFile(const QString &path, QTextStream &out)
{
    const QStringList cols = spreadsheetColumnList(spreadsheetImportList(QStringLiteral("Reg"))->columnList);
    sqlite3 *db = nullptr;
    sqlite3_open(":memory:", &db);
    QString create = QStringLiteral("create table Reg(ID integer primary key");
    QString insert = QStringLiteral("insert into Reg(");
    QString marks;
    for (const QString &c : cols) {
        create += QStringLiteral(", [%1] text").arg(c);
        insert += (marks.isEmpty() ? QString() : QStringLiteral(",")) + QStringLiteral("[%1]").arg(c);
        marks += marks.isEmpty() ? QStringLiteral("?") : QStringLiteral(",?");
    }
    sqlite3_exec(db, (create + QStringLiteral(")")).toUtf8().constData(), nullptr, nullptr, nullptr);
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(db, (insert + QStringLiteral(") values (") + marks + QStringLiteral(")")).toUtf8().constData(),
                       -1, &st, nullptr);

    QElapsedTimer timer;
    timer.start();
    const double cpuStart = cpuSeconds();
    SpreadsheetImportSource src(path, cols);
    qint64 rows = 0;
    bool ok = src.open();
    if (ok) {
        sqlite3_exec(db, "begin", nullptr, nullptr, nullptr);
        QVariantList values;
        std::vector<QByteArray> texts(cols.size());
        while (src.next(values)) {
            for (int i = 0; i < values.size(); ++i) {
                const QVariant &v = values.at(i);
                if (v.isNull()) {
                    sqlite3_bind_null(st, i + 1);
                } else if (v.typeId() == QMetaType::LongLong) {
                    sqlite3_bind_int64(st, i + 1, v.toLongLong());
                } else if (v.typeId() == QMetaType::Double) {
                    sqlite3_bind_double(st, i + 1, v.toDouble());
                } else {
                    texts[size_t(i)] = v.toString().toUtf8();  // kept until the step
                    sqlite3_bind_text(st, i + 1, texts[size_t(i)].constData(), int(texts[size_t(i)].size()),
                                      SQLITE_STATIC);
                }
            }
            sqlite3_step(st);
            sqlite3_reset(st);
            ++rows;
        }
        ok = src.error() == SpreadsheetError::None;
        sqlite3_exec(db, ok ? "commit" : "rollback", nullptr, nullptr, nullptr);
    }
    const double seconds = timer.nsecsElapsed() / 1e9;
    const double cpu = cpuSeconds() - cpuStart;
    sqlite3_finalize(st);
    sqlite3_close(db);
    if (!ok) {
        out << path << ": " << src.errorString() << "\n";
        return false;
    }
    out << QStringLiteral("import %1: %2 rows in %3 s (CPU %4 s), peak memory %5 MB\n")
               .arg(path)
               .arg(rows)
               .arg(seconds, 0, 'f', 3)
               .arg(cpu, 0, 'f', 3)
               .arg(peakRssMb(), 0, 'f', 1);
    out.flush();
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QStringList args = app.arguments().mid(1);
    if (args.size() == 3 && args.first() == u"--make") {
        const int rows = args.at(2).toInt();
        QElapsedTimer t;
        t.start();
        const bool ok = makeWorkbook(args.at(1) + u"/reg_shared.xlsx", rows, false)
                        && makeWorkbook(args.at(1) + u"/reg_inline.xlsx", rows, true);
        out << QStringLiteral("wrote %1 rows twice in %2 s\n").arg(rows).arg(t.elapsed() / 1000.0);
        return ok ? 0 : 1;
    }
    QTemporaryDir dir;
    if (args.isEmpty()) {
        if (!makeWorkbook(dir.filePath("reg_shared.xlsx"), 100000, false)
            || !makeWorkbook(dir.filePath("reg_inline.xlsx"), 100000, true))
            return 1;
        args = {dir.filePath("reg_shared.xlsx"), dir.filePath("reg_inline.xlsx")};
    }
    bool ok = true;
    for (const QString &f : args)
        ok = importFile(f, out) && ok;
    return ok ? 0 : 1;
}
