// Damaged and hostile spreadsheets: each is refused with a message that says
// what is wrong, quickly and without a buffer read past its end, and an import
// of one leaves the database as it was. The files are made here, byte by byte,
// from a sound workbook of the program's own writer or from a few lines of XML.

#include "TempDb.h"
#include "base/Progress.h"
#include "base/Prompter.h"

#include "db/ColumnDefaults.h"
#include "db/ImportAndExport.h"
#include "db/SpreadsheetReader.h"
#include "db/SpreadsheetXlsWriter.h"
#include "db/SpreadsheetXmlScanner_p.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

#include <minizip/zip.h>

#include <functional>

using Patch = std::function<void(QByteArray &)>;
// Registers the std::function patch type with Qt's meta-type system, so the data-driven tests can
// carry a patch as a column and fetch it with QFETCH.
Q_DECLARE_METATYPE(Patch)

namespace {

// ---- .xls: a sound workbook from writeXlsTextSheet, patched. Its layout:
// header, FAT in sector 0, the "Workbook" stream from sector 1 on, then the
// directory sector the header names.
constexpr qsizetype kStreamAt = 1024;

// Reads a little-endian 32-bit value at a byte offset. Nothing checks the bounds, so the offset
// plus four must lie inside the array.
quint32 get32(const QByteArray &b, qsizetype at)
{
    return qFromLittleEndian<quint32>(b.constData() + at);
}

// Overwrites two bytes at the offset in little-endian order, in place. The array's size never
// changes.
void put16(QByteArray &b, qsizetype at, quint16 v)
{
    qToLittleEndian(v, b.data() + at);
}

void put32(QByteArray &b, qsizetype at, quint32 v)
{
    qToLittleEndian(v, b.data() + at);
}

// Gives the byte offset of a sector's FAT entry. The FAT sits in sector 0, right after the
// 512-byte header, and each entry is four bytes, so sector 2's entry is at 512 + 8 = 520.
qsizetype fatEntry(quint32 sector)
{
    return 512 + qsizetype(sector) * 4;
}

// The header field at 0x30 holds the directory's first sector. Sector n starts at file offset (n +
// 1) * 512, which is how the patches below find the directory entries.
quint32 directorySector(const QByteArray &file)
{
    return get32(file, 0x30);
}

// The file offset of the n-th record of a type in the workbook stream.
qsizetype record(const QByteArray &file, quint16 type, int n = 0)
{
    // Walks the records in file order from the stream's first byte, which holds only while the
    // stream's sectors lie in order. Each record is a 2-byte type and a 2-byte length, followed by
    // that many bytes.
    for (qsizetype at = kStreamAt; at + 4 <= file.size();) {
        const quint16 t = qFromLittleEndian<quint16>(file.constData() + at);
        // The post-decrement counts the matches: with n = 1 the first match only brings n to 0,
        // and the second match is returned.
        if (t == type && n-- == 0)
            return at;
        at += 4 + qFromLittleEndian<quint16>(file.constData() + at + 2);
    }
    // qFatal ends the whole test run, so a writer that stops emitting a record fails loudly
    // instead of patching a wrong offset.
    qFatal("no record %04x in the workbook", type);
}

// Builds the sound workbook every .xls case starts from: a header row and one data row, so an
// unpatched read gives exactly one row.
QByteArray soundXls()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("sound.xls"));
    if (!writeXlsTextSheet(path, {{"身份证号", "姓名"}, {"110101199003071234", "张三"}}))
        qFatal("cannot write the workbook");
    // The file is read while the temporary directory still exists; the directory is removed when
    // it goes out of scope at the return.
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

// ---- .xlsx: a package of the given sheet and shared strings.
QByteArray sheetXml(const QByteArray &rows)
{
    // The header row is always there, so extra rows start at row 2, and an empty argument yields a
    // sheet with the header only.
    return "<?xml version=\"1.0\"?><worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
           "<sheetData><row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>身份证号</t></is></c>"
           "<c r=\"B1\" t=\"inlineStr\"><is><t>姓名</t></is></c></row>"
           + rows + "</sheetData></worksheet>";
}

// Writes a minimal .xlsx package with minizip. Returns false if the archive can't be created or
// any part fails to write.
bool writeXlsx(const QString &path, const QByteArray &sheet, const QByteArray &sharedStrings = QByteArray(),
               const QByteArray &styles = QByteArray())
{
    // The workbook relationships always name sharedStrings.xml and styles.xml, even when those
    // parts are left out of the archive below.
    QList<std::pair<const char *, QByteArray>> parts{
        {"_rels/.rels",
         "<?xml version=\"1.0\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
         "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
         "officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>"},
        {"xl/workbook.xml",
         "<?xml version=\"1.0\"?><workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
         "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><sheets>"
         "<sheet name=\"sheet1\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>"},
        {"xl/_rels/workbook.xml.rels",
         "<?xml version=\"1.0\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
         "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
         "worksheet\" Target=\"worksheets/sheet1.xml\"/>"
         "<Relationship Id=\"rId2\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
         "sharedStrings\" Target=\"sharedStrings.xml\"/>"
         "<Relationship Id=\"rId3\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
         "styles\" Target=\"styles.xml\"/></Relationships>"},
        {"xl/worksheets/sheet1.xml", sheet},
    };
    // An empty argument leaves the part out entirely; no empty file is written.
    if (!sharedStrings.isEmpty())
        parts.append({"xl/sharedStrings.xml", sharedStrings});
    if (!styles.isEmpty())
        parts.append({"xl/styles.xml", styles});
    zipFile z = zipOpen(QFile::encodeName(path).constData(), APPEND_STATUS_CREATE);
    if (!z)
        return false;
    bool ok = true;
    // Once ok is false, the && short-circuits, so no part is opened after the first failure,
    // though the loop itself runs to the end.
    for (const auto &[name, data] : parts) {
        ok = ok && zipOpenNewFileInZip(z, name, nullptr, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, 1) == ZIP_OK
             && zipWriteInFileInZip(z, data.constData(), unsigned(data.size())) == ZIP_OK
             && zipCloseFileInZip(z) == ZIP_OK;
    }
    // zipClose runs even after a failed part, so the handle is released; both its result and ok
    // must hold.
    return zipClose(z, nullptr) == ZIP_OK && ok;
}

// Concatenates the given number of copies. The single reserve avoids regrowing the buffer for the
// 16777217-item shared-string case.
QByteArray repeated(const QByteArray &piece, qsizetype times)
{
    QByteArray out;
    out.reserve(piece.size() * times);
    for (qsizetype i = 0; i < times; ++i)
        out += piece;
    return out;
}

QByteArray sharedStringsXml(const QByteArray &items)
{
    return "<?xml version=\"1.0\"?><sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">" + items
           + "</sst>";
}

// Encodes text as GB18030, a superset of GBK, to build the legacy-encoded CSV files.
QByteArray gbk(const QString &s)
{
    QStringEncoder e("GB18030");
    return e.encode(s);
}

} // namespace

class TestHostileFiles : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { KVO_SKIP_WITHOUT_SERVER(); }
    void damagedXlsRefused_data();
    void damagedXlsRefused();
    void xlsxBombsRefused_data();
    void xlsxBombsRefused();
    void entitiesDecodeInOnePass();
    void csvFiles_data();
    void csvFiles();
    void failedImportChangesNothing_data();
    void failedImportChangesNothing();
    void importWarnsOfInvalidBytes();
    void refusedRowIsNamed_data();
    void refusedRowIsNamed();
    void longValuesStayWhole();
};

void TestHostileFiles::damagedXlsRefused_data()
{
    QTest::addColumn<Patch>("patch");
    QTest::addColumn<QString>("cause");
    QTest::addColumn<qint64>("grow");  // the file's size after writing, when larger (a sparse tail)

    // The unpatched file is the control: an empty cause means the read must succeed with one data
    // row.
    QTest::newRow("sound") << Patch([](QByteArray &) {}) << QString() << qint64(0);
    // 257 << 20 is 257 MiB. resize extends the file past the 256 MB limit without writing those
    // bytes.
    QTest::newRow("larger than the limit") << Patch([](QByteArray &) {}) << "256 MB" << (qint64(257) << 20);
    // The stream starts at sector 1, so pointing sector 1's FAT entry at itself gives the chain 1,
    // 1, 1, …
    QTest::newRow("stream chain loops on itself")
        << Patch([](QByteArray &f) { put32(f, fatEntry(1), 1); }) << "成了环" << qint64(0);
    // The sector just before the directory is the stream's last one. Pointing it back to sector 1
    // closes a loop through the whole stream, not a one-sector self-loop.
    QTest::newRow("stream chain loops back to its start")
        << Patch([](QByteArray &f) { put32(f, fatEntry(directorySector(f) - 1), 1); }) << "成了环" << qint64(0);
    // The directory's first sector names itself as its own successor.
    QTest::newRow("directory chain loops")
        << Patch([](QByteArray &f) { put32(f, fatEntry(directorySector(f)), directorySector(f)); }) << "成了环" << qint64(0);
    // As a sector number, 0x00100000 is 1048576, an offset of about 512 MB, far past a file of a
    // few kilobytes.
    QTest::newRow("chain leaves the file")
        << Patch([](QByteArray &f) { put32(f, fatEntry(2), 0x00100000); }) << "文件之外" << qint64(0);
    // FreeXL converted the name by this length from a 64-byte buffer on its stack.
    QTest::newRow("directory name longer than its field")
        << Patch([](QByteArray &f) { f[(directorySector(f) + 1) * 512 + 128 + 65] = char(0xFF); }) << "目录项的名称无效" << qint64(0);
    // The first UTF-16 unit of that entry's name becomes a high surrogate with no low surrogate
    // after it.
    QTest::newRow("directory name with a lone surrogate")
        << Patch([](QByteArray &f) { put16(f, (directorySector(f) + 1) * 512 + 128, 0xDBFF); }) << "目录项的名称无效" << qint64(0);
    // Offset 0x2C is the header's count of FAT sectors. 1000 sectors would need about 512 KB of
    // file.
    QTest::newRow("more FAT sectors than the file has")
        << Patch([](QByteArray &f) { put32(f, 0x2C, 1000); }) << "扇区表" << qint64(0);
    // Sets the version field of the stream's first record, just past its 4-byte header, to 0x0500.
    // The reader must name the supported 97-2003 format instead of misreading the older layout.
    QTest::newRow("Excel 5.0 workbook")
        << Patch([](QByteArray &f) { put16(f, record(f, 0x0809) + 4, 0x0500); }) << "97-2003" << qint64(0);
    // Gives the first sheet record a length of 8000 bytes, past the stream's end, so walking it
    // would run off the buffer.
    QTest::newRow("sheet record past the end of the stream")
        << Patch([](QByteArray &f) { put16(f, record(f, 0x0085) + 2, 8000); }) << "末尾" << qint64(0);
    // Data byte 6 of the sheet record is the name length (see the next case). Setting it to 200
    // characters asks for more than the record holds.
    QTest::newRow("sheet name longer than its record")
        << Patch([](QByteArray &f) { f[record(f, 0x0085) + 4 + 6] = char(200); }) << "超出记录" << qint64(0);
    // Puts an unpaired high surrogate where the sheet name's characters begin, two bytes past its
    // length byte.
    QTest::newRow("sheet name with a lone surrogate")
        << Patch([](QByteArray &f) { put16(f, record(f, 0x0085) + 4 + 8, 0xD800); }) << "编码无效" << qint64(0);
    // The shared-string record opens with eight bytes of counts. Each string then has a 2-byte
    // length and a flags byte, so data offset 11 is the first character, here made a lone low
    // surrogate.
    QTest::newRow("shared string with a lone low surrogate")
        << Patch([](QByteArray &f) { put16(f, record(f, 0x00FC) + 4 + 8 + 3, 0xDC00); }) << "编码无效" << qint64(0);
    // Puts bits the reader does not know into the first string's flags byte.
    QTest::newRow("shared string with unknown flags")
        << Patch([](QByteArray &f) { f[record(f, 0x00FC) + 4 + 8 + 2] = char(0x41); }) << "编码无效" << qint64(0);
    // Sets the first string's length to 65535 characters, more than the table holds.
    QTest::newRow("shared string longer than the table")
        << Patch([](QByteArray &f) { put16(f, record(f, 0x00FC) + 4 + 8, 0xFFFF); }) << "超出记录" << qint64(0);
    // Sets the count field four bytes into the record to 0x7FFFFFFF. The reader must report the
    // table incomplete instead of looking for strings that were never written.
    QTest::newRow("more shared strings than written")
        << Patch([](QByteArray &f) { put32(f, record(f, 0x00FC) + 4 + 4, 0x7FFFFFFF); }) << "共享文字表不完整" << qint64(0);
    // Sets the first string cell's index, six bytes into its data, to 9999, past every string the
    // writer produced.
    QTest::newRow("cell names a shared string that is not there")
        << Patch([](QByteArray &f) { put32(f, record(f, 0x00FD) + 4 + 6, 9999); }) << "不存在的文字" << qint64(0);
    // Sets the first string cell's column field, two bytes into its data, to 300, which the reader
    // must refuse as outside the row and column range.
    QTest::newRow("cell past the last column")
        << Patch([](QByteArray &f) { put16(f, record(f, 0x00FD) + 4 + 2, 300); }) << "行列范围" << qint64(0);
    // The stream's first two sectors swapped, and its chain with them: read
    // through the chain, not as one run of the file.
    QTest::newRow("stream in scattered sectors") << Patch([](QByteArray &f) {
        // File offsets 1024 and 1536 are sectors 1 and 2, the stream's first two, and their
        // contents are swapped.
        const QByteArray first = f.mid(2 * 512, 512);
        f.replace(2 * 512, 512, f.mid(3 * 512, 512));
        f.replace(3 * 512, 512, first);
        // Offset 116 of the stream's directory entry is its start sector. It now points at sector
        // 2, where the first sector's bytes went.
        put32(f, (directorySector(f) + 1) * 512 + 128 + 116, 2);
        // With fat[2] = 1 and fat[1] = 3, the chain reads 2, 1, 3, …, which yields the original
        // bytes in order. Reading the stream as one run from its start sector would scramble them.
        put32(f, fatEntry(2), 1);
        put32(f, fatEntry(1), 3);
    }) << QString() << qint64(0);
    // Sets a 32-bit row bound four bytes into this record to 0xFFFFFFFF, about four billion rows.
    QTest::newRow("sheet of four billion rows")
        << Patch([](QByteArray &f) { put32(f, record(f, 0x0200) + 4 + 4, 0xFFFFFFFF); }) << "行列范围" << qint64(0);
}

// Loops and runaway lengths once made an import grow past 4 GB, and strings
// past their record were read past the buffer; every such file is refused
// before a cell is read.
void TestHostileFiles::damagedXlsRefused()
{
    QFETCH(Patch, patch);
    QFETCH(QString, cause);
    QFETCH(qint64, grow);
    // Each case patches a fresh copy, so no patch carries over into another case.
    QByteArray bytes = soundXls();
    patch(bytes);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bad.xls"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    // The file grows only after the write, so the patched bytes stay at the front and just a
    // zero-filled tail is added.
    if (grow > 0)
        QVERIFY(f.resize(grow));
    f.close();
    const SpreadsheetTable t = readSpreadsheet(path);
    if (cause.isEmpty()) {
        QVERIFY2(t.ok(), qPrintable(t.errorString));
        QCOMPARE(t.rows.size(), 1);
        return;
    }
    QCOMPARE(t.error, SpreadsheetError::Damaged);
    // Either message family is accepted: the damaged-workbook one, or the too-large one for the
    // size case. The cause must also appear, which proves the specific check fired.
    QVERIFY2((t.errorString.contains(QStringLiteral("工作簿已损坏")) || t.errorString.contains(QStringLiteral("工作簿过大")))
                 && t.errorString.contains(cause),
             qPrintable(t.errorString));
}

void TestHostileFiles::xlsxBombsRefused_data()
{
    QTest::addColumn<QByteArray>("sheet");
    QTest::addColumn<QByteArray>("sharedStrings");
    QTest::addColumn<QByteArray>("styles");
    QTest::addColumn<QString>("cause");

    // An empty array leaves that part out of the package (see writeXlsx).
    const QByteArray none;
    // 1.1 MB once expanded to 150 million strings and 6.3 GB.
    QTest::newRow("more shared strings than the limit")
        << sheetXml("") << sharedStringsXml(repeated("<si/>", (qsizetype(1) << 24) + 1)) << none << "16777216 条";
    QTest::newRow("more shared characters than the limit")
        << sheetXml("") << sharedStringsXml(repeated("<si><t>" + QByteArray(32000, 'a') + "</t></si>", 2100)) << none
        << "67108864 个字符";
    // A million '&' without ';' took 22 s, each rescanning the rest.
    QTest::newRow("a million & in a cell")
        << sheetXml("<row r=\"2\"><c r=\"A2\" t=\"inlineStr\"><is><t>" + QByteArray(1000000, '&')
                    + "</t></is></c></row>")
        << none << none << "32767 个字符";
    // The same million ampersands, this time in the shared-string table, must hit the same cell
    // limit.
    QTest::newRow("a million & in a shared string")
        << sheetXml("") << sharedStringsXml("<si><t>" + QByteArray(1000000, '&') + "</t></si>") << none
        << "32767 个字符";
    // 40000 digits exceed the 32767-character cell limit even though the cell is a number.
    QTest::newRow("a value of a million digits")
        << sheetXml("<row r=\"2\"><c r=\"A2\"><v>" + QByteArray(40000, '1') + "</v></c></row>") << none << none
        << "32767 个字符";
    // A gigabyte of blanks took 82 s, each refill searching the buffer again.
    QTest::newRow("a run of blanks") << sheetXml(QByteArray(17 << 20, ' ')) << none << none << "16 MB";
    // The first row claims row 2147483647, past the 1048576-row limit. The second row has no r
    // attribute, so its number would follow the first row's.
    QTest::newRow("row 2147483647")
        << sheetXml("<row r=\"2147483647\"><c r=\"A2\"><v>1</v></c></row><row><c><v>2</v></c></row>") << none << none
        << "1048576";
    // Row numbers must rise. A lower number after a higher one is refused, and the message names
    // both.
    QTest::newRow("rows out of order")
        << sheetXml("<row r=\"3\"><c r=\"A3\"><v>1</v></c></row><row r=\"2\"><c r=\"A2\"><v>2</v></c></row>") << none
        << none << "第 2 行出现在第 3 行之后";
    // An equal row number counts as out of order too.
    QTest::newRow("a row repeated")
        << sheetXml("<row r=\"2\"><c r=\"A2\"><v>1</v></c></row><row r=\"2\"><c r=\"A2\"><v>2</v></c></row>") << none
        << none << "第 2 行出现在第 2 行之后";
    // A reference of forty Z letters would overflow a column number long before it could be
    // compared with the last column.
    QTest::newRow("a long column reference")
        << sheetXml("<row r=\"2\"><c r=\"" + QByteArray(40, 'Z') + "2\"><v>1</v></c></row>") << none << none
        << "最后一列";
    // XFE is column 16385, one past the last column XFD. The message quotes the reference as
    // written.
    QTest::newRow("column XFE") << sheetXml("<row r=\"2\"><c r=\"XFE2\"><v>1</v></c></row>") << none << none
                                << "XFE2";
    QByteArray formats;
    // i runs from 0 to 65536 inclusive, giving 65537 formats with ids from 164 up, one over the
    // 65536 the message names.
    for (int i = 0; i <= 65536; ++i)
        formats += "<numFmt numFmtId=\"" + QByteArray::number(i + 164) + "\" formatCode=\"0\"/>";
    QTest::newRow("too many number formats")
        << sheetXml("") << none << "<?xml version=\"1.0\"?><styleSheet><numFmts>" + formats + "</numFmts></styleSheet>"
        << "65536";
}

void TestHostileFiles::xlsxBombsRefused()
{
    QFETCH(QByteArray, sheet);
    QFETCH(QByteArray, sharedStrings);
    QFETCH(QByteArray, styles);
    QFETCH(QString, cause);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bomb.xlsx"));
    // A failed package write fails the case before the reader is blamed.
    QVERIFY(writeXlsx(path, sheet, sharedStrings, styles));
    const SpreadsheetTable t = readSpreadsheet(path);
    // Every case here must be refused as damaged, and the message must contain the case's limit or
    // position.
    QCOMPARE(t.error, SpreadsheetError::Damaged);
    QVERIFY2(t.errorString.contains(cause), qPrintable(t.errorString));
}

// Entities are decoded wherever they stand, however many '&' come before.
void TestHostileFiles::entitiesDecodeInOnePass()
{
    // 20000 bare '&' come before the entities, so a decoder that rescans the rest after each '&'
    // would do quadratic work.
    QByteArray xml = "<t>" + QByteArray(20000, '&') + "&amp;&#x4E2D;&lt &unknown;&#;&amp</t>";
    QBuffer buf(&xml);
    buf.open(QIODevice::ReadOnly);
    SpreadsheetXmlScanner s(&buf);
    QCOMPARE(s.next(), SpreadsheetXmlScanner::Token::StartElement);
    QCOMPARE(s.next(), SpreadsheetXmlScanner::Token::Text);
    // The last ten bare '&' stay as written. &amp; and &#x4E2D; are decoded; &lt without ';' and
    // the unknown name are kept literally; &#; leaves nothing; and the final &amp without ';' is
    // kept.
    QCOMPARE(s.text().mid(19990), QString(10, u'&') + QStringLiteral("&中&lt &unknown;&amp"));
}

void TestHostileFiles::csvFiles_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("error");
    QTest::addColumn<QString>("message");  // the error, or the warning when the file is read

    // The header is GB18030 in every gbk case, so the header comparison after reading checks
    // decoded text.
    const QByteArray header = gbk(QStringLiteral("身份证号,姓名\n"));
    QTest::newRow("gbk") << header + gbk(QStringLiteral("1,张三\n2,李四\n")) << int(SpreadsheetError::None)
                         << QString();
    // The quoted field of row 3 keeps its comma, so all those bytes form one cell in column B. Row
    // 4's B cell holds a single byte, and one warning names both cells.
    QTest::newRow("gbk with bytes of no encoding")
        << header + gbk(QStringLiteral("1,张三\n")) + "2,\"\xA1\xA1,\x80\"\n3,\xFF\n" << int(SpreadsheetError::None)
        << "第 3 行 B 列、第 4 行 B 列有无法识别的字节";
    // The file ends after a lead byte, mid-character. This gives a warning on row 2, column B, not
    // an error.
    QTest::newRow("gbk cut inside a character")
        << header + gbk(QStringLiteral("1,张")) + "\xD5" << int(SpreadsheetError::None) << "第 2 行 B 列";
    // A UTF-8 first row followed by a GB18030 row is refused, and the message names the encoding
    // of each row rather than a missing column.
    QTest::newRow("utf-8 header, gbk rows")
        << QStringLiteral("身份证号,姓名\n").toUtf8() + gbk(QStringLiteral("1,张三\n")) << int(SpreadsheetError::Damaged)
        << "混用了两种文字编码：第 1 行是 UTF-8，第 2 行却不是";
    // The byte-order mark fixes the file as UTF-8, so even a plain ASCII header doesn't let
    // GB18030 rows through.
    QTest::newRow("utf-8 bom, gbk rows")
        << "\xEF\xBB\xBF" + QByteArray("id,name\n") + gbk(QStringLiteral("1,张三\n")) << int(SpreadsheetError::Damaged)
        << "混用了两种文字编码";
    // The reverse mix, a GB18030 header with UTF-8 rows, is refused as well.
    QTest::newRow("gbk header, utf-8 rows")
        << header + QStringLiteral("1,张三\n").toUtf8() << int(SpreadsheetError::Damaged) << "第 2 行是 UTF-8";
    // A blank run or a row of commas once grew without bound.
    QTest::newRow("a field past the cell limit")
        << header + "1," + QByteArray(40000, ' ') + "\n" << int(SpreadsheetError::Damaged) << "第 2 行 B 列的文字超过了 32767";
    // 20000 commas make 20001 fields, over the 16384-column limit.
    QTest::newRow("a row past the column limit")
        << header + QByteArray(20000, ',') + "\n" << int(SpreadsheetError::Damaged) << "第 2 行超过了 16384 列";
}

// Bytes no encoding can read are named by row and column; a file of two
// encodings is refused with a message that says so, not with one about a
// missing column; a field or a row no table has is refused.
void TestHostileFiles::csvFiles()
{
    QFETCH(QByteArray, content);
    QFETCH(int, error);
    QFETCH(QString, message);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("reg.csv"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(content);
    f.close();
    SpreadsheetReader r(path);
    // The result of open is not checked; any error is read after the loop.
    r.open();
    SpreadsheetRow row;
    // Reads to the end, so an error or warning from any row is recorded before the checks.
    while (r.readRow(row)) {
    }
    QCOMPARE(int(r.error()), error);
    if (error != int(SpreadsheetError::None)) {
        QVERIFY2(r.errorString().contains(message), qPrintable(r.errorString()));
        return;
    }
    // The decoded header is compared only when reading succeeded.
    QCOMPARE(r.header(), QStringList({"身份证号", "姓名"}));
    if (message.isEmpty()) {
        QCOMPARE(r.warnings(), QStringList());
    } else {
        // All bad cells of a file go into one warning, prefixed with the file's name.
        QCOMPARE(r.warnings().size(), 1);
        QVERIFY2(r.warnings().first().startsWith(QStringLiteral("文件“reg.csv”：")) && r.warnings().first().contains(message),
                 qPrintable(r.warnings().first()));
    }
}

void TestHostileFiles::failedImportChangesNothing_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content");

    // The same self-loop as in the .xls cases, which is refused before any row is read.
    QByteArray loop = soundXls();
    put32(loop, fatEntry(1), 1);
    QTest::newRow("xls whose chain loops") << "loop.xls" << loop;
    QTest::newRow("csv of two encodings")
        << "mixed.csv"
        << QStringLiteral("身份证号,姓名,性别,会计基础,财经法规与会计职业道德,报名点名称\n").toUtf8()
               + gbk(QStringLiteral("1,张三,男,1,1,东城\n"));
    // The operator cancels the progress after some rows went in.
    QByteArray sound = QStringLiteral("身份证号,姓名,性别,会计基础,财经法规与会计职业道德,报名点名称\n").toUtf8();
    // 50 rows, so that cancelling at the 20th progress report comes after some rows have gone in.
    for (int i = 1; i <= 50; ++i)
        sound += QStringLiteral("%1,张%1,男,1,1,东城\n").arg(i).toUtf8();
    QTest::newRow("sound file, import cancelled") << "cancelled.csv" << sound;
}

// A refused file inserts nothing and leaves the batch it would have set as
// the table's default where it was.
void TestHostileFiles::failedImportChangesNothing()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    TempDb db;
    // One existing row and the batch default 旧批 are the state that must survive.
    db.addReg({{"甲", "旧批"}});
    ColumnDefaults::setColumnDefault(db.conn, QStringLiteral("Reg"), QStringLiteral("报名批次名称"), QStringLiteral("旧批"));
    const QString path = db.dir.filePath(name);
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(content);
    f.close();
    ScriptedPrompter prompter;
    // The scripted prompter cancels at its 20th progress report.
    prompter.cancelProgressAt = 20;
    const PrompterGuard guard(&prompter);
    const int interval = Progress::interval();
    // Progress's interval is static state, so it is set to 0 for this import and put back right
    // after.
    Progress::setInterval(0);
    const ImportAndExport::FileImport done = ImportAndExport::importFile(
        db.conn, QStringLiteral("Reg"), QStringLiteral("[身份证号],[姓名],[性别],[会计基础],[财经法规与会计职业道德],[报名点名称]"),
        path, QStringLiteral("序号"), QStringLiteral("报名批次名称"), QStringLiteral("新批"));
    Progress::setInterval(interval);
    QVERIFY(!done.ok());
    // More than 20 reports happen only for the cancelled file; the other two are refused before
    // then.
    QCOMPARE(prompter.progressReports > 20, name == u"cancelled.csv");
    QVERIFY2(done.error.contains(name), qPrintable(done.error));
    // The pre-existing row is still the only one, so rows inserted before the cancel were taken
    // back.
    QCOMPARE(db.conn.scalar(QStringLiteral("select count(*) from Reg")).toInt(), 1);
    QCOMPARE(ColumnDefaults::columnDefault(db.conn, QStringLiteral("Reg"), QStringLiteral("报名批次名称")).toString(),
             QStringLiteral("旧批"));
}

// The rows of a file with a few unreadable bytes are imported, with a warning
// that names the cells; the batch becomes the default with them.
void TestHostileFiles::importWarnsOfInvalidBytes()
{
    TempDb db;
    const QString path = db.dir.filePath(QStringLiteral("reg.csv"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // Row 3 of the file has two unreadable bytes in column B.
    f.write(gbk(QStringLiteral("身份证号,姓名\n1,张三\n")) + "2,\xFF\xFF\n");
    f.close();
    const ImportAndExport::FileImport done =
        ImportAndExport::importFile(db.conn, QStringLiteral("Reg"), QStringLiteral("[身份证号],[姓名]"), path, QString(),
                                    QStringLiteral("报名批次名称"), QStringLiteral("新批"));
    QVERIFY2(done.ok(), qPrintable(done.error));
    // Both data rows are imported despite the bad bytes.
    QCOMPARE(done.rows, 2);
    QCOMPARE(done.warnings.size(), 1);
    QVERIFY2(done.warnings.first().contains(QStringLiteral("第 3 行 B 列")), qPrintable(done.warnings.first()));
    // Both imported rows carry the new batch.
    QCOMPARE(db.conn.scalar(QStringLiteral("select count(*) from Reg where 报名批次名称 = '新批'")).toInt(), 2);
}

void TestHostileFiles::refusedRowIsNamed_data()
{
    QTest::addColumn<int>("refused");  // the data row (from 1) the table refuses
    // Rows go in many at a time: the refused row may open, end or sit in such
    // a batch, or come after the last full one.
    QTest::newRow("in the first batch") << 3;
    // By these cases a batch holds 16 rows: row 16 ends the first batch and row 17 opens the
    // second.
    QTest::newRow("last of a batch") << 16;
    QTest::newRow("first of a batch") << 17;
    // 41 rows make batches of rows 1–16, 17–32 and a partial 33–41, so row 40 lies in the partial
    // batch.
    QTest::newRow("after the last full batch") << 40;
}

// A row the table refuses (here by a unique index) stops the import with a
// message naming that row, and nothing of the file stays in the table.
void TestHostileFiles::refusedRowIsNamed()
{
    QFETCH(int, refused);
    TempDb db;
    db.addReg({{"甲", "旧批"}});
    // This unique index is what makes the refused row fail.
    db.conn.execute(QStringLiteral("create unique index Reg_身份证号 on Reg (身份证号)"));
    QByteArray csv = QStringLiteral("身份证号,姓名\n").toUtf8();
    for (int i = 1; i <= 41; ++i)
        csv += QStringLiteral("%1,张%2\n").arg(i == refused ? 1 : i).arg(i).toUtf8();
    const QString path = db.dir.filePath(QStringLiteral("reg.csv"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(csv);
    f.close();
    const ImportAndExport::FileImport done = ImportAndExport::importFile(
        db.conn, QStringLiteral("Reg"), QStringLiteral("[身份证号],[姓名]"), path, QStringLiteral("序号"), QString(), QVariant());
    QVERIFY(!done.ok());
    // The file row is the data row plus one for the header, so data row 16 is reported as row 17.
    const QString row = QStringLiteral("文件“reg.csv”：第 %1 行：").arg(refused + 1);
    QVERIFY2(done.error.startsWith(row), qPrintable(done.error));
    // Rows from batches written before the refused one are gone too; only the pre-existing row
    // remains.
    QCOMPARE(db.conn.scalar(QStringLiteral("select count(*) from Reg")).toInt(), 1);
}

// Numbers whose text outgrows the room a row's texts usually take: 301
// digits in each of five text columns; each is stored whole.
void TestHostileFiles::longValuesStayWhole()
{
    TempDb db;
    const QStringList columns{"身份证号", "性别", "考点名称", "考点地址", "座位号", "姓名"};
    const QString name = QStringLiteral("张三");
    QByteArray header;
    for (int c = 0; c < columns.size(); ++c)
        header += QStringLiteral("<c r=\"%1\" t=\"inlineStr\"><is><t>%2</t></is></c>").arg(QChar(u'A' + c)).arg(columns.at(c)).toUtf8();
    QByteArray rows;
    for (int r = 2; r <= 40; ++r) {
        rows += "<row r=\"" + QByteArray::number(r) + "\">";
        // Data cells carry no r attribute, so each cell's column follows from its order in the
        // row.
        for (int c = 0; c < 5; ++c)
            rows += "<c><v>1e300</v></c>";
        rows += "<c t=\"inlineStr\"><is><t>" + name.toUtf8() + "</t></is></c></row>";
    }
    const QByteArray sheet = "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>"
                             "<row r=\"1\">" + header + "</row>" + rows + "</sheetData></worksheet>";
    const QString path = db.dir.filePath(QStringLiteral("long.xlsx"));
    QVERIFY(writeXlsx(path, sheet));
    const ImportAndExport::FileImport done = ImportAndExport::importFile(
        db.conn, QStringLiteral("Reg"), QStringLiteral("[身份证号],[性别],[考点名称],[考点地址],[座位号],[姓名]"), path,
        QString(), QString(), QVariant());
    QVERIFY2(done.ok(), qPrintable(done.error));
    QCOMPARE(done.rows, 39);
    // formatNumber writes 1e300 out in full, as 301 characters.
    const QString digits = SpreadsheetCell::formatNumber(1e300);
    QCOMPARE(digits.size(), 301);
    // The full strings are passed as parameters, so every one of the five text columns must hold
    // the whole value in all 39 rows.
    QCOMPARE(db.conn.scalar(QStringLiteral("select count(*) from Reg where 身份证号 = ? and 性别 = ? and 考点名称 = ? "
                                           "and 考点地址 = ? and 座位号 = ? and 姓名 = ?"),
                            {digits, digits, digits, digits, digits, name})
                 .toInt(),
             39);
}

QTEST_GUILESS_MAIN(TestHostileFiles)
#include "tst_hostilefiles.moc"
