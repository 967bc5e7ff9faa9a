// Grid measuring on small grids: row heights and column widths from the
// texts, merged blocks, hidden columns, the field-row count and merged runs,
// and the in-memory grids' own rules.

#include "Grid_p.h"
#include "Pagewright.h"
#include "PwGrid.h"

#include <QTest>

#include <cmath>

namespace {

// What a grid keeps of a written length: whole pixels, 15 twips more when
// rounding lost some (the measuring members' read-back rule).
float kept(float h)
{
    // Rounds up to the next multiple of 15 unless h already is one: kept(299.5) gives
    // floor(19.97)*15 = 285, which is below 299.5, so floor(314.5/15)*15 = 300; kept(300) stays
    // 300.
    const float down = std::floor(h / 15) * 15;
    return down < h ? std::floor((h + 15) / 15) * 15 : down;
}

// A grid from rows of texts; "|" separates the cells of a row.
void fill(PagewrightGrid &g, const QStringList &rows)
{
    g.setrows(int32_t(rows.size()));
    // The column count comes from the first row alone, and an empty list gives an empty grid. A
    // later row with more cells writes out of range.
    g.setcols(rows.isEmpty() ? 0 : int32_t(rows.first().split(u'|').size()));
    for (int32_t r = 0; r < rows.size(); ++r) {
        const QStringList cells = rows[r].split(u'|');
        for (int32_t c = 0; c < cells.size(); ++c)
            g.setTextMatrix(r, c, cells[c]);
    }
}

// Long enough that it does not fit on one line in a 1200-wide column, as
// heightHeaderWrappedDataOneLine checks.
const QString Long = QStringLiteral("考试科目名称与考场安排的说明文字");

} // namespace

class TstGridMeasure : public QObject
{
    Q_OBJECT

    Pagewright *pw = nullptr;

    // The control measures with the grid's font.
    float line(int16_t n) { return pw->GetHeightByLine(n); }

private Q_SLOTS:
    void init()
    {
        // A fresh control for each test. Every expected height and width is measured with this
        // same control, so both sides use this font.
        pw = new Pagewright;
        pw->setFontName(QStringLiteral("宋体"));
        pw->setFontSize(9);
    }
    void cleanup() { delete pw; }

    // The setters floor to a multiple of 15: 1009 becomes 1005 (67 × 15) and 299.5 becomes 285 (19
    // × 15). An unset width reads as -1, while cellwidth of an unset column gives DefaultColWidth
    // less 15. Writing row 5 of a 2-row grid sets the error flag and leaves the row count alone.
    void gridKeepsWholePixels()
    {
        PwMSHFlexGrid g(2, 2);
        QCOMPARE(g.colwidth(0), -1.0f);
        g.setCol(1);
        QCOMPARE(g.cellwidth(), PwMSHFlexGrid::DefaultColWidth - 15);
        g.setcolwidth(0, 1009);
        QCOMPARE(g.colwidth(0), 1005.0f);
        g.setRowHeight(1, 299.5f);
        QCOMPARE(g.RowHeight(1), 285.0f);
        QVERIFY(!g.error());
        g.setTextMatrix(5, 0, QStringLiteral("x"));
        QVERIFY(g.error());
        QCOMPARE(g.rows(), 2);
    }

    // Modes 0, 1, 2 and 4 differ in whether equal texts down column 0 join the header rows. In
    // twoHeader, "考号" repeats in column 0 of the first two rows, so only free merging counts two
    // field rows. Under mode 4, three equal rows give 3, because counting stops at the grid's end.
    void countFieldRows_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QStringList>("cells");
        QTest::addColumn<int>("expected");
        const QStringList twoHeader{QStringLiteral("考号|成绩"), QStringLiteral("考号|语文"), QStringLiteral("1|80"),
                                    QStringLiteral("2|90")};
        QTest::newRow("no merging: one field row") << 0 << twoHeader << 1;
        QTest::newRow("free merging: two header rows") << 1 << twoHeader << 2;
        QTest::newRow("rows only: columns never merge") << 2 << twoHeader << 1;
        QTest::newRow("equal to the bottom stops at the last row")
            << 4 << QStringList{QStringLiteral("甲|x"), QStringLiteral("甲|y"), QStringLiteral("甲|z")} << 3;
        QTest::newRow("empty top cell does not count")
            << 1 << QStringList{QStringLiteral("|x"), QStringLiteral("|y")} << 1;
    }
    void countFieldRows()
    {
        QFETCH(int, mode);
        QFETCH(QStringList, cells);
        QFETCH(int, expected);
        PwMSHFlexGrid g;
        fill(g, cells);
        g.setMergeCells(int16_t(mode));
        // Every column is marked mergeable, so the merge mode alone decides the count.
        for (int32_t c = 0; c < g.cols(); ++c)
            g.setMergeCol(c, true);
        QCOMPARE(int(pwgrid::CountFieldRows(g)), expected);
    }

    // Worked cases on the grid below: at (1,0) column 0 reads x, x, x downwards, giving down 3,
    // and row 1 reads x|x|x, giving right 3. At (2,0) down covers rows 2 and 3, giving 2, and up
    // covers rows 1 and 2, giving 2. At (2,2) y|y gives left 2. Row 4 lies outside the grid and
    // gives 0 everywhere.
    void mergedRuns_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("col");
        QTest::addColumn<QList<int>>("counts"); // down, up, right, left
        // rows: header a|a|b, then x|x|x, x|y|y, x|y|z; field rows 1
        QTest::newRow("header row stops at the field rows") << 1 << 0 << 0 << QList<int>{1, 1, 2, 1};
        QTest::newRow("data column runs to the last row") << 1 << 1 << 0 << QList<int>{3, 1, 3, 1};
        QTest::newRow("middle of a run, up stops after the field rows") << 1 << 2 << 0 << QList<int>{2, 2, 1, 1};
        QTest::newRow("horizontal run to the left") << 1 << 2 << 2 << QList<int>{1, 1, 1, 2};
        QTest::newRow("mode 0: every cell alone") << 0 << 1 << 0 << QList<int>{1, 1, 1, 1};
        QTest::newRow("mode 2 merges rows only") << 2 << 1 << 0 << QList<int>{1, 1, 3, 1};
        QTest::newRow("mode 3 merges columns only") << 3 << 1 << 0 << QList<int>{3, 1, 1, 1};
        QTest::newRow("mode 6: no merging") << 6 << 1 << 0 << QList<int>{1, 1, 1, 1};
        QTest::newRow("outside the grid") << 1 << 4 << 0 << QList<int>{0, 0, 0, 0};
    }
    void mergedRuns()
    {
        QFETCH(int, mode);
        QFETCH(int, row);
        QFETCH(int, col);
        QFETCH(QList<int>, counts);
        PwMSHFlexGrid g;
        fill(g, {QStringLiteral("a|a|b"), QStringLiteral("x|x|x"), QStringLiteral("x|y|y"), QStringLiteral("x|y|z")});
        g.setMergeCells(int16_t(mode));
        // Column 1 is set to 600 while columns 0 and 2 stay unset, so a run of all three columns
        // sums as 945 + 600 + 945. No row height is set, so each row counts DefaultRowHeight.
        g.setcolwidth(1, 600);
        // The current cell is moved away from the cells being measured so that the test can see
        // the functions restore it.
        g.setRow(3);
        g.setCol(2);
        float down = 0, up = 0, right = 0, left = 0;
        const QList<int> got{pwgrid::MergedRowsDown(g, row, col, 1, down), pwgrid::MergedRowsUp(g, row, col, 1, up),
                             pwgrid::MergedColsRight(g, row, col, right), pwgrid::MergedColsLeft(g, row, col, left)};
        QCOMPARE(got, counts);
        QCOMPARE(down, float(counts[0]) * PwMSHFlexGrid::DefaultRowHeight);
        if (counts[2] == 3)
            QCOMPARE(right, 945.0f + 600 + 945);
        QCOMPARE(g.Row(), 3); // the current cell is kept
        QCOMPARE(g.Col(), 2);
    }

    void heightHeaderWrappedDataOneLine()
    {
        PwMSHFlexGrid g;
        fill(g, {Long + QStringLiteral("|") + Long, QStringLiteral("甲|乙"), Long + QStringLiteral("|x"),
                 QStringLiteral("y|") + Long});
        for (int32_t c = 0; c < 2; ++c)
            g.setcolwidth(c, 1200);
        // With 2 field rows, rows 0 and 1 are measured wrapped within the 1200 width, and the data
        // rows are measured as single lines. That is why row 2, which holds Long, still gets one
        // line.
        pw->FormateMSHFLEXHeight(&g, false, 2, true);
        QCOMPARE(g.RowHeight(0), kept(pw->GetCellHeight(Long, true, 1200)));
        QVERIFY(g.RowHeight(0) > line(1));
        QCOMPARE(g.RowHeight(1), kept(line(1)));
        QCOMPARE(g.RowHeight(2), kept(line(1)));
        QCOMPARE(g.RowHeight(3), kept(line(1)));
        QVERIFY(g.Redraw());
        // FormateMSHFLEXHeight must leave the control's own font size as set in init.
        QCOMPARE(pw->FontSize(), 9.0f); // the control's font comes back
    }

    void heightMergedBlocks_data()
    {
        QTest::addColumn<int>("cols");
        QTest::addColumn<int>("blockRows");
        QTest::addColumn<bool>("longText");
        QTest::newRow("three rows too short: the first grows by the shortfall") << 2 << 3 << true;
        QTest::newRow("one column, five rows: rows the text does not need close") << 1 << 5 << false;
    }
    void heightMergedBlocks()
    {
        QFETCH(int, cols);
        QFETCH(int, blockRows);
        QFETCH(bool, longText);
        // Row 0 holds the header, and rows 1 to blockRows hold one repeated text in mergeable
        // column 0, so under free merging they form one block.
        PwMSHFlexGrid g(1 + blockRows, cols);
        g.setMergeCells(PagewrightGrid::MergeFree);
        g.setMergeCol(0, true);
        g.setTextMatrix(0, 0, QStringLiteral("头"));
        const QString text = longText ? QString(Long + Long + Long) : QString(Long.left(8));
        const float w = 600;
        g.setcolwidth(0, w);
        if (cols > 1)
            g.setcolwidth(1, 600);
        for (int32_t r = 1; r <= blockRows; ++r)
            g.setTextMatrix(r, 0, text);
        // The height of a one-line row as the grid keeps it. This is the unit used to check rows
        // that do not grow.
        const float one = kept(line(1));
        const float need = pw->GetCellHeight(text, true, w) - 5;
        pw->FormateMSHFLEXHeight(&g, true, 1, true);
        // Long case: three rows of one line each fall short of the need. Only the first row grows,
        // by need − 3 × one, and the other two keep one line.
        if (longText) {
            QVERIFY(need > 3 * one);
            QCOMPARE(g.RowHeight(1), kept(one + need - 3 * one));
            QCOMPARE(g.RowHeight(2), one);
            QCOMPARE(g.RowHeight(3), one);
        } else {
            // Going down the block, rows close while the rest still exceeds the need.
            float total = 0;
            int32_t open = 1;
            while (open <= blockRows && g.RowHeight(open) == 0)
                ++open;
            for (int32_t r = open; r <= blockRows; ++r)
                total += g.RowHeight(r);
            QVERIFY(open > 1);
            QVERIFY(total > need);
            QVERIFY(total - g.RowHeight(open) <= need);
        }
    }

    // Column 2 has width 0 and is removed, so column 3 moves to index 2 with its texts, its merge
    // flag and its cell alignment. Its new width is the wider of its two cells, each measured at
    // its own row's height.
    void widthRemovesHiddenColumns()
    {
        PwMSHFlexGrid g;
        fill(g, {QStringLiteral("a|b|c|d"), QStringLiteral("1|2|3|四月")});
        g.setMergeCells(PagewrightGrid::MergeFree);
        g.setcolwidth(2, 0);
        g.setcolwidth(3, 1500);
        g.setMergeCol(3, true);
        g.setRow(1);
        g.setCol(3);
        g.setCellAlignment(7);
        pw->FormateMSHFLEXWidth(&g, true, 1, true);
        QCOMPARE(g.cols(), 3);
        QCOMPARE(g.TextMatrix(0, 2), QStringLiteral("d"));
        QCOMPARE(g.TextMatrix(1, 2), QStringLiteral("四月"));
        QVERIFY(g.MergeCol(2));
        g.setRow(1);
        g.setCol(2);
        QCOMPARE(g.CellAlignment(), int16_t(7));
        QCOMPARE(g.colwidth(2), kept(std::max(pw->GetCellWidthByHeight(QStringLiteral("四月"), g.RowHeight(1), true),
                                              pw->GetCellWidthByHeight(QStringLiteral("d"), g.RowHeight(0), true))));
    }

    void widthNotMergeWrapsOnlyFieldRows()
    {
        PwMSHFlexGrid g;
        const QString body = QStringLiteral("北京市海淀区中关村");
        fill(g, {Long, body});
        // Both rows are two lines high plus 15, so a text that is too wide can wrap into the
        // height instead of widening the column.
        g.setRowHeight(0, line(2) + 15);
        g.setRowHeight(1, line(2) + 15);
        pw->FormateMSHFLEXWidthNotMerge(&g, true, 1, false);
        // The field row is measured wrapped and the data row unwrapped. The column takes the
        // larger width, rounded and then kept.
        const float header = std::round(pw->GetCellWidthByHeight(Long, g.RowHeight(0), true));
        const float data = std::round(pw->GetCellWidthByHeight(body, g.RowHeight(1), false));
        QCOMPARE(g.colwidth(0), kept(std::max(header, data)));
        QVERIFY(header < pw->GetCellWidth(Long, true)); // the heading wrapped
    }

    // VSFlexFormateHeight gets no field-row count. It must find two field rows itself from the
    // equal "成绩" header rows, and so match the MSHFlex formatting that is given 2 explicitly.
    void vsFlexCountsFieldRowsWithoutFixedRows()
    {
        const auto make = [](PagewrightGrid &g) {
            fill(g, {QStringLiteral("成绩|成绩"), QStringLiteral("成绩|成绩"), Long + QStringLiteral("|x")});
            g.setMergeCells(PagewrightGrid::MergeFree);
            for (int32_t c = 0; c < 2; ++c) {
                g.setMergeCol(c, true);
                g.setcolwidth(c, 600);
            }
        };
        PwVSFlexGrid g;
        PwVSFlexGrid h;
        make(g);
        make(h);
        pw->VSFlexFormateHeight(&g, false);
        pw->FormateMSHFLEXHeight(&h, false, 2);
        for (int32_t r = 0; r < 3; ++r)
            QCOMPARE(g.RowHeight(r), h.RowHeight(r));
        QCOMPARE(g.RowHeight(2), kept(line(1))); // a data row: one line
    }

    // A grid with no rows passes through both formatters unchanged, with Redraw on afterwards, and
    // a null grid is accepted without effect.
    void emptyGridIsLeftAlone()
    {
        PwMSHFlexGrid g(0, 3);
        pw->FormateMSHFLEXHeight(&g);
        pw->FormateMSHFLEXWidth(&g);
        pw->FormateMSHFLEXHeight(nullptr);
        QCOMPARE(g.cols(), 3);
        QVERIFY(g.Redraw());
    }
};

QTEST_MAIN(TstGridMeasure)
#include "tst_gridmeasure.moc"
