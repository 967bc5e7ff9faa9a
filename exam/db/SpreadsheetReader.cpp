/*
 * Picks a format-specific source by reading the file's first bytes, then turns that source's raw
 * rows into a header and data rows. open() opens the file, builds the source and takes the first
 * delivered row as the header, trimmed and cut after its last non-blank name. readRow() then pulls
 * source rows, skips those empty within the header width, and pads or cuts each row to that width.
 * A source error is copied into the reader through takeSourceError(), and once any error is set no
 * further rows are read. readSpreadsheet() runs the same loop into memory.
 */
#include "SpreadsheetReader.h"
#include "SpreadsheetSource_p.h"

#include <QFile>
#include <QFileInfo>

namespace {

enum class Format { Unknown, Xlsx, Compound, Csv };

// The first eight bytes decide: a zip signature means .xlsx and the compound-file signature means
// .xls. A .csv extension counts only when neither matches, so a workbook renamed to .csv is still
// read as a workbook.
Format detectFormat(QFile &f, const QString &fileName)
{
    const QByteArray magic = f.read(8);
    if (magic.startsWith("PK\x03\x04"))
        return Format::Xlsx;
    if (magic == QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8))
        return Format::Compound;
    if (fileName.endsWith(QLatin1String(".csv"), Qt::CaseInsensitive))
        return Format::Csv;
    return Format::Unknown;
}

// Only the first width cells count, so a value beyond the header's last column does not make a row
// non-empty.
bool rowIsEmpty(const SpreadsheetRow &cells, qsizetype width)
{
    const qsizetype n = qMin(width, cells.size());
    for (qsizetype i = 0; i < n; ++i) {
        if (!cells.at(i).isEmpty())
            return false;
    }
    return true;
}

} // namespace

SpreadsheetReader::SpreadsheetReader(const QString &fileName) : m_fileName(fileName) {}

SpreadsheetReader::~SpreadsheetReader() = default;

// Bijective base 26: for column 27, c starts at 28, giving 'B' ((28-1)%26 = 1). Then c = 27/26 = 1
// gives 'A', which is prepended to make "AB", and c becomes 0.
QString SpreadsheetReader::columnName(int column)
{
    QString name;
    for (int c = column + 1; c > 0; c = (c - 1) / 26)
        name.prepend(QChar(u'A' + (c - 1) % 26));
    return name;
}

void SpreadsheetReader::fail(SpreadsheetError e, const QString &cause)
{
    m_error = e;
    m_errorString = QStringLiteral("文件“%1”：%2").arg(QFileInfo(m_fileName).fileName(), cause);
}

QStringList SpreadsheetReader::warnings() const
{
    QStringList out;
    if (m_source) {
        for (const QString &w : m_source->warnings())
            out.append(QStringLiteral("文件“%1”：%2").arg(QFileInfo(m_fileName).fileName(), w));
    }
    return out;
}

int SpreadsheetReader::lastRow() const
{
    return m_source ? m_source->lastRow() : -1;
}

// True when the source holds an error, which is copied into the reader; fail() adds the file-name
// prefix to the source's cause.
bool SpreadsheetReader::takeSourceError()
{
    if (m_source->error() == SpreadsheetError::None)
        return false;
    fail(m_source->error(), m_source->cause());
    return true;
}

bool SpreadsheetReader::open()
{
    QFile f(m_fileName);
    if (!f.open(QIODevice::ReadOnly)) {
        fail(SpreadsheetError::CannotOpen, QFileInfo::exists(m_fileName)
                                               ? QStringLiteral("无法读取（%1）").arg(f.errorString())
                                               : QStringLiteral("文件不存在"));
        return false;
    }
    switch (detectFormat(f, m_fileName)) {
    case Format::Xlsx:
        m_source = makeXlsxSource(m_fileName);
        break;
    case Format::Compound:
        // An encrypted .xlsx is a compound file too: the .xls source tells it.
        m_source = makeXlsSource(m_fileName);
        break;
    case Format::Csv:
        m_source = makeCsvSource(m_fileName);
        break;
    case Format::Unknown:
        fail(SpreadsheetError::NotSpreadsheet,
             QStringLiteral("不是电子表格文件（应为 Excel 工作簿 .xls、.xlsx 或 .csv 文件）"));
        return false;
    }
    // The file was opened only to read its signature; the source gets just the name.
    f.close();
    if (!m_source->open()) {
        takeSourceError();
        return false;
    }
    // A sheet with no row at all counts as EmptySheet, unless the source failed, in which case its
    // error wins.
    if (!m_source->nextRow(m_rowNumber, m_raw)) {
        if (!takeSourceError())
            fail(SpreadsheetError::EmptySheet, QStringLiteral("工作表“sheet1”是空的"));
        return false;
    }
    // Row 1 must be the first row delivered and must hold a value; if the first delivered row is
    // row 3, the file is rejected rather than using that row as the header.
    if (m_rowNumber != 1 || rowIsEmpty(m_raw, m_raw.size())) {
        fail(SpreadsheetError::EmptySheet, QStringLiteral("工作表“sheet1”的第 1 行没有列名"));
        return false;
    }
    // Trailing blank names are cut: a header "A,B,," gives width 2, and every data row is later
    // cut to two cells.
    qsizetype width = m_raw.size();
    while (width > 0 && m_raw.at(width - 1).text().trimmed().isEmpty())
        --width;
    m_header.reserve(width);
    for (qsizetype i = 0; i < width; ++i)
        m_header.append(m_raw.at(i).text().trimmed());
    return true;
}

bool SpreadsheetReader::readRow(SpreadsheetRow &row)
{
    if (!m_source || m_error != SpreadsheetError::None)
        return false;
    const qsizetype width = m_header.size();
    // resize pads a short row with empty cells or drops cells past the header; swap hands the
    // buffer to the caller and takes back the caller's previous row as the next buffer.
    while (m_source->nextRow(m_rowNumber, m_raw)) {
        if (rowIsEmpty(m_raw, width))
            continue;
        m_raw.resize(width);
        row.swap(m_raw);
        return true;
    }
    // Reached both at the end of the rows and on a source failure; takeSourceError() tells the two
    // apart for error().
    takeSourceError();
    return false;
}

SpreadsheetTable readSpreadsheet(const QString &fileName)
{
    SpreadsheetTable t;
    SpreadsheetReader r(fileName);
    if (r.open()) {
        t.header = r.header();
        SpreadsheetRow row;
        while (r.readRow(row))
            t.rows.append(row);
    }
    t.error = r.error();
    t.errorString = r.errorString();
    // A fault found after some rows, such as merged cells reported at the end of an .xlsx, empties
    // both header and rows, so no partial table is returned.
    if (!t.ok()) {
        t.header.clear();
        t.rows.clear();
    }
    return t;
}
