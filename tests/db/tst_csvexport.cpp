// CSV export in both encodings, read back with the program's own reader.

#include "TempDb.h"

#include "base/Prompter.h"
#include "db/CsvWriter.h"
#include "db/ImportAndExport.h"
#include "db/SpreadsheetReader.h"

#include <QFile>

namespace {

// Reads an exported file back through the program's own SpreadsheetReader and returns each row as
// its cells' texts, with the header passed back through header; a failed open only logs the
// reader's error, so the caller's comparisons are what report it.
QList<QStringList> readBack(const QString &file, QStringList *header)
{
    SpreadsheetReader r(file);
    if (!r.open())
        qWarning() << r.errorString();
    *header = r.header();
    QList<QStringList> rows;
    SpreadsheetRow row;
    while (r.readRow(row)) {
        QStringList texts;
        for (const SpreadsheetCell &c : row)
            texts << c.text();
        rows << texts;
    }
    return rows;
}

// Gives an empty array when the file cannot be opened, so here a missing file compares equal to an
// empty one.
QByteArray bytesOf(const QString &file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class TestCsvExport : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { KVO_SKIP_WITHOUT_SERVER(); }
    void fields_data();
    void fields();
    void roundTrip_data();
    void roundTrip();
    void gbkRefusesWhatItCannotHold();
    void exportCommandAsksEncodingAndPlace();
};

void TestCsvExport::fields_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("written");
    QTest::newRow("plain") << "张三" << "张三";
    // A comma, quote, line break or blank at an end wraps the field in quotes, and each inner
    // quote is doubled.
    QTest::newRow("comma") << "广州,天河" << "\"广州,天河\"";
    QTest::newRow("quote") << "say \"hi\"" << "\"say \"\"hi\"\"\"";
    QTest::newRow("line break") << "a\nb" << "\"a\nb\"";
    QTest::newRow("blank at the ends") << " x" << "\" x\"";
    // A leading =, @ or + gets an apostrophe in front, while -5 is left as written; for =A1,B1 the
    // guard comes before the quoting, so the apostrophe ends up inside the quotes.
    QTest::newRow("formula") << "=1+2" << "'=1+2";
    QTest::newRow("at sign") << "@SUM(A1)" << "'@SUM(A1)";
    QTest::newRow("plus text") << "+86 138" << "'+86 138";
    QTest::newRow("negative number as text stays") << "-5" << "-5";
    QTest::newRow("formula with comma, guarded then quoted") << "=A1,B1" << "\"'=A1,B1\"";
}

void TestCsvExport::fields()
{
    QFETCH(QString, text);
    QFETCH(QString, written);
    // The text passes through fieldText first and quoted second, which is the order the last data
    // row expects.
    QCOMPARE(CsvWriter::quoted(CsvWriter::fieldText(SpreadsheetCell::fromText(text))), written);
}

void TestCsvExport::roundTrip_data()
{
    QTest::addColumn<CsvEncoding>("encoding");
    QTest::addColumn<QByteArray>("head");  // the file's first bytes
    // The encoding shows in the first bytes: the UTF-8 BOM followed by the first header name, or
    // that name in GBK with no BOM.
    QTest::newRow("UTF-8 with BOM") << CsvEncoding::Utf8Bom << QByteArray("\xEF\xBB\xBF\xE5\xA7\x93\xE5\x90\x8D");
    QTest::newRow("GBK") << CsvEncoding::Gbk << QByteArray("\xD0\xD5\xC3\xFB");  // 姓名
}

void TestCsvExport::roundTrip()
{
    QFETCH(CsvEncoding, encoding);
    QFETCH(QByteArray, head);
    TempDb db;
    // The rows carry a comma, quotes, an embedded line break and a fractional 序号, which must read
    // back as 3.5 while the whole numbers come back without a decimal part.
    TestRows::addRegs(db.conn, {{.batch = "B", .serial = 1, .ticket = "0101001", .name = "张三", .address = "广州,天河"},
                                {.batch = "B", .serial = 2, .ticket = "0101002", .name = "李\"四\"", .address = "第一行\n第二行"},
                                {.batch = "B", .serial = 3.5, .name = "王五", .date = "2026-03-01"}});
    RecordSet rs;
    rs.open(db.conn, "select 姓名, 序号, 准考证号, 考点地址, 考试日期 from Reg order by 序号");
    const QString file = db.dir.filePath("out.csv");
    QString error;
    QVERIFY2(ImportAndExport::writeRecordsetCsv(rs, file, encoding, &error), qPrintable(error));
    QVERIFY(bytesOf(file).startsWith(head));
    QVERIFY(bytesOf(file).contains("\r\n"));

    QStringList header;
    const QList<QStringList> rows = readBack(file, &header);
    QCOMPARE(header, (QStringList{"姓名", "序号", "准考证号", "考点地址", "考试日期"}));
    QCOMPARE(rows, (QList<QStringList>{{"张三", "1", "0101001", "广州,天河", ""},
                                       {"李\"四\"", "2", "0101002", "第一行\n第二行", ""},
                                       {"王五", "3.5", "", "", "2026-03-01"}}));
}

void TestCsvExport::gbkRefusesWhatItCannotHold()
{
    TempDb db;
    // The second name holds a character GBK cannot encode; it falls on the file's third line,
    // after the header and 张三, hence 第 3 行 in the error.
    TestRows::addRegs(db.conn, {{.batch = "B", .name = "张三"}, {.batch = "B", .name = "王𠀀"}});
    RecordSet rs;
    rs.open(db.conn, "select 姓名 from Reg order by ID");
    const QString file = db.dir.filePath("old.csv");
    {
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("older");
    }
    QString error;
    // The error must name the line, the column and the character and mention UTF-8, and the older
    // file must survive byte for byte.
    QVERIFY(!ImportAndExport::writeRecordsetCsv(rs, file, CsvEncoding::Gbk, &error));
    QVERIFY2(error.contains("第 3 行") && error.contains("姓名") && error.contains("𠀀") && error.contains("UTF-8"),
             qPrintable(error));
    QCOMPARE(bytesOf(file), QByteArray("older"));  // nothing replaced
    // UTF-8 holds every character.
    QVERIFY(ImportAndExport::writeRecordsetCsv(rs, file, CsvEncoding::Utf8Bom, &error));
    QStringList header;
    QCOMPARE(readBack(file, &header).last(), QStringList{"王𠀀"});
}

void TestCsvExport::exportCommandAsksEncodingAndPlace()
{
    TempDb db;
    db.addReg({{"张三", "B", "1"}});
    RecordSet rs;
    rs.open(db.conn, "select 姓名 from Reg");
    ScriptedPrompter p;
    PrompterGuard guard(&p);
    const QString stem = db.dir.filePath("名单");
    // No extension is typed, so the export appends .csv; the expected bytes are the header and one
    // name, each ended by CRLF, with no BOM.
    p.pushSaveFile(stem, 1);  // the GBK filter, no extension
    QCOMPARE(ImportAndExport::ExportRecordsetToCsv(rs), ImportAndExport::ExportOutcome::Written);
    QCOMPARE(p.calls.first().filters.size(), 2);
    QCOMPARE(bytesOf(stem + ".csv"), QByteArray("\xD0\xD5\xC3\xFB\r\n\xD5\xC5\xC8\xFD\r\n"));

    // An existing file is replaced only when the operator says so.
    p.clear();
    // Picking the existing file and answering No to the overwrite question gives Failed, and the
    // GBK file from the first export is not rewritten with a BOM.
    p.pushSaveFile(stem + ".csv", 0);
    p.push(Prompter::Answer::No);
    QCOMPARE(ImportAndExport::ExportRecordsetToCsv(rs), ImportAndExport::ExportOutcome::Failed);
    QVERIFY(!bytesOf(stem + ".csv").startsWith("\xEF\xBB\xBF"));
}

QTEST_GUILESS_MAIN(TestCsvExport)
#include "tst_csvexport.moc"
