// The grid control's cursor, selection, events and edits, headless.

#include "GridFixture.h"

#include "grid/ExamGrid.h"
#include "grid/FlexGrid.h"

#include <QAbstractItemModelTester>
#include <QDate>
#include <QGuiApplication>
#include <QSignalSpy>

// init gives every test slot a fresh database with 6 centres and a new grid bound to four columns,
// and cleanup disposes of them.
class TestFlexGrid : public QObject
{
    Q_OBJECT

private:
    // Created in init and deleted in cleanup in this reverse order. gridSurvivesItsRowSet deletes
    // m_eg early and sets it to nullptr, so the later delete does nothing.
    GridFixture *m_f = nullptr;
    FlexGrid *m_g = nullptr;
    ExamGrid *m_eg = nullptr;

private Q_SLOTS:
    void initTestCase() { KVO_SKIP_WITHOUT_SERVER(); }
    void init()
    {
        m_f = new GridFixture;
        TestRows::addCentres(m_f->conn, 6);
        m_g = new FlexGrid;
        m_eg = new ExamGrid;
        m_eg->Init(m_g, &m_f->conn, QStringLiteral("Cent"), QStringLiteral("[考点编号],[考点名称],[地址],[试室数量]"),
                   QString());
    }
    void cleanup()
    {
        delete m_eg;
        delete m_g;
        delete m_f;
    }

    void settingRowCollapsesSelection();
    void listBoxClicksToggleRows();
    void freeSelectionIsARectangle();
    void selectionEvents();
    void headerClickRequestsSort();
    void editRequestAndStart();
    void commitEdit();
    void gridSurvivesItsRowSet();
};

// Select(2,1,5,3) spans rows 2..5, which is 4 rows. setRow collapses the selection to row 4 alone
// with end column 1. An out-of-range Select is clamped to the last cell (6,4).
void TestFlexGrid::settingRowCollapsesSelection()
{
    m_g->Select(2, 1, 5, 3);
    QCOMPARE(m_g->rowSel(), 5);
    QCOMPARE(m_g->selectedRows(), 4);
    m_g->setRow(4);
    QCOMPARE(m_g->rowSel(), 4);
    QCOMPARE(m_g->colSel(), 1);
    QCOMPARE(m_g->selectedRows(), 1);
    QVERIFY(!m_g->isRowSelected(2) && !m_g->isRowSelected(5) && m_g->isRowSelected(4));
    m_g->Select(99, 99);  // clamped to the last cell
    QCOMPARE(m_g->row(), 6);
    QCOMPARE(m_g->col(), 4);
}

// Toggle clicks on rows 5 and 4 join cursor row 2, and selectedRow lists the rows ascending (2, 4,
// 5). The cursor follows the last click. Model rows sit one below grid rows, so index(3,3) is grid
// row 4. Toggling 5 off puts the cursor there, so the shift-click on 3 selects rows 3..5.
void TestFlexGrid::listBoxClicksToggleRows()
{
    QAbstractItemModelTester tester(m_g->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    m_g->Select(2, 1);
    m_g->clickCell(5, 2, false, true);
    m_g->clickCell(4, 1, false, true);
    QCOMPARE(m_g->selectedRows(), 3);
    QCOMPARE(m_g->selectedRow(0), 2);
    QCOMPARE(m_g->selectedRow(2), 5);
    QCOMPARE(m_g->row(), 4);
    m_g->clickCell(5, 1, false, true);  // toggled off again
    QCOMPARE(m_g->selectedRows(), 2);
    QVERIFY(!m_g->isRowSelected(5));
    // The selection colour marks whole selected rows.
    QCOMPARE(m_g->model()->index(3, 3).data(Qt::BackgroundRole).value<QColor>(), QColor(216, 255, 216));
    QVERIFY(!m_g->model()->index(4, 0).data(Qt::BackgroundRole).isValid());
    // Shift-click: the rows from the cursor to the clicked one.
    m_g->clickCell(3, 1, true);
    QCOMPARE(m_g->selectedRows(), 3);
    QCOMPARE(m_g->selectedRow(0), 3);
    QCOMPARE(m_g->selectedRow(2), 5);
    // A plain click selects its row alone.
    m_g->clickCell(2, 1, false);
    QCOMPARE(m_g->selectedRows(), 1);
    QCOMPARE(m_g->selectedRow(0), 2);
}

// A click and a shift-click span rows 2..4 by columns 2..3. clip has no trailing break. Only cells
// inside the rectangle are coloured: model (2,1) is grid cell (3,2), while (2,0) lies outside.
void TestFlexGrid::freeSelectionIsARectangle()
{
    m_g->setSelectionMode(FlexGrid::SelectionFree);
    m_g->clickCell(2, 2, false);
    m_g->clickCell(4, 3, true);
    QCOMPARE(m_g->row(), 2);
    QCOMPARE(m_g->rowSel(), 4);
    QCOMPARE(m_g->colSel(), 3);
    QCOMPARE(m_g->clip(), QStringLiteral("N2\tA2\rN3\tA3\rN4\tA4"));
    QVERIFY(m_g->model()->index(2, 1).data(Qt::BackgroundRole).isValid());
    QVERIFY(!m_g->model()->index(2, 0).data(Qt::BackgroundRole).isValid());
    // Back to list-box mode: the rows of the rectangle stay selected.
    m_g->setSelectionMode(FlexGrid::SelectionListBox);
    QCOMPARE(m_g->selectedRows(), 3);
}

// Select emits CurrentCellChanged once and SelectionChanged with old row and column, then new:
// (1,1,3,2). setRowSel moves only the selection end. Repeating the same rectangle emits nothing. A
// cursor move made inside a SelectionChanged handler sticks.
void TestFlexGrid::selectionEvents()
{
    QSignalSpy sel(m_g, &FlexGrid::SelectionChanged);
    QSignalSpy cur(m_g, &FlexGrid::CurrentCellChanged);
    m_g->Select(3, 2);
    QCOMPARE(cur.count(), 1);
    QCOMPARE(sel.count(), 1);
    QCOMPARE(sel.last(), QVariantList({1, 1, 3, 2}));
    m_g->setRowSel(5);  // the end moves, not the cursor
    QCOMPARE(cur.count(), 1);
    QCOMPARE(sel.count(), 2);
    m_g->Select(3, 2, 5, 2);  // nothing changes
    QCOMPARE(sel.count(), 2);
    // A handler may move the cursor on (as a window keeps it off column 1).
    connect(m_g, &FlexGrid::SelectionChanged, this, [this](int, int, int, int newCol) {
        if (newCol == 1)
            m_g->setCol(2);
    });
    m_g->Select(4, 1);
    QCOMPARE(m_g->col(), 2);

    QSignalSpy down(m_g, &FlexGrid::GridMouseDown);
    QSignalSpy up(m_g, &FlexGrid::GridMouseUp);
    m_g->mouseDown(1, 1);
    m_g->mouseUp(2);
    QCOMPARE(down.last(), QVariantList({1, 1}));
    QCOMPARE(up.last(), QVariantList({2}));
}

// The first click on a column asks for order 1 (ascending), a second click on it asks for 2, and a
// new column starts again at 1. With ExplorerBarNone, clicks emit nothing.
void TestFlexGrid::headerClickRequestsSort()
{
    QSignalSpy sort(m_g, &FlexGrid::SortRequested);
    m_g->headerClicked(2);
    m_g->headerClicked(2);
    m_g->headerClicked(3);
    QCOMPARE(sort.count(), 3);
    QCOMPARE(sort.at(0), QVariantList({2, 1}));
    QCOMPARE(sort.at(1), QVariantList({2, 2}));
    QCOMPARE(sort.at(2), QVariantList({3, 1}));
    QCOMPARE(m_g->sortColumn(), 3);
    m_g->setExplorerBar(FlexGrid::ExplorerBarNone);
    m_g->headerClicked(2);
    QCOMPARE(sort.count(), 3);
}

// When a CellEditRequested handler sets cancel, beginEdit returns false and CellEditStarting is
// not emitted. A value set while starting counts as an edit even when committed unchanged.
// Committing the cell's own text otherwise emits nothing. The header row, or EditableNone, blocks
// editing and clears the model's editable flag.
void TestFlexGrid::editRequestAndStart()
{
    QSignalSpy starting(m_g, &FlexGrid::CellEditStarting);
    // Column 1 refused, an empty cell of column 3 gets a value on start.
    connect(m_g, &FlexGrid::CellEditRequested, this, [](int, int col, bool *cancel) { *cancel = col == 1; });
    connect(m_g, &FlexGrid::CellEditStarting, this, [this](int row, int col) {
        if (col == 3 && m_g->TextMatrix(row, col).isEmpty())
            m_g->setTextMatrix(row, col, QStringLiteral("today"));
    });
    QVERIFY(!m_g->beginEdit(2, 1));
    QCOMPARE(starting.count(), 0);
    m_g->setTextMatrix(2, 3, QString());
    QSignalSpy edited(m_g, &FlexGrid::CellEdited);
    QVERIFY(m_g->beginEdit(2, 3));
    QCOMPARE(m_g->TextMatrix(2, 3), QStringLiteral("today"));
    QVERIFY(m_g->commitEdit(2, 3, QStringLiteral("today")));  // accepted as proposed: still an edit
    QCOMPARE(edited.count(), 1);
    QVERIFY(m_g->beginEdit(3, 3));
    QCOMPARE(m_g->TextMatrix(3, 3), QStringLiteral("A3"));
    QVERIFY(m_g->commitEdit(3, 3, QStringLiteral("A3")));  // nothing changed
    QCOMPARE(edited.count(), 1);
    QVERIFY(!m_g->beginEdit(0, 3));
    m_g->setEditable(FlexGrid::EditableNone);
    QVERIFY(!m_g->beginEdit(3, 3));
    QVERIFY(!(m_g->model()->index(0, 0).flags() & Qt::ItemIsEditable));
}

// setData on the model goes through the same conversion. "many" in numeric grid column 4 (model
// column 3) is refused with editRefused and the cell keeps "2". CellEdited reports grid
// coordinates (2,4), and the accepted value waits in RS as a pending change.
void TestFlexGrid::commitEdit()
{
    QSignalSpy edited(m_g, &FlexGrid::CellEdited);
    QSignalSpy refused(m_g, &FlexGrid::editRefused);
    const QModelIndex idx = m_g->model()->index(1, 3);
    QVERIFY(!m_g->model()->setData(idx, QStringLiteral("many")));
    QCOMPARE(refused.count(), 1);
    QCOMPARE(edited.count(), 0);
    QCOMPARE(m_g->TextMatrix(2, 4), QStringLiteral("2"));
    QVERIFY(m_g->model()->setData(idx, QStringLiteral("40")));
    QCOMPARE(edited.count(), 1);
    QCOMPARE(edited.last(), QVariantList({2, 4}));
    QCOMPARE(idx.data().toString(), QStringLiteral("40"));
    QVERIFY(m_eg->RS->hasPendingChanges());
}

// Deleting the ExamGrid leaves the grid with one row, one column and no model rows.
void TestFlexGrid::gridSurvivesItsRowSet()
{
    delete m_eg;
    m_eg = nullptr;
    QCOMPARE(m_g->rows(), 1);
    QCOMPARE(m_g->cols(), 1);
    QCOMPARE(m_g->model()->rowCount(), 0);
}

// A QGuiApplication is built before qExec runs the slots.
int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    TestFlexGrid t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_flexgrid.moc"
