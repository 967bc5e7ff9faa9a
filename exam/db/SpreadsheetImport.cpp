/*
 * Finds the columns named in a comma-separated list in a spreadsheet's first row, then serves each
 * later row as values in the list's order. open must succeed before nextRow or next is called. A
 * missing column makes open fail, every later row read return false, and error and errorString
 * report the missing columns instead of the reader's state.
 */
#include "SpreadsheetImport.h"

#include "SqlName.h"

#include <QFileInfo>

#include <algorithm>

// Each comma-separated part goes through SqlName::unquoted and is trimmed, and names left empty
// are dropped; for example, "a, ,b" gives a and b.
QStringList spreadsheetColumnList(const QString &fieldsName)
{
    QStringList names;
    for (const QString &part : fieldsName.split(u',', Qt::SkipEmptyParts)) {
        const QString name = SqlName::unquoted(part).trimmed();
        if (!name.isEmpty())
            names.append(name);
    }
    return names;
}

SpreadsheetImportSource::SpreadsheetImportSource(const QString &fileName, const QStringList &columns)
    : m_reader(fileName), m_columns(columns)
{
}

bool SpreadsheetImportSource::open()
{
    if (!m_reader.open())
        return false;
    const QStringList &header = m_reader.header();
    QStringList missing;
    m_map.clear();
    // The header match ignores case and takes the first match, so a header named twice maps to its
    // leftmost column. A missing column keeps -1 in m_map.
    for (const QString &col : m_columns) {
        int found = -1;
        for (int i = 0; i < header.size() && found < 0; ++i) {
            if (header.at(i).compare(col, Qt::CaseInsensitive) == 0)
                found = i;
        }
        if (found < 0)
            missing.append(QStringLiteral("“%1”").arg(col));
        m_map.append(found);
    }
    QList<int> sorted = m_map;
    std::sort(sorted.begin(), sorted.end());
    // True only when no sheet column appears twice: a map of 2, 0, 2 sorts to 0, 2, 2, has
    // neighbours that are equal, and so its cells are copied.
    m_moveCells = std::adjacent_find(sorted.begin(), sorted.end()) == sorted.end();
    if (missing.isEmpty())
        return true;
    m_missing = QStringLiteral("文件“%1”：第 1 行缺少列 %2")
                    .arg(QFileInfo(m_reader.fileName()).fileName(), missing.join(QStringLiteral("、")));
    return false;
}

bool SpreadsheetImportSource::nextRow()
{
    if (!m_missing.isEmpty() || !m_reader.readRow(m_row))
        return false;
    m_cells.resize(m_map.size());
    // The reader fills every cell of its next row anew: the cells are moved
    // out of this one, unless a column of the sheet is listed twice.
    for (qsizetype i = 0; i < m_map.size(); ++i) {
        if (m_moveCells)
            m_cells[i] = std::move(m_row[m_map.at(i)]);
        else
            m_cells[i] = m_row.at(m_map.at(i));
    }
    return true;
}

bool SpreadsheetImportSource::next(QVariantList &values)
{
    if (!nextRow())
        return false;
    values.resize(m_cells.size());
    for (qsizetype i = 0; i < m_cells.size(); ++i)
        values[i] = m_cells.at(i).value();
    return true;
}

QString SpreadsheetImportSource::sheetColumn(int listIndex) const
{
    // QList::value gives 0 for an index outside m_map, so such an index names the first column.
    return SpreadsheetReader::columnName(m_map.value(listIndex));
}

SpreadsheetError SpreadsheetImportSource::error() const
{
    return m_missing.isEmpty() ? m_reader.error() : SpreadsheetError::MissingColumn;
}

QString SpreadsheetImportSource::errorString() const
{
    return m_missing.isEmpty() ? m_reader.errorString() : m_missing;
}
