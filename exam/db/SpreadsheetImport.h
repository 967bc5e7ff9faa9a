#pragma once

#include "SpreadsheetReader.h"

#include <QStringList>
#include <QVariantList>

// The rows of one import file, in the order of a window's import list, ready
// to be bound to "insert into T(<list>) values (?, ?, ...)".
//
//   const QStringList cols = spreadsheetColumnList("[身份证号],[姓名],[性别]");
//   SpreadsheetImportSource src(file, cols);
//   if (!src.open()) -> src.errorString()          (nothing to insert)
//   Transaction t(conn);
//   QVariantList values;
//   while (src.next(values)) conn.execute(insertSql, values);
//   if (src.error() != SpreadsheetError::None) -> roll back, src.errorString()
//   else t.commit();
//
// Header names are matched without regard to letter case and surrounding
// blanks, as the old spreadsheet engine did; columns of the sheet outside the
// list are ignored. Values: null for an empty cell, QString for text, qint64
// for whole numbers (a TEXT column stores their digits), double otherwise,
// and dates as the database's date text ("yyyy-MM-dd", "HH:mm:ss",
// "yyyy-MM-dd HH:mm:ss").
class SpreadsheetImportSource
{
public:
    SpreadsheetImportSource(const QString &fileName, const QStringList &columns);

    // Opens the file and checks that every column of the list is present.
    bool open();
    bool next(QVariantList &values);
    // Reads the next row's cells only (see cells()), for callers that convert
    // them themselves.
    bool nextRow();
    // The typed cells of the row last read by next() or nextRow(), in list order.
    const SpreadsheetRow &cells() const { return m_cells; }
    // Sheet row number (from 1) of the row last read, for messages naming a cell.
    int rowNumber() const { return m_reader.rowNumber(); }
    // The sheet's last row number when known after open(), else -1.
    int lastRow() const { return m_reader.lastRow(); }
    // Column letters of the list's i-th column in the sheet ("C").
    QString sheetColumn(int listIndex) const;

    SpreadsheetError error() const;
    QString errorString() const;
    QStringList warnings() const { return m_reader.warnings(); }

private:
    SpreadsheetReader m_reader;
    QStringList m_columns;
    QList<int> m_map;  // list index -> sheet column
    bool m_moveCells = false;  // no sheet column is listed twice
    SpreadsheetRow m_row;
    SpreadsheetRow m_cells;
    QString m_missing;
};

// The names of an import column list: "[身份证号],[姓名]" and
// "类型, 姓名左边距" alike give the bare names, brackets and blanks removed.
QStringList spreadsheetColumnList(const QString &fieldsName);
