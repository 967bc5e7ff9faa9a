#pragma once

#include "SpreadsheetCell.h"

#include <QString>
#include <QStringList>

#include <memory>

class SpreadsheetSource;

// Reads the sheet "sheet1" of a spreadsheet file (letter case ignored) as a
// header row of column names plus data rows, streaming: a million-row sheet
// never sits in memory at once.
//
//   SpreadsheetReader r(path);
//   if (!r.open()) { show(r.errorString()); return; }
//   r.header();                      // row 1, trimmed column names
//   SpreadsheetRow row;
//   while (r.readRow(row)) { ... }   // each row padded to header().size()
//   if (r.error() != SpreadsheetError::None) { show(r.errorString()); ... }
//
// Formats, told by the content, not by the extension:
//   .xlsx  (Office Open XML, shared and inline strings, formulas' cached values)
//   .xls   (Excel 97-2003, BIFF8)
//   .csv   (comma separated; UTF-8 with or without BOM, else GB18030/GBK)
// For CSV the file itself is the sheet. Rows with no value at all, such as the
// trailing empty rows spreadsheet programs leave, are skipped. Some faults
// (merged cells, which an .xlsx lists after its rows) are only found at the
// end: check error() after the last readRow(), before committing anything.
enum class SpreadsheetError {
    None,
    CannotOpen,      // missing or unreadable file
    NotSpreadsheet,  // none of the formats above
    Encrypted,       // workbook protected by a password
    Damaged,         // truncated or corrupt workbook
    NoSheet,         // no sheet named "sheet1"
    EmptySheet,      // no column names in row 1
    MissingColumn,   // a column of the import list is absent (SpreadsheetImport)
    Formula,         // a formula without a computed value
    MergedCells,     // merged cells: the covered cells would silently read empty
};

class SpreadsheetReader
{
public:
    explicit SpreadsheetReader(const QString &fileName);
    ~SpreadsheetReader();
    SpreadsheetReader(const SpreadsheetReader &) = delete;
    SpreadsheetReader &operator=(const SpreadsheetReader &) = delete;

    // Opens the file, finds "sheet1" and reads its header row.
    bool open();
    const QStringList &header() const { return m_header; }

    // The next row that holds any value; false at the end or on an error.
    bool readRow(SpreadsheetRow &row);
    // The sheet's row number (from 1) of the row last read.
    int rowNumber() const { return m_rowNumber; }
    // The sheet's last row number when known after open() (.xls), else -1:
    // a hint of how many rows will come.
    int lastRow() const;

    SpreadsheetError error() const { return m_error; }
    // "文件“name.xls”：<cause>", in the operator's language.
    QString errorString() const { return m_errorString; }
    // What the operator should check though the file was read (bytes no
    // text encoding knows, kept as replacement characters), each as
    // "文件“name.csv”：<what>"; known after open().
    QStringList warnings() const;
    QString fileName() const { return m_fileName; }

    // Column letters of a 0-based column index: 0 -> "A", 27 -> "AB".
    static QString columnName(int column);

private:
    void fail(SpreadsheetError e, const QString &cause);
    bool takeSourceError();

    QString m_fileName;
    std::unique_ptr<SpreadsheetSource> m_source;
    QStringList m_header;
    SpreadsheetRow m_raw;
    int m_rowNumber = 0;
    SpreadsheetError m_error = SpreadsheetError::None;
    QString m_errorString;
};

// A whole sheet in memory, for small files (tests, templates, previews).
struct SpreadsheetTable
{
    QStringList header;
    QList<SpreadsheetRow> rows;
    SpreadsheetError error = SpreadsheetError::None;
    QString errorString;
    bool ok() const { return error == SpreadsheetError::None; }
};
SpreadsheetTable readSpreadsheet(const QString &fileName);
