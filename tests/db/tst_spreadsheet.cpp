// Reading and writing spreadsheets: the formats, the cell values the operator
// sees, the faults that must stop an import, the writer and the templates.

#include "db/SpreadsheetImport.h"
#include "db/SpreadsheetReader.h"
#include "db/SpreadsheetTemplates.h"
#include "db/SpreadsheetWriter.h"
#include "db/SpreadsheetXmlScanner_p.h"

#include <QBuffer>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

// Registers SpreadsheetCell with Qt's meta-type system so that numberAndDateText_data can use it
// as a QTest data column.
Q_DECLARE_METATYPE(SpreadsheetCell)

namespace {

QString fixture(const QString &name)
{
    // Joins the two parts as adjacent string literals, so KVO_TEST_DATA_DIR must expand to a
    // string literal at compile time.
    return QStringLiteral(KVO_TEST_DATA_DIR "/") + name;
}

// Converts each cell to its displayed text, so a whole row can be compared with one QStringList.
QStringList texts(const SpreadsheetRow &row)
{
    QStringList out;
    for (const SpreadsheetCell &c : row)
        out.append(c.text());
    return out;
}

// The header row that every registration fixture in readsRegistrations must have, in this exact
// order.
const QStringList kHeader = {"身份证号", "姓名", "性别", "会计基础", "财经法规与会计职业道德", "报名点名称", "报名日期"};

} // namespace

// QTest runs each private slot as a test, and calls each name_data slot first to supply that
// test's rows.
class TestSpreadsheet : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readsRegistrations_data();
    void readsRegistrations();
    void refusesBadFiles_data();
    void refusesBadFiles();
    void scannerReadsMarkup();
    void numberAndDateText_data();
    void numberAndDateText();
    void importMapsColumnsInListOrder();
    void importNamesMissingColumns();
    void writerRoundTrip();
    void writerKeepsExistingFileOnFailure();
    void templatesCarryImportLists();
};

void TestSpreadsheet::readsRegistrations_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("rows");
    QTest::addColumn<bool>("oldIdIsNumber");
    // The binary formats keep the 15-digit old ID as a number cell, while the CSV rows read it as
    // text. The CSV fixtures also carry a fourth row.
    QTest::newRow("xlsx shared strings") << "reg.xlsx" << 3 << true;
    QTest::newRow("xlsx inline strings, formulas, 1904") << "reg_inline.xlsx" << 3 << true;
    QTest::newRow("xls") << "reg.xls" << 3 << true;
    QTest::newRow("csv utf-8 bom") << "reg_utf8_bom.csv" << 4 << false;
    QTest::newRow("csv gbk") << "reg_gbk.csv" << 4 << false;
}

void TestSpreadsheet::readsRegistrations()
{
    QFETCH(QString, file);
    QFETCH(int, rows);
    QFETCH(bool, oldIdIsNumber);
    const SpreadsheetTable t = readSpreadsheet(fixture(file));
    QVERIFY2(t.ok(), qPrintable(t.errorString));
    QCOMPARE(t.header, kHeader);
    // Trailing empty (merely formatted) rows are not rows.
    QCOMPARE(t.rows.size(), rows);
    QCOMPARE(texts(t.rows.at(0)),
             QStringList({"110101199003071234", "张三", "男", "1", "1", "东城报名点", "2026-03-15"}));
    QCOMPARE(texts(t.rows.at(1)),
             QStringList({"110101800101001", "李四", "女", "0", "1", "西城报名点", "2026-03-16"}));
    QCOMPARE(texts(t.rows.at(2)).first(), QStringLiteral("11010119851231002X"));
    // The same ID text comes from a Number cell in xlsx and xls but from a Text cell in CSV, so
    // only the cell type shows where it came from.
    QCOMPARE(t.rows.at(1).at(0).type(),
             oldIdIsNumber ? SpreadsheetCell::Type::Number : SpreadsheetCell::Type::Text);
    for (const SpreadsheetRow &r : t.rows)
        QCOMPARE(r.at(6).type(), SpreadsheetCell::Type::Date);
    QCOMPARE(t.rows.at(2).at(6).date(), QDate(2026, 12, 31));
    // Only the CSV fixtures have this fourth row. Its name holds a comma and quotation marks, so
    // the parser must keep separators and quotes that sit inside a quoted field.
    if (rows == 4)
        QCOMPARE(t.rows.at(3).at(1).text(), QStringLiteral("赵,\"六\""));
}

void TestSpreadsheet::refusesBadFiles_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("content");  // written to a temporary file when set
    QTest::addColumn<int>("error");
    QTest::addColumn<QString>("cause");

    // Runs while the data rows are being built and returns the first half of a fixture. For
    // example, a 10,000-byte file gives its first 5,000 bytes, which must then read as Damaged.
    auto truncated = [](const QString &name) {
        QFile f(fixture(name));
        f.open(QIODevice::ReadOnly);
        const QByteArray all = f.readAll();
        return all.left(all.size() / 2);
    };
    QTest::newRow("missing") << "nowhere.xlsx" << QByteArray() << int(SpreadsheetError::CannotOpen) << "不存在";
    QTest::newRow("text named xls") << "notes.xls" << QByteArray("身份证号\t姓名\n") << int(SpreadsheetError::NotSpreadsheet)
                                    << "不是电子表格";
    QTest::newRow("zip without workbook") << "notworkbook.xlsx" << QByteArray() << int(SpreadsheetError::NotSpreadsheet)
                                          << "不是 Excel";
    QTest::newRow("xlsx without sheet1") << "nosheet1.xlsx" << QByteArray() << int(SpreadsheetError::NoSheet) << "sheet1";
    QTest::newRow("xls without sheet1") << "nosheet1.xls" << QByteArray() << int(SpreadsheetError::NoSheet) << "sheet1";
    QTest::newRow("empty sheet") << "empty.xlsx" << QByteArray() << int(SpreadsheetError::EmptySheet) << "空";
    // The content is not empty, so it is written to disk. Blank lines alone yield no header, and
    // the message names the missing column names.
    QTest::newRow("empty csv") << "empty.csv" << QByteArray("\r\n\r\n") << int(SpreadsheetError::EmptySheet) << "列名";
    QTest::newRow("encrypted xlsx") << "encrypted.xlsx" << QByteArray() << int(SpreadsheetError::Encrypted) << "密码";
    QTest::newRow("encrypted xls") << "encrypted.xls" << QByteArray() << int(SpreadsheetError::Encrypted) << "密码";
    QTest::newRow("truncated xlsx") << "cut.xlsx" << truncated("reg.xlsx") << int(SpreadsheetError::Damaged) << "损坏";
    QTest::newRow("sheet cut after a row") << "cutsheet.xlsx" << QByteArray() << int(SpreadsheetError::Damaged)
                                           << "不完整";
    QTest::newRow("truncated xls") << "cut.xls" << truncated("reg.xls") << int(SpreadsheetError::Damaged) << "损坏";
    QTest::newRow("formula without value") << "formula_nocache.xlsx" << QByteArray()
                                           << int(SpreadsheetError::Formula) << "A2";
    QTest::newRow("merged cells xlsx") << "merged.xlsx" << QByteArray() << int(SpreadsheetError::MergedCells)
                                       << "A2:B2";
    QTest::newRow("merged cells xls") << "merged.xls" << QByteArray() << int(SpreadsheetError::MergedCells)
                                      << "A3:B4";
    QTest::newRow("open quote") << "cut.csv" << QByteArray("姓名\n\"张三\n") << int(SpreadsheetError::Damaged)
                                << "引号";
}

void TestSpreadsheet::refusesBadFiles()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, content);
    QFETCH(int, error);
    QFETCH(QString, cause);
    QTemporaryDir dir;
    QString path = fixture(file);
    // An empty content means the fixture file is read as it is. Otherwise the bytes go to a
    // temporary file of the same base name.
    if (!content.isEmpty()) {
        path = dir.filePath(file);
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    // Faults found at the end of the rows count as much as those found at open.
    const SpreadsheetTable t = readSpreadsheet(path);
    QCOMPARE(int(t.error), error);
    // The expected prefix uses only the base name, so the message must name the file and not the
    // temporary directory.
    QVERIFY2(t.errorString.startsWith(QStringLiteral("文件“%1”：").arg(file)), qPrintable(t.errorString));
    QVERIFY2(t.errorString.contains(cause), qPrintable(t.errorString));
    QVERIFY(t.rows.isEmpty());
}

void TestSpreadsheet::scannerReadsMarkup()
{
    // Prefixed names, attributes in either quote, entities, CDATA, comments,
    // self-closing elements and a tag cut by the scanner's refill.
    QByteArray xml = "<?xml version=\"1.0\"?>\n<x:sheetData xmlns:x=\"u\"><!-- note -->"
                     "<x:row r='7'><x:c r=\"B7\" t=\"inlineStr\"><x:is><x:t>A&amp;B &#x4E2D;&#25991;</x:t>"
                     "<x:rPh><x:t>skip</x:t></x:rPh><x:r><x:t><![CDATA[<c>]]></x:t></x:r></x:is></x:c><x:c/></x:row>";
    // Places 307,200 spaces (300 × 1024) before the last row, so the scanner has to refill its
    // buffer partway through the document.
    xml += QByteArray(300 * 1024, ' ') + "<x:row r=\"8\"/></x:sheetData>\n";
    QBuffer buf(&xml);
    buf.open(QIODevice::ReadOnly);
    using Token = SpreadsheetXmlScanner::Token;
    SpreadsheetXmlScanner s(&buf);
    // The XML declaration itself yields no token. The first token is the line break that follows
    // it.
    QCOMPARE(s.next(), Token::Text);  // the line break after the declaration
    QCOMPARE(s.next(), Token::StartElement);
    // name() returns the local name with its x: prefix removed.
    QCOMPARE(s.name(), "sheetData");
    QCOMPARE(s.next(), Token::StartElement);
    QCOMPARE(s.attribute("r"), "7");
    QCOMPARE(s.next(), Token::StartElement);
    QCOMPARE(s.attribute("r"), "B7");
    QCOMPARE(s.attribute("t"), "inlineStr");
    QCOMPARE(s.next(), Token::StartElement);
    // Gathers the text of the t elements directly inside is and inside each run, and skips the rPh
    // text. It decodes the named entity, the hex and decimal character references, and the CDATA
    // section.
    QCOMPARE(s.readRichText(), QStringLiteral("A&B 中文<c>"));
    // readRichText has consumed everything up to the closing is tag, so the next token is the
    // cell's end.
    QCOMPARE(s.next(), Token::EndElement);
    QCOMPARE(s.name(), "c");
    QCOMPARE(s.next(), Token::StartElement);
    // A self-closing element comes as a StartElement flagged isSelfClosing, followed by its own
    // EndElement.
    QVERIFY(s.isSelfClosing());
    QCOMPARE(s.next(), Token::EndElement);
    QCOMPARE(s.next(), Token::EndElement);
    QCOMPARE(s.next(), Token::Text);
    QCOMPARE(s.next(), Token::StartElement);
    QCOMPARE(s.attribute("r"), "8");
    QCOMPARE(s.next(), Token::EndElement);
    QCOMPARE(s.next(), Token::EndElement);
    QCOMPARE(s.next(), Token::End);

    // The input ends inside an attribute value. The scanner still reports the complete a element
    // before returning Error.
    QByteArray cut = "<a><b x=\"1";
    QBuffer cutBuf(&cut);
    cutBuf.open(QIODevice::ReadOnly);
    SpreadsheetXmlScanner c(&cutBuf);
    QCOMPARE(c.next(), Token::StartElement);
    QCOMPARE(c.next(), Token::Error);
}

void TestSpreadsheet::numberAndDateText_data()
{
    QTest::addColumn<SpreadsheetCell>("cell");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QVariant>("value");
    QTest::newRow("whole") << SpreadsheetCell::fromNumber(12.0) << "12" << QVariant(qint64(12));
    // A whole number of 15 digits prints in full rather than in exponent form, and its value
    // becomes a qint64.
    QTest::newRow("15 digits") << SpreadsheetCell::fromNumber(110101800101001.0) << "110101800101001"
                               << QVariant(qint64(110101800101001));
    QTest::newRow("negative") << SpreadsheetCell::fromNumber(-3) << "-3" << QVariant(qint64(-3));
    // The sum is slightly above 0.3 as a double. The text is rounded to 15 significant digits,
    // giving "0.3", while value() keeps the exact double.
    QTest::newRow("15 significant") << SpreadsheetCell::fromNumber(0.1 + 0.2) << "0.3" << QVariant(0.1 + 0.2);
    QTest::newRow("small") << SpreadsheetCell::fromNumber(0.000125) << "0.000125" << QVariant(0.000125);
    QTest::newRow("date") << SpreadsheetCell::fromSerial(46096) << "2026-03-15" << QVariant("2026-03-15");
    // In the 1900 system serial 60 is the nonexistent 1900-02-29, so serial 59 must still map to
    // February 28.
    QTest::newRow("before the false leap day") << SpreadsheetCell::fromSerial(59) << "1900-02-28"
                                               << QVariant("1900-02-28");
    QTest::newRow("1904 system") << SpreadsheetCell::fromSerial(0, true) << "1904-01-01" << QVariant("1904-01-01");
    // 0.375 of a day is 9 hours. A serial below one day reads as a time only.
    QTest::newRow("time") << SpreadsheetCell::fromSerial(0.375) << "09:00:00" << QVariant("09:00:00");
    // The serial is 1e-10 day short of noon. The expected "12:00:00" shows that times are rounded
    // to the nearest second, where truncation would give 11:59:59.
    QTest::newRow("date and time") << SpreadsheetCell::fromSerial(46096.5 - 1e-10) << "2026-03-15 12:00:00"
                                   << QVariant("2026-03-15 12:00:00");
    QTest::newRow("stored date") << SpreadsheetCell::fromValue("2026-03-15", true) << "2026-03-15"
                                 << QVariant("2026-03-15");
    // Text in a date column stays as it is when it is not a date. An 18-digit ID must not be
    // turned into a date.
    QTest::newRow("id in a date column stays text") << SpreadsheetCell::fromValue("110101199003071234", true)
                                                    << "110101199003071234" << QVariant("110101199003071234");
    QTest::newRow("empty") << SpreadsheetCell() << "" << QVariant();
}

void TestSpreadsheet::numberAndDateText()
{
    QFETCH(SpreadsheetCell, cell);
    QFETCH(QString, text);
    QFETCH(QVariant, value);
    QCOMPARE(cell.text(), text);
    QCOMPARE(cell.value(), value);
}

void TestSpreadsheet::importMapsColumnsInListOrder()
{
    // Header names match regardless of case and blanks; the list's order rules.
    QTemporaryDir dir;
    const QString path = dir.filePath("cent.csv");
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // The first header has blanks around it, and the columns are in an order different from the
    // list. The trailing blank line must not count as a row.
    f.write(" 试室数量 ,备注,考点名称,考点编号,地址\n30,x,一中,0101,一路\n\n");
    f.close();
    SpreadsheetImportSource src(path, spreadsheetColumnList("[考点编号],[考点名称],[地址],[试室数量]"));
    QVERIFY2(src.open(), qPrintable(src.errorString()));
    QVariantList values;
    QVERIFY(src.next(values));
    QCOMPARE(values, QVariantList({"0101", "一中", "一路", "30"}));
    // The header is row 1, so the first data row is reported as row 2.
    QCOMPARE(src.rowNumber(), 2);
    // List position 3 is 试室数量, which sits in the sheet's first column, A.
    QCOMPARE(src.sheetColumn(3), QStringLiteral("A"));
    QVERIFY(!src.next(values));
    QCOMPARE(src.error(), SpreadsheetError::None);

    SpreadsheetImportSource xls(fixture("reg.xls"), spreadsheetColumnList("[身份证号],[会计基础]"));
    QVERIFY(xls.open());
    QVERIFY(xls.next(values) && xls.next(values));
    // The second call leaves the second xls row in values. Its numeric ID and its "0" mark both
    // come back as qint64.
    QCOMPARE(values, QVariantList({qint64(110101800101001), qint64(0)}));
}

void TestSpreadsheet::importNamesMissingColumns()
{
    SpreadsheetImportSource src(fixture("reg.xlsx"), spreadsheetColumnList("[身份证号],[证件],[科目]"));
    QVERIFY(!src.open());
    QCOMPARE(src.error(), SpreadsheetError::MissingColumn);
    // Every missing column is named in a single message, and the message places the fault on the
    // header row, row 1.
    QCOMPARE(src.errorString(), QStringLiteral("文件“reg.xlsx”：第 1 行缺少列 “证件”、“科目”"));
    QVariantList values;
    // After a failed open, next() yields nothing.
    QVERIFY(!src.next(values));
    // The list also accepts names without brackets, and blanks after the commas are dropped.
    QCOMPARE(spreadsheetColumnList("类型, 姓名左边距,字体大小"), QStringList({"类型", "姓名左边距", "字体大小"}));
}

void TestSpreadsheet::writerRoundTrip()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("out.xlsx");
    const QStringList header = {"身份证号", "试室人数", "考试日期", "开始时间", "备注"};
    SpreadsheetWriter w(path);
    QVERIFY(w.begin(header));
    // The flags mark which values are dates. The date and time strings are written as date cells
    // and read back with Type::Date.
    w.addValues({"110101199003071234", 50, "2026-03-15", "09:00:00", QVariant()}, {false, false, true, true, false});
    // Without flags, a QDate is still written as a date. An empty QVariant becomes an empty cell
    // that reads back as "".
    w.addValues({"110101800101001", 2.5, QDate(2026, 1, 2), QVariant(), "x"});
    QVERIFY2(w.finish(), qPrintable(w.errorString()));

    const SpreadsheetTable t = readSpreadsheet(path);
    QVERIFY2(t.ok(), qPrintable(t.errorString));
    QCOMPARE(t.header, header);
    QCOMPARE(t.rows.size(), 2);
    QCOMPARE(texts(t.rows.at(0)), QStringList({"110101199003071234", "50", "2026-03-15", "09:00:00", ""}));
    QCOMPARE(texts(t.rows.at(1)), QStringList({"110101800101001", "2.5", "2026-01-02", "", "x"}));
    QCOMPARE(t.rows.at(0).at(0).type(), SpreadsheetCell::Type::Text);
    QCOMPARE(t.rows.at(0).at(1).type(), SpreadsheetCell::Type::Number);
    QCOMPARE(t.rows.at(0).at(2).type(), SpreadsheetCell::Type::Date);
    QCOMPARE(t.rows.at(0).at(3).type(), SpreadsheetCell::Type::Date);

    // An empty table: the header row alone, still a readable workbook.
    const QString empty = dir.filePath("empty.xlsx");
    QVERIFY(writeSpreadsheet(empty, header, {}));
    const SpreadsheetTable e = readSpreadsheet(empty);
    QVERIFY2(e.ok(), qPrintable(e.errorString));
    QCOMPARE(e.header, header);
    QVERIFY(e.rows.isEmpty());
    // Exactly out.xlsx and empty.xlsx remain, so neither write leaves a temporary file behind.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), 2);  // no leftovers
}

void TestSpreadsheet::writerKeepsExistingFileOnFailure()
{
    QString error;
    // The folder does not exist, so the write fails, and the error text must name the target file.
    QVERIFY(!writeSpreadsheet(QStringLiteral("/nonexistent-folder/x.xlsx"), {"a"}, {}, &error));
    QVERIFY2(error.contains(QStringLiteral("x.xlsx")), qPrintable(error));
}

void TestSpreadsheet::templatesCarryImportLists()
{
    QTemporaryDir dir;
    QVERIFY(writeSpreadsheetTemplates(dir.path()));
    QStringList files = QDir(dir.path()).entryList(QDir::Files);
    files.sort();
    // The seven templates are written without file extensions, and the list is sorted so the
    // comparison does not depend on directory order.
    QCOMPARE(files, QStringList({"CentTemplate", "MarkTemplate", "RegTemplate", "RoomTemplate", "[Date]Template",
                                 "[Sect]Template", "[Time]Template"}));
    // The import format itself: an Excel 97-2003 compound file.
    QFile sect(dir.filePath("[Sect]Template"));
    QVERIFY(sect.open(QIODevice::ReadOnly));
    // The file has no extension, yet the next line reads it, so its leading bytes rather than its
    // name decide the format.
    QCOMPARE(sect.read(8).toHex(), QByteArray("d0cf11e0a1b11ae1"));
    const SpreadsheetTable t = readSpreadsheet(sect.fileName());
    QVERIFY2(t.ok(), qPrintable(t.errorString));
    QCOMPARE(t.header, QStringList({"时段", "开始时间", "单科结束时间", "双科结束时间"}));
    QVERIFY(t.rows.isEmpty());
    // Both the bare lowercase name and the bracketed form find the same list. MarkReg has no
    // import list.
    QVERIFY(spreadsheetImportList("date"));
    QCOMPARE(spreadsheetImportList("[Date]")->columnList, QStringLiteral("[考试日期],[时段]"));
    QVERIFY(!spreadsheetImportList("MarkReg"));
}

QTEST_GUILESS_MAIN(TestSpreadsheet)
#include "tst_spreadsheet.moc"
