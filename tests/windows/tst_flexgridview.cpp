// A real view attached to the grid control, offscreen.

#include "TempDatabase.h"
#include "TestRows.h"

#include "grid/ExamGrid.h"
#include "grid/FlexGrid.h"
#include "windows/FlexGridView.h"
#include "base/Prompter.h"

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

class TestFlexGridView : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void viewMirrorsGrid();
};

// Grid rows and columns are 1-based and model indexes are 0-based. For example, grid cell (5, 1)
// is model index (4, 0).
static QPoint cellCentre(FlexGridView &v, int row, int col)
{
    return v.visualRect(v.model()->index(row - 1, col - 1)).center();
}

void TestFlexGridView::viewMirrorsGrid()
{
    TempDatabase f;
    TestRows::addCentres(f.conn, 8);
    FlexGrid g;
    ExamGrid eg;
    eg.Init(&g, &f.conn, QStringLiteral("Cent"), QStringLiteral("[考点编号],[考点名称],[地址],[试室数量]"), QString());
    FlexGridView view;
    view.setGrid(&g);
    view.resize(600, 300);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QCOMPARE(view.model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("考点编号"));

    // Grid -> view: the cursor is the view's current cell.
    g.Select(3, 2);
    // Grid cursor row 3, column 2 becomes the view's current index (2, 1).
    QCOMPARE(view.currentIndex(), view.model()->index(2, 1));

    // Mouse: the window's handler switches modes as a data window does.
    QSignalSpy down(&g, &FlexGrid::GridMouseDown);
    QSignalSpy up(&g, &FlexGrid::GridMouseUp);
    // The handler mirrors a data window. A left button switches to list-box selection, and a left
    // button with shift flag 1 switches to free selection.
    connect(&g, &FlexGrid::GridMouseDown, &g, [&g](int button, int shift) {
        if (button == 1 && g.selectionMode() != FlexGrid::SelectionListBox)
            g.setSelectionMode(FlexGrid::SelectionListBox);
        if (button == 1 && shift == 1 && g.selectionMode() != FlexGrid::SelectionFree)
            g.setSelectionMode(FlexGrid::SelectionFree);
    });
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, cellCentre(view, 5, 1));
    // GridMouseDown carries the button and shift flags: left is 1 and no modifier is 0. Ctrl gives
    // 2 below.
    QCOMPARE(down.last(), QVariantList({1, 0}));
    QCOMPARE(up.last(), QVariantList({1}));
    QCOMPARE(g.row(), 5);
    QCOMPARE(g.selectedRows(), 1);
    QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::ControlModifier, cellCentre(view, 3, 1));
    QCOMPARE(down.last(), QVariantList({1, 2}));
    // A Ctrl-click adds row 3 to the list-box selection and keeps row 5.
    QVERIFY(g.isRowSelected(3) && g.isRowSelected(5));
    QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::ShiftModifier, cellCentre(view, 6, 3));
    // The Shift-click made the handler switch to free selection. The selection's far corner is now
    // row 6, column 3.
    QCOMPARE(g.selectionMode(), int(FlexGrid::SelectionFree));
    QCOMPARE(g.rowSel(), 6);
    QCOMPARE(g.colSel(), 3);
    QTest::mouseClick(view.viewport(), Qt::RightButton, {}, cellCentre(view, 2, 1));
    QCOMPARE(up.last(), QVariantList({2}));
    // The right button reports 2 on mouse-up. The cursor stays on row 3 from the Ctrl-click.
    QCOMPARE(g.row(), 3);  // the right button leaves the cursor

    // Keyboard moves the cursor; Shift stretches the selection.
    g.Select(2, 2);
    QTest::keyClick(&view, Qt::Key_Down);
    QCOMPARE(g.row(), 3);
    // Shift+Right moves only the selection end. The row stays 3 and colSel goes from 2 to 3.
    QTest::keyClick(&view, Qt::Key_Right, Qt::ShiftModifier);
    QCOMPARE(g.row(), 3);
    QCOMPARE(g.colSel(), 3);
    // Tab moves the cursor from column 2 to 3, and colSel stays 3.
    QTest::keyClick(&view, Qt::Key_Tab);
    QCOMPARE(g.col(), 3);
    QCOMPARE(g.colSel(), 3);
    g.Select(1, 1, 2, 2);
    QTest::keyClick(&view, Qt::Key_C, Qt::ControlModifier);
    // The copy of rows 1–2 by columns 1–2 separates cells with tabs and rows with \r, and ends
    // with \r\n.
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("C1\tN1\rC2\tN2\r\n"));

    // Header click: sort request and indicator.
    QSignalSpy sort(&g, &FlexGrid::SortRequested);
    const QHeaderView *header = view.horizontalHeader();
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(1) + 5, header->height() / 2));
    // Clicking header section 1 asks for a sort on grid column 2. The second value is passed along
    // with it.
    QCOMPARE(sort.last(), QVariantList({2, 1}));
    QVERIFY(header->isSortIndicatorShown());
    QCOMPARE(header->sortIndicatorSection(), 1);

    // An edit through the view's editor, with a refusal shown to the operator.
    ScriptedPrompter prompter;
    PrompterGuard guard(&prompter);
    QSignalSpy edited(&g, &FlexGrid::CellEdited);
    QTest::mouseDClick(view.viewport(), Qt::LeftButton, {}, cellCentre(view, 4, 4));
    QCOMPARE(g.row(), 4);
    QCOMPARE(g.col(), 4);
    auto *editor = view.findChild<QLineEdit *>();
    QVERIFY(editor);
    editor->setText(QStringLiteral("abc"));
    // "abc" in the rooms column is refused. One message titled 错误 is shown and the cell keeps "4".
    g.finishEditing();
    QCOMPARE(prompter.messages().size(), 1);
    QCOMPARE(prompter.calls.last().title, QStringLiteral("错误"));
    QCOMPARE(g.TextMatrix(4, 4), QStringLiteral("4"));
    // Deletes the closed editor now, so findChild below finds only the new one.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QTest::keyClick(&view, Qt::Key_F2);
    editor = view.findChild<QLineEdit *>();
    QVERIFY(editor);
    editor->setText(QStringLiteral("44"));
    // Save ends the open edit first. That gives one CellEdited, and 44 is stored for C4.
    eg.Save();  // ends the edit in progress first
    QCOMPARE(edited.count(), 1);
    QCOMPARE(f.conn.scalar(QStringLiteral("select 试室数量 from Cent where 考点编号='C4'")).toInt(), 44);

    // Edit-current mode shows one row; read-only refuses the editor.
    eg.EditCurrent();
    QCOMPARE(view.model()->rowCount(), 1);
    // Edit-current mode keeps only the cursor's row, so the current cell is model row 0 at column
    // 4.
    QCOMPARE(view.currentIndex(), view.model()->index(0, 3));
    eg.QuitEdit();
    QCOMPARE(view.model()->rowCount(), 8);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QTest::keyClick(&view, Qt::Key_F2);
    // After QuitEdit, F2 either creates no editor or leaves it hidden.
    QVERIFY(!view.findChild<QLineEdit *>() || !view.findChild<QLineEdit *>()->isVisible());
}

int main(int argc, char **argv)
{
    // The application object is made before the test object, as widgets need one to exist.
    QApplication app(argc, argv);
    TestFlexGridView t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_flexgridview.moc"
