/*
 * Writes an .xlsx through libxlsxwriter in constant-memory mode into a temporary ".<pid>.part"
 * file beside the target, then syncs that file and renames it over the target in finish(). begin()
 * must come first: it creates the workbook, the sheet, the cell formats and the header row.
 * addRow() and addValues() each write one row at m_row and do nothing once the book is gone.
 * finish() sets column widths from the widest text seen by fit(). The destructor closes and
 * deletes a temporary file that finish() never completed.
 */
#include "SpreadsheetWriter.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <xlsxwriter.h>

#include <cstdio>

#include <unistd.h>

// Handles to formats the workbook owns, valid only until the workbook is closed.
struct SpreadsheetWriter::Formats
{
    lxw_format *text = nullptr;
    lxw_format *header = nullptr;
    lxw_format *date = nullptr;
    lxw_format *time = nullptr;
    lxw_format *dateTime = nullptr;
};

namespace {

// Excel's serial day number: days since 1899-12-30 (right from 1900-03-01 on,
// which is every date this program meets), the time as the fraction.
double serialOf(const SpreadsheetCell &c)
{
    // A time-only cell has an invalid date and yields just the fraction: 12:00:00 gives 0.5, and
    // 2000-01-01 gives 36526.
    double serial = c.date().isValid() ? double(QDate(1899, 12, 30).daysTo(c.date())) : 0.0;
    if (c.time().isValid())
        serial += c.time().msecsSinceStartOfDay() / 86400000.0;
    return serial;
}

// Width in character units: CJK and other wide characters take two.
double displayWidth(const QString &text)
{
    double w = 0;
    for (const QChar c : text)
        w += c.unicode() >= 0x1100 ? 2.0 : 1.0;
    return w;
}

} // namespace

SpreadsheetWriter::SpreadsheetWriter(const QString &fileName)
    : m_fileName(fileName), m_formats(std::make_unique<Formats>())
{
}

SpreadsheetWriter::~SpreadsheetWriter()
{
    // Only a workbook that finish() did not close is still open here; the partial temporary file
    // is dropped and the target is left as it was.
    if (m_book) {
        workbook_close(m_book);
        QFile::remove(m_tempName);
    }
}

bool SpreadsheetWriter::begin(const QStringList &header)
{
    // Written beside the target and renamed at the end, so that a failed
    // export neither leaves half a file nor destroys the one already there.
    m_tempName = m_fileName + QStringLiteral(".%1.part").arg(QCoreApplication::applicationPid());
    // A missing folder is reported with its own cause before any file is created.
    if (!QFileInfo(m_fileName).absoluteDir().exists()) {
        m_error = QStringLiteral("无法创建文件“%1”（文件夹不存在）").arg(QFileInfo(m_fileName).fileName());
        return false;
    }
    lxw_workbook_options options{};
    // Constant-memory mode streams each row to disk as it is written, so rows must be written in
    // ascending order; m_row only ever grows.
    options.constant_memory = LXW_TRUE;
    m_book = workbook_new_opt(QFile::encodeName(m_tempName).constData(), &options);
    if (!m_book) {
        m_error = QStringLiteral("无法创建文件“%1”").arg(QFileInfo(m_fileName).fileName());
        return false;
    }
    // "sheet1" is the name SpreadsheetReader looks for, so an exported file can be read back by
    // it.
    m_sheet = workbook_add_worksheet(m_book, "sheet1");
    m_formats->text = workbook_add_format(m_book);
    format_set_num_format(m_formats->text, "@");
    m_formats->header = workbook_add_format(m_book);
    format_set_num_format(m_formats->header, "@");
    m_formats->date = workbook_add_format(m_book);
    format_set_num_format(m_formats->date, "yyyy-mm-dd");
    m_formats->time = workbook_add_format(m_book);
    format_set_num_format(m_formats->time, "hh:mm:ss");
    m_formats->dateTime = workbook_add_format(m_book);
    format_set_num_format(m_formats->dateTime, "yyyy-mm-dd hh:mm:ss");

    // Widths start from the header names, so each column is at least as wide as its name.
    m_widths.fill(0, header.size());
    for (int c = 0; c < header.size(); ++c) {
        worksheet_write_string(m_sheet, 0, lxw_col_t(c), header.at(c).toUtf8().constData(), m_formats->header);
        fit(c, header.at(c));
    }
    // Data starts at zero-based row 1, directly below the header.
    m_row = 1;
    return true;
}

void SpreadsheetWriter::fit(int column, const QString &text)
{
    // Columns past the header extend the list, so a row longer than the header still gets a fitted
    // width.
    if (column >= m_widths.size())
        m_widths.resize(column + 1, 0);
    m_widths[column] = qMax(m_widths.at(column), displayWidth(text));
}

void SpreadsheetWriter::writeCell(int column, const SpreadsheetCell &cell)
{
    const lxw_col_t col = lxw_col_t(column);
    switch (cell.type()) {
    // Empty cells are not written at all and do not widen the column.
    case SpreadsheetCell::Type::Empty:
        return;
    case SpreadsheetCell::Type::Text:
        worksheet_write_string(m_sheet, m_row, col, cell.text().toUtf8().constData(), m_formats->text);
        break;
    case SpreadsheetCell::Type::Number:
        worksheet_write_number(m_sheet, m_row, col, cell.number(), nullptr);
        break;
    case SpreadsheetCell::Type::Date: {
        // An invalid date means a time-only value; a date with a valid time gets the combined
        // format, and a date alone gets the date format.
        lxw_format *f = !cell.date().isValid() ? m_formats->time
                        : cell.time().isValid() ? m_formats->dateTime
                                                : m_formats->date;
        worksheet_write_number(m_sheet, m_row, col, serialOf(cell), f);
        break;
    }
    }
    // The width comes from the cell's text form, whatever its type.
    fit(column, cell.text());
}

void SpreadsheetWriter::addRow(const SpreadsheetRow &cells)
{
    // Without a successful begin(), or after finish(), rows are dropped without notice.
    if (!m_book)
        return;
    for (int c = 0; c < cells.size(); ++c)
        writeCell(c, cells.at(c));
    ++m_row;
}

void SpreadsheetWriter::addValues(const QVariantList &values, const QList<bool> &dateColumns)
{
    if (!m_book)
        return;
    for (int c = 0; c < values.size(); ++c)
        writeCell(c, SpreadsheetCell::fromValue(values.at(c), dateColumns.value(c)));
    ++m_row;
}

bool SpreadsheetWriter::finish()
{
    if (!m_book)
        return false;
    for (int c = 0; c < m_widths.size(); ++c)
        worksheet_set_column(m_sheet, lxw_col_t(c), lxw_col_t(c), qBound(6.0, m_widths.at(c) + 2, 80.0), nullptr);
    const lxw_error rc = workbook_close(m_book);
    // Cleared before the result is checked, so the destructor does not close the book a second
    // time.
    m_book = nullptr;
    const QString shown = QFileInfo(m_fileName).fileName();
    if (rc != LXW_NO_ERROR) {
        QFile::remove(m_tempName);
        m_error = QStringLiteral("无法写入文件“%1”（%2）").arg(shown, QString::fromUtf8(lxw_strerror(rc)));
        return false;
    }
    // On the disk before it replaces anything: some file systems report a full
    // disk only when the data is synced.
    {
        QFile written(m_tempName);
        // The file is reopened only to fsync its handle; a failure to open or to sync is reported
        // as a full or unwritable disk.
        if (!written.open(QIODevice::ReadWrite) || ::fsync(written.handle()) != 0) {
            QFile::remove(m_tempName);
            m_error = QStringLiteral("无法写入文件“%1”（磁盘已满或无法写入）").arg(shown);
            return false;
        }
    }
    // On POSIX, rename replaces an existing target in one step, so the target holds either the old
    // file or the complete new one.
    if (std::rename(QFile::encodeName(m_tempName).constData(), QFile::encodeName(m_fileName).constData()) != 0) {
        QFile::remove(m_tempName);
        m_error = QStringLiteral("无法写入文件“%1”（文件可能已被其他程序打开）").arg(shown);
        return false;
    }
    return true;
}

bool writeSpreadsheet(const QString &fileName, const QStringList &header, const QList<SpreadsheetRow> &rows,
                      QString *error)
{
    SpreadsheetWriter w(fileName);
    bool ok = w.begin(header);
    if (ok) {
        for (const SpreadsheetRow &r : rows)
            w.addRow(r);
        ok = w.finish();
    }
    // Errors from begin() and from finish() both reach the caller, but only when error is given.
    if (!ok && error)
        *error = w.errorString();
    return ok;
}
