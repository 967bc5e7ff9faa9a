#pragma once

#include <QAbstractTableModel>

#include <vector>

class FlexGrid;

// The table model of a FlexGrid: its data cells, with the fixed header row as
// the horizontal header (column names) and the fixed header column as the
// vertical header (grid row numbers). Rows hidden in the grid are left out,
// so that a view needs no per-row hiding. Selected cells carry the grid's
// selection colour as their background. Every cell is answered in constant
// time; the mapping of shown rows is rebuilt only when rows are hidden or
// shown.
class FlexGridModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit FlexGridModel(FlexGrid *grid);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

    // Grid row of a model row, and the model row of a grid row (-1 when the
    // row is hidden or not a data row).
    int gridRow(int modelRow) const;
    int modelRow(int gridRow) const;
    QModelIndex indexOfCell(int gridRow, int gridCol) const;

private:
    friend class FlexGrid;

    bool isMapped() const { return m_mapped; }
    void rebuildMapping();
    void startReset();
    void finishReset();
    void startInsert(int first, int last);
    void finishInsert();
    void startRemove(int first, int last);
    void finishRemove();
    void rowChanged(int dataRow);
    void cellsChanged(int row1, int col1, int row2, int col2);
    void decorationChanged();
    void headerChanged();

    FlexGrid *m_grid;
    std::vector<int> m_shown;  // data rows (0-based) shown, when rows are hidden
    bool m_mapped = false;
    bool m_resetting = false;
    bool m_structureByReset = false;
};
