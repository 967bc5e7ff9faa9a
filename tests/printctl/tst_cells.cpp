// Cells and rows: line breaking with its tolerance, line feeds, fixed heights,
// shrinking, border masks, page splitting, runs of boxes and the page bottom.

#include "Cell_p.h"
#include "TextMeasure_p.h"
#include "Records.h"
#include "tst_preview_support.h"

#include <QTest>

namespace {

// The records of the current page written after `from` characters, as "code|f2|f3…".
QStringList recordsSince(const Pagewright &pw, int page, qsizetype from)
{
    // Records are separated by two tabs and their fields by one. Skipping empty parts drops the
    // piece before the first separator when the mark sits just before it.
    QStringList out;
    for (const QString &r : pw.pageText(int16_t(page)).mid(from).split(QStringLiteral("\t\t"), Qt::SkipEmptyParts))
        out << QString(r).replace(QLatin1Char('\t'), QLatin1Char('|'));
    return out;
}

// Keeps the records that start with prefix and strips it, so "t|甲" with prefix "t|" becomes "甲".
QStringList only(const QStringList &records, const QString &prefix)
{
    QStringList out;
    for (const QString &r : records) {
        if (r.startsWith(prefix))
            out << r.mid(prefix.size());
    }
    return out;
}

} // namespace

class TstCells : public QObject
{
    Q_OBJECT

    Probe *pw = nullptr;
    // The length of page 1's text after setup, so written() reports only what the test itself
    // drew.
    qsizetype mark = 0;

    // Reads the current page, so after a page break the mark offset is applied to the new page's
    // text.
    QStringList written() { return recordsSince(*pw, pw->CurrentPage(), mark); }
    QStringList texts() { return only(written(), QStringLiteral("t|")); }

private Q_SLOTS:
    void init()
    {
        pw = new Probe;
        pw->NewDoc();
        pw->NewPage();
        mark = pw->pageText(1).size();
    }
    void cleanup() { delete pw; }

    void emptyCellIsAFrame()
    {
        const float th = pw->TextHeight(QStringLiteral("测试"));
        const float bottom = pw->CellOut(QString(), 1000);
        // An empty cell is one line high: a margin of 50 above and below the text height of a
        // single line.
        QCOMPARE(bottom, 50 + th + 50);
        QCOMPARE(pw->CurrentX(), 1000.0f);
        QCOMPARE(pw->CurrentY(), 0.0f);
        // The frame record runs from (0,0) to (1000, bottom); X moves past the cell while Y stays
        // at the row top.
        QCOMPARE(written(), QStringList{QStringLiteral("e|0|0|1000|") + pw::formatSingle(bottom) + QStringLiteral("|0")});
    }

    void breakingTolerance_data()
    {
        QTest::addColumn<float>("extra");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("width + 5 - margins: one line") << 0.0f << QStringList{QStringLiteral("考场ABCD")};
        QTest::newRow("one twip wider: last character breaks")
            << 1.0f << QStringList{QStringLiteral("考场ABC"), QStringLiteral("D")};
    }

    void breakingTolerance()
    {
        QFETCH(float, extra);
        QFETCH(QStringList, lines);
        const QString text = QStringLiteral("考场ABCD");
        // The available width is cellwidth + 5 - both cell margins.
        const float width = pw->TextWidth(text) - 5 + 100 - extra;
        // Available width is width + 5 - 100, which equals TextWidth(text) - extra: with extra 0
        // the text fits exactly, and with 1 the last character no longer fits.
        pw->CellOut(text, width, 0, QStringLiteral("0000"));
        QCOMPARE(texts(), lines);
    }

    void lineFeedsAndTabs_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("mulline");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("CR with mulline") << "甲\r乙" << true << QStringList{"甲", "乙"};
        QTest::newRow("CR without mulline: joined") << "甲\r乙" << false << QStringList{"甲乙"};
        QTest::newRow("CR LF with mulline") << "甲\r\n乙" << true << QStringList{"甲", "乙"};
        QTest::newRow("lone LF dropped") << "甲\n乙" << true << QStringList{"甲乙"};
        QTest::newRow("tab is a space") << "甲\t乙" << false << QStringList{"甲 乙"};
    }

    void lineFeedsAndTabs()
    {
        QFETCH(QString, text);
        QFETCH(bool, mulline);
        QFETCH(QStringList, lines);
        // A width of 3000 leaves room for every line, so only the line-feed handling decides the
        // lines.
        pw->CellOut(text, 3000, 0, QStringLiteral("0000"), 0, mulline);
        QCOMPARE(texts(), lines);
    }

    void fixedHeight_data()
    {
        QTest::addColumn<bool>("overflow");
        QTest::addColumn<int>("drawn");
        QTest::newRow("without overflow: the lines that fit") << false << 2;
        QTest::newRow("with overflow: all, past the border") << true << 4;
    }

    void fixedHeight()
    {
        QFETCH(bool, overflow);
        QFETCH(int, drawn);
        // Room for two lines plus one twip; the four lines are cut to two unless overflow is
        // allowed. Either way the cell keeps the fixed height.
        const float height = pw->GetHeightByLine(2) + 1;
        const float bottom = pw->CellOut(QStringLiteral("一\r二\r三\r四"), 2000, 0, QStringLiteral("1111"), height,
                                         true, 1, overflow);
        QCOMPARE(texts().size(), drawn);
        QCOMPARE(bottom, height);
    }

    void shrinking_data()
    {
        QTest::addColumn<float>("size");
        QTest::addColumn<float>("floor");
        QTest::addColumn<QString>("drawnAt");
        // The expected sizes drop one point at a time from the start and stop at the first size
        // not above the floor: 12 to 8; 12, 11, 10, 9 with floor 9.5; and 10.5 down to 6.5 with
        // floor 7.
        QTest::newRow("12 down to 8 and no further") << 12.0f << 8.0f << "8";
        QTest::newRow("12 with floor 9.5 ends at 9") << 12.0f << 9.5f << "9";
        QTest::newRow("10.5 steps past the floor 7 to 6.5") << 10.5f << 7.0f << "6.5";
    }

    void shrinking()
    {
        QFETCH(float, size);
        QFETCH(float, floor);
        QFETCH(QString, drawnAt);
        pw->setFontSize(size);
        // Far too small for the text at any size: shrinks to the floor.
        pw->CellOut(QStringLiteral("很长的考生姓名需要缩小字体才能放下"), 600, 0, QStringLiteral("1111"), 100, true, 1,
                    false, floor);
        // The last "s|" record is the size the text was finally drawn at.
        QCOMPARE(only(written(), QStringLiteral("s|")).last(), drawnAt);
        // Shrinking leaves the pen's font size as it was.
        QCOMPARE(pw->FontSize(), size);
    }

    void shrinksOnlyAsFarAsNeeded()
    {
        const float width = pw->GetCellWidth(QStringLiteral("张三丰"), false);
        pw->setFontSize(12);
        // The cell is 20 twips narrower than the text at 12 points, and one step down to 11 is
        // enough.
        pw->CellOut(QStringLiteral("张三丰"), width - 20, 0, QStringLiteral("0000"), 500, false, 2, true, 7);
        QCOMPARE(only(written(), QStringLiteral("s|")), QStringList{QStringLiteral("11")});
        QCOMPARE(pw->FontSize(), 12.0f);
    }

    void borderMasks_data()
    {
        QTest::addColumn<QString>("mask");
        QTest::addColumn<QStringList>("records");
        QTest::newRow("two characters: full frame") << "11" << QStringList{"e|0|0|1000|400|0"};
        QTest::newRow("none") << "0000" << QStringList{};
        // Mask positions are left, top, right and bottom: "1010" draws only the two vertical
        // sides.
        QTest::newRow("vertical sides") << "1010" << QStringList{"l|0|0|0|400", "l|1000|0|1000|400"};
        QTest::newRow("letter is width 1, 2s top and bottom")
            << "a202" << QStringList{"l|0|0|0|400", "w|2", "l|0|0|1000|0", "l|0|400|1000|400", "w|1"};
        QTest::newRow("four 2s: one box of width 2") << "2222" << QStringList{"w|2", "e|0|0|1000|400|0", "w|1"};
    }

    void borderMasks()
    {
        QFETCH(QString, mask);
        QFETCH(QStringList, records);
        pw->CellOut(QString(), 1000, 2, mask, 400);
        pw->LineOut(0, 0, 0, 0); // brings the restored width into the records
        QStringList got = written();
        // Drops the record of the probing LineOut itself.
        got.removeLast();
        QCOMPARE(got, records);
        QCOMPARE(pw->DrawWidth(), int16_t(1));
    }

    void pageSplitting()
    {
        QStringList lines;
        for (int i = 1; i <= 12; ++i)
            lines << QStringLiteral("第%1行").arg(i);
        const float printable = pw->GetPrintHeight();
        const float tall = pw->GetHeightByLine(12);
        pw->setCurrentX(300);
        // The cell starts half the height of twelve lines above the printable bottom, so it must
        // split.
        pw->setCurrentY(printable - tall / 2);
        const float bottom = pw->CellOut(lines.join(u'\r'), 2000);
        QCOMPARE(pw->GetPages(), int16_t(2));
        // First piece: framed down to the bottom margin; the rest on page 2 from its top.
        const QStringList first = only(recordsSince(*pw, 1, mark), QStringLiteral("e|"));
        QCOMPARE(first.size(), 1);
        // Field 3 of the frame record is its lower y, which must equal the printable height.
        QCOMPARE(first[0].section(u'|', 3, 3).toFloat(), printable);
        const QStringList second = only(recordsSince(*pw, 2, 0), QStringLiteral("e|"));
        QCOMPARE(second.size(), 1);
        // The piece on page 2 starts at the top with x from 300 to 300 + 2000.
        QVERIFY(second[0].startsWith(QStringLiteral("300|0|2300|")));
        const int onFirst = int(only(recordsSince(*pw, 1, mark), QStringLiteral("t|")).size());
        const int onSecond = int(only(recordsSince(*pw, 2, 0), QStringLiteral("t|")).size());
        QCOMPARE(onFirst + onSecond, 12);
        // Page 1 holds as many lines as fit in tall / 2; the rest go to page 2.
        QCOMPARE(onSecond, 12 - pw->GetLineSByHeight(tall / 2));
        QCOMPARE(pw->CurrentY(), 0.0f);
        QCOMPARE(pw->CurrentX(), 2300.0f);
        // The returned bottom is the height of the lines on page 2, measured from its top.
        QCOMPARE(bottom, pw->GetHeightByLine(int16_t(onSecond)));
    }

    void noSplittingWhenNotAsked()
    {
        const float printable = pw->GetPrintHeight();
        pw->setCurrentY(printable - 300);
        // The last argument turns splitting off, so the cell runs past the printable bottom on
        // page 1.
        const float bottom = pw->CellOut(QStringLiteral("一\r二\r三\r四"), 2000, 2, QStringLiteral("1111"), 0, true,
                                         2, true, -1, false);
        QCOMPARE(pw->GetPages(), int16_t(1));
        QCOMPARE(bottom, printable - 300 + pw->GetHeightByLine(4));
    }

    // A page whose printable height holds not one line: the cell is drawn
    // whole on the next page instead of starting pages without end.
    void pageTooShortForOneLine()
    {
        pw->NewDoc();
        pw->setTopMargin(8000);
        // Only 200 twips remain between the two margins.
        pw->setBottomMargin(int16_t(pw->ScaleHeight() - 8000 - 200));
        pw->NewPage();
        pw->CellOut(QStringLiteral("一\r二\r三"), 2000);
        // At most one new page, and all three lines land on the last page.
        QVERIFY(pw->GetPages() <= 2);
        QCOMPARE(only(recordsSince(*pw, pw->GetPages(), 0), QStringLiteral("t|")).size(), 3);
    }

    void columnBoxes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("boxes");
        QTest::addColumn<bool>("fillLeft");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("padded left") << "123" << 5 << true << QStringList{" ", " ", "1", "2", "3"};
        QTest::newRow("padded right") << "123" << 5 << false << QStringList{"1", "2", "3", " ", " "};
        QTest::newRow("cut keeps the right") << "123456" << 4 << true << QStringList{"3", "4", "5", "6"};
        QTest::newRow("cut keeps the left") << "123456" << 4 << false << QStringList{"1", "2", "3", "4"};
        // A count of 0 takes the number of boxes from the text's length.
        QTest::newRow("count from the text") << "789" << 0 << true << QStringList{"7", "8", "9"};
    }

    void columnBoxes()
    {
        QFETCH(QString, text);
        QFETCH(int, boxes);
        QFETCH(bool, fillLeft);
        QFETCH(QStringList, shown);
        pw->CellColOut(text, 900, 300, int16_t(boxes), true, 2, 2, true, true, -1, false, fillLeft);
        QCOMPARE(texts(), shown);
        const QStringList frames = only(written(), QStringLiteral("e|"));
        QCOMPARE(frames.size(), shown.size());
        // Boxes share the width equally: 900 / 5 = 180, so the fifth starts at x = 720.
        const float step = 900.0f / float(shown.size());
        QCOMPARE(frames.last().section(u'|', 0, 0).toFloat(), step * float(shown.size() - 1));
        // X ends at the right edge of the whole run.
        QCOMPARE(pw->CurrentX(), 900.0f);
    }

    void columnBoxBorders()
    {
        // Outer border only, side by side: one frame around the run.
        pw->CellColOut(QStringLiteral("123"), 900, 300, 3, true, 2, 2, true, false);
        // Outer only: the first box draws left, top and bottom, the middle one top and bottom, and
        // the last top, right and bottom. That makes 8 lines and no dividers at 300 or 600.
        QCOMPARE(only(written(), QStringLiteral("l|")),
                 (QStringList{"0|0|0|300", "0|0|300|0", "0|300|300|300", "300|0|600|0", "300|300|600|300",
                              "600|0|900|0", "900|0|900|300", "600|300|900|300"}));
        // Inner only, stacked: the dividers between the boxes.
        QCOMPARE(pwColumnBoxBorder(false, 0, 3, false, true), QStringLiteral("0001"));
        // Stacked inner borders use the top and bottom positions: the first box draws only its
        // bottom, the middle box both, and the last only its top.
        QCOMPARE(pwColumnBoxBorder(false, 1, 3, false, true), QStringLiteral("0101"));
        QCOMPARE(pwColumnBoxBorder(false, 2, 3, false, true), QStringLiteral("0100"));
        QCOMPARE(pwColumnBoxBorder(true, 0, 1, true, false), QStringLiteral("1101"));
    }

    void stackedBoxes()
    {
        pw->setCurrentX(100);
        pw->CellColOut(QStringLiteral("AB"), 400, 600, 0, false);
        // Two stacked boxes split the height of 600 into two of 300 each at the same x.
        QCOMPARE(only(written(), QStringLiteral("e|")),
                 (QStringList{"100|0|500|300|0", "100|300|500|600|0"}));
        // A stacked run leaves X at its start and Y at its bottom.
        QCOMPARE(pw->CurrentX(), 100.0f);
        QCOMPARE(pw->CurrentY(), 600.0f);
    }

    void pageBottom()
    {
        const float bottom = pw->ScaleHeight() - pw->BottomMargin() + 15;
        pw->setCurrentY(1000);
        const float t = bottom - 1000 - pw->TopMargin();
        // At exactly t, CheckNewPage reports the page full while IsNewpage starts no page; one
        // twip more makes IsNewpage start page 2.
        QVERIFY(pw->CheckNewPage(t));
        QVERIFY(!pw->IsNewpage(t));
        QVERIFY(!pw->CheckNewPage(t - 1));
        QVERIFY(pw->IsNewpage(t + 1));
        QCOMPARE(pw->GetPages(), int16_t(2));
    }

    void newCellRow()
    {
        // The height of one single-line row: margins of 50 around the text height.
        const float r = 50 + pw->TextHeight(QStringLiteral("测试")) + 50;
        pw->setCurrentX(700);
        pw->NewCellRow();
        QCOMPARE(pw->CurrentY(), r);
        QCOMPARE(pw->CurrentX(), 0.0f);
        // An explicit height is added as given.
        pw->NewCellRow(600);
        QCOMPARE(pw->CurrentY(), r + 600);
        // Not even one single-line row fits below: a new page at once.
        pw->setCurrentY(pw->GetPrintHeight() - r - 10);
        pw->NewCellRow();
        QCOMPARE(pw->GetPages(), int16_t(2));
        QCOMPARE(pw->CurrentY(), 0.0f);
    }

    void wideCharacterOnItsOwnLine()
    {
        const auto advance = [](char32_t ch) { return ch == U'W' ? 500.0f : 100.0f; };
        // A 500-wide W cannot fit in 250, so it takes a line of its own instead of being split.
        QCOMPARE(pwBreakCellLines(u"aWb", 250, advance), (QStringList{"a", "W", "b"}));
        QCOMPARE(pwBreakCellLines(u"Wab", 250, advance), (QStringList{"W", "ab"}));
        // Empty text still gives one empty line.
        QCOMPARE(pwBreakCellLines(u"", 250, advance), QStringList{QString()});
        QString many(5000, u'\r');
        // 5000 line feeds are capped at PwMaxCellLines lines.
        QCOMPARE(pwBreakCellLines(many, 250, advance).size(), PwMaxCellLines);
    }

    // Breaking with the control's measure gives the lines that breaking with
    // its advances one at a time gives.
    void breakingWithTheMeasure()
    {
        PwTextMeasure m;
        const auto advance = [&m](char32_t ch) { return m.advance(ch); };
        // The texts cover the empty case, a blank line, a surrogate pair (the emoji) and a run of
        // wide characters.
        const QString texts[] = {QString(), QStringLiteral("考生1"),
                                 QStringLiteral("座位号：01\r\r姓名：张三\r身份证号：440101199001000001"),
                                 QStringLiteral("a\U0001F600b\r"), QString(40, u'中')};
        for (const QString &text : texts) {
            // Each text is broken at three widths, from forcing breaks to fitting on one line.
            for (const float width : {100.0f, 600.0f, 5000.0f})
                QCOMPARE(pwBreakCellLines(text, width, m), pwBreakCellLines(QStringView(text), width, advance));
        }
    }
};

QTEST_MAIN(TstCells)
#include "tst_cells.moc"
