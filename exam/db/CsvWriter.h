#pragma once

#include "SpreadsheetCell.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// The text encodings a CSV export offers: UTF-8 with a byte order mark (what
// current spreadsheet programs recognise as UTF-8) or GBK (what older
// spreadsheet programs in Chinese open correctly).
enum class CsvEncoding { Utf8Bom, Gbk };

// Comma separated text, one record a line (CR LF), as RFC 4180 and the
// spreadsheet programs read it:
//   - a field holding a comma, a quote, a line break or blanks at either end
//     is quoted, its quotes doubled;
//   - numbers in plain decimal, dates "yyyy-MM-dd" (SpreadsheetCell's text);
//   - a text that a spreadsheet program would take for a formula (it begins
//     with "=", "+", "-" or "@" and is no number) is written with a leading
//     apostrophe, so that opening the file never runs it. This is the one
//     change to the data; .xlsx exports keep such texts as they are, typed as
//     text.
// In GBK, a character GBK cannot hold stops the export with a message naming
// the row, the column and the character; nothing is replaced silently.
class CsvWriter
{
public:
    explicit CsvWriter(CsvEncoding encoding);

    // What the file starts with (the UTF-8 byte order mark, or nothing).
    QByteArray start() const;
    // One record, encoded, with its line end; nullopt when a character cannot
    // be encoded (*badField then holds the field's index and *badChar the
    // character).
    std::optional<QByteArray> record(const QStringList &fields, int *badField = nullptr,
                                     QString *badChar = nullptr) const;

    // A cell's field text (formula guard applied).
    static QString fieldText(const SpreadsheetCell &cell);
    // The field as written between commas (quoted when needed).
    static QString quoted(const QString &field);

private:
    CsvEncoding m_encoding;
};

// Writes a whole CSV file: the header, then rows(0) .. rows(count - 1) as
// SpreadsheetCells. The file appears only when written whole; false with a
// message in the operator's language otherwise (an older file stays).
bool writeCsv(const QString &fileName, CsvEncoding encoding, const QStringList &header, int count,
              const std::function<SpreadsheetRow(int)> &row, QString *error);
