// The .xls reader against FreeXL: the program reads the cells of an Excel
// 97-2003 sheet from the workbook's records itself; FreeXL, which it read them
// with before, stays here as the reference. Both must give the same cells,
// row by row, for every .xls fixture and for workbooks made here.

#include "db/SpreadsheetReader.h"
#include "db/SpreadsheetSource_p.h"
#include "db/SpreadsheetXlsWriter.h"

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <freexl.h>

namespace {

// Reads each .xls workbook twice, once through the program's XLS source and once through FreeXL,
// and requires both readers to give the same non-empty rows with the same 1-based row numbers and
// equal cells. readWithFreexl and readWithProgram each fill a Sheet, and rowIsEmpty keeps rows
// whose every cell is empty out of it. sameCellsAsFreexl then compares the two Sheets column by
// column and names each difference with columnName and describe. Its data rows are two fixtures
// from the test data directory, a copy of cells.xls with one byte changed, and a sheet written by
// writeXlsTextSheet. Each one is written to a temporary file first, so both readers open the same
// path.
QString fixture(const QString &name)
{
    return QStringLiteral(KVO_TEST_DATA_DIR "/") + name;
}

// The rows FreeXL reads from sheet "sheet1", as the program's reader
// converted them: rows without a value left out.
struct Sheet
{
    // Each reader sets this when it cannot open the file or cannot read the sheet; the test
    // requires it to be empty for both readers.
    QString error;  // "" when the sheet was read
    // Parallel to rows: the 1-based number of each kept row. Comparing these catches a reader that
    // skips or shifts a row even when the cell values agree.
    QList<int> rowNumbers;
    QList<SpreadsheetRow> rows;
};

bool rowIsEmpty(const SpreadsheetRow &cells)
{
    return std::all_of(cells.begin(), cells.end(), [](const SpreadsheetCell &c) { return c.isEmpty(); });
}

// Maps a FreeXL value onto the program's cell kinds. Dates and times arrive as text and are parsed
// back. A date gets a null time and a time gets a null date, so equality can only hold if the
// program's reader does the same. Any other FreeXL type, such as a blank cell, becomes an empty
// cell.
SpreadsheetCell freexlCell(const FreeXL_CellValue &v)
{
    switch (v.type) {
    case FREEXL_CELL_INT:
        return SpreadsheetCell::fromNumber(v.value.int_value);
    case FREEXL_CELL_DOUBLE:
        return SpreadsheetCell::fromNumber(v.value.double_value);
    case FREEXL_CELL_TEXT:
    case FREEXL_CELL_SST_TEXT:
        return SpreadsheetCell::fromText(QString::fromUtf8(v.value.text_value));
    case FREEXL_CELL_DATE:
        return SpreadsheetCell::fromDateTime(QDate::fromString(QLatin1String(v.value.text_value), Qt::ISODate), QTime());
    case FREEXL_CELL_DATETIME: {
        const QDateTime dt = QDateTime::fromString(QLatin1String(v.value.text_value), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        return SpreadsheetCell::fromDateTime(dt.date(), dt.time());
    }
    case FREEXL_CELL_TIME:
        return SpreadsheetCell::fromDateTime(QDate(), QTime::fromString(QLatin1String(v.value.text_value), QStringLiteral("HH:mm:ss")));
    default:
        return SpreadsheetCell();
    }
}

// Walks every sheet by index until the first whose name matches sheet1 without regard to case,
// then stops at the break. Sheets after it are never read.
Sheet readWithFreexl(const QString &path)
{
    Sheet s;
    const void *handle = nullptr;
    if (freexl_open(QFile::encodeName(path).constData(), &handle) != FREEXL_OK) {
        s.error = QStringLiteral("FreeXL cannot open it");
        return s;
    }
    unsigned int sheets = 0;
    freexl_get_info(handle, FREEXL_BIFF_SHEET_COUNT, &sheets);
    // Set before the loop and cleared only when a matching sheet is selected, so a workbook
    // without sheet1 reports this error.
    s.error = QStringLiteral("no sheet1");
    for (unsigned short i = 0; i < sheets; ++i) {
        const char *name = nullptr;
        if (freexl_get_worksheet_name(handle, i, &name) != FREEXL_OK
            || QString::fromUtf8(name).compare(QLatin1String("sheet1"), Qt::CaseInsensitive) != 0)
            continue;
        unsigned int rows = 0;
        unsigned short columns = 0;
        freexl_select_active_worksheet(handle, i);
        freexl_worksheet_dimensions(handle, &rows, &columns);
        s.error.clear();
        for (unsigned int r = 0; r < rows; ++r) {
            // Every row is as wide as the sheet's dimensions. A cell that freexl_get_cell_value
            // cannot read stays a default, empty cell rather than failing the row.
            SpreadsheetRow cells(columns);
            for (unsigned short c = 0; c < columns; ++c) {
                FreeXL_CellValue v;
                if (freexl_get_cell_value(handle, r, c, &v) == FREEXL_OK)
                    cells[c] = freexlCell(v);
            }
            if (!rowIsEmpty(cells)) {
                // FreeXL rows are 0-based, so r = 0 is recorded as row 1 to match the program's
                // numbering.
                s.rowNumbers.append(int(r) + 1);
                s.rows.append(cells);
            }
        }
        break;
    }
    freexl_close(handle);
    return s;
}

// Pulls rows until nextRow returns false. Stopping that way does not mean success, so error() is
// checked after the loop.
Sheet readWithProgram(const QString &path)
{
    Sheet s;
    const std::unique_ptr<SpreadsheetSource> source = makeXlsSource(path);
    if (!source->open()) {
        s.error = source->cause();
        return s;
    }
    int rowNumber = 0;
    SpreadsheetRow cells;
    while (source->nextRow(rowNumber, cells)) {
        if (!rowIsEmpty(cells)) {
            s.rowNumbers.append(rowNumber);
            s.rows.append(cells);
        }
    }
    // A read that stops part way keeps the rows gathered so far but still fails the test through
    // error.
    if (source->error() != SpreadsheetError::None)
        s.error = source->cause();
    return s;
}

QString describe(const SpreadsheetCell &c)
{
    // The cell's type as an integer and its text, so a mismatch shows both a wrong kind and a
    // wrong value.
    return QStringLiteral("%1:%2").arg(int(c.type())).arg(c.text());
}

QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

} // namespace

class TestXlsReader : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void sameCellsAsFreexl_data();
    void sameCellsAsFreexl();
};

void TestXlsReader::sameCellsAsFreexl_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content");

    QTest::newRow("registrations") << "reg.xls" << fileBytes(fixture("reg.xls"));
    // Every kind of cell; made by tests/db/data/make_cells_xls.py.
    const QByteArray cells = fileBytes(fixture("cells.xls"));
    QTest::newRow("every kind of cell") << "cells.xls" << cells;
    // A cell of row 2 moved to the empty row 9 by its record: the cells no
    // longer come in the order of their rows.
    QByteArray moved = cells;
    // Finds one cell record in cells.xls by its exact bytes. indexOf gives -1 when the bytes are
    // missing, and QVERIFY then ends the data function before a corrupt row is added.
    const qsizetype at = moved.indexOf(QByteArray("\xFD\x00\x0A\x00\x01\x00\x00\x00", 8));
    QVERIFY(at > 0);
    // Changes only the byte at offset 4 of that record, which the comment above says moves the
    // cell to row 9. The rest of the file stays as it was.
    moved[at + 4] = 8;
    QTest::newRow("cells out of row order") << "moved.xls" << moved;

    // The written file is read into the data row before dir goes out of scope and removes it.
    QTemporaryDir dir;
    const QString written = dir.filePath(QStringLiteral("template.xls"));
    QList<QStringList> rows{{"身份证号", "姓名"}};
    // 150 rows of 18-digit numbers written as text after the header row. Every seventh row, from i
    // = 0 on, uses a Latin name with an accented letter instead of a Chinese one.
    for (int i = 0; i < 150; ++i)
        rows.append({QString::number(110101199003070000LL + i), i % 7 ? QStringLiteral("张%1").arg(i) : QStringLiteral("Zoé %1").arg(i)});
    QVERIFY(writeXlsTextSheet(written, rows));
    QTest::newRow("the program's own template") << "template.xls" << fileBytes(written);
}

void TestXlsReader::sameCellsAsFreexl()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QTemporaryDir dir;
    // The row's name becomes the file name, so each case opens its own path with the .xls
    // extension.
    const QString path = dir.filePath(name);
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly) && f.write(content) == content.size());
    f.close();

    const Sheet ours = readWithProgram(path);
    const Sheet theirs = readWithFreexl(path);
    QVERIFY2(ours.error.isEmpty(), qPrintable(ours.error));
    QVERIFY2(theirs.error.isEmpty(), qPrintable(theirs.error));
    // QCOMPARE returns on failure, so the loop below only runs when both Sheets have the same
    // count of rows, and theirs.rows.at(r) stays in range.
    QCOMPARE(ours.rowNumbers, theirs.rowNumbers);
    QStringList mismatches;
    for (qsizetype r = 0; r < ours.rows.size(); ++r) {
        SpreadsheetRow a = ours.rows.at(r);
        SpreadsheetRow b = theirs.rows.at(r);
        // Both rows are padded with empty cells to the wider width. Extra trailing empty cells on
        // either side compare equal, and any non-empty extra cell is reported.
        const qsizetype width = qMax(a.size(), b.size());
        a.resize(width);
        b.resize(width);
        for (qsizetype c = 0; c < width; ++c) {
            if (!(a.at(c) == b.at(c)))
                mismatches.append(QStringLiteral("row %1, column %2: ours %3, FreeXL %4")
                                      .arg(ours.rowNumbers.at(r))
                                      .arg(SpreadsheetReader::columnName(int(c)), describe(a.at(c)), describe(b.at(c))));
        }
    }
    // Every mismatch is gathered first and then reported in one failure, one line each, rather
    // than stopping at the first.
    QVERIFY2(mismatches.isEmpty(), qPrintable(mismatches.join(QLatin1Char('\n'))));
}

QTEST_GUILESS_MAIN(TestXlsReader)
#include "tst_xlsreader.moc"
