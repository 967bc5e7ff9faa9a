#pragma once

#include <QPointer>
#include <QTableView>

#include <optional>

class FlexGrid;
class FlexGridDelegate;

// The window's grid on screen: a table view attached to a FlexGrid. The
// FlexGrid holds the cursor, the selection and the settings; the view shows
// them (selected cells in the grid's selection colour, the cursor as the
// focus cell, the sort indicator, the edit masks) and turns the operator's
// mouse, keyboard and edits into the grid's operations and events.
class FlexGridView : public QTableView
{
    Q_OBJECT
public:
    explicit FlexGridView(QWidget *parent = nullptr);
    ~FlexGridView() override;

    // Attaches to grid (not owned); nullptr detaches.
    void setGrid(FlexGrid *grid);
    FlexGrid *grid() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool edit(const QModelIndex &index, EditTrigger trigger, QEvent *event) override;
    void closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint) override;

private:
    int gridRowOf(const QModelIndex &index) const;
    void syncCursor();
    void syncSettings();
    void syncSortIndicator(int col, int order);
    void showCell(int row, int col);
    void autoSizeColumns(int col1, int col2);
    // Each column as wide as its heading and the widest of the first rows.
    void fitNewColumns();
    void finishEditing();
    void onEditRefused(int row, int col, const QString &message);
    // Shows the refusal waiting, if any; reopen: the editor again with the text refused.
    void showRefusal(bool reopen);

    QPointer<FlexGrid> m_grid;
    FlexGridDelegate *m_delegate;
    QList<QMetaObject::Connection> m_connections;
    struct Refusal
    {
        int row, col;
        QString text;
        QString message;
    };
    QStringList m_fittedFor;           // the headings (and whether rows) the widths were fitted to
    std::optional<Refusal> m_refusal;  // a text refused, its message not yet shown
    bool m_finishing = false;          // an edit ended by the program (a save), not by the operator
};
