/*
 * Shows a RecordSet as a grid whose row 0 holds headings and whose column 0 holds no field, so
 * data cell (r, c) is record r-1, field c-1. Every write of a cell's text is parsed by CellFormat
 * and checked by ValueRules in checkedValue before setValueAt. The grid follows the row set's
 * signals to keep per-row hidden and list-selected flags the same length as the records, and
 * passes each change to FlexGridModel for the views. The cursor (m_row, m_col) and the selection's
 * other corner (m_rowSel, m_colSel) are always clamped to the grid. In list-box mode the row
 * flags, not the corners, say which rows are selected.
 */
#include "FlexGrid.h"

#include "base/KvoError.h"
#include "db/RecordSet.h"
#include "db/ValueRules.h"
#include "CellFormat.h"
#include "FlexGridModel.h"

#include <algorithm>

namespace {

// Rows of a clipboard text: CR LF, CR and LF each end a row. A break at the
// very end ends the last row rather than starting an empty one.
QList<QStringList> splitBlock(const QString &text)
{
    QString t = text;
    // CR LF is folded first so it does not count as two breaks: "a\tb\r\nc\n" becomes "a\tb\rc\r",
    // splits into "a\tb", "c", "", and the trailing "" is dropped.
    t.replace(QLatin1String("\r\n"), QLatin1String("\r"));
    t.replace(QLatin1Char('\n'), QLatin1Char('\r'));
    QStringList lines = t.split(QLatin1Char('\r'));
    // The size test keeps an empty text as one row holding one empty cell.
    if (lines.size() > 1 && lines.last().isEmpty())
        lines.removeLast();
    QList<QStringList> block;
    block.reserve(lines.size());
    for (const QString &line : lines)
        block.append(line.split(QLatin1Char('\t')));
    return block;
}

} // namespace

FlexGrid::FlexGrid(QObject *parent) : QObject(parent), m_model(new FlexGridModel(this)) {}

FlexGrid::~FlexGrid() = default;

void FlexGrid::setDataSource(RecordSet *rs)
{
    // The old connections are dropped first so the old row set's signals no longer reach this
    // grid.
    for (const auto &c : std::as_const(m_rsConnections))
        disconnect(c);
    m_rsConnections.clear();
    // The model is told a reset begins before m_rs changes; onReset then rebuilds the flags and
    // cursor from the new source.
    onAboutToReset();
    m_rs = rs;
    if (rs) {
        m_rsConnections = {
            connect(rs, &RecordSet::aboutToReset, this, &FlexGrid::onAboutToReset),
            connect(rs, &RecordSet::reset, this, &FlexGrid::onReset),
            connect(rs, &RecordSet::rowsAboutToBeInserted, this, &FlexGrid::onAboutToInsert),
            connect(rs, &RecordSet::rowsInserted, this, &FlexGrid::onInserted),
            connect(rs, &RecordSet::rowsAboutToBeRemoved, this, &FlexGrid::onAboutToRemove),
            connect(rs, &RecordSet::rowsRemoved, this, &FlexGrid::onRemoved),
            connect(rs, &RecordSet::rowChanged, this, &FlexGrid::onRowChanged),
            connect(rs, &QObject::destroyed, this, &FlexGrid::onSourceDestroyed),
        };
    }
    onReset();
}

RecordSet *FlexGrid::DataSource() const
{
    return m_rs;
}

int FlexGrid::dataRows() const
{
    // A missing or closed row set counts as zero records, so rows() and cols() are then both 1.
    return m_rs && m_rs->isOpen() ? m_rs->recordCount() : 0;
}

int FlexGrid::rows() const
{
    return dataRows() + 1;
}

int FlexGrid::cols() const
{
    return m_rs && m_rs->isOpen() ? m_rs->fieldCount() + 1 : 1;
}

QAbstractItemModel *FlexGrid::model() const
{
    return m_model;
}

// --- cells ---

bool FlexGrid::isDataCell(int row, int col) const
{
    return row >= 1 && row < rows() && col >= 1 && col < cols();
}

void FlexGrid::checkCell(int row, int col) const
{
    if (row < 0 || row >= rows() || col < 0 || col >= cols())
        throw KvoError(QStringLiteral("单元格（行 %1，列 %2）超出表格范围（%3 行，%4 列）。")
                          .arg(row)
                          .arg(col)
                          .arg(rows())
                          .arg(cols()));
}

bool FlexGrid::isNumberColumn(int col) const
{
    // m_rs is only dereferenced once col is in range, and col >= 1 inside cols() implies an open
    // row set.
    return col >= 1 && col < cols() && m_rs->fields().at(col - 1).isNumber();
}

QString FlexGrid::TextMatrix(int row, int col) const
{
    checkCell(row, col);
    if (col == 0)
        return {};
    const FieldInfo &f = m_rs->fields().at(col - 1);
    // A heading set through setTextMatrix wins over the field name.
    if (row == 0)
        return m_headerText.value(col, f.name);
    return CellFormat::toText(m_rs->valueAt(row - 1, col - 1), f.type, m_colFormat.value(col));
}

QVariant FlexGrid::checkedValue(int row, int col, const QString &text) const
{
    const FieldInfo &f = m_rs->fields().at(col - 1);
    // Text that does not parse for the field's type throws with CellFormat's message; nothing is
    // written.
    CellFormat::Parsed p = CellFormat::fromText(text, f.type, m_headerText.value(col, f.name));
    if (!p.ok())
        throw KvoError(p.error);
    // Lets a rule read other fields of the same record; a name the row set lacks reads as an empty
    // QVariant.
    const auto rowValue = [this, row](const QString &name) {
        const int i = m_rs->fieldIndex(name);
        return i < 0 ? QVariant() : m_rs->valueAt(row - 1, i);
    };
    if (const QString why = ValueRules::refusal(f.table, f.column, p.value, rowValue); !why.isEmpty())
        throw KvoError(why);
    return p.value;
}

void FlexGrid::writeValue(int row, int col, const QVariant &value)
{
    m_rs->setValueAt(row - 1, col - 1, value);
}

void FlexGrid::setTextMatrix(int row, int col, const QString &text)
{
    checkCell(row, col);
    if (col == 0)
        return;
    // Writing row 0 changes only the shown heading, never the field.
    if (row == 0) {
        m_headerText.insert(col, text);
        m_model->headerChanged();
        return;
    }
    writeValue(row, col, checkedValue(row, col, text));
}

// The data cells of the rectangle between two corners (empty when none).
FlexGrid::Rect FlexGrid::dataRect(int row1, int col1, int row2, int col2) const
{
    // Corners (5, 3) and (0, 0) give rows 1..5 and columns 1..3; with no data rows top is 1 and
    // bottom 0, which callers treat as empty.
    return {std::max(std::min(row1, row2), 1), std::max(std::min(col1, col2), 1),
            std::min(std::max(row1, row2), rows() - 1), std::min(std::max(col1, col2), cols() - 1)};
}

void FlexGrid::setRangeText(int row1, int col1, int row2, int col2, const QString &text)
{
    const auto [top, left, bottom, right] = dataRect(row1, col1, row2, col2);
    if (top > bottom || left > right)
        return;
    // Each column's value is parsed and checked once, against the top row, before any write, so a
    // refused value leaves the whole range unchanged.
    QVariantList values;
    for (int c = left; c <= right; ++c)
        values.append(checkedValue(top, c, text));
    for (int r = top; r <= bottom; ++r) {
        for (int c = left; c <= right; ++c)
            writeValue(r, c, values.at(c - left));
    }
}

QString FlexGrid::clip() const
{
    const int top = std::min(m_row, m_rowSel), bottom = std::max(m_row, m_rowSel);
    const int left = std::min(m_col, m_colSel), right = std::max(m_col, m_colSel);
    QString out;
    // Rows are joined by CR and cells by tab; a selected column 0 contributes empty text.
    for (int r = top; r <= bottom && r < rows(); ++r) {
        if (r > top)
            out += QLatin1Char('\r');
        for (int c = left; c <= right && c < cols(); ++c) {
            if (c > left)
                out += QLatin1Char('\t');
            out += TextMatrix(r, c);
        }
    }
    return out;
}

QString FlexGrid::copyTextWithHeadings() const
{
    // The heading row is inside the selection, so its text is already copied.
    if (std::min(m_row, m_rowSel) == 0)
        return copyText();  // the heading row is selected already
    const int left = std::min(m_col, m_colSel), right = std::max(m_col, m_colSel);
    QStringList headings;
    for (int c = left; c <= right && c < cols(); ++c)
        headings << TextMatrix(0, c);
    return headings.join(QLatin1Char('\t')) + QLatin1Char('\r') + copyText();
}

void FlexGrid::setClip(const QString &text)
{
    const auto [top, left, bottom, right] = dataRect(m_row, m_col, m_rowSel, m_colSel);
    if (top > bottom || left > right)
        return;
    struct Write
    {
        int row, col;
        QVariant value;
    };
    std::vector<Write> writes;
    const QList<QStringList> block = splitBlock(text);
    // Every cell is checked before any is written, so one refused cell writes nothing; a block
    // larger than the selection is cut to it. Selection rows 2..3, columns 1..2 with "a\tb\tc\rd"
    // writes (2,1)=a, (2,2)=b, (3,1)=d.
    for (qsizetype i = 0; i < block.size() && top + i <= bottom; ++i) {
        const QStringList &cells = block.at(i);
        for (qsizetype j = 0; j < cells.size() && left + j <= right; ++j) {
            const int r = top + int(i), c = left + int(j);
            writes.push_back({r, c, checkedValue(r, c, cells.at(j))});
        }
    }
    for (const Write &w : writes)
        writeValue(w.row, w.col, w.value);
}

// --- rows ---

void FlexGrid::addItem(const QString &text)
{
    if (!m_rs || !m_rs->isOpen())
        throw KvoError(QStringLiteral("表格没有绑定数据，不能增加行。"));
    m_rs->addNew();
    // The record added by addNew is taken as the last grid row; the cursor moves there, keeping
    // its column but at least column 1.
    const int r = rows() - 1;
    applySelection(r, std::max(m_col, 1), r, std::max(m_col, 1), true);
    if (!text.isEmpty()) {
        // Cells past the last column are dropped; each goes through setTextMatrix, so a refused
        // value throws after the row has been added.
        const QStringList cells = text.split(QLatin1Char('\t'));
        for (qsizetype j = 0; j < cells.size() && j + 1 < cols(); ++j)
            setTextMatrix(r, int(j) + 1, cells.at(j));
    }
}

void FlexGrid::removeItem(int row)
{
    if (row < 1 || row >= rows())
        throw KvoError(QStringLiteral("第 %1 行不存在，不能删除。").arg(row));
    m_rs->deleteAt(row - 1);
}

void FlexGrid::removeItems(QList<int> rowList)
{
    // Descending order means each deletion leaves the numbers of the rows still to go unchanged;
    // {3, 7, 3, 0} becomes {7, 3}.
    std::sort(rowList.begin(), rowList.end(), std::greater<int>());
    rowList.erase(std::unique(rowList.begin(), rowList.end()), rowList.end());
    rowList.removeIf([this](int r) { return r < 1 || r >= rows(); });
    // A few rows go one by one; many at once re-read the view once and
    // compact the per-row flags in one pass instead of once per row.
    if (rowList.size() <= 64) {
        for (int r : std::as_const(rowList))
            removeItem(r);
        return;
    }
    // Bulk path: one model reset around all deletions instead of one removal notice per row.
    const int oldRow = m_row, oldCol = m_col, oldRowSel = m_rowSel, oldColSel = m_colSel;
    m_model->startReset();
    // While set, onAboutToRemove and onRemoved do nothing, so m_hidden still has its old length
    // and finish compacts it once.
    m_bulkRemove = true;
    qsizetype done = 0;
    auto finish = [&] {
        m_bulkRemove = false;
        std::vector<char> gone(m_hidden.size(), 0);
        // Only the first done rows were deleted; when a deletion throws, the flags lose only
        // those.
        for (qsizetype i = 0; i < done; ++i)
            gone[size_t(rowList.at(i) - 1)] = 1;
        auto compact = [&gone](std::vector<char> &flags) {
            size_t out = 0;
            for (size_t i = 0; i < flags.size(); ++i) {
                if (!gone[i])
                    flags[out++] = flags[i];
            }
            flags.resize(out);
        };
        compact(m_hidden);
        compact(m_listSelected);
        m_hiddenCount = int(std::count(m_hidden.begin(), m_hidden.end(), 1));
        m_listCount = int(std::count(m_listSelected.begin(), m_listSelected.end(), 1));
        m_listRowsValid = false;
        m_listIsRange = false;
        // The cursor is clamped to the shorter grid, not shifted up by the rows removed above it.
        m_row = clampRow(m_row);
        m_rowSel = clampRow(m_rowSel);
        m_model->finishReset();
        notifySelection(oldRow, oldCol, oldRowSel, oldColSel, true);
    };
    try {
        for (; done < rowList.size(); ++done)
            m_rs->deleteAt(rowList.at(done) - 1);
    } catch (...) {
        finish();
        throw;
    }
    finish();
}

// --- cursor and selection ---

int FlexGrid::clampRow(int row) const
{
    return std::clamp(row, 0, rows() - 1);
}

int FlexGrid::clampCol(int col) const
{
    return std::clamp(col, 0, cols() - 1);
}

void FlexGrid::setRow(int row)
{
    applySelection(row, m_col, row, m_col, true);
}

void FlexGrid::setCol(int col)
{
    applySelection(m_row, col, m_rowSel, col, true);
}

void FlexGrid::setRowSel(int row)
{
    applySelection(m_row, m_col, row, m_colSel, true);
}

void FlexGrid::setColSel(int col)
{
    applySelection(m_row, m_col, m_rowSel, col, true);
}

void FlexGrid::Select(int row, int col, int rowSel, int colSel)
{
    applySelection(row, col, rowSel < 0 ? row : rowSel, colSel < 0 ? col : colSel, true);
}

void FlexGrid::applySelection(int row, int col, int rowSel, int colSel, bool resetList)
{
    const int oldRow = m_row, oldCol = m_col, oldRowSel = m_rowSel, oldColSel = m_colSel;
    // All four corners are clamped, so callers may pass out-of-range numbers.
    m_row = clampRow(row);
    m_col = clampCol(col);
    m_rowSel = clampRow(rowSel);
    m_colSel = clampCol(colSel);
    bool listChanged = false;
    // When the list still holds exactly the rows between the cursor and the other corner, it is
    // not rebuilt.
    const bool sameRange = m_listIsRange && m_row == oldRow && m_rowSel == oldRowSel;
    if (resetList && m_selectionMode == SelectionListBox && !sameRange) {
        selectListRange(m_row, m_rowSel);
        listChanged = true;
    }
    notifySelection(oldRow, oldCol, oldRowSel, oldColSel, listChanged);
}

// From 5 to 3 over 10 rows: flags 3..5 set, count 3, range 3..5; with no rows, top 1 and bottom 0
// give count 0 and an empty range.
void FlexGrid::selectListRange(int from, int to)
{
    // Moving the cursor row by row must not cost a pass over every row: when
    // the selected rows are a known range, only that range is cleared.
    if (m_listIsRange && m_listRangeBottom <= int(m_listSelected.size()))
        std::fill(m_listSelected.begin() + m_listRangeTop - 1, m_listSelected.begin() + m_listRangeBottom, 0);
    else
        std::fill(m_listSelected.begin(), m_listSelected.end(), 0);
    const int top = std::max(std::min(from, to), 1);
    const int bottom = std::min(std::max(from, to), int(m_listSelected.size()));
    if (top <= bottom)
        std::fill(m_listSelected.begin() + top - 1, m_listSelected.begin() + bottom, 1);
    m_listCount = std::max(bottom - top + 1, 0);
    m_listRangeTop = top;
    // Bottom stays at least top-1 so an empty range still reads as empty at the next partial
    // clear.
    m_listRangeBottom = std::max(bottom, top - 1);
    m_listRowsValid = false;
    m_listIsRange = true;
}

void FlexGrid::notifySelection(int oldRow, int oldCol, int oldRowSel, int oldColSel, bool listChanged)
{
    const bool cursorMoved = oldRow != m_row || oldCol != m_col;
    // Nothing is emitted when neither corner moved and the list did not change; CurrentCellChanged
    // fires only when the cursor itself moved.
    if (!cursorMoved && !listChanged && oldRowSel == m_rowSel && oldColSel == m_colSel)
        return;
    m_model->decorationChanged();
    if (cursorMoved)
        Q_EMIT CurrentCellChanged();
    Q_EMIT SelectionChanged(oldRow, oldCol, m_row, m_col);
}

bool FlexGrid::isCellSelected(int row, int col) const
{
    // In list-box mode selection is whole rows, whatever the column.
    if (m_selectionMode == SelectionListBox)
        return row >= 1 && row <= int(m_listSelected.size()) && m_listSelected[size_t(row - 1)];
    return row >= std::min(m_row, m_rowSel) && row <= std::max(m_row, m_rowSel)
           && col >= std::min(m_col, m_colSel) && col <= std::max(m_col, m_colSel);
}

const std::vector<int> &FlexGrid::selectedList() const
{
    // The list of selected rows is rebuilt lazily and kept until a flag change clears
    // m_listRowsValid.
    if (!m_listRowsValid) {
        m_listRows.clear();
        m_listRows.reserve(size_t(m_listCount));
        for (size_t i = 0; i < m_listSelected.size(); ++i) {
            if (m_listSelected[i])
                m_listRows.push_back(int(i) + 1);
        }
        m_listRowsValid = true;
    }
    return m_listRows;
}

int FlexGrid::selectedRows() const
{
    if (m_selectionMode == SelectionListBox)
        return m_listCount;
    // Free mode with both corners on the heading row selects nothing; otherwise the span counts,
    // e.g. rows 4 and 2 give 3.
    if (m_row < 1 && m_rowSel < 1)
        return 0;
    return std::abs(m_rowSel - m_row) + 1;
}

int FlexGrid::selectedRow(int i) const
{
    if (i < 0 || i >= selectedRows())
        throw KvoError(QStringLiteral("没有第 %1 个选定行。").arg(i));
    if (m_selectionMode == SelectionListBox)
        return selectedList()[size_t(i)];
    return std::min(m_row, m_rowSel) + i;
}

bool FlexGrid::isRowSelected(int row) const
{
    if (m_selectionMode == SelectionListBox)
        return row >= 1 && row <= int(m_listSelected.size()) && m_listSelected[size_t(row - 1)];
    return row >= std::min(m_row, m_rowSel) && row <= std::max(m_row, m_rowSel);
}

void FlexGrid::setRowSelected(int row, bool selected)
{
    // Only list-box mode keeps per-row flags; in free mode this does nothing.
    if (m_selectionMode != SelectionListBox || row < 1 || row > int(m_listSelected.size()))
        return;
    char &flag = m_listSelected[size_t(row - 1)];
    if (bool(flag) == selected)
        return;
    flag = selected ? 1 : 0;
    m_listCount += selected ? 1 : -1;
    m_listRowsValid = false;
    // Toggled flags are no longer a single range, so the next selectListRange clears the whole
    // vector.
    m_listIsRange = false;
    m_model->cellsChanged(row, 1, row, cols() - 1);
    Q_EMIT SelectionChanged(m_row, m_col, m_row, m_col);
}

void FlexGrid::setSelectionMode(int mode)
{
    // Any other mode value means free selection.
    mode = mode == SelectionListBox ? SelectionListBox : SelectionFree;
    if (mode == m_selectionMode)
        return;
    m_selectionMode = mode;
    // Entering list-box mode seeds the flags from the current row range.
    if (mode == SelectionListBox)
        selectListRange(m_row, m_rowSel);
    notifySelection(m_row, m_col, m_rowSel, m_colSel, true);
}

// --- hidden rows ---

bool FlexGrid::isRowHidden(int row) const
{
    return row >= 1 && row <= int(m_hidden.size()) && m_hidden[size_t(row - 1)];
}

void FlexGrid::setRowHidden(int row, bool hidden)
{
    // Out-of-range rows and unchanged flags cost no model reset.
    if (row < 1 || row > int(m_hidden.size()) || bool(m_hidden[size_t(row - 1)]) == hidden)
        return;
    m_model->startReset();
    m_hidden[size_t(row - 1)] = hidden ? 1 : 0;
    m_hiddenCount += hidden ? 1 : -1;
    m_model->finishReset();
}

void FlexGrid::hideAllRowsExcept(int row)
{
    m_model->startReset();
    std::fill(m_hidden.begin(), m_hidden.end(), 1);
    m_hiddenCount = int(m_hidden.size());
    // A row outside the data rows leaves every row hidden.
    if (row >= 1 && row <= int(m_hidden.size())) {
        m_hidden[size_t(row - 1)] = 0;
        --m_hiddenCount;
    }
    m_model->finishReset();
}

void FlexGrid::showAllRows()
{
    if (m_hiddenCount == 0)
        return;
    m_model->startReset();
    std::fill(m_hidden.begin(), m_hidden.end(), 0);
    m_hiddenCount = 0;
    m_model->finishReset();
}

void FlexGrid::showCell(int row, int col)
{
    Q_EMIT showCellRequested(row, col);
}

// --- column settings ---

QString FlexGrid::colFormat(int col) const
{
    return m_colFormat.value(col);
}

void FlexGrid::setColFormat(int col, const QString &format)
{
    m_colFormat.insert(col, format);
    // Repaints the column's data rows so they show the new format.
    m_model->cellsChanged(1, col, rows() - 1, col);
    Q_EMIT columnSettingsChanged();
}

QString FlexGrid::colEditMask(int col) const
{
    return m_colEditMask.value(col);
}

void FlexGrid::setColEditMask(int col, const QString &mask)
{
    // A mask changes no shown text, so no cells are repainted.
    m_colEditMask.insert(col, mask);
    Q_EMIT columnSettingsChanged();
}

void FlexGrid::clearColumnSettings()
{
    m_colFormat.clear();
    m_colEditMask.clear();
    m_model->cellsChanged(1, 1, rows() - 1, cols() - 1);
    Q_EMIT columnSettingsChanged();
}

void FlexGrid::autoSize(int col1, int col2)
{
    Q_EMIT autoSizeRequested(col1, col2 < 0 ? col1 : col2);
}

void FlexGrid::setEditable(int mode)
{
    mode = mode == EditableKbdMouse ? EditableKbdMouse : EditableNone;
    if (mode == m_editable)
        return;
    // Turning editing off first asks the view to end an edit in progress.
    if (mode == EditableNone)
        finishEditing();
    m_editable = mode;
    Q_EMIT columnSettingsChanged();
}

void FlexGrid::setExplorerBar(int mode)
{
    m_explorerBar = mode == ExplorerBarSortShow ? ExplorerBarSortShow : ExplorerBarNone;
    // Column 0 means no indicator, shown whenever the bar is off.
    Q_EMIT sortIndicatorChanged(m_explorerBar ? m_sortCol : 0, m_sortOrder);
}

void FlexGrid::clearSortIndicator()
{
    m_sortCol = 0;
    m_sortOrder = SortAscending;
    Q_EMIT sortIndicatorChanged(0, m_sortOrder);
}

void FlexGrid::setBackColorSel(const QColor &c)
{
    m_backColorSel = c;
    m_model->decorationChanged();
}

// --- the operator ---

void FlexGrid::mouseDown(int button, int shift)
{
    Q_EMIT GridMouseDown(button, shift);
}

void FlexGrid::mouseUp(int button)
{
    Q_EMIT GridMouseUp(button);
}

void FlexGrid::clickCell(int row, int col, bool extend, bool toggle)
{
    if (!isDataCell(row, col))
        return;
    if (extend) {
        applySelection(m_row, m_col, row, col, true);
        return;
    }
    if (!toggle || m_selectionMode == SelectionFree) {
        Select(row, col);
        return;
    }
    const bool wasSelected = isRowSelected(row);
    applySelection(row, col, row, col, false);
    setRowSelected(row, !wasSelected);
}

void FlexGrid::headerClicked(int col)
{
    if (m_explorerBar != ExplorerBarSortShow || col < 1 || col >= cols())
        return;
    // A click on the column already ascending turns it descending; any other click sorts
    // ascending.
    const int order = col == m_sortCol && m_sortOrder == SortAscending ? SortDescending : SortAscending;
    m_sortCol = col;
    m_sortOrder = order;
    Q_EMIT sortIndicatorChanged(col, order);
    Q_EMIT SortRequested(col, order);
}

bool FlexGrid::beginEdit(int row, int col)
{
    // Fixed cells, hidden rows and a read-only grid never start an edit; a CellEditRequested
    // handler can still refuse through cancel.
    if (m_editable != EditableKbdMouse || !isDataCell(row, col) || isRowHidden(row))
        return false;
    bool cancel = false;
    Q_EMIT CellEditRequested(row, col, &cancel);
    if (cancel)
        return false;
    m_editCell = {row, col};
    // The text before the edit is kept so commitEdit can tell whether the edit changed anything.
    m_editOriginal = TextMatrix(row, col);
    Q_EMIT CellEditStarting(row, col);
    return true;
}

bool FlexGrid::commitEdit(int row, int col, const QString &text)
{
    if (!isDataCell(row, col))
        return false;
    // A value put in by a CellEditStarting handler counts as the operator's edit.
    const bool startedHere = m_editCell == QPoint(row, col);
    // When a CellEditStarting handler put in "B" over "A" and the operator keeps "B", nothing is
    // written but CellEdited still fires, since "B" differs from "A".
    const QString original = startedHere ? m_editOriginal : TextMatrix(row, col);
    m_editCell = {};
    if (TextMatrix(row, col) != text) {
        try {
            setTextMatrix(row, col, text);
        } catch (const KvoError &e) {
            // A refused value leaves the cell as it was and reports false; the view shows the
            // message.
            Q_EMIT editRefused(row, col, e.message());
            return false;
        }
    }
    if (TextMatrix(row, col) != original)
        Q_EMIT CellEdited(row, col);
    return true;
}

void FlexGrid::finishEditing()
{
    Q_EMIT finishEditingRequested();
}

// --- following the row set ---

void FlexGrid::onAboutToReset()
{
    m_model->startReset();
}

void FlexGrid::onReset()
{
    const int oldRow = m_row, oldCol = m_col, oldRowSel = m_rowSel, oldColSel = m_colSel;
    // Every flag is reset to the new record count and all set headings are dropped.
    const size_t n = size_t(dataRows());
    m_hidden.assign(n, 0);
    m_listSelected.assign(n, 0);
    m_hiddenCount = 0;
    m_listCount = 0;
    m_listRowsValid = false;
    m_listIsRange = false;
    m_headerText.clear();
    // The cursor keeps its place as far as the new rows allow.
    m_row = n == 0 ? 0 : std::clamp(m_row, 1, int(n));
    m_col = cols() > 1 ? std::clamp(m_col, 1, cols() - 1) : 0;
    m_rowSel = m_row;
    m_colSel = m_col;
    if (m_selectionMode == SelectionListBox)
        selectListRange(m_row, m_rowSel);
    m_model->startReset();
    m_model->finishReset();
    notifySelection(oldRow, oldCol, oldRowSel, oldColSel, true);
}

void FlexGrid::onAboutToInsert(int first, int last)
{
    m_model->startInsert(first, last);
}

void FlexGrid::onInserted(int first, int last)
{
    const int n = last - first + 1;
    // first is a record index, so flags go in at that index; cursor grid row m_row is record
    // m_row-1, and m_row > first means it sits at or after the inserted records.
    m_hidden.insert(m_hidden.begin() + first, size_t(n), 0);
    m_listSelected.insert(m_listSelected.begin() + first, size_t(n), 0);
    m_listRowsValid = false;
    m_listIsRange = false;
    // Rows after the insertion keep their cursor and selection.
    if (m_row > first)
        m_row += n;
    if (m_rowSel > first)
        m_rowSel += n;
    m_model->finishInsert();
}

void FlexGrid::onAboutToRemove(int first, int last)
{
    if (!m_bulkRemove)
        m_model->startRemove(first, last);
}

void FlexGrid::onRemoved(int first, int last)
{
    if (m_bulkRemove)
        return;
    const int oldRow = m_row, oldCol = m_col, oldRowSel = m_rowSel, oldColSel = m_colSel;
    // Counts drop by the flags of the removed rows before those flags are erased.
    m_hiddenCount -= int(std::count(m_hidden.begin() + first, m_hidden.begin() + last + 1, 1));
    m_listCount -= int(std::count(m_listSelected.begin() + first, m_listSelected.begin() + last + 1, 1));
    m_hidden.erase(m_hidden.begin() + first, m_hidden.begin() + last + 1);
    m_listSelected.erase(m_listSelected.begin() + first, m_listSelected.begin() + last + 1);
    m_listRowsValid = false;
    m_listIsRange = false;
    const int n = last - first + 1;
    // Grid rows after the removed records move up; a cursor on a removed row keeps its number and
    // is clamped. Removing records 2..3 moves row 6 to 4.
    if (m_row > last + 1)
        m_row -= n;
    if (m_rowSel > last + 1)
        m_rowSel -= n;
    m_row = clampRow(m_row);
    m_rowSel = clampRow(m_rowSel);
    m_model->finishRemove();
    notifySelection(oldRow, oldCol, oldRowSel, oldColSel, false);
}

void FlexGrid::onRowChanged(int pos)
{
    m_model->rowChanged(pos);
}

void FlexGrid::onSourceDestroyed()
{
    // The sender is gone, so the connections are forgotten rather than disconnected; with m_rs
    // null onReset sees zero rows.
    m_rsConnections.clear();
    m_model->startReset();
    m_rs = nullptr;
    onReset();
}
