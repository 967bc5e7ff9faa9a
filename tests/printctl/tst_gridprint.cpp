// Grid printing on small grids, checked on the recorded page texts and on
// the grid afterwards: merged header and data cells, page breaks inside
// blocks, hidden columns, titles, column pages, sections, record strips and
// the second kind's copy.

#include "Grid_p.h"
#include "Pagewright.h"
#include "PwGrid.h"
#include "PwTestSupport.h"

#include <QTest>

namespace {

// A text as printed: the text and the x, y of its line.
struct Printed
{
    QString text;
    float x = 0;
    float y = 0;
};

// The texts of one page in recording order, with the position records before them.
QList<Printed> printed(const Pagewright &pw, int page)
{
    QList<Printed> out;
    float x = 0, y = 0;
    for (const QString &r : pw.pageText(int16_t(page)).split(QStringLiteral("\t\t"), Qt::SkipEmptyParts)) {
        const QStringList f = r.split(u'\t');
        if (f[0] == u"x")
            x = f.value(1).toFloat();
        else if (f[0] == u"y")
            y = f.value(1).toFloat();
        else if (f[0] == u"t")
            out.append({f.value(1), x, y});
    }
    return out;
}

QStringList textsOf(const Pagewright &pw, int page)
{
    QStringList out;
    for (const Printed &p : printed(pw, page))
        out << p.text;
    return out;
}

// Records of one kind ("e" boxes, "l" lines) of a page, fields joined by "|".
QStringList records(const Pagewright &pw, int page, const QString &code)
{
    QStringList out;
    for (const QString &r : pw.pageText(int16_t(page)).split(QStringLiteral("\t\t"), Qt::SkipEmptyParts)) {
        if (r.section(u'\t', 0, 0) == code)
            out << r.section(u'\t', 1).replace(u'\t', u'|');
    }
    return out;
}

// A grid from rows of texts; "|" separates the cells of a row.
template<class Grid = PwMSHFlexGrid>
void fill(Grid &g, const QStringList &rows, float colWidth = 1200, float rowHeight = 300)
{
    g.setrows(int32_t(rows.size()));
    g.setcols(rows.isEmpty() ? 0 : int32_t(rows.first().split(u'|').size()));
    for (int32_t r = 0; r < rows.size(); ++r) {
        g.setRowHeight(r, rowHeight);
        const QStringList cells = rows[r].split(u'|');
        for (int32_t c = 0; c < cells.size(); ++c) {
            g.setTextMatrix(r, c, cells[c]);
            g.setcolwidth(c, colWidth);
        }
    }
}

} // namespace

class TstGridPrint : public QObject
{
    Q_OBJECT

    Pagewright *pw = nullptr;

    // Places the document so that `rows` rows of `rowHeight` under a header
    // row of 300 twips fit on the page and one more does not.
    void leaveRoomFor(int rows, float rowHeight)
    {
        // Example with rows 2 and rowHeight 1500: CurrentY = printHeight − 300 − 3000 − 100. The
        // header and two rows fit with 100 to spare, and a third 1500 row does not.
        pw->setCurrentY(pw->GetPrintHeight() - 300 - float(rows) * rowHeight - 100);
    }

private Q_SLOTS:
    void init()
    {
        pw = new Pagewright;
        // Each test starts a new document with one page, so page 1 exists for pageText even when
        // nothing is printed.
        pw->NewDoc();
        pw->NewPage();
    }
    void cleanup() { delete pw; }

    // The two results use their own numbering. Horizontal: left 0, right 1, centre 2. Vertical:
    // top 1, middle 2, bottom 3. General code 9 maps like left top, and code 12 gives 0 for both.
    void alignmentCodes_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("h");
        QTest::addColumn<int>("v");
        QTest::newRow("0 left top") << 0 << 0 << 1;
        QTest::newRow("4 centre middle") << 4 << 2 << 2;
        QTest::newRow("8 right bottom") << 8 << 1 << 3;
        QTest::newRow("9 general") << 9 << 0 << 1;
        QTest::newRow("12 other") << 12 << 0 << 0;
    }
    void alignmentCodes()
    {
        QFETCH(int, code);
        QFETCH(int, h);
        QFETCH(int, v);
        QCOMPARE(int(pw->GetMshfHAlignment(int16_t(code))), h);
        QCOMPARE(int(pw->GetMshfVAlignment(int16_t(code))), v);
    }

    void mergedCells_data()
    {
        QTest::addColumn<int>("fixedRows");
        QTest::addColumn<QStringList>("cells");
        QTest::addColumn<QStringList>("expected");
        // A merged cell prints its text once. Here "考号" stands once for both header rows, and the
        // data row prints as usual.
        QTest::newRow("two header rows, equal first column: one cell")
            << 2 << QStringList{QStringLiteral("考号|成绩"), QStringLiteral("考号|语文"), QStringLiteral("1|80")}
            << QStringList{QStringLiteral("考号"), QStringLiteral("成绩"), QStringLiteral("语文"),
                           QStringLiteral("1"), QStringLiteral("80")};
        QTest::newRow("three equal data rows: one cell")
            << 1 << QStringList{QStringLiteral("场|号"), QStringLiteral("一|1"), QStringLiteral("一|2"),
                                QStringLiteral("一|3")}
            << QStringList{QStringLiteral("场"), QStringLiteral("号"), QStringLiteral("一"), QStringLiteral("1"),
                           QStringLiteral("2"), QStringLiteral("3")};
        // The last row is marked as a merge row, so equal texts along it join into one cell across
        // both columns.
        QTest::newRow("equal texts along a merged row: one cell")
            << 1 << QStringList{QStringLiteral("甲|乙"), QStringLiteral("缺考|缺考")}
            << QStringList{QStringLiteral("甲"), QStringLiteral("乙"), QStringLiteral("缺考")};
    }
    void mergedCells()
    {
        QFETCH(int, fixedRows);
        QFETCH(QStringList, cells);
        QFETCH(QStringList, expected);
        PwMSHFlexGrid g;
        fill(g, cells);
        g.setFixedRows(fixedRows);
        g.setMergeCells(PagewrightGrid::MergeFree);
        g.setMergeCol(0, true);
        g.setMergeRow(int32_t(cells.size()) - 1, true);
        // The returned value is the printed grid's width: two columns of 1200.
        QCOMPARE(pw->PrintMshflexgrid(&g), 2400.0f);
        QCOMPARE(textsOf(*pw, 1), expected);
    }

    void mergedRunTakesTheLastColumnsAlignment()
    {
        PwMSHFlexGrid g;
        fill(g, {QStringLiteral("甲|乙"), QStringLiteral("缺考|缺考")});
        g.setFixedRows(1);
        g.setMergeCells(PagewrightGrid::MergeRestrictRows);
        g.setMergeRow(1, true);
        g.setRow(1);
        g.setCol(1);
        g.setCellAlignment(7); // right middle
        pw->PrintMshflexgrid(&g);
        // A single box for row 1 spans both 1200-wide columns, from x 0 to 2400.
        QVERIFY(records(*pw, 1, QStringLiteral("e")).contains(QStringLiteral("0|300|2400|600|0")));
        const Printed cell = printed(*pw, 1).last();
        QCOMPARE(cell.text, QStringLiteral("缺考"));
        // Alignment 7 was set on column 1, the last column of the run, and the joined cell uses
        // it. The text therefore lands right of the first column's border.
        QVERIFY(cell.x > 1200); // against the right border of the joined cell
    }

    void mergedBlockRestartsOnANewPage()
    {
        PwMSHFlexGrid g;
        fill(g, {QStringLiteral("场|号"), QStringLiteral("一|1"), QStringLiteral("一|2"), QStringLiteral("一|3")},
             1200, 1500);
        g.setRowHeight(0, 300);
        g.setFixedRows(1);
        g.setMergeCells(PagewrightGrid::MergeFree);
        g.setMergeCol(0, true);
        // Room is left for two 1500-high data rows, so the third row starts page 2.
        leaveRoomFor(2, 1500);
        pw->PrintMshflexgrid(&g);
        QCOMPARE(pw->GetPages(), int16_t(2));
        QCOMPARE(textsOf(*pw, 1), (QStringList{QStringLiteral("场"), QStringLiteral("号"), QStringLiteral("一"),
                                              QStringLiteral("1"), QStringLiteral("2")}));
        // The header is repeated and the merged text printed again.
        QCOMPARE(textsOf(*pw, 2), (QStringList{QStringLiteral("场"), QStringLiteral("号"), QStringLiteral("一"),
                                              QStringLiteral("3")}));
    }

    void repeatedParts_data()
    {
        QTest::addColumn<bool>("repfirstrow");
        QTest::addColumn<bool>("reptitle");
        QTest::addColumn<QStringList>("second");
        // Each data row is a third of the print height, so row 3 moves to page 2. That page
        // repeats the header and title only when the matching flags are set.
        QTest::newRow("header and title once") << false << false << QStringList{QStringLiteral("3")};
        QTest::newRow("header repeated") << true << false
                                         << QStringList{QStringLiteral("号"), QStringLiteral("3")};
        QTest::newRow("title and header repeated")
            << true << true << QStringList{QStringLiteral("名单"), QStringLiteral("左"), QStringLiteral("号"),
                                           QStringLiteral("3")};
    }
    void repeatedParts()
    {
        QFETCH(bool, repfirstrow);
        QFETCH(bool, reptitle);
        QFETCH(QStringList, second);
        PwMSHFlexGrid g;
        fill(g, {QStringLiteral("号"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}, 1200,
             pw->GetPrintHeight() / 3);
        g.setRowHeight(0, 300);
        g.setFixedRows(1);
        pw->PrintMshflexgrid(&g, QStringLiteral("名单"), 12, 0, repfirstrow, false, false, QStringLiteral("1111"),
                             true, false, 1, 20, QStringLiteral("左"), QString(), QString(), QString(), QString(),
                             QString(), false, reptitle);
        QCOMPARE(pw->GetPages(), int16_t(2));
        QCOMPARE(textsOf(*pw, 1).mid(0, 3),
                 (QStringList{QStringLiteral("名单"), QStringLiteral("左"), QStringLiteral("号")}));
        QCOMPARE(textsOf(*pw, 2), second);
    }

    void subtitlesNeedATitle()
    {
        PwMSHFlexGrid g;
        fill(g, {QStringLiteral("号"), QStringLiteral("1")});
        // With an empty title the three subtitles are left out, while the bottom text still
        // follows the rows.
        pw->PrintMshflexgrid(&g, QString(), 12, 0, true, false, false, QStringLiteral("1111"), true, false, 1, 20,
                             QStringLiteral("左"), QStringLiteral("中"), QStringLiteral("右"), QString(), QString(),
                             QStringLiteral("底"));
        QCOMPARE(textsOf(*pw, 1), (QStringList{QStringLiteral("号"), QStringLiteral("1"), QStringLiteral("底")}));
    }

    void narrowColumnIsLeftOut()
    {
        PwMSHFlexGrid g;
        fill(g, {QStringLiteral("甲|乙|丙"), QStringLiteral("1|2|3")});
        // A column of width 15 is too narrow to print. It is left out of the texts, the boxes (4 =
        // 2 columns × 2 rows) and the returned width, and its width is set to 0 in the grid.
        g.setcolwidth(1, 15);
        QCOMPARE(pw->PrintMshflexgrid(&g), 2400.0f);
        QCOMPARE(textsOf(*pw, 1), (QStringList{QStringLiteral("甲"), QStringLiteral("丙"), QStringLiteral("1"),
                                              QStringLiteral("3")}));
        QCOMPARE(records(*pw, 1, QStringLiteral("e")).size(), 4);
        QCOMPARE(g.colwidth(1), 0.0f);
    }

    void numberStaysOnOneLine()
    {
        PwMSHFlexGrid g;
        fill(g, {QStringLiteral("号"), QStringLiteral("1234567890123")}, 600, 1200);
        g.setMergeCells(PagewrightGrid::MergeFree);
        // A digit string in a 600-wide column stays on one line while NumberMulline is off, and
        // wraps into several texts when it is on.
        pw->setNumberMulline(false);
        pw->PrintMshflexgrid(&g, QString(), 12, 0, true, false, true);
        // One line (cut by the cell if need be), where a wrapping cell would take several.
        QCOMPARE(textsOf(*pw, 1).size(), 2);
        QVERIFY(textsOf(*pw, 1).last().startsWith(QStringLiteral("1234567")));
        pw->setNumberMulline(true);
        pw->PrintMshflexgrid(&g, QString(), 12, 0, true, false, true);
        QVERIFY(textsOf(*pw, 1).size() > 5);
    }

    void centredWhateverCurrentX()
    {
        PwMSHFlexGrid g;
        fill(g, {QStringLiteral("号"), QStringLiteral("1")}, 2000);
        pw->setCurrentX(3000);
        // Alignment 2 centres the grid on the printable width: left = (GetPrintWidth() − 2000) /
        // 2, whatever CurrentX was.
        pw->PrintMshflexgrid(&g, QString(), 12, 2);
        const float left = (pw->GetPrintWidth() - g.colwidth(0)) / 2;
        QCOMPARE(records(*pw, 1, QStringLiteral("e")).first().section(u'|', 0, 0).toFloat(), left);
    }

    void lineFeedsAndTabsLeaveTheGrid()
    {
        PwMSHFlexGrid g;
        fill(g, {QStringLiteral("a\tb"), QStringLiteral("c\nd")});
        // A width of -1 means unset. After printing it reads back as DefaultColWidth.
        g.setcolwidth(0, -1);
        pw->PrintMshflexgrid(&g);
        // Tabs and line feeds are removed from the grid's own texts, not only from the printed
        // copy.
        QCOMPARE(g.TextMatrix(0, 0), QStringLiteral("ab"));
        QCOMPARE(g.TextMatrix(1, 0), QStringLiteral("cd"));
        QCOMPARE(g.colwidth(0), PwMSHFlexGrid::DefaultColWidth); // the default width became a number
        QVERIFY(g.Redraw());
    }

    void columnPagesRepeatFixedColumns()
    {
        // One header row and two fixed columns of 1500 make 3000 that is repeated on every column
        // page. The six 3000-wide data columns then need three column pages.
        PwMSHFlexGrid g(1 + 6, 2 + 6);
        g.setFixedRows(1);
        g.setFixedCols(2);
        for (int32_t r = 0; r < g.rows(); ++r) {
            g.setRowHeight(r, r == 0 ? 300 : pw->GetPrintHeight() / 3);
            for (int32_t c = 0; c < g.cols(); ++c)
                g.setTextMatrix(r, c, QStringLiteral("%1.%2").arg(r).arg(c));
        }
        for (int32_t c = 0; c < g.cols(); ++c)
            g.setcolwidth(c, c < 2 ? 1500 : 3000);
        // Beside 3000 of fixed columns, two 3000-wide columns fit on a page of 10206.
        pw->PrintMshflexgrid(&g);
        // 6 data rows of a third of a page: row pages of 2, 3 and 1 rows; column pages of 2, 2 and 2 columns.
        QCOMPARE(pw->GetPages(), int16_t(9));
        QCOMPARE(textsOf(*pw, 1).mid(0, 4), (QStringList{QStringLiteral("0.0"), QStringLiteral("0.1"),
                                                        QStringLiteral("0.2"), QStringLiteral("0.3")}));
        // Page 2 holds columns 4 and 5 of the first rows, beside fixed column 0. All column pages
        // of one row page therefore come before the next row page, which makes page 4 the second
        // row page's first column page.
        QVERIFY(textsOf(*pw, 2).contains(QStringLiteral("1.5")));
        QVERIFY(textsOf(*pw, 2).contains(QStringLiteral("1.0")));
        QVERIFY(textsOf(*pw, 4).contains(QStringLiteral("3.2"))); // row page 2, column page 1
        QVERIFY(textsOf(*pw, 4).contains(QStringLiteral("0.2"))); // with the header row
    }

    void fixedColumnsWiderThanThePage()
    {
        // Records every message raised while it exists, and keeps them from waiting for an answer.
        MessageRecorder messages;
        PwMSHFlexGrid g;
        // Two fixed columns of 6000 make 12000. They cannot fit on one page, so one message is
        // raised and nothing is printed, yet the full 18000 width is returned.
        fill(g, {QStringLiteral("甲|乙|丙"), QStringLiteral("1|2|3")}, 6000);
        g.setFixedCols(2);
        QCOMPARE(pw->PrintMshflexgrid(&g), 18000.0f);
        QCOMPARE(messages.texts,
                 QStringList{QStringLiteral("程序在列分页打印过程中发现固定列的总宽度大于页面宽度,因此无法打印")});
        QVERIFY(textsOf(*pw, 1).isEmpty());
    }

    void sectionsSideBySide()
    {
        // A printable width of 10000.
        const int side = int(pw->ScaleWidth() - 10000) / 2;
        pw->setLeftMargin(int16_t(side));
        pw->setRightMargin(int16_t(pw->ScaleWidth() - 10000 - side));
        QCOMPARE(pw->GetPrintWidth(), 10000.0f);
        PwMSHFlexGrid g;
        QStringList rows{QStringLiteral("号")};
        for (int i = 1; i <= 5; ++i)
            rows << QString::number(i);
        fill(g, rows, 1000, pw->GetPrintHeight() / 4);
        g.setRowHeight(0, 300);
        g.setFixedRows(1);
        // Two sections with a gap of 20. Each section is (10000 − 20) / 2 = 4990 wide, so the
        // second starts at 4990 + 20 = 5010. Rows a quarter of the print height high give runs of
        // 3 and 2, each under its own header.
        QCOMPARE(pw->PrintMshflexgrid(&g, QString(), 12, 0, true, false, false, QStringLiteral("1111"), true, false,
                                      2, 20),
                 0.0f);
        // Runs of 3 and 2 rows, side by side at 0 and 4990 + 20.
        QCOMPARE(pw->GetPages(), int16_t(1));
        QList<float> xs;
        for (const QString &e : records(*pw, 1, QStringLiteral("e")))
            xs << e.section(u'|', 0, 0).toFloat();
        QCOMPARE(xs.first(), 0.0f);
        QVERIFY(xs.contains(5010.0f));
        QCOMPARE(textsOf(*pw, 1), (QStringList{QStringLiteral("号"), QStringLiteral("1"), QStringLiteral("2"),
                                              QStringLiteral("3"), QStringLiteral("号"), QStringLiteral("4"),
                                              QStringLiteral("5")}));
    }

    void strips_data()
    {
        QTest::addColumn<bool>("brokenline");
        QTest::addColumn<float>("linespace");
        QTest::addColumn<int>("dashed");
        QTest::newRow("gaps, no cutting line") << false << 1.0f << 0;
        QTest::newRow("a cutting line in each of the two gaps") << true << 1.0f << 2;
        QTest::newRow("touching strips, line along the border") << true << 0.0f << 2;
    }
    void strips()
    {
        QFETCH(bool, brokenline);
        QFETCH(float, linespace);
        QFETCH(int, dashed);
        PwMSHFlexGrid g;
        fill(g, {QStringLiteral("姓名|语文"), QStringLiteral("张三|80"), QStringLiteral("李四|90"),
                 QStringLiteral("王五|70")});
        // Each data row prints as its own strip under a copy of the header row, so three records
        // give "姓名" three times. With the cutting-line flag set, a dashed line separates each pair
        // of strips.
        QCOMPARE(pw->PrintMshflexgridGZ1(&g, QString(), 12, 0, false, false, false, linespace, QStringLiteral("1111"),
                                         brokenline),
                 2400.0f);
        QCOMPARE(textsOf(*pw, 1).count(QStringLiteral("姓名")), 3);
        QCOMPARE(records(*pw, 1, QStringLiteral("l")).size(), dashed);
        if (dashed == 0)
            return;
        // The first cutting line lies halfway through the first gap.
        const QStringList boxes = records(*pw, 1, QStringLiteral("e"));
        // Set after printing, only to measure the line height. The gap between strips is linespace
        // times that height, and the cutting line sits halfway across it.
        pw->setFontSize(9); // the grid's font gives the line height
        // Each strip has two header boxes followed by two data boxes. boxes[3] is the first
        // strip's last box, and field 3 is its bottom.
        const float recordBottom = boxes[3].section(u'|', 3, 3).toFloat();
        const float th = pw->TextHeight(QStringLiteral("测试"));
        QCOMPARE(records(*pw, 1, QStringLiteral("l")).first().section(u'|', 1, 1).toFloat(),
                 recordBottom + linespace * th / 2);
    }

    void stripsLeaveOutEmptyItems()
    {
        PwMSHFlexGrid g;
        // An item whose value is "0" counts as empty: it is left out together with its heading,
        // and the items after it close up. In 张三's strip "总分" moves to x 1200.
        fill(g, {QStringLiteral("姓名|加分|总分"), QStringLiteral("张三|0|80"), QStringLiteral("李四|5|90")});
        pw->PrintMshflexgridGZ2(&g);
        QCOMPARE(textsOf(*pw, 1),
                 (QStringList{QStringLiteral("姓名"), QStringLiteral("总分"), QStringLiteral("张三"),
                              QStringLiteral("80"), QStringLiteral("姓名"), QStringLiteral("加分"),
                              QStringLiteral("总分"), QStringLiteral("李四"), QStringLiteral("5"),
                              QStringLiteral("90")}));
        // The total closes up to the left.
        QCOMPARE(records(*pw, 1, QStringLiteral("e"))[1].section(u'|', 0, 0), QStringLiteral("1200"));
    }

    void vsFlexCopy_data()
    {
        QTest::addColumn<int>("checked");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("alignment");
        QTest::addColumn<int>("colAlignment");
        QTest::addColumn<QString>("printed");
        QTest::addColumn<int>("copiedAlignment");
        // CellChecked 1 prints a filled mark before the text, 4 an empty one, and 5 no mark. The
        // copied alignment shows how general alignment 9 is resolved: a numeric text becomes 7, a
        // word becomes 1, and a column alignment other than 9 is used as it is.
        QTest::newRow("checked") << 1 << QStringLiteral("到") << 0 << 9 << QStringLiteral("■到") << 0;
        QTest::newRow("unchecked") << 4 << QStringLiteral("到") << 0 << 9 << QStringLiteral("□到") << 0;
        QTest::newRow("greyed") << 5 << QStringLiteral("到") << 0 << 9 << QStringLiteral("到") << 0;
        QTest::newRow("general number: right middle") << 0 << QStringLiteral("123.5") << 9 << 9
                                                       << QStringLiteral("123.5") << 7;
        QTest::newRow("general word: left middle") << 0 << QStringLiteral("缺考") << 9 << 9 << QStringLiteral("缺考")
                                                   << 1;
        QTest::newRow("general cell in a centred column") << 0 << QStringLiteral("缺考") << 9 << 4
                                                          << QStringLiteral("缺考") << 4;
        // Alignment 12 with a check mark gives 2 in the copy, and the mark keeps the text from
        // counting as a number.
        QTest::newRow("general bottom, checked: never numeric") << 3 << QStringLiteral("5") << 12 << 9
                                                                << QStringLiteral("■5") << 2;
    }
    void vsFlexCopy()
    {
        QFETCH(int, checked);
        QFETCH(QString, text);
        QFETCH(int, alignment);
        QFETCH(int, colAlignment);
        QFETCH(QString, printed);
        QFETCH(int, copiedAlignment);
        PwVSFlexGrid g;
        fill(g, {QStringLiteral("项"), text});
        g.setFixedRows(1);
        g.setColAlignment(0, int16_t(colAlignment));
        g.setRow(1);
        g.setCol(0);
        g.setCellChecked(int16_t(checked));
        g.setCellAlignment(int16_t(alignment));
        g.setRedrawSetting(1);
        pw->VSFlexPrint(&g);
        QCOMPARE(textsOf(*pw, 1).last(), printed);
        // The MSHFlex grid that VSFlexPrint copies the VSFlex grid into. Its cell alignments show
        // how each cell's alignment was resolved.
        PwMSHFlexGrid &copy = pwgrid::copyGrid(*pw);
        copy.setRow(1);
        copy.setCol(0);
        QCOMPARE(int(copy.CellAlignment()), copiedAlignment);
        // A redraw setting of 1 comes back as -1.
        QCOMPARE(g.RedrawSetting(), -1); // on comes back as True
    }

    void vsFlexLeavesOutLeadingColumns_data()
    {
        QTest::addColumn<int>("ignoreleftcols");
        QTest::addColumn<QString>("first");
        QTest::addColumn<int>("fixedCols");
        // Leaving out 2 leading columns also takes 2 from the 3 fixed columns, so printing starts
        // at "c" and the copy has 1 fixed column. -1 keeps every column.
        QTest::newRow("2 of 3 fixed columns left out") << 2 << QStringLiteral("c") << 1;
        QTest::newRow("-1: every column") << -1 << QStringLiteral("a") << 3;
    }
    void vsFlexLeavesOutLeadingColumns()
    {
        QFETCH(int, ignoreleftcols);
        QFETCH(QString, first);
        QFETCH(int, fixedCols);
        PwVSFlexGrid g;
        fill(g, {QStringLiteral("a|b|c|d"), QStringLiteral("1|2|3|4")}, 1000);
        g.setFixedCols(3);
        g.setMergeCells(6);
        pw->VSFlexPrint(&g, QString(), 12, 0, true, false, true, QStringLiteral("1111"), false, false, 1, 0, QString(),
                        QString(), QString(), QString(), QString(), QString(), int16_t(ignoreleftcols));
        QCOMPARE(textsOf(*pw, 1).first(), first);
        QCOMPARE(pwgrid::copyGrid(*pw).FixedCols(), fixedCols);
        // Merge mode 6 does not carry into the copy, which has 0.
        QCOMPARE(pwgrid::copyGrid(*pw).MergeCells(), int16_t(0));
    }

    void vsFlexRefusesTheOtherKind()
    {
        MessageRecorder messages;
        PwMSHFlexGrid g;
        fill(g, {QStringLiteral("a"), QStringLiteral("1")});
        // VSFlexPrint given the other kind of grid raises one message, returns 0 and prints
        // nothing.
        QCOMPARE(pw->VSFlexPrint(&g), 0.0f);
        QCOMPARE(messages.texts,
                 QStringList{QStringLiteral("要打印的控件不是VSFlexGrid控件,不能调用PrintVSFlex函数打印")});
        QVERIFY(textsOf(*pw, 1).isEmpty());
    }
};

QTEST_MAIN(TstGridPrint)
#include "tst_gridprint.moc"
