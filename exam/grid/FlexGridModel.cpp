/*
 * Presents a FlexGrid to Qt views as a table of its data cells only, turning model coordinates
 * into grid coordinates by adding one to the column and, when any row is hidden, looking the row
 * up in a sorted list of shown rows. Cell text, editing and selection colour are answered by the
 * grid itself through its friend access. The grid announces its structural changes in start/finish
 * pairs, and each pair becomes either a row insert or removal or a full model reset. Nested resets
 * collapse into one, and finishReset rebuilds the row list before the view re-reads.
 */
#include "FlexGridModel.h"

#include "db/RecordSet.h"
#include "FlexGrid.h"

#include <algorithm>

FlexGridModel::FlexGridModel(FlexGrid *grid) : QAbstractTableModel(grid), m_grid(grid) {}

int FlexGridModel::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid())
        return 0;
    // Without hidden rows the mapping is the identity and m_shown stays empty, so the count comes
    // straight from the grid.
    return m_mapped ? int(m_shown.size()) : m_grid->dataRows();
}

int FlexGridModel::columnCount(const QModelIndex &parent) const
{
    if (parent.isValid())
        return 0;
    // Leaves out the fixed header column.
    return m_grid->cols() - 1;
}

int FlexGridModel::gridRow(int modelRow) const
{
    if (modelRow < 0)
        return -1;
    if (!m_mapped)
        return modelRow + 1;
    // Example: with grid row 2 hidden, m_shown is {0, 2, 3}, so model row 1 maps to m_shown[1] + 1
    // = grid row 4.
    return modelRow < int(m_shown.size()) ? m_shown[size_t(modelRow)] + 1 : -1;
}

int FlexGridModel::modelRow(int gridRow) const
{
    if (gridRow < 1 || gridRow > m_grid->dataRows())
        return -1;
    if (!m_mapped)
        return gridRow - 1;
    // m_shown is built in ascending order, so a binary search finds the row. With m_shown {0, 2,
    // 3}, grid row 3 looks up 2 and gives model row 1, while hidden grid row 2 looks up 1, is not
    // found, and gives -1.
    const auto it = std::lower_bound(m_shown.begin(), m_shown.end(), gridRow - 1);
    return it != m_shown.end() && *it == gridRow - 1 ? int(it - m_shown.begin()) : -1;
}

QModelIndex FlexGridModel::indexOfCell(int gridRow, int gridCol) const
{
    const int r = modelRow(gridRow);
    if (r < 0 || gridCol < 1 || gridCol >= m_grid->cols())
        return {};
    return index(r, gridCol - 1);
}

QVariant FlexGridModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    const int r = gridRow(index.row());
    const int c = index.column() + 1;
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return m_grid->TextMatrix(r, c);
    case Qt::BackgroundRole:
        // Selected cells get the grid's selection colour. Other cells return an empty value, so
        // the view's own background applies.
        if (m_grid->isCellSelected(r, c))
            return m_grid->backColorSel();
        return {};
    case Qt::TextAlignmentRole:
        if (m_grid->isNumberColumn(c))
            return int(Qt::AlignRight | Qt::AlignVCenter);
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    default:
        return {};
    }
}

QVariant FlexGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole || section < 0)
        return {};
    if (orientation == Qt::Horizontal)
        return section + 1 < m_grid->cols() ? m_grid->TextMatrix(0, section + 1) : QVariant();
    const int r = gridRow(section);
    // Vertical headers show the grid row number, not the model row, so hidden rows leave gaps in
    // the numbering.
    return r > 0 ? QVariant(r) : QVariant();
}

Qt::ItemFlags FlexGridModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // Only EditableKbdMouse makes cells editable. EditableNone, or any other value, leaves them
    // read-only.
    if (m_grid->Editable() == FlexGrid::EditableKbdMouse)
        f |= Qt::ItemIsEditable;
    return f;
}

bool FlexGridModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || role != Qt::EditRole)
        return false;
    // The grid checks the text against the column and raises its events. A refused text returns
    // false and writes nothing.
    return m_grid->commitEdit(gridRow(index.row()), index.column() + 1, value.toString());
}

void FlexGridModel::rebuildMapping()
{
    m_shown.clear();
    // The mapping exists only while some row is hidden, which keeps lookups constant time in the
    // common case.
    m_mapped = m_grid->hiddenRowCount() > 0;
    if (!m_mapped)
        return;
    const auto &hidden = m_grid->m_hidden;
    m_shown.reserve(hidden.size() - size_t(m_grid->hiddenRowCount()));
    for (size_t i = 0; i < hidden.size(); ++i) {
        if (!hidden[i])
            m_shown.push_back(int(i));
    }
}

void FlexGridModel::startReset()
{
    // A structure change that arrives during a reset joins it instead of opening a second
    // beginResetModel.
    if (m_resetting)
        return;
    m_resetting = true;
    beginResetModel();
}

void FlexGridModel::finishReset()
{
    if (!m_resetting)
        return;
    // The mapping must be rebuilt before endResetModel, because the view re-reads rowCount and
    // data right after it.
    rebuildMapping();
    m_resetting = false;
    endResetModel();
}

void FlexGridModel::startInsert(int first, int last)
{
    // While rows are hidden, new rows can shift the positions of shown rows in ways a single
    // insert range cannot describe, so a reset is used instead. The choice is stored so that
    // finishInsert closes with the matching call.
    m_structureByReset = m_mapped || m_resetting;
    if (m_structureByReset)
        startReset();
    else
        beginInsertRows({}, first, last);
}

void FlexGridModel::finishInsert()
{
    if (m_structureByReset)
        finishReset();
    else
        endInsertRows();
}

void FlexGridModel::startRemove(int first, int last)
{
    // Same choice as for inserts. first and last are used as model rows only when nothing is
    // hidden, because then data row i is model row i.
    m_structureByReset = m_mapped || m_resetting;
    if (m_structureByReset)
        startReset();
    else
        beginRemoveRows({}, first, last);
}

void FlexGridModel::finishRemove()
{
    if (m_structureByReset)
        finishReset();
    else
        endRemoveRows();
}

void FlexGridModel::rowChanged(int dataRow)
{
    // A pending reset makes the view re-read everything, so per-row signals are pointless until it
    // ends.
    if (m_resetting)
        return;
    // dataRow is 0-based in the row set. A hidden row maps to -1, so nothing is emitted for it.
    const int r = modelRow(dataRow + 1);
    const int cols = columnCount();
    if (r >= 0 && cols > 0)
        Q_EMIT dataChanged(index(r, 0), index(r, cols - 1), {Qt::DisplayRole, Qt::EditRole});
}

void FlexGridModel::cellsChanged(int row1, int col1, int row2, int col2)
{
    if (m_resetting)
        return;
    const int rows = rowCount();
    const int cols = columnCount();
    if (rows == 0 || cols == 0)
        return;
    // Hidden rows may lie between; the shown rows of the range are those
    // from the first shown at or after row1 to the last shown at or before row2.
    int top = row1 - 1, bottom = row2 - 1;
    if (m_mapped) {
        top = int(std::lower_bound(m_shown.begin(), m_shown.end(), row1 - 1) - m_shown.begin());
        // Example: m_shown {0, 2, 3} and grid rows 2..3 give lower_bound(1) = 1 and upper_bound(2)
        // - 1 = 1, so only model row 1 is refreshed.
        bottom = int(std::upper_bound(m_shown.begin(), m_shown.end(), row2 - 1) - m_shown.begin()) - 1;
    }
    top = std::max(top, 0);
    bottom = std::min(bottom, rows - 1);
    const int left = std::max(col1 - 1, 0);
    const int right = std::min(col2 - 1, cols - 1);
    // Passing no roles tells views that every role of the range may have changed.
    if (top <= bottom && left <= right)
        Q_EMIT dataChanged(index(top, left), index(bottom, right));
}

void FlexGridModel::decorationChanged()
{
    if (m_resetting)
        return;
    const int rows = rowCount();
    const int cols = columnCount();
    if (rows > 0 && cols > 0)
        Q_EMIT dataChanged(index(0, 0), index(rows - 1, cols - 1), {Qt::BackgroundRole});
}

void FlexGridModel::headerChanged()
{
    const int cols = columnCount();
    // Only the horizontal header is refreshed. Vertical numbers change only with structure, which
    // already resets or inserts.
    if (!m_resetting && cols > 0)
        Q_EMIT headerDataChanged(Qt::Horizontal, 0, cols - 1);
}
