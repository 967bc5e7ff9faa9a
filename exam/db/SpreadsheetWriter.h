#pragma once

#include "SpreadsheetCell.h"

#include <QStringList>
#include <QVariantList>

#include <memory>

struct lxw_workbook;
struct lxw_worksheet;

// Writes a new .xlsx workbook with one sheet "sheet1": the column names in row
// 1, rows from row 2. Numbers are written as numbers, dates as dates with a
// date format, text as text in the text format "@" (so an identity number
// stays intact when the operator edits it), column widths fitted to the
// contents. Rows stream to disk: a large export does not grow in memory.
//
//   SpreadsheetWriter w(path);
//   w.begin(columnNames);
//   for (...) w.addRow(SpreadsheetRow{...});   // or addValues(QVariantList)
//   if (!w.finish()) show(w.errorString());
//
// The file appears only when finish() succeeds; an existing file of that name
// is replaced then.
class SpreadsheetWriter
{
public:
    explicit SpreadsheetWriter(const QString &fileName);
    ~SpreadsheetWriter();
    SpreadsheetWriter(const SpreadsheetWriter &) = delete;
    SpreadsheetWriter &operator=(const SpreadsheetWriter &) = delete;

    bool begin(const QStringList &header);
    void addRow(const SpreadsheetRow &cells);
    // Database values; columns flagged in dateColumns (by index) turn stored
    // date texts into dates.
    void addValues(const QVariantList &values, const QList<bool> &dateColumns = {});
    bool finish();

    QString errorString() const { return m_error; }

private:
    void writeCell(int column, const SpreadsheetCell &cell);
    void fit(int column, const QString &text);

    struct Formats;
    QString m_fileName;
    QString m_tempName;
    lxw_workbook *m_book = nullptr;
    lxw_worksheet *m_sheet = nullptr;
    std::unique_ptr<Formats> m_formats;
    QList<double> m_widths;
    unsigned m_row = 0;
    QString m_error;
};

// One call for small tables (templates, tests).
bool writeSpreadsheet(const QString &fileName, const QStringList &header, const QList<SpreadsheetRow> &rows,
                      QString *error = nullptr);
