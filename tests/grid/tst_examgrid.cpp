// ExamGrid over a real database, headless.

#include "GridFixture.h"

#include "db/DbError.h"
#include "grid/ExamGrid.h"
#include "grid/FlexGrid.h"
#include "grid/GridClipboard.h"

#include <QAbstractItemModelTester>
#include <QGuiApplication>
#include <QSignalSpy>

namespace {

// Collects column c from row 1 to the last row, leaving out the header row 0. Three centres give
// three entries.
QStringList gridColumn(const FlexGrid &g, int c)
{
    QStringList out;
    for (int r = 1; r < g.rows(); ++r)
        out << g.TextMatrix(r, c);
    return out;
}

// Collects row r from column 1 on, leaving out column 0, which carries no field data
// (initBindsRowsAndHeaders checks it is empty).
QStringList gridRow(const FlexGrid &g, int r)
{
    QStringList out;
    for (int c = 1; c < g.cols(); ++c)
        out << g.TextMatrix(r, c);
    return out;
}

} // namespace

class TestExamGrid : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { KVO_SKIP_WITHOUT_SERVER(); }
    void initBindsRowsAndHeaders_data();
    void initBindsRowsAndHeaders();
    void filterValuesAreBound();
    void sortOrdersAndKeepsExpression();
    void badSortLeavesRows();
    void paste_data();
    void paste();
    void pasteWithoutRowsOrText();
    void copy_data();
    void copy();
    void addRowsMovesCursorAndSaves();
    void deleteSelectedRowsThenCancel();
    void refusedValuesWriteNothing();
    void clearAndClearCol();
    void colIndexAndCaculate();
    void editCurrentAndQuitEdit();
    void randomizeThenSaveRenumbers();
    void rowSetFilterIsFollowed();
    void largeRemovalKeepsFlags();
};

// An empty or blank filter adds no Where clause. A non-blank filter is appended after "Where "
// with its own spaces kept, hence the double space. Row counts include the header row: 3 centres
// give 4. With 试室数量 equal to 1..3, "> 1" keeps C2 and C3, giving 3.
void TestExamGrid::initBindsRowsAndHeaders_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("query");
    QTest::addColumn<int>("rows");
    QTest::newRow("no filter") << "" << "select " + kCentFields + " from Cent" << 4;
    QTest::newRow("blank filter") << "   " << "select " + kCentFields + " from Cent" << 4;
    QTest::newRow("filter kept untrimmed")
        << " 试室数量 > 1 " << "select " + kCentFields + " from Cent Where  试室数量 > 1 " << 3;
}

// Modified is set before Init and must be false afterwards, so Init resets it. Four fields plus
// column 0 make 5 columns, and the headers are the field names without brackets. The cursor starts
// at (1,1).
void TestExamGrid::initBindsRowsAndHeaders()
{
    QFETCH(QString, filter);
    GridFixture f;
    TestRows::addCentres(f.conn, 3);
    FlexGrid g;
    ExamGrid eg;
    eg.setModified(true);
    eg.Init(&g, &f.conn, QStringLiteral("Cent"), kCentFields, filter);
    QFETCH(QString, query);
    QCOMPARE(eg.BaseQuery, query);
    QFETCH(int, rows);
    QCOMPARE(g.rows(), rows);
    QCOMPARE(g.cols(), 5);
    QCOMPARE(gridRow(g, 0), QStringList({"考点编号", "考点名称", "地址", "试室数量"}));
    QCOMPARE(g.TextMatrix(1, 0), QString());
    QCOMPARE(eg.TableName(), QStringLiteral("Cent"));
    QCOMPARE(eg.FieldList, kCentFields);
    QCOMPARE(eg.SortExpr(), QString());
    QVERIFY(!eg.Modified());
    QCOMPARE(g.selectionMode(), int(FlexGrid::SelectionListBox));
    QCOMPARE(g.ExplorerBar(), int(FlexGrid::ExplorerBarSortShow));
    QCOMPARE(g.Editable(), int(FlexGrid::EditableKbdMouse));
    QCOMPARE(g.row(), 1);
    QCOMPARE(g.col(), 1);
}

// The batch name contains a single quote and reaches the query through the ? placeholder and the
// value list. Only the two rows of that batch must appear. Column 2 is 姓名 because column 1 holds
// ID.
void TestExamGrid::filterValuesAreBound()
{
    GridFixture f;
    const QString batch = QStringLiteral("春季'批次");
    f.addRegs(batch, {"甲", "乙"});
    f.addRegs(QStringLiteral("other"), {"丙"});
    FlexGrid g;
    ExamGrid eg;
    eg.Init(&g, &f.conn, QStringLiteral("Reg"), QStringLiteral("[ID],[姓名]"), QStringLiteral("[报名批次名称]=?"),
            {batch});
    QCOMPARE(gridColumn(g, 2), QStringList({"甲", "乙"}));
    // Sorting by 序号, which is not in the field list, still reorders the rows, reversing 甲, 乙.
    eg.Sort(QStringLiteral("序号 Desc"));  // a column the window does not show
    QCOMPARE(gridColumn(g, 2), QStringList({"乙", "甲"}));
}

// Sort keeps the expression exactly as given, including case and brackets, and leaves Modified
// untouched. A blank expression is also stored verbatim and the 3 rows plus header remain.
void TestExamGrid::sortOrdersAndKeepsExpression()
{
    CentGrid t(3);
    auto &[f, g, eg] = t;
    eg.setModified(true);
    eg.Sort(QStringLiteral("试室数量 desc,[考点编号] Asc"));
    QCOMPARE(gridColumn(g, 1), QStringList({"C3", "C2", "C1"}));
    QCOMPARE(eg.SortExpr(), QStringLiteral("试室数量 desc,[考点编号] Asc"));
    QVERIFY(eg.Modified());
    eg.Sort(QStringLiteral("  "));
    QCOMPARE(eg.SortExpr(), QStringLiteral("  "));
    QCOMPARE(g.rows(), 4);
}

// A sort on an unknown column throws DbError. The earlier expression, the row order and the
// unsaved cell text "pending" all survive, so the rows were not reloaded.
void TestExamGrid::badSortLeavesRows()
{
    CentGrid t(3);
    auto &[f, g, eg] = t;
    eg.Sort(QStringLiteral("试室数量 desc"));
    g.setTextMatrix(1, 2, QStringLiteral("pending"));
    QVERIFY_THROWS_EXCEPTION(DbError, eg.Sort(QStringLiteral("不存在的列 asc")));
    QCOMPARE(eg.SortExpr(), QStringLiteral("试室数量 desc"));
    QCOMPARE(gridColumn(g, 1), QStringList({"C3", "C2", "C1"}));
    QCOMPARE(g.TextMatrix(1, 2), QStringLiteral("pending"));
}

// The block is written from (row,col) rightwards and downwards. Expected lists columns 1..2 of
// rows 1..4. Pasted at row 4, only the first line lands in the checked rows. Bare line feeds split
// lines like CRLF, and a last line with no break ("y") is still pasted.
void TestExamGrid::paste_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("col");
    QTest::addColumn<QStringList>("expected");  // rows 1..4 of columns 1..2, joined by "|"
    const QString block = QStringLiteral("a\tb\r\nc\td\r\n");
    QTest::newRow("block at (2,1)") << block << 2 << 1 << QStringList({"C1|N1", "a|b", "c|d", "C4|N4"});
    QTest::newRow("block at the last row") << block << 4 << 1 << QStringList({"C1|N1", "C2|N2", "C3|N3", "a|b"});
    QTest::newRow("line feeds only") << QStringLiteral("a\tb\nc\td\n") << 1 << 1
                                     << QStringList({"a|b", "c|d", "C3|N3", "C4|N4"});
    QTest::newRow("no final break") << QStringLiteral("x\r\ny") << 3 << 2 << QStringList({"C1|N1", "C2|N2", "C3|x", "C4|y"});
}

// 考点编号 is bound a second time as k2, giving 4 columns. Column 3 (address A<row>) lies right of the
// two-column block and must keep its text.
void TestExamGrid::paste()
{
    QFETCH(QString, text);
    QFETCH(int, row);
    QFETCH(int, col);
    QFETCH(QStringList, expected);
    GridFixture f;
    TestRows::addCentres(f.conn, 4);
    FlexGrid g;
    ExamGrid eg;
    eg.Init(&g, &f.conn, QStringLiteral("Cent"), QStringLiteral("[考点编号],[考点名称],[地址],[考点编号] as k2"),
            QString());
    QCOMPARE(g.cols(), 5);
    g.Select(row, col);
    GridClipboard::setText(text);
    eg.Paste();
    QStringList got;
    for (int r = 1; r <= 4; ++r)
        got << g.TextMatrix(r, 1) + "|" + g.TextMatrix(r, 2);
    QCOMPARE(got, expected);
    QVERIFY(eg.Modified());
    QCOMPARE(g.TextMatrix(row, 3), QStringLiteral("A%1").arg(row));  // beyond the block: untouched
}

// With no data rows the cursor row is 0: Paste changes nothing, adds no row and leaves Modified
// false. An empty clipboard is likewise a no-op.
void TestExamGrid::pasteWithoutRowsOrText()
{
    GridFixture f;
    FlexGrid g;
    ExamGrid eg;
    eg.Init(&g, &f.conn, QStringLiteral("Cent"), kCentFields, QString());
    QCOMPARE(g.rows(), 1);
    QCOMPARE(g.row(), 0);
    GridClipboard::setText(QStringLiteral("a\tb\r\n"));
    eg.Paste();
    QVERIFY(!eg.Modified());
    QCOMPARE(g.rows(), 1);

    TestRows::addCentres(f.conn, 2);
    eg.DataRefresh();
    GridClipboard::setText(QString());
    eg.Paste();
    QVERIFY(!eg.Modified());
    QCOMPARE(g.TextMatrix(1, 1), QStringLiteral("C1"));

    // Wider than the grid: what fits is filled, the rest dropped.
    g.Select(1, 3);
    // From column 3 only two of the four cells fit: x and 7 land in columns 3 and 4, and y and z
    // are dropped.
    GridClipboard::setText(QStringLiteral("x\t7\ty\tz\r\n"));
    eg.Paste();
    QCOMPARE(gridRow(g, 1), QStringList({"C1", "N1", "x", "7"}));
}

// Cells are tab-separated, rows are separated by "\r" and the whole text ends with "\r\n". A
// selection given upwards, from (2,2) to (1,1), still copies rows 1..2 top to bottom. With
// headings, the header texts of the selected columns form the first line.
void TestExamGrid::copy_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("col");
    QTest::addColumn<int>("rowSel");
    QTest::addColumn<int>("colSel");
    QTest::addColumn<QString>("clip");
    QTest::addColumn<QString>("withHeadings");
    QTest::newRow("one cell") << 2 << 1 << 2 << 1 << "C2\r\n" << "考点编号\rC2\r\n";
    QTest::newRow("block, selection upwards") << 2 << 2 << 1 << 1 << "C1\tN1\rC2\tN2\r\n"
                                              << "考点编号\t考点名称\rC1\tN1\rC2\tN2\r\n";
}

void TestExamGrid::copy()
{
    QFETCH(int, row);
    QFETCH(int, col);
    QFETCH(int, rowSel);
    QFETCH(int, colSel);
    CentGrid t(2);
    auto &[f, g, eg] = t;
    g.Select(row, col, rowSel, colSel);
    eg.Copy();
    QTEST(GridClipboard::text(), "clip");
    eg.CopyWithHeadings();
    QTEST(GridClipboard::text(), "withHeadings");
}

// 9 centres give 10 rows. AddRows(3) appends three blank rows (13), puts the cursor at (10,1),
// asks once for the cell to be shown, and sets Modified. The count of 12 after Save shows that all
// three new rows were inserted, including the two left blank.
void TestExamGrid::addRowsMovesCursorAndSaves()
{
    CentGrid t(9);
    auto &[f, g, eg] = t;
    QAbstractItemModelTester tester(g.model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    QCOMPARE(g.rows(), 10);
    QSignalSpy showSpy(&g, &FlexGrid::showCellRequested);
    g.Select(5, 3);
    eg.AddRows(3);
    QCOMPARE(g.rows(), 13);
    QCOMPARE(g.row(), 10);
    QCOMPARE(g.col(), 1);
    QCOMPARE(showSpy.count(), 1);
    QCOMPARE(gridRow(g, 12), QStringList({"", "", "", ""}));
    QCOMPARE(g.TextMatrix(5, 1), QStringLiteral("C5"));  // old rows untouched
    QVERIFY(eg.Modified());
    g.setTextMatrix(11, 1, QStringLiteral("NEW"));
    g.setTextMatrix(11, 4, QStringLiteral("12"));
    eg.Save();
    QVERIFY(!eg.Modified());
    QCOMPARE(f.conn.scalar(QStringLiteral("select count(*) from Cent")).toInt(), 12);
    QCOMPARE(f.conn.scalar(QStringLiteral("select 试室数量 from Cent where 考点编号='NEW'")).toInt(), 12);

    // Zero rows adds nothing but still sets Modified.
    eg.AddRows(0);
    QVERIFY(eg.Modified());
    QCOMPARE(g.rows(), 13);
}

// Toggling row 4 on beside cursor row 2 selects two rows. Deleting them leaves C1, C3, C5 in rows
// 1..3. The free rectangle from row 3 up to 2 then removes C3 and C5. CancelChanged reloads all
// five rows, the table never lost any, and Modified stays true.
void TestExamGrid::deleteSelectedRowsThenCancel()
{
    CentGrid t(5);
    auto &[f, g, eg] = t;
    QAbstractItemModelTester tester(g.model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    // List-box selection: row 2 by the cursor, row 4 toggled on.
    g.Select(2, 1);
    g.clickCell(4, 1, false, true);
    QCOMPARE(g.selectedRows(), 2);
    eg.DeleteRows();
    QCOMPARE(gridColumn(g, 1), QStringList({"C1", "C3", "C5"}));
    QVERIFY(eg.Modified());
    // A free rectangle selects its rows.
    g.setSelectionMode(FlexGrid::SelectionFree);
    g.Select(3, 2, 2, 1);
    eg.DeleteRows();
    QCOMPARE(gridColumn(g, 1), QStringList({"C1"}));

    eg.CancelChanged();
    QVERIFY(eg.Modified());
    QCOMPARE(gridColumn(g, 1), QStringList({"C1", "C2", "C3", "C4", "C5"}));
    QCOMPARE(f.conn.scalar(QStringLiteral("select count(*) from Cent")).toInt(), 5);
}

// A text in the numeric column throws KvoError naming 试室数量, and the cell keeps "1". In the pasted
// block, "x" in row 2 is bad, so neither address is written and the earlier "kept" edit survives.
void TestExamGrid::refusedValuesWriteNothing()
{
    CentGrid t(2);
    auto &[f, g, eg] = t;
    g.setTextMatrix(1, 2, QStringLiteral("kept"));
    try {
        g.setTextMatrix(1, 4, QStringLiteral("三十"));
        QFAIL("text accepted in a number column");
    } catch (const KvoError &e) {
        QVERIFY2(e.message().contains(QStringLiteral("试室数量")), qPrintable(e.message()));
    }
    QCOMPARE(g.TextMatrix(1, 4), QStringLiteral("1"));
    // A pasted block with one bad cell writes none of its cells.
    g.Select(1, 3);
    GridClipboard::setText(QStringLiteral("addr\t5\r\naddr2\tx\r\n"));
    QVERIFY_THROWS_EXCEPTION(KvoError, eg.Paste());
    QCOMPARE(gridColumn(g, 3), QStringList({"A1", "A2"}));
    QCOMPARE(g.TextMatrix(1, 2), QStringLiteral("kept"));

    // A second grid over [Date] refuses the impossible date 2024-13-45. After the column format is
    // set, "2024/5/1" is shown as 2024-05-01 and " 2 " is saved as the number 2.
    FlexGrid dg;
    ExamGrid deg;
    deg.Init(&dg, &f.conn, QStringLiteral("[Date]"), QStringLiteral("[考试日期],[时段]"), QString());
    deg.AddRows(1);
    QVERIFY_THROWS_EXCEPTION(KvoError, dg.setTextMatrix(1, 1, QStringLiteral("2024-13-45")));
    dg.setColFormat(1, QStringLiteral("yyyy-mm-dd"));
    dg.setTextMatrix(1, 1, QStringLiteral("2024/5/1"));
    dg.setTextMatrix(1, 2, QStringLiteral(" 2 "));
    QCOMPARE(dg.TextMatrix(1, 1), QStringLiteral("2024-05-01"));
    deg.Save();
    QCOMPARE(f.conn.scalar(QStringLiteral("select 考试日期 from [Date]")).toString(), QStringLiteral("2024-05-01"));
    QCOMPARE(f.conn.scalar(QStringLiteral("select 时段 from [Date]")).toInt(), 2);
}

// Clear empties only the selected rectangle, rows 1..2 by columns 1..2, and sets Modified.
// ClearCol empties a whole column by name without setting Modified, yet Save still writes the
// three nulls.
void TestExamGrid::clearAndClearCol()
{
    CentGrid t(3);
    auto &[f, g, eg] = t;
    g.Select(1, 1, 2, 2);
    eg.Clear();
    QVERIFY(eg.Modified());
    QCOMPARE(gridRow(g, 1), QStringList({"", "", "A1", "1"}));
    QCOMPARE(gridRow(g, 3), QStringList({"C3", "N3", "A3", "3"}));
    eg.setModified(false);
    eg.ClearCol(QStringLiteral("试室数量"));
    QVERIFY(!eg.Modified());
    QCOMPARE(gridColumn(g, 4), QStringList({"", "", ""}));
    eg.Save();
    QCOMPARE(f.conn.scalar(QStringLiteral("select count(*) from Cent where 试室数量 is null")).toInt(), 3);
}

// 会计基础 names both field column 2 and alias column 3, and colIndex returns 3. An unknown name gives
// -1. Caculate counts the rows of that column whose text equals the value: the alias column holds
// names, so 乙 counts 1, and an unknown column counts 0.
void TestExamGrid::colIndexAndCaculate()
{
    GridFixture f;
    f.addRegs(QStringLiteral("b"), {"甲", "乙", "丙"});
    FlexGrid g;
    ExamGrid eg;
    eg.Init(&g, &f.conn, QStringLiteral("Reg"), QStringLiteral("[姓名],[会计基础],[姓名] as 会计基础"), QString());
    QCOMPARE(eg.colIndex(QStringLiteral("会计基础")), 3);
    QCOMPARE(eg.colIndex(QStringLiteral("姓名")), 1);
    QCOMPARE(eg.colIndex(QStringLiteral("序号")), -1);
    QCOMPARE(eg.Caculate(QStringLiteral("会计基础"), QStringLiteral("乙")), 1);
    QCOMPARE(eg.Caculate(QStringLiteral("不存在"), QString()), 0);
    g.setTextMatrix(1, 2, QStringLiteral("1 "));
    // eg2 reads its own rows from the database, where 会计基础 is 0, 1, 0, so "1" counts one row.
    FlexGrid g2;
    ExamGrid eg2;
    eg2.Init(&g2, &f.conn, QStringLiteral("Reg"), QStringLiteral("[姓名],[会计基础]"), QString());
    QCOMPARE(eg2.Caculate(QStringLiteral("会计基础"), QStringLiteral("1")), 1);  // exact texts only
}

// EditCurrent narrows the model to the cursor row: one model row whose vertical header reads grid
// row 3, with the others hidden. It switches editing on, while rows() still reports 5. QuitEdit
// shows all 5 data rows again (4 centres plus the added one) and restores EditableNone.
void TestExamGrid::editCurrentAndQuitEdit()
{
    CentGrid t(4);
    auto &[f, g, eg] = t;
    QAbstractItemModelTester tester(g.model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    g.setEditable(FlexGrid::EditableNone);
    g.Select(3, 2);
    eg.EditCurrent();
    QCOMPARE(g.model()->rowCount(), 1);
    QCOMPARE(g.model()->headerData(0, Qt::Vertical).toInt(), 3);
    QCOMPARE(g.model()->index(0, 0).data().toString(), QStringLiteral("C3"));
    QVERIFY(g.isRowHidden(1) && !g.isRowHidden(3));
    QCOMPARE(g.Editable(), int(FlexGrid::EditableKbdMouse));
    QCOMPARE(g.rows(), 5);
    // Rows added while only the current row shows are shown.
    eg.AddRows(1);
    QCOMPARE(g.model()->rowCount(), 2);
    eg.QuitEdit();
    QCOMPARE(g.model()->rowCount(), 5);
    QCOMPARE(g.Editable(), int(FlexGrid::EditableNone));
}

// 40 names make an unchanged shuffle very unlikely, and the set of names must be kept.
// RandomizeRows leaves 序号 values in [0,1) and the sort expression "序号 asc". After Save,
// AutoIncrement numbers the rows 1..40 in that shuffled order.
void TestExamGrid::randomizeThenSaveRenumbers()
{
    GridFixture f;
    QStringList names;
    for (int i = 0; i < 40; ++i)
        names << QStringLiteral("P%1").arg(i);
    f.addRegs(QStringLiteral("b"), names);
    FlexGrid g;
    ExamGrid eg;
    eg.Init(&g, &f.conn, QStringLiteral("Reg"), QStringLiteral("[ID],[姓名]"), QStringLiteral("[报名批次名称]=?"),
            {QStringLiteral("b")});
    eg.Sort(QStringLiteral("序号 Asc"));
    eg.RandomizeRows(QStringLiteral("序号"));
    QCOMPARE(eg.SortExpr(), QStringLiteral("序号 asc"));
    const QStringList shuffled = gridColumn(g, 2);
    QVERIFY(shuffled != names);
    QCOMPARE(QSet<QString>(shuffled.begin(), shuffled.end()), QSet<QString>(names.begin(), names.end()));
    const double r = f.conn.scalar(QStringLiteral("select max(序号) from Reg")).toDouble();
    QVERIFY(r >= 0 && r < 1);
    // What the registration window does on save.
    eg.Save();
    eg.AutoIncrement(QStringLiteral("序号"), eg.SortExpr());
    QCOMPARE(f.column(QStringLiteral("select 姓名 from Reg order by 序号")), shuffled);
    QStringList expected;
    for (int i = 1; i <= 40; ++i)
        expected << QString::number(i);
    QCOMPARE(f.column(QStringLiteral("select cast(序号 as integer) from Reg order by 序号")), expected);
}

// The grid follows a filter set on RS directly, showing C4 and C5. The cursor that was on C5 at
// row 5 moves to row 2, where C5 now sits. Clearing the filter brings back 5 rows plus the header.
void TestExamGrid::rowSetFilterIsFollowed()
{
    CentGrid t(5);
    auto &[f, g, eg] = t;
    QAbstractItemModelTester tester(g.model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    g.Select(5, 1);
    eg.RS->setFilter(QStringLiteral(" ( 试室数量 >= 4 ) "));
    QCOMPARE(gridColumn(g, 1), QStringList({"C4", "C5"}));
    QCOMPARE(g.row(), 2);
    eg.RS->setFilter(QString());
    QCOMPARE(g.rows(), 6);
}

// Rows 11..290 (280 rows) are deleted from 300, leaving 20 data rows (21 with the header). C291
// moves up to row 11, and hidden row 300 becomes hidden row 20. The model shows 19 rows, because
// the hidden one is left out.
void TestExamGrid::largeRemovalKeepsFlags()
{
    CentGrid t(300);
    auto &[f, g, eg] = t;
    QAbstractItemModelTester tester(g.model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    g.Select(11, 1, 290, 1);
    g.setRowHidden(300, true);
    eg.DeleteRows();
    QCOMPARE(g.rows(), 21);
    QCOMPARE(g.TextMatrix(10, 1), QStringLiteral("C10"));
    QCOMPARE(g.TextMatrix(11, 1), QStringLiteral("C291"));
    QVERIFY(g.isRowHidden(20));
    QCOMPARE(g.hiddenRowCount(), 1);
    QCOMPARE(g.model()->rowCount(), 19);
}

// A QGuiApplication is built before qExec runs the slots.
int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    TestExamGrid t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_examgrid.moc"
