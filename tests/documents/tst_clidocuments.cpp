// kvo-cli print, certnums, certdate, authority and preview-settings, run
// in-process on a temporary database.

#include "CliRun.h"
#include "DocumentFixture.h"
#include "ReportFile.h"

#include "documents/DocumentRules.h"

#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

void registerDocumentVerbs();

namespace {

using Run = CliRun;

// Every test runs verbs through here: runCliVerb gets registerDocumentVerbs as its registration
// step, the database path and the words after the program name, and returns the exit code with
// captured stdout and stderr as a CliRun.
Run cli(const QString &db, const QStringList &words)
{
    return runCliVerb(registerDocumentVerbs, db, words);
}

} // namespace

class TstCliDocuments : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // KVO_SKIP_WITHOUT_SERVER runs once before any test function, so whatever it decides covers
    // every row of every test below.
    void initTestCase() { KVO_SKIP_WITHOUT_SERVER(); }
    void printTicketsToFiles();
    void printRefusesBadArguments_data();
    void printRefusesBadArguments();
    void certificateNumbersAndDates();
    void markSlipsLeaveOutSubjectsWithoutMarks();
    void authority();
    void pageLimitWritesNothing();
    void batchNamesTrimmed_data();
    void batchNamesTrimmed();
    void printTableByName_data();
    void printTableByName();
    void previewSettings();
};

// Each row gives the words after "print table" and the title expected on page 1. The last row
// shows that --title replaces the window title the table would otherwise get.
void TstCliDocuments::printTableByName_data()
{
    QTest::addColumn<QStringList>("words");
    QTest::addColumn<QString>("title");
    QTest::newRow("registration, titled as its window") << QStringList{"Reg", "--batch", "B1"} << "B1 报名管理";
    QTest::newRow("mark view") << QStringList{"MarkReg", "--reg-batch", "B1"} << "成绩视图";
    QTest::newRow("settings table, titled as its window") << QStringList{"Num"} << "考号设置";
    QTest::newRow("own title") << QStringList{"Num", "--title", "号段"} << "号段";
}

// print table names the table it prints: the registration batch, the mark
// view or a settings table, each titled as the window that shows it.
void TstCliDocuments::printTableByName()
{
    QFETCH(QStringList, words);
    QFETCH(QString, title);
    DocumentFixture f;
    f.addExaminees(DocumentFixture::room(3));
    const QString out = f.dir.filePath(QStringLiteral("table.rpf"));
    // The words are joined into one command line. For the "mark view" row this is: print table
    // MarkReg --reg-batch B1 --rpf <temp dir>/table.rpf.
    const Run r = cli(f.path, QStringList{"print", "table"} + words + QStringList{"--rpf", out});
    // The CLI's stderr is passed as the failure text, so a non-zero exit shows why it failed.
    QVERIFY2(r.rc == 0, qPrintable(r.err));
    const ReportReadResult report = ReportFile::read(out);
    QVERIFY(report.ok);
    // Text records are tab-separated, with code t before the text. The "\t\tt\t" prefix ties the
    // match to the start of a text record, not to text in the middle of one. On failure the first
    // 400 characters of page 1 are shown.
    QVERIFY2(report.content.pages[1].contains(QStringLiteral("\t\tt\t") + title), qPrintable(report.content.pages[1].left(400)));
    // Each page's footer numbers it among all pages.
    const int pages = report.content.pageCount;
    // Both %1 are filled with the page count, so only the last page can match. With 2 pages, page
    // 2 must hold 第2页 共2页.
    QVERIFY(report.content.pages[pages].contains(QStringLiteral("\t\tt\t第%1页 共%1页").arg(pages)));
    QVERIFY(report.content.pages[1].contains(QStringLiteral("\t\tt\t打印日期：")));
}

// Five examinees at four tickets a page give the two pages that the summary line reports as 页数: 2.
// Both output files are only checked to be non-empty.
void TstCliDocuments::printTicketsToFiles()
{
    DocumentFixture f;
    f.addExaminees(DocumentFixture::room(5));
    const QString rpf = f.dir.filePath(QStringLiteral("t.rpf"));
    const QString pdf = f.dir.filePath(QStringLiteral("t.pdf"));
    const Run r = cli(f.path, {"print", "tickets", "--batch", "B1", "--rpf", rpf, "--pdf", pdf});
    QCOMPARE(r.rc, 0);
    QVERIFY(r.out.contains(QStringLiteral("页数: 2")));
    QVERIFY(QFileInfo(rpf).size() > 0);
    QVERIFY(QFileInfo(pdf).size() > 0);
    // signin2 and doorlists run without an output file; only their exit codes are checked.
    QCOMPARE(cli(f.path, {"print", "signin2", "--batch", "B1"}).rc, 0);
    QCOMPARE(cli(f.path, {"print", "doorlists", "--batch", "B1"}).rc, 0);
    const QString table = f.dir.filePath(QStringLiteral("table.rpf"));
    // The --title row makes 报名表 the table's title, which page 1 must show along with the 准考证号
    // column heading.
    QCOMPARE(cli(f.path, {"print", "table", "--batch", "B1", "--title", "报名表", "--rpf", table}).rc, 0);
    const ReportReadResult report = ReportFile::read(table);
    QVERIFY(report.ok);
    // The registration table is wider than a page: column pages, the header and title on the first of them.
    QVERIFY(report.content.pageCount > 1);
    QVERIFY(report.content.pages[1].contains(QStringLiteral("\t\tt\t报名表")));
    QVERIFY(report.content.pages[1].contains(QStringLiteral("\t\tt\t准考证号")));
}

// Exit code 2 covers words that cannot be used at all: an unknown document, a missing batch, a bad
// --type, an unknown table name, a stray word, or a malformed date. Exit code 1 covers arguments
// that parse but fail against the data: a batch with nobody in it, or both view batches given at
// once.
void TstCliDocuments::printRefusesBadArguments_data()
{
    QTest::addColumn<QStringList>("words");
    QTest::addColumn<int>("rc");
    QTest::newRow("unknown document") << QStringList{"print", "labels", "--batch", "B1"} << 2;
    QTest::newRow("no batch") << QStringList{"print", "tickets"} << 2;
    QTest::newRow("empty batch") << QStringList{"print", "tickets", "--batch", "nobody"} << 1;
    QTest::newRow("both view batches") << QStringList{"print", "cert1", "--reg-batch", "B1", "--mark-batch", "M"} << 1;
    QTest::newRow("bad type") << QStringList{"print", "certtest", "--type", "三科"} << 2;
    QTest::newRow("table of no such name") << QStringList{"print", "table", "Nope", "--batch", "B1"} << 2;
    QTest::newRow("a second word elsewhere") << QStringList{"print", "tickets", "Reg", "--batch", "B1"} << 2;
    // The three date rows show that --date must be a date and nothing more. Month 13, trailing
    // text and a time part are each refused with 2.
    QTest::newRow("bad date") << QStringList{"certdate", "--reg-batch", "B1", "--date", "2026-13-01"} << 2;
    QTest::newRow("date with a tail") << QStringList{"certdate", "--reg-batch", "B1", "--date", "2024-06-01junk"} << 2;
    QTest::newRow("date and time") << QStringList{"certdate", "--reg-batch", "B1", "--date", "2024-06-01T10:00"} << 2;
}

void TstCliDocuments::printRefusesBadArguments()
{
    QFETCH(QStringList, words);
    QFETCH(int, rc);
    DocumentFixture f;
    f.addExaminees(DocumentFixture::room(1));
    const Run r = cli(f.path, words);
    QCOMPARE(r.rc, rc);
    // A refusal may be reported on stderr or through the prompter, and either one satisfies the
    // test.
    QVERIFY(!r.err.isEmpty() || !f.prompter.messages().isEmpty());
}

// Two examinees are marked 80 and 50 in batch M1, and the certificate range is set to 0100 to 0199
// before any numbers are given out.
void TstCliDocuments::certificateNumbersAndDates()
{
    DocumentFixture f;
    f.addExaminees(DocumentFixture::room(2));
    TestRows::addMark(f.conn, QStringLiteral("M1"), QStringLiteral("E0001"), QStringLiteral("财经法规与会计职业道德"), 80);
    TestRows::addMark(f.conn, QStringLiteral("M1"), QStringLiteral("E0002"), QStringLiteral("财经法规与会计职业道德"), 50);
    f.conn.execute(QStringLiteral("update CertNum set 开始编号 = '0100', 结束编号 = '0199'"));
    const QString db = f.path;
    QCOMPARE(cli(db, {"certnums", "--mark-batch", "M1"}).rc, 0);
    QCOMPARE(f.conn.scalar(QStringLiteral("select 合格证书编号 from Reg where ID = 1")).toString(), QStringLiteral("0100"));
    // Without --overwrite the number stays.
    QCOMPARE(cli(db, {"certnums", "--reg-batch", "B1"}).rc, 0);
    QCOMPARE(f.conn.scalar(QStringLiteral("select 合格证书编号 from Reg where ID = 1")).toString(), QStringLiteral("0100"));
    // With --overwrite, ID 1 gets the next number from the range, 0101, not 0100 again.
    QCOMPARE(cli(db, {"certnums", "--reg-batch", "B1", "--overwrite"}).rc, 0);
    QCOMPARE(f.conn.scalar(QStringLiteral("select 合格证书编号 from Reg where ID = 1")).toString(), QStringLiteral("0101"));
    QCOMPARE(cli(db, {"certdate", "--mark-batch", "M1", "--date", "2026-09-30"}).rc, 0);
    QCOMPARE(f.conn.scalar(QStringLiteral("select 发证日期 from Reg where ID = 1")).toString(), QStringLiteral("2026-09-30"));
    // Only ID 1, marked 80, gets the issue date; ID 2, marked 50, stays null.
    QVERIFY(f.conn.scalar(QStringLiteral("select 发证日期 from Reg where ID = 2")).isNull());
    // Too few numbers left: non-zero, nothing written.
    f.conn.execute(QStringLiteral("update CertNum set 开始编号 = '0199', 结束编号 = '0198'"));
    QCOMPARE(cli(db, {"certnums", "--mark-batch", "M1", "--overwrite"}).rc, 1);
    QCOMPARE(f.conn.scalar(QStringLiteral("select 合格证书编号 from Reg where ID = 1")).toString(), QStringLiteral("0101"));
}

// Both examinees sit only the law subject, so each slip should carry the law heading and no basics
// heading. One slip reads 合格 and the other 不合格.
void TstCliDocuments::markSlipsLeaveOutSubjectsWithoutMarks()
{
    DocumentFixture f;
    f.addExaminees(DocumentFixture::room(2));
    TestRows::addMark(f.conn, QStringLiteral("M1"), QStringLiteral("E0001"), QStringLiteral("财经法规与会计职业道德"), 80);
    TestRows::addMark(f.conn, QStringLiteral("M1"), QStringLiteral("E0002"), QStringLiteral("财经法规与会计职业道德"), 50);
    const QString rpf = f.dir.filePath(QStringLiteral("slips.rpf"));
    const Run r = cli(f.path, {"print", "markslips", "--mark-batch", "M1", "--rpf", rpf});
    QCOMPARE(r.rc, 0);
    const ReportReadResult report = ReportFile::read(rpf);
    QVERIFY(report.ok);
    const QString page = report.content.pages[1];
    QCOMPARE(page.count(QStringLiteral("\t\tt\t成绩通知单")), 1);
    // Single-subject examinees: no basics mark, so no basics heading in any slip.
    QCOMPARE(page.count(QStringLiteral("\t\tt\t财经法规及会计职业道德")), 2);
    QVERIFY(!page.contains(QStringLiteral("\t\tt\t会计基础")));
    QVERIFY(page.contains(QStringLiteral("\t\tt\t合格")));
    QVERIFY(page.contains(QStringLiteral("\t\tt\t不合格")));
    // Records with code d are drawing records. Exactly one of them has the value 1, which is the
    // single cutting line between the two slips.
    QCOMPARE(page.count(QStringLiteral("\t\td\t1")), 1); // one cutting line between the two slips
}

void TstCliDocuments::authority()
{
    DocumentFixture f;
    const QString db = f.path;
    // The fixture database starts with 澄霁市财政局. The new value given with the verb is then what a
    // bare "authority" prints.
    QCOMPARE(cli(db, {"authority"}).out.trimmed(), QStringLiteral("澄霁市财政局"));
    QCOMPARE(cli(db, {"authority", "丁市财政局"}).rc, 0);
    QCOMPARE(cli(db, {"authority"}).out.trimmed(), QStringLiteral("丁市财政局"));
    // A single space counts as empty, so the value is trimmed before it is checked. The run exits
    // with 1 and the stored value is left as it was.
    const Run empty = cli(db, {"authority", " "});
    QCOMPARE(empty.rc, 1);
    QVERIFY(empty.err.contains(QStringLiteral("发证机关不能为空")));
}

// The preview window's settings kept in the database: shown, stored from a
// bag file (checked whole first), used by print, forgotten.
void TstCliDocuments::previewSettings()
{
    DocumentFixture f;
    const QString db = f.path;
    // shown parses stdout as a JSON object. A key that is not present reads back as Undefined,
    // which is how the test checks that a setting is absent.
    const auto shown = [&db]() {
        const Run r = cli(db, {"preview-settings"});
        return QJsonDocument::fromJson(r.out.toUtf8()).object();
    };
    // 567 is the left margin the database holds before any bag is stored, and again after --reset.
    QCOMPARE(shown().value(QStringLiteral("leftmargin")), QJsonValue(567));
    const QString in = f.file(QStringLiteral("in.json"));
    const auto given = [&in](const QByteArray &text) {
        QFile file(in);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(text);
    };

    // The four bags are: a wrong value type next to a valid key, an unknown key, a key that is not
    // accepted, and text that is not JSON. Each must exit with 1 and write to stderr.
    for (const QByteArray &bad : {QByteArray(R"({"leftmargin": "wide", "zoom": 80})"), QByteArray(R"({"margin": 1})"),
                                  QByteArray(R"({"fontunderline": true})"), QByteArray("{")}) {
        given(bad);
        const Run r = cli(db, {"preview-settings", "--bag", in});
        QVERIFY2(r.rc == 1 && !r.err.isEmpty(), bad.constData());
    }
    // The first bad bag also held a valid zoom of 80. Zoom is still absent afterwards, so a bag is
    // checked whole before any of its keys is stored.
    QCOMPARE(shown().value(QStringLiteral("zoom")), QJsonValue(QJsonValue::Undefined));

    // font is a nested object with name and size. It must reach the printout as an f record on
    // page 1.
    given(R"({"leftmargin": 1000, "printlinetimes": 2, "font": {"name": "黑体", "size": 12}})");
    const Run stored = cli(db, {"preview-settings", "--bag", in});
    QVERIFY2(stored.rc == 0, qPrintable(stored.err));
    QCOMPARE(shown().value(QStringLiteral("printlinetimes")), QJsonValue(2));
    // A table printout takes the page margins of the control.
    const QString rpf = f.file(QStringLiteral("num.rpf"));
    QCOMPARE(cli(db, {"print", "table", "Num", "--rpf", rpf}).rc, 0);
    const ReportReadResult report = ReportFile::read(rpf);
    QVERIFY(report.ok);
    // Page 0 of the report holds the settings records, such as leftmargin, while page 1 holds the
    // drawn content. The stored bag therefore shows up in both places.
    QVERIFY(report.content.pages[0].contains(QStringLiteral("\t\tleftmargin\t1000")));
    QVERIFY(report.content.pages[1].contains(QStringLiteral("\t\tf\t黑体")));

    // --reset puts leftmargin back to 567 and removes printlinetimes completely, rather than
    // setting it to a value.
    QCOMPARE(cli(db, {"preview-settings", "--reset"}).rc, 0);
    QCOMPARE(shown().value(QStringLiteral("leftmargin")), QJsonValue(567));
    QCOMPARE(shown().value(QStringLiteral("printlinetimes")), QJsonValue(QJsonValue::Undefined));
}

void TstCliDocuments::pageLimitWritesNothing()
{
    DocumentFixture f;
    // One certificate more than DocumentRules::MaxPages is enough to go past the limit.
    const int count = DocumentRules::MaxPages + 1;
    {
        // The inserts run inside one transaction and are committed together. Each row n gets ID n,
        // 序号 n and 准考证号 E<n>, plus a mark of 90 in batch M1.
        Transaction t(f.conn);
        for (int n = 1; n <= count; ++n) {
            f.conn.execute(QStringLiteral("insert into Reg (ID,报名批次名称,序号,准考证号,姓名,会计基础,合格证书编号,发证日期) "
                                          "values (?,'B1',?,?,'甲','0','C','2026-01-01')"),
                           {n, n, QStringLiteral("E%1").arg(n)});
            TestRows::addMark(f.conn, QStringLiteral("M1"), QStringLiteral("E%1").arg(n),
                              QStringLiteral("财经法规与会计职业道德"), 90);
        }
        t.commit();
    }
    // Sets a left and top position for every certificate field, along with font and page size, so
    // cert1 has a full layout to print with.
    f.conn.execute(QStringLiteral("update CertPrt set 姓名左边距=1,姓名上边距=1,性别左边距=1,性别上边距=2,身份证号左边距=1,"
                                  "身份证号上边距=3,证书编号左边距=1,证书编号上边距=4,考试年份左边距=1,考试年份上边距=5,"
                                  "发证机关左边距=1,发证机关上边距=6,发证年份左边距=1,发证年份上边距=7,发证月份左边距=2,"
                                  "发证月份上边距=7,发证日左边距=3,发证日上边距=7,字体大小=0,页面大小=9"));
    const QString rpf = f.dir.filePath(QStringLiteral("c.rpf"));
    // The run must exit with 1 and put the page-limit text on stderr. No .rpf file may be left
    // behind.
    const Run r = cli(f.path, {"print", "cert1", "--mark-batch", "M1", "--rpf", rpf});
    QCOMPARE(r.rc, 1);
    QVERIFY(r.err.contains(DocumentRules::pageLimitText()));
    QVERIFY(!QFileInfo::exists(rpf));
    // The control notes the limit for every record of its last page: the operator sees it once,
    // with the certificates the pages hold.
    QCOMPARE(f.prompter.messages(), QStringList{DocumentRules::pageLimitMessage(DocumentRules::MaxPages)});
}

// QTEST_MAIN only defines main, so the batchNamesTrimmed slots defined after it are still part of
// the class.
QTEST_MAIN(TstCliDocuments)
void TstCliDocuments::batchNamesTrimmed_data()
{
    QTest::addColumn<QStringList>("words");
    QTest::newRow("print") << QStringList{"print", "signin2", "--batch", " B1 "};
    QTest::newRow("certnums") << QStringList{"certnums", "--reg-batch", "  B1"};
    QTest::newRow("certdate") << QStringList{"certdate", "--reg-batch", "B1 ", "--date", "2026-09-30"};
}

void TstCliDocuments::batchNamesTrimmed()
{
    QFETCH(QStringList, words);
    DocumentFixture f;
    f.addExaminees(DocumentFixture::room(2));
    // An empty batch exits with 1 (the "nobody" row above), so exit code 0 here means the padded
    // name was trimmed down to B1 before the lookup.
    const Run r = cli(f.path, words);
    QVERIFY2(r.rc == 0, qPrintable(r.err));
}

#include "tst_clidocuments.moc"
