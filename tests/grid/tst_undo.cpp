// Undo and redo of a grid's unsaved changes, headless.

#include "GridFixture.h"

#include "grid/ExamGrid.h"
#include "grid/FlexGrid.h"
#include "grid/GridClipboard.h"
#include "base/KvoError.h"
#include "db/Statement.h"

#include <QAbstractItemModelTester>
#include <QGuiApplication>
#include <QSignalSpy>

#include <functional>
#include <memory>

namespace {

// Every row as "code|name", in grid order.
QStringList rowsOf(const FlexGrid &g)
{
    QStringList out;
    // Row 0 is the header. Columns 1 and 2 hold the code and the name.
    for (int r = 1; r < g.rows(); ++r)
        out << g.TextMatrix(r, 1) + QLatin1Char('|') + g.TextMatrix(r, 2);
    return out;
}

// Reads what is stored, not what is shown, in rowid order. That order is the grid order only while
// the saved rows keep their places.
QStringList savedRows(Connection &c)
{
    QStringList out;
    Statement st(c, QStringLiteral("select 考点编号, 考点名称 from Cent order by rowid"));
    while (st.step())
        out << st.value(0).toString() + QLatin1Char('|') + st.value(1).toString();
    return out;
}

using Action = std::function<void(ExamGrid &, FlexGrid &)>;

} // namespace

// Registering the std::function type lets a lambda be a column of Qt Test data.
Q_DECLARE_METATYPE(Action)

class TestUndo : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs once before any test; the macro can skip the whole class.
    void initTestCase() { KVO_SKIP_WITHOUT_SERVER(); }
    void undoRedoOneAction_data();
    void undoRedoOneAction();
    void stepsUndoInOrderAndNewChangeDropsRedo();
    void undoneToSavedStateIsUnmodified();
    void saveAndRefreshForgetHistory();
    void manyRemovedRowsComeBack();
    void undoneChangesSaveAsShown();
    void changeStoredByTheProgramIsAStep();
};

void TestUndo::undoRedoOneAction_data()
{
    QTest::addColumn<Action>("action");
    QTest::addColumn<QStringList>("after");
    // The rows of the four-row fixture, used to build the expected state after rows are added.
    const QStringList four{"C1|N1", "C2|N2", "C3|N3", "C4|N4"};

    QTest::newRow("edited cell") << Action([](ExamGrid &, FlexGrid &g) { g.commitEdit(2, 2, "新"); })
                                 << QStringList{"C1|N1", "C2|新", "C3|N3", "C4|N4"};
    // Pasting three lines at row 2, column 1 overwrites rows 2 to 4 in both columns, yet one Undo
    // must revert all of it.
    QTest::newRow("paste of a block is one step") << Action([](ExamGrid &eg, FlexGrid &g) {
        g.Select(2, 1);
        GridClipboard::setText("X2\tY2\r\nX3\tY3\r\nX4\tY4\r\n");
        eg.Paste();
    }) << QStringList{"C1|N1", "X2|Y2", "X3|Y3", "X4|Y4"};
    QTest::newRow("clear of a range") << Action([](ExamGrid &eg, FlexGrid &g) {
        // Free selection allows the rectangle from row 1 to row 3 in column 2, that is, the first
        // three names.
        g.setSelectionMode(FlexGrid::SelectionFree);
        g.Select(1, 2, 3, 2);
        eg.Clear();
    }) << QStringList{"C1|", "C2|", "C3|", "C4|N4"};
    QTest::newRow("added rows are one step") << Action([](ExamGrid &eg, FlexGrid &) { eg.AddRows(3); })
                                             << (four + QStringList{"|", "|", "|"});
    QTest::newRow("added row then typed in") << Action([](ExamGrid &eg, FlexGrid &g) {
        // While this object lives (to the end of the lambda), the added row and the typed code
        // form one undo step, so one Undo removes both.
        RecordSet::ChangeStep step(*eg.RS);
        eg.AddRows(1);
        g.setTextMatrix(5, 1, "C5");
    }) << (four + QStringList{"C5|"});
    QTest::newRow("deleted rows, middle and end") << Action([](ExamGrid &eg, FlexGrid &g) {
        g.Select(2, 1);
        // Select marks row 2 and this marks row 4, so two rows go: one in the middle and the last.
        g.setRowSelected(4, true);
        eg.DeleteRows();
    }) << QStringList{"C1|N1", "C3|N3"};
    QTest::newRow("edited then deleted row") << Action([](ExamGrid &eg, FlexGrid &g) {
        // The edit and the deletion share one step; undoing it must bring row 1 back with its old
        // name N1, not the edited one.
        RecordSet::ChangeStep step(*eg.RS);
        g.setTextMatrix(1, 2, "改");
        g.Select(1, 1);
        eg.DeleteRows();
    }) << QStringList{"C2|N2", "C3|N3", "C4|N4"};
    QTest::newRow("cleared column") << Action([](ExamGrid &eg, FlexGrid &) { eg.ClearCol("考点名称"); })
                                    << QStringList{"C1|", "C2|", "C3|", "C4|"};
}

void TestUndo::undoRedoOneAction()
{
    QFETCH(Action, action);
    QFETCH(QStringList, after);
    CentGrid c(4);
    auto &[f, g, eg] = c;
    // Checks that every model signal emitted during the actions and their undo and redo is
    // consistent.
    QAbstractItemModelTester tester(g.model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    const QStringList before = rowsOf(g);

    action(eg, g);
    QCOMPARE(rowsOf(g), after);
    QVERIFY(eg.RS->canUndo());

    QVERIFY(eg.Undo());
    QCOMPARE(rowsOf(g), before);
    // After undoing the only step nothing is pending, so the grid is unmodified and a second Undo
    // returns false.
    QVERIFY(!eg.Modified());
    QVERIFY(!eg.RS->hasPendingChanges());
    QVERIFY(!eg.RS->canUndo());
    QVERIFY(!eg.Undo());

    QVERIFY(eg.Redo());
    QCOMPARE(rowsOf(g), after);
    QVERIFY(eg.Modified());
    // Redo returns false once the redo list is empty.
    QVERIFY(!eg.Redo());

    // What is shown after the redo is what a save writes.
    eg.Save();
    // The save runs after a redo, so it checks that a redone state writes exactly as shown,
    // deleted rows included.
    QCOMPARE(savedRows(f.conn), after);
}

void TestUndo::stepsUndoInOrderAndNewChangeDropsRedo()
{
    CentGrid c(2);
    auto &[f, g, eg] = c;
    // Each commitEdit is its own step, so the two edits undo one at a time: the first Undo removes
    // the added row, the second restores "a".
    g.commitEdit(1, 2, "a");
    g.commitEdit(1, 2, "b");
    eg.AddRows(1);
    QCOMPARE(rowsOf(g), (QStringList{"C1|b", "C2|N2", "|"}));
    QVERIFY(eg.Undo());
    QCOMPARE(rowsOf(g), (QStringList{"C1|b", "C2|N2"}));
    QVERIFY(eg.Undo());
    QCOMPARE(rowsOf(g), (QStringList{"C1|a", "C2|N2"}));
    QVERIFY(eg.RS->canRedo());
    // A new change after undoing clears what could have been redone.
    g.commitEdit(2, 2, "c");
    QVERIFY(!eg.RS->canRedo());
    // The two remaining steps are the edit to "c" and the first edit to "a"; after them the
    // fixture's values are back.
    QVERIFY(eg.Undo());
    QVERIFY(eg.Undo());
    QCOMPARE(rowsOf(g), (QStringList{"C1|N1", "C2|N2"}));
    QVERIFY(!eg.Undo());
}

void TestUndo::undoneToSavedStateIsUnmodified()
{
    CentGrid c(2);
    auto &[f, g, eg] = c;
    // Counts modifiedChanged signals: Clear sets the flag, Undo clears it and Redo sets it again,
    // which makes three.
    QSignalSpy modified(&eg, &ExamGrid::modifiedChanged);
    g.Select(1, 2);
    eg.Clear();
    QVERIFY(eg.Modified());
    eg.Undo();
    QVERIFY(!eg.Modified());
    eg.Redo();
    QVERIFY(eg.Modified());
    QCOMPARE(modified.count(), 3);
}

void TestUndo::saveAndRefreshForgetHistory()
{
    CentGrid c(2);
    auto &[f, g, eg] = c;
    g.commitEdit(1, 2, "x");
    // Save ends the history, so the edit to "x" cannot be undone afterwards.
    eg.Save();
    QVERIFY(!eg.RS->canUndo());
    QVERIFY(!eg.Undo());
    QCOMPARE(savedRows(f.conn).first(), QStringLiteral("C1|x"));

    g.commitEdit(1, 2, "y");
    // DataRefresh also drops the history and reloads, discarding the unsaved "y".
    eg.DataRefresh();
    QVERIFY(!eg.RS->canUndo());
    g.commitEdit(1, 2, "z");
    // CancelChanged discards "z" and the history, leaving the saved "x" shown.
    eg.CancelChanged();
    QVERIFY(!eg.RS->canUndo());
    QCOMPARE(rowsOf(g).first(), QStringLiteral("C1|x"));
}

void TestUndo::manyRemovedRowsComeBack()
{
    // Beyond the per-row notices the view is reset; rows keep their places.
    CentGrid c(150);
    auto &[f, g, eg] = c;
    QAbstractItemModelTester tester(g.model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    const QStringList before = rowsOf(g);
    g.setSelectionMode(FlexGrid::SelectionFree);
    // Rows 10 to 120 are 111 rows, leaving 150 - 111 = 39.
    g.Select(10, 1, 120, 1);
    g.setSelectionMode(FlexGrid::SelectionListBox);
    eg.DeleteRows();
    QCOMPARE(g.rows() - 1, 150 - 111);
    QVERIFY(eg.Undo());
    QCOMPARE(rowsOf(g), before);
    QVERIFY(!eg.Modified());
    QVERIFY(eg.Redo());
    QCOMPARE(g.rows() - 1, 150 - 111);
    // After the redo, row 10 shows C121, the first row below the removed block.
    QCOMPARE(g.TextMatrix(10, 1), QStringLiteral("C121"));
}

void TestUndo::undoneChangesSaveAsShown()
{
    // Edit, delete, undo the delete: the save writes the edit and keeps the row.
    CentGrid c(3);
    auto &[f, g, eg] = c;
    g.commitEdit(2, 2, "改");
    g.Select(2, 1);
    eg.DeleteRows();
    eg.AddRows(1);
    g.setTextMatrix(3, 1, "C9");
    eg.Undo();  // the typed code
    eg.Undo();  // the added row
    eg.Undo();  // the removal
    // After three undos only the edit to row 2 remains, and the deleted row is back in its place.
    QCOMPARE(rowsOf(g), (QStringList{"C1|N1", "C2|改", "C3|N3"}));
    eg.Save();
    QCOMPARE(savedRows(f.conn), (QStringList{"C1|N1", "C2|改", "C3|N3"}));
}

namespace {

// A rename written straight into Cent, as 调换座位 writes Reg; undo and redo
// write it again, or refuse while `refuse` is set.
struct StoredRename : RecordSet::StoredChange
{
    // Keeps a reference to the connection, which must outlive this object.
    StoredRename(Connection &c, qint64 key, QString from, QString to) : c(c), key(key), from(from), to(to) {}
    void undo() override { write(from); }
    void redo() override { write(to); }
    void write(const QString &name)
    {
        // Throwing before the update leaves the database untouched.
        if (refuse)
            throw KvoError(QStringLiteral("refused"));
        c.execute(QStringLiteral("update Cent set 考点名称=? where rowid=?"), {name, key});
    }
    Connection &c;
    qint64 key;
    QString from, to;
    bool refuse = false;
};

} // namespace

// A change the program stored itself is a step among the window's edits:
// nothing pending, undone and redone in the database, a refusal keeps rows
// and history, and a save forgets it like any step.
void TestUndo::changeStoredByTheProgramIsAStep()
{
    CentGrid c(2);
    auto &[f, g, eg] = c;
    // The rowid of row C1 is the key that both the rename and setStoredValue use.
    const qint64 key = f.conn.scalar(QStringLiteral("select rowid from Cent where 考点编号='C1'")).toLongLong();
    const auto rename = std::make_shared<StoredRename>(f.conn, key, QStringLiteral("N1"), QStringLiteral("存"));
    // The new name is written to the database first; the step below only records it.
    rename->redo();
    {
        // Both setStoredValue calls and the stored change form one undo step.
        RecordSet::ChangeStep step(*eg.RS);
        // Updates the shown value of the row with this rowid without creating a pending change;
        // the call with an unknown column leaves the shown rows as checked below.
        eg.RS->setStoredValue(key, QStringLiteral("考点名称"), QStringLiteral("存"));
        eg.RS->setStoredValue(key, QStringLiteral("no such column"), QStringLiteral("x"));
        eg.RS->addStoredChange(rename);
    }
    QCOMPARE(rowsOf(g), (QStringList{"C1|存", "C2|N2"}));
    QVERIFY(!eg.RS->hasPendingChanges());
    // A window edit on top of the stored step, so the first Undo reverts the edit alone.
    g.commitEdit(2, 2, "改");

    QVERIFY(eg.Undo());
    // Only the stored step is left, and it has nothing pending, so the grid counts as unmodified.
    QVERIFY(!eg.Modified());
    rename->refuse = true;
    // A throwing undo keeps both the shown rows and the step, so the same Undo can be tried again.
    QVERIFY_THROWS_EXCEPTION(KvoError, eg.Undo());
    QCOMPARE(rowsOf(g), (QStringList{"C1|存", "C2|N2"}));
    QVERIFY(eg.RS->canUndo());
    rename->refuse = false;
    QVERIFY(eg.Undo());
    QCOMPARE(rowsOf(g), (QStringList{"C1|N1", "C2|N2"}));
    // Undoing the stored step writes N1 back to the database through StoredRename::undo.
    QCOMPARE(savedRows(f.conn), (QStringList{"C1|N1", "C2|N2"}));
    QVERIFY(!eg.Modified());
    QVERIFY(eg.Redo());
    QVERIFY(eg.Redo());
    QCOMPARE(rowsOf(g), (QStringList{"C1|存", "C2|改"}));
    // The redone rename is written again, but the redone edit is only shown: the database still
    // holds N2.
    QCOMPARE(savedRows(f.conn), (QStringList{"C1|存", "C2|N2"}));
    QVERIFY(eg.Modified());

    // The save writes the edit alone (the stored name is no pending change) and ends the history.
    eg.Save();
    QCOMPARE(savedRows(f.conn), (QStringList{"C1|存", "C2|改"}));
    QVERIFY(!eg.RS->canUndo());
}

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    TestUndo t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_undo.moc"
