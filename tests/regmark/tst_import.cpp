// Spreadsheet import into a window's table, export of its rows, and the
// command-line verbs over the same code.

#include "RegMarkFixture.h"

#include "db/ColumnDefaults.h"
#include "regmark/CliFiles.h"
#include "db/GetFileName.h"
#include "db/ImportAndExport.h"
#include "db/SpreadsheetReader.h"
#include "grid/ExamGrid.h"
#include "grid/FlexGrid.h"
#include "regmark/BatchInfo.h"
#include "regmark/ExamSysExport.h"
#include "base/CliVerbs.h"
#include "base/Progress.h"
#include "base/Prompter.h"

#include <QStandardPaths>
#include <QStringEncoder>
#include <QTest>

#include <tuple>

// A database, a scripted operator and a headless grid.
struct Bound
{
    RegMarkFixture f;
    ScriptedPrompter p;
    PrompterGuard guard{&p};
    FlexGrid g;  // outlives the ExamGrid bound to it
    ExamGrid eg;
    std::tuple<RegMarkFixture &, ScriptedPrompter &, FlexGrid &, ExamGrid &> parts() { return {f, p, g, eg}; }
};

class TstImport : public QObject
{
    Q_OBJECT

    QString m_opened;  // the workbook the last export handed to the desktop

    static const BatchInfo &reg() { return batchInfo(BatchKind::Reg); }

    void bindBatch(RegMarkFixture &f, ExamGrid &eg, FlexGrid &g, const QString &batch)
    {
        ColumnDefaults::setColumnDefault(f.conn, QStringLiteral("Reg"), QStringLiteral("报名批次名称"), batch);
        eg.Init(&g, &f.conn, reg().tableName, reg().fieldList, reg().filter(), {batch});
    }

    int cli(const QString &db, const QStringList &args, QString *err = nullptr)
    {
        QString outText, errText;
        QTextStream out(&outText), errStream(&errText);
        CliContext ctx{db, args.mid(1), out, errStream};
        const int rc = CliVerbs::find(args.first())->run(ctx);
        errStream.flush();
        if (err)
            *err = errText;
        return rc;
    }

    // Every row of Reg, all columns quoted, in table order; and the table's
    // triggers and indexes as stored.
    static QStringList dump(RegMarkFixture &f)
    {
        QStringList cols = f.column(QStringLiteral("select 'quote(\"' || name || '\")' from pragma_table_info('Reg')"));
        QStringList out = f.column(QStringLiteral("select %1 from Reg order by rowid").arg(cols.join(QStringLiteral("||','||"))));
        out += f.column(QStringLiteral("select type || ' ' || name || ' ' || sql from sqlite_master "
                                       "where tbl_name = 'Reg' order by name"));
        return out;
    }

private Q_SLOTS:
    void initTestCase()
    {
        KVO_SKIP_WITHOUT_SERVER();
        QStandardPaths::setTestModeEnabled(true);
        ImportAndExport::setOpener([this](const QString &f) {
            m_opened = f;
            return true;
        });
        registerFileVerbs();
    }

    // Identity numbers come back exactly, whether stored as text or as a
    // 15-digit number, from every format the reader takes.
    void importKeepsIdentityNumbers_data()
    {
        QTest::addColumn<QString>("file");
        for (const char *f : {"reg.xls", "reg.xlsx", "reg_inline.xlsx", "reg_utf8_bom.csv", "reg_gbk.csv"})
            QTest::newRow(f) << QString::fromLatin1(f);
    }
    void importKeepsIdentityNumbers()
    {
        QFETCH(QString, file);
        Bound w;
        auto [f, p, g, eg] = w.parts();
        bindBatch(f, eg, g, QStringLiteral("2026春"));
        const bool ok = eg.ImportFromXls({RegMarkFixture::shared(file)}, reg().importList);
        QVERIFY2(ok && p.messages().isEmpty(), qPrintable(p.messages().join(QLatin1Char('\n'))));
        QCOMPARE(g.rows(), 1 + f.count(QStringLiteral("Reg")));
        QCOMPARE(f.column(QStringLiteral("select 身份证号 from Reg order by ID limit 3")),
                 QStringList({"110101199003071234", "110101800101001", "11010119851231002X"}));
        QCOMPARE(f.column(QStringLiteral("select 会计基础 from Reg order by ID limit 3")), QStringList({"1", "0", "1"}));
        QCOMPARE(f.column(QStringLiteral("select distinct 报名批次名称 from Reg")), QStringList{"2026春"});
    }

    // The second file lacks a column: the first file's rows stay, one message
    // names the second file, the result is false.
    void importTwoFilesSecondFails()
    {
        Bound w;
        auto [f, p, g, eg] = w.parts();
        bindBatch(f, eg, g, QStringLiteral("b"));
        const QString bad = f.xlsx(QStringLiteral("缺列.xlsx"), {"身份证号", "姓名", "会计基础", "财经法规与会计职业道德", "报名点名称"},
                                   {{"1", "甲", "1", "1", "x"}});
        QVERIFY(!eg.ImportFromXls({RegMarkFixture::shared(QStringLiteral("reg.xlsx")), bad}, reg().importList));
        QCOMPARE(f.count(QStringLiteral("Reg")), 3);
        QCOMPARE(g.rows(), 4);
        QCOMPARE(p.messages().size(), 1);
        QVERIFY(p.messages().first().contains(QStringLiteral("缺列.xlsx")));
        QVERIFY(p.messages().first().contains(QStringLiteral("性别")));
    }

    // A file large enough to go in without per-row index and trigger upkeep
    // leaves the same rows, IDs, defaults, triggers and indexes as inserting
    // its rows one by one through the insert trigger; a cell leaving a
    // defaulted column empty still gets the default. A cancelled import of it
    // leaves the table as it was.
    void largeImportMatchesRowByRow_data()
    {
        QTest::addColumn<int>("emptyDivisionAt");  // row without 行政区划编号, -1: none
        QTest::addColumn<int>("cancelAt");         // progress report cancelled, -1: none
        QTest::newRow("all given") << -1 << -1;
        QTest::newRow("empty default early") << 10 << -1;
        QTest::newRow("empty default after the indexes") << 4500 << -1;
        QTest::newRow("cancelled after the indexes") << -1 << 4600;
    }
    // SQLite's bulk load: triggers and indexes left out and put back, the page cache.
    void largeImportMatchesRowByRow()
    {
        KVO_FILE_ONLY();
        QFETCH(int, emptyDivisionAt);
        QFETCH(int, cancelAt);
        const int rows = 5000;
        RegMarkFixture f, ref;
        QList<QStringList> cells;
        for (int i = 0; i < rows; ++i)
            cells.append({QStringLiteral("4401011990%1").arg(i, 8, 10, QLatin1Char('0')), QStringLiteral("名%1").arg(i),
                          i == emptyDivisionAt ? QString() : QStringLiteral("%1").arg(440100 + i % 7)});
        const QString file = f.xlsx(QStringLiteral("大.xlsx"), {"身份证号", "姓名", "行政区划编号"}, cells);
        for (RegMarkFixture *db : {&f, &ref}) {
            db->addRegs(QStringLiteral("旧"), {"甲", "乙"});
            ColumnDefaults::setColumnDefault(db->conn, QStringLiteral("Reg"), QStringLiteral("行政区划编号"), "000000");
            ColumnDefaults::setColumnDefault(db->conn, QStringLiteral("Reg"), QStringLiteral("团体编号"), "T");
        }
        const QStringList before = dump(f);
        const QVariant cacheSize = f.conn.scalar(QStringLiteral("pragma cache_size"));
        Transaction t(ref.conn);
        for (const QStringList &c : cells)
            ref.conn.execute(QStringLiteral("insert into Reg (身份证号, 姓名, 行政区划编号, 报名批次名称) values (?, ?, ?, 'B')"),
                             {c.at(0), c.at(1), c.at(2).isEmpty() ? QVariant() : QVariant(c.at(2))});
        t.commit();

        ScriptedPrompter prompter;
        prompter.cancelProgressAt = cancelAt;
        const PrompterGuard guard(&prompter);
        const int interval = Progress::interval();
        Progress::setInterval(0);
        const ImportAndExport::FileImport done = ImportAndExport::importFile(
            f.conn, QStringLiteral("Reg"), QStringLiteral("[身份证号],[姓名],[行政区划编号]"), file, QString(),
            QStringLiteral("报名批次名称"), QStringLiteral("B"));
        Progress::setInterval(interval);
        QCOMPARE(done.ok(), cancelAt < 0);
        QCOMPARE(dump(f), cancelAt < 0 ? dump(ref) : before);
        QCOMPARE(f.conn.scalar(QStringLiteral("pragma integrity_check")).toString(), QStringLiteral("ok"));
        // The larger page cache of the import is the connection's own again.
        QCOMPARE(f.conn.scalar(QStringLiteral("pragma cache_size")), cacheSize);
    }

    // A cancelled dialog gives one blank name: nothing inserted, no message, false.
    void importCancelled()
    {
        Bound w;
        auto [f, p, g, eg] = w.parts();
        bindBatch(f, eg, g, QStringLiteral("b"));
        const QStringList chosen = GetFileName::ChooseSpreadsheets();
        QCOMPARE(chosen, QStringList{" "});
        QCOMPARE(p.calls.first().title, QStringLiteral("打开 "));
        QVERIFY(p.calls.first().multiple);
        QVERIFY(!eg.ImportFromXls(chosen, reg().importList));
        QVERIFY(p.messages().isEmpty());
        QCOMPARE(f.count(QStringLiteral("Reg")), 0);
    }

    // Dates arrive as dates from typed cells and from text; a cell a date
    // column cannot hold fails its whole file and names the cell.
    void importDates()
    {
        Bound w;
        auto [f, p, g, eg] = w.parts();
        eg.Init(&g, &f.conn, QStringLiteral("[Date]"), QStringLiteral("[考试日期],[时段]"), QString());
        const QString typed = f.file(QStringLiteral("dates.xlsx"));
        QVERIFY(writeSpreadsheet(typed, {"考试日期", "时段"},
                                 {{SpreadsheetCell::fromDateTime(QDate(2026, 5, 1), QTime()), SpreadsheetCell::fromNumber(2)}}));
        QFile csv(f.file(QStringLiteral("dates.csv")));
        QVERIFY(csv.open(QIODevice::WriteOnly));
        csv.write("考试日期,时段\n2026/5/2,3\n");
        csv.close();
        const QString bad = f.xlsx(QStringLiteral("bad.xlsx"), {"考试日期", "时段"}, {{"2026-05-03", "1"}, {"五月", "1"}});
        QVERIFY(!eg.ImportFromXls({typed, csv.fileName(), bad}, QStringLiteral("[考试日期],[时段]")));
        QCOMPARE(f.column(QStringLiteral("select 考试日期 from [Date] order by 考试日期")),
                 QStringList({"2026-05-01", "2026-05-02"}));
        QCOMPARE(p.messages().size(), 1);
        QVERIFY2(p.messages().first().contains(QStringLiteral("第 3 行 A 列")), qPrintable(p.messages().first()));
    }

    // An empty table exports its column names and one empty row; a full one
    // exports identity numbers as text and marks as numbers.
    void exportReadsBack()
    {
        Bound w;
        auto [f, p, g, eg] = w.parts();
        eg.Init(&g, &f.conn, QStringLiteral("Mark"), QStringLiteral("[证件],[姓名],[成绩]"), QString());
        eg.ExportToXls();
        SpreadsheetTable t = readSpreadsheet(m_opened);
        QVERIFY(t.ok());
        QCOMPARE(t.header, QStringList({"证件", "姓名", "成绩"}));
        QCOMPARE(t.rows.size(), 0);  // the empty row reads as no row, as in a spreadsheet
        f.conn.execute(QStringLiteral("insert into Mark(证件,姓名,成绩) values('11010119851231002X','王五',59.5),"
                                       "('110101800101001','李四',60)"));
        eg.DataRefresh();
        eg.ExportToXls();
        t = readSpreadsheet(m_opened);
        QCOMPARE(t.rows.size(), 2);
        QCOMPARE(t.rows.at(0).at(0).text(), QStringLiteral("11010119851231002X"));
        QCOMPARE(t.rows.at(1).at(0).type(), SpreadsheetCell::Type::Text);
        QCOMPARE(t.rows.at(1).at(0).text(), QStringLiteral("110101800101001"));
        QCOMPARE(t.rows.at(0).at(2).type(), SpreadsheetCell::Type::Number);
        QCOMPARE(t.rows.at(0).at(2).number(), 59.5);
        QVERIFY(p.messages().isEmpty());
    }

    // Nothing to open the workbook: the operator is told where it lies.
    void exportWithoutApplication()
    {
        RegMarkFixture f;
        f.addRegs(QStringLiteral("b"), {"甲"});
        ScriptedPrompter p;
        PrompterGuard guard(&p);
        QString written;
        ImportAndExport::setOpener([&written](const QString &file) {
            written = file;
            return false;
        });
        RecordSet rs;
        ExamSysExport::openBatch(rs, f.conn, QStringLiteral("b"));
        QCOMPARE(ImportAndExport::ExportRecordsetToExcel(rs, QStringLiteral("b")), ImportAndExport::ExportOutcome::Written);
        QCOMPARE(p.messages().size(), 1);
        QVERIFY(p.messages().first().contains(QDir::toNativeSeparators(written)));
        ImportAndExport::setOpener([this](const QString &file) {
            m_opened = file;
            return true;
        });
    }

    // The examination system's export: fourteen columns by name and order,
    // the whole batch from the database; an empty batch has nothing to export.
    void examSysExport()
    {
        RegMarkFixture f;
        f.addRegs(QStringLiteral("O'Brien 第1批"), {"甲", "乙"}, {"1", "0"});
        f.addRegs(QStringLiteral("other"), {"丙"});
        ScriptedPrompter p;
        PrompterGuard guard(&p);
        RecordSet rs;
        ExamSysExport::openBatch(rs, f.conn, QStringLiteral("O'Brien 第1批"));
        QCOMPARE(ImportAndExport::ExportRecordsetToExcel(rs), ImportAndExport::ExportOutcome::Opened);
        const SpreadsheetTable t = readSpreadsheet(m_opened);
        QCOMPARE(t.header,
                 QStringList({"准考证号", "身份证号", "姓名", "性别", "考点编号", "考点名称", "考点教室", "座位号", "考试日期",
                              "考试时间", "会计基础", "财经法规与会计职业道德", "行政区划编号", "团体编号"}));
        QCOMPARE(t.rows.size(), 2);
        QCOMPARE(t.rows.at(0).at(2).text(), QStringLiteral("甲"));

        RecordSet none;
        ExamSysExport::openBatch(none, f.conn, QStringLiteral("无此批次"));
        QCOMPARE(ImportAndExport::ExportRecordsetToExcel(none), ImportAndExport::ExportOutcome::NoRecords);
        QCOMPARE(p.messages().last(), QStringLiteral("没有可导出的记录!"));
        QCOMPARE(p.calls.last().title, QStringLiteral("提示"));
    }

    // kvo-cli import puts the batch on the rows and renumbers 序号; a bad
    // file fails alone with a non-zero status; export examsys reads back.
    void commandLine()
    {
        RegMarkFixture f;
        f.conn.close();
        QString err;
        QCOMPARE(cli(f.path, {"import", "reg", "--batch", "第'1'批", RegMarkFixture::shared("reg.xlsx"),
                              RegMarkFixture::shared("notworkbook.xlsx")},
                     &err),
                 1);
        QVERIFY(err.contains(QStringLiteral("notworkbook.xlsx")));
        QCOMPARE(cli(f.path, {"import", "reg", RegMarkFixture::shared("reg.xlsx")}), 2);
        f.conn.open();
        QCOMPARE(f.column(QStringLiteral("select 序号 from Reg where 报名批次名称=? order by ID"), {"第'1'批"}),
                 QStringList({"1", "2", "3"}));
        f.conn.close();
        const QString out = f.file(QStringLiteral("examsys.xlsx"));
        QCOMPARE(cli(f.path, {"export", "examsys", "--batch", "第'1'批", out}), 0);
        const SpreadsheetTable t = readSpreadsheet(out);
        QCOMPARE(t.header.size(), 14);
        QCOMPARE(t.rows.size(), 3);
        QCOMPARE(t.rows.at(1).at(1).text(), QStringLiteral("110101800101001"));
        QCOMPARE(cli(f.path, {"export", "examsys", "--batch", "无", out}, &err), 1);

        const QString backup = f.file(QStringLiteral("copy.KVO"));
        QCOMPARE(cli(f.path, {"backup", backup}), 0);
        QCOMPARE(cli(f.path, {"restore", out}, &err), 1);  // a workbook is no database
        QCOMPARE(cli(f.path, {"restore", backup}), 0);
        f.conn.open();
        QCOMPARE(f.count(QStringLiteral("Reg")), 3);
    }

    // kvo-cli export writes CSV in either encoding, in the order --sort
    // gives (names by pinyin); wrong options are refused before anything.
    void commandLineCsvInPinyinOrder()
    {
        RegMarkFixture f;
        f.addRegs(QStringLiteral("B"), {"张三", "李四", "王五", "安娜"});
        f.conn.close();
        QString err;
        for (const QString &encoding : {QStringLiteral("utf-8"), QStringLiteral("gbk")}) {
            const QString out = f.file(QStringLiteral("名单-%1.csv").arg(encoding));
            QCOMPARE(cli(f.path, {"export", "reg", "--batch", "B", "--sort", "姓名 asc", out, "--encoding", encoding}),
                     0);
            const SpreadsheetTable t = readSpreadsheet(out);
            const int name = int(t.header.indexOf(QStringLiteral("姓名")));
            QStringList names;
            for (const SpreadsheetRow &r : t.rows)
                names << r.at(name).text();
            QCOMPARE(names, (QStringList{"安娜", "李四", "王五", "张三"}));
        }
        const QString xlsx = f.file(QStringLiteral("x.xlsx"));
        QCOMPARE(cli(f.path, {"export", "reg", "--batch", "B", xlsx, "--encoding", "gbk"}, &err), 2);
        QCOMPARE(cli(f.path, {"export", "reg", "--batch", "B", f.file("y.csv"), "--encoding", "big5"}, &err), 2);
        QCOMPARE(cli(f.path, {"export", "reg", "--batch", "B", "--sort", "分数", f.file("z.csv")}, &err), 1);
        QVERIFY2(err.contains(QStringLiteral("分数")), qPrintable(err));
        QVERIFY(!QFileInfo::exists(f.file("z.csv")));
    }

    // A refused file leaves the table's default batch as it was; a file
    // imported makes its batch the default, and a warning of the reader is shown.
    void commandLineKeepsBatchOnFailure()
    {
        RegMarkFixture f;
        f.conn.close();
        const auto defaultBatch = [&f] {
            f.conn.open();
            const QString b = ColumnDefaults::columnDefault(f.conn, QStringLiteral("Reg"), QStringLiteral("报名批次名称")).toString();
            f.conn.close();
            return b;
        };
        QCOMPARE(cli(f.path, {"import", "reg", "--batch", "一", RegMarkFixture::shared("reg.xlsx")}), 0);
        QString err;
        QCOMPARE(cli(f.path, {"import", "reg", "--batch", "二", RegMarkFixture::shared("notworkbook.xlsx")}, &err), 1);
        QCOMPARE(defaultBatch(), QStringLiteral("一"));
        QFile csv(f.file(QStringLiteral("bad.csv")));
        QVERIFY(csv.open(QIODevice::WriteOnly));
        QStringEncoder gbk("GB18030");
        csv.write(QByteArray(gbk.encode(QStringLiteral("身份证号,姓名,性别,会计基础,财经法规与会计职业道德,报名点名称\n1,张三,男,1,1,东"))) + "\xFF\n");
        csv.close();
        QCOMPARE(cli(f.path, {"import", "reg", "--batch", "三", csv.fileName()}, &err), 0);
        QVERIFY2(err.contains(QStringLiteral("第 2 行 F 列")), qPrintable(err));
        QCOMPARE(defaultBatch(), QStringLiteral("三"));

        // The window imports the rows too and shows the warning once.
        Bound w;
        auto [wf, p, g, eg] = w.parts();
        bindBatch(wf, eg, g, QStringLiteral("b"));
        QVERIFY(eg.ImportFromXls({csv.fileName()}, reg().importList));
        QCOMPARE(wf.count(QStringLiteral("Reg")), 1);
        QCOMPARE(p.messages().size(), 1);
        QVERIFY2(p.messages().first().contains(QStringLiteral("第 2 行 F 列")), qPrintable(p.messages().first()));
    }

    // A second import numbers the whole table again in table order (an older
    // row's stale 序号 mended) and the IDs go on after the largest.
    void commandLineAppends()
    {
        RegMarkFixture f;
        f.conn.close();
        const QString reg = RegMarkFixture::shared("reg.xlsx");
        QCOMPARE(cli(f.path, {"import", "reg", "--batch", "一", reg}), 0);
        f.conn.open();
        f.conn.execute(QStringLiteral("update Reg set 序号 = 9 where rowid = 2"));
        f.conn.close();
        QCOMPARE(cli(f.path, {"import", "reg", "--batch", "二", reg}), 0);
        f.conn.open();
        QCOMPARE(f.column(QStringLiteral("select 报名批次名称 || ID || '/' || cast(序号 as integer) from Reg order by rowid")),
                 QStringList({"一1/1", "一2/2", "一3/3", "二4/4", "二5/5", "二6/6"}));
    }
};

QTEST_GUILESS_MAIN(TstImport)
#include "tst_import.moc"
