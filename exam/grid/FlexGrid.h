#pragma once

#include <QColor>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <vector>

class FlexGridModel;
class QAbstractItemModel;
class RecordSet;

// The grid control of the data windows, without a display: the bound rows,
// the cursor and the selection, the per-column settings and the events. A
// view (FlexGridView, in the GUI) attaches to it and mirrors it both ways;
// with no view attached everything works the same, so ExamAdmin and the tests
// drive it headless.
//
// Coordinates: row 0 is the fixed header row (the column names) and column 0
// the fixed header column; data rows are 1 .. rows() - 1 and data columns
// 1 .. cols() - 1. Data row r shows row r - 1 of the bound row set (among the
// rows passing its filter), data column c its field c - 1.
//
// The cursor is (row(), col()); the selection runs from the cursor to
// (rowSel(), colSel()). Setting row() or col() collapses the selection onto
// the cursor, as Select(r, c) does. With no data row the cursor row is 0.
//
// Writes through TextMatrix, the selection text and the row operations
// become pending changes of the row set. A text a column cannot hold (letters
// in a number column, a malformed date) throws KvoError with a clear message
// and writes nothing.
class FlexGrid : public QObject
{
    Q_OBJECT
public:
    // Values of the contract's settings.
    enum SelectionMode { SelectionFree = 0, SelectionListBox = 3 };
    enum EditableMode { EditableNone = 0, EditableKbdMouse = 2 };
    enum ExplorerBarMode { ExplorerBarNone = 0, ExplorerBarSortShow = 5 };
    enum SortOrder { SortAscending = 1, SortDescending = 2 };

    explicit FlexGrid(QObject *parent = nullptr);
    ~FlexGrid() override;

    // Data binding. The row set is not owned; the grid follows its changes
    // (edits, new and removed rows, requery, filter, batch cancel) through
    // its signals, whichever cursor made them.
    void setDataSource(RecordSet *rs);
    RecordSet *DataSource() const;

    // Counts, each including the fixed header row / column.
    int rows() const;
    int cols() const;

    // Cursor and selection end.
    int row() const { return m_row; }
    int col() const { return m_col; }
    int rowSel() const { return m_rowSel; }
    int colSel() const { return m_colSel; }
    void setRow(int row);
    void setCol(int col);
    void setRowSel(int row);
    void setColSel(int col);
    // Cursor on (row, col), selection end on (rowSel, colSel); -1 for either
    // end coordinate means the cursor's.
    void Select(int row, int col, int rowSel = -1, int colSel = -1);

    // Cell text, shaped by the column's display format. Header row: the
    // column names; header column: "".
    QString TextMatrix(int row, int col) const;
    // Writes a data cell ("" empties it); row 0 renames a column's header;
    // column 0 holds nothing. Throws KvoError when the column cannot hold the text.
    void setTextMatrix(int row, int col, const QString &text);
    // Gives every data cell of the rectangle the same text (checked once).
    void setRangeText(int row1, int col1, int row2, int col2, const QString &text);

    // The selection's text: cells separated by a tab, rows by a carriage return.
    QString clip() const;
    // What a copy puts on the clipboard: the selection's text and CR LF.
    QString copyText() const { return clip() + QStringLiteral("\r\n"); }
    // The same with the selected columns' headings as its first line.
    QString copyTextWithHeadings() const;
    // Fills the selection from the cursor cell: a tab moves to the next cell,
    // a line break (CR, LF or CR LF) to the next row; text beyond the
    // selection is dropped. Every value is checked before any is written.
    void setClip(const QString &text);

    // Appends a row (tab-separated cell texts, may be ""); it becomes the
    // cursor row with the selection collapsed onto it.
    void addItem(const QString &text = {});
    void removeItem(int row);
    // Removes several rows in one pass (any order, duplicates ignored).
    void removeItems(QList<int> rows);

    // The selected rows: in list-box mode the rows toggled on, otherwise the
    // rows from the cursor to the selection end. selectedRow(i) counts from
    // the top.
    int selectedRows() const;
    int selectedRow(int i) const;
    bool isRowSelected(int row) const;
    // List-box mode: toggles one row on or off (the operator's click).
    void setRowSelected(int row, bool selected);

    bool isRowHidden(int row) const;
    void setRowHidden(int row, bool hidden);
    // Hides every data row except one (0: hides them all); one change.
    void hideAllRowsExcept(int row);
    void showAllRows();
    int hiddenRowCount() const { return m_hiddenCount; }

    // Asks an attached view to scroll the cell into view.
    void showCell(int row, int col);

    // Per column (data columns 1 .. cols() - 1).
    QString colFormat(int col) const;
    void setColFormat(int col, const QString &format);
    QString colEditMask(int col) const;
    void setColEditMask(int col, const QString &mask);
    // Forgets every column's display format and edit mask (a new binding).
    void clearColumnSettings();
    // Fits the columns' widths to their contents (on an attached view).
    void autoSize(int col1, int col2 = -1);

    int Editable() const { return m_editable; }
    void setEditable(int mode);
    int ExplorerBar() const { return m_explorerBar; }
    void setExplorerBar(int mode);
    int selectionMode() const { return m_selectionMode; }
    // Switching the mode makes the rows of the current range the selected rows.
    void setSelectionMode(int mode);

    // The sort indicator a header click left (column 0: none).
    int sortColumn() const { return m_sortCol; }
    int sortOrder() const { return m_sortOrder; }
    void clearSortIndicator();

    QColor backColorSel() const { return m_backColorSel; }
    void setBackColorSel(const QColor &c);

    // The table model a view shows (data cells only; the fixed row and column
    // are its headers; hidden rows are left out).
    QAbstractItemModel *model() const;

    // --- What the operator does, raised by a view (or a test). ---
    void mouseDown(int button, int shift);
    void mouseUp(int button);
    // A left click on a data cell: the selection collapses onto the cell
    // (in list-box mode onto its row). extend (Shift) stretches the selection
    // from the cursor to the cell; toggle (Ctrl, list-box mode) moves the
    // cursor there and turns the row's selection on or off, keeping the others.
    void clickCell(int row, int col, bool extend, bool toggle = false);
    // A header click: with ExplorerBar 5, raises SortRequested (ascending,
    // or descending when the column is already sorted ascending).
    void headerClicked(int col);
    // Start of an edit: false when not editable or refused by a handler of
    // CellEditRequested; otherwise raises CellEditStarting.
    bool beginEdit(int row, int col);
    // End of an edit: writes the text and raises CellEdited; a refused text
    // raises editRefused and returns false, nothing written.
    bool commitEdit(int row, int col, const QString &text);
    // Asks an attached view to end an edit in progress (writing its text).
    void finishEditing();

Q_SIGNALS:
    // The contract's events.
    void SortRequested(int col, int order);
    void CellEdited(int row, int col);
    // The cursor moved from (oldRow, oldCol) to (newRow, newCol), or the
    // selection changed otherwise (then old and new may be equal).
    void SelectionChanged(int oldRow, int oldCol, int newRow, int newCol);
    void CurrentCellChanged();
    void GridMouseDown(int button, int shift);
    void GridMouseUp(int button);
    void CellEditRequested(int row, int col, bool *cancel);
    void CellEditStarting(int row, int col);

    // For an attached view.
    void editRefused(int row, int col, const QString &message);
    void showCellRequested(int row, int col);
    void autoSizeRequested(int col1, int col2);
    void finishEditingRequested();
    void columnSettingsChanged();
    void sortIndicatorChanged(int col, int order);

private:
    friend class FlexGridModel;

    struct Rect
    {
        int top, left, bottom, right;
    };
    Rect dataRect(int row1, int col1, int row2, int col2) const;
    int dataRows() const;
    bool isCellSelected(int row, int col) const;
    bool isNumberColumn(int col) const;
    void checkCell(int row, int col) const;
    int clampRow(int row) const;
    int clampCol(int col) const;
    bool isDataCell(int row, int col) const;
    QVariant checkedValue(int row, int col, const QString &text) const;
    void writeValue(int row, int col, const QVariant &value);
    void applySelection(int row, int col, int rowSel, int colSel, bool resetList);
    void selectListRange(int from, int to);
    void notifySelection(int oldRow, int oldCol, int oldRowSel, int oldColSel, bool listChanged);
    const std::vector<int> &selectedList() const;

    void onAboutToReset();
    void onReset();
    void onAboutToInsert(int first, int last);
    void onInserted(int first, int last);
    void onAboutToRemove(int first, int last);
    void onRemoved(int first, int last);
    void onRowChanged(int pos);
    void onSourceDestroyed();

    QPointer<RecordSet> m_rs;
    QList<QMetaObject::Connection> m_rsConnections;
    FlexGridModel *m_model = nullptr;

    int m_row = 0;
    int m_col = 0;
    int m_rowSel = 0;
    int m_colSel = 0;
    int m_selectionMode = SelectionListBox;
    int m_editable = EditableKbdMouse;
    int m_explorerBar = ExplorerBarSortShow;
    int m_sortCol = 0;
    int m_sortOrder = SortAscending;
    QColor m_backColorSel{216, 255, 216};

    // Per data row (index row - 1): hidden and list-box selected flags.
    std::vector<char> m_hidden;
    std::vector<char> m_listSelected;
    int m_hiddenCount = 0;
    int m_listCount = 0;
    mutable std::vector<int> m_listRows;  // the selected rows in order, built on demand
    mutable bool m_listRowsValid = false;
    // The selected rows are exactly m_listRangeTop .. m_listRangeBottom (the
    // rows from the cursor to the selection end).
    bool m_listIsRange = false;
    int m_listRangeTop = 1;
    int m_listRangeBottom = 0;
    bool m_bulkRemove = false;

    QPoint m_editCell;        // the cell of the edit in progress (x row, y column)
    QString m_editOriginal;   // its text before the edit started
    QHash<int, QString> m_headerText;  // renamed headers
    QHash<int, QString> m_colFormat;
    QHash<int, QString> m_colEditMask;
};
