/*
 * Checks how Pagewright lays out and draws text and shapes: line breaks, wrapping at the printable
 * width, alignment, titles, page-bottom checks, zoom, draw modes and unit conversions. init gives
 * each test a fresh object with a document and page 1 already open, and cleanup deletes it. Layout
 * is checked through page 1's records and the CurrentX and CurrentY left afterwards, while drawing
 * is checked by reading pixels of pagePicture or comparing it with a picture drawn directly on a
 * PwSurface.
 */
#include "Pagewright.h"
#include "PwTestSupport.h"
#include "Surface_p.h"

#include <QTest>

#include <cmath>

namespace {

// The records of page 1 after its opening records.
QString drawn(const Pagewright &pw)
{
    const QString page = pw.pageText(1);
    // The first y 0 record ends the opening records; skipping it and its five characters leaves
    // what the test drew.
    const qsizetype y0 = page.indexOf(QStringLiteral("\t\ty\t0"));
    return page.mid(y0 + 5);
}

QStringList textRecords(const Pagewright &pw)
{
    QStringList out;
    // Splitting on the two-tab separator gives one entry per record; only text records are kept,
    // without their t and tab, in the order written.
    for (const QString &r : pw.pageText(1).split(QStringLiteral("\t\t"), Qt::SkipEmptyParts)) {
        if (r.startsWith(QStringLiteral("t\t")))
            out << r.mid(2);
    }
    return out;
}

bool darkAt(const QImage &img, int x, int y)
{
    // A pixel is dark when its gray level is below 128, half of the range.
    return qGray(img.pixel(x, y)) < 128;
}

bool darkInRows(const QImage &img, int x, int y0, int y1)
{
    // Rows y0 to y1 are both included, so a line landing a row off still counts.
    for (int y = y0; y <= y1; ++y) {
        if (darkAt(img, x, y))
            return true;
    }
    return false;
}

} // namespace

class TestPagewrightText : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void lineBreaksAndTabs_data();
    void lineBreaksAndTabs();
    void crLfAdvancesOneRow();
    void wrapsAtPrintableWidth();
    void wideCharacterGoesOnItsOwnLine();
    void alignmentEndPositions_data();
    void alignmentEndPositions();
    void emptyTextRecordsNothing();
    void titleUsesBoldHeitiAndMovesDown();
    void pageBottomChecks();
    void zoomScalesCoordinatesNotPens();
    void zoomedTextUsesIntegerSize();
    void arcEndAbove360DrawsTo360();
    void drawModesAndStyles_data();
    void drawModesAndStyles();
    void unitConversions();

private:
    // init creates it before each test function and cleanup deletes it, so no state carries from
    // one test to the next.
    Pagewright *pw = nullptr;
};

void TestPagewrightText::init()
{
    pw = new Pagewright;
    pw->NewDoc();
    pw->NewPage();
}

void TestPagewrightText::cleanup()
{
    delete pw;
    pw = nullptr;
}

void TestPagewrightText::lineBreaksAndTabs_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("lines");
    // TAB is written as a space, a lone LF is dropped, CR LF or a lone CR ends a line, and lines
    // left empty write no record.
    QTest::newRow("TAB becomes a space") << "A\tB" << QStringList{"A B"};
    QTest::newRow("lone LF dropped") << "A\nB" << QStringList{"AB"};
    QTest::newRow("CR LF") << "A\r\nB" << QStringList{"A", "B"};
    QTest::newRow("lone CR") << "A\rB\rC" << QStringList{"A", "B", "C"};
    QTest::newRow("empty lines draw nothing") << "A\r\rB" << QStringList{"A", "B"};
}

void TestPagewrightText::lineBreaksAndTabs()
{
    QFETCH(QString, text);
    QFETCH(QStringList, lines);
    pw->TextOut(text);
    QCOMPARE(textRecords(*pw), lines);
}

void TestPagewrightText::crLfAdvancesOneRow()
{
    // With row space 0.5 the next line starts 1.5 times the height of the reference text lower;
    // CurrentX ends at the width of B, so the break also returns to x 0.
    pw->setRowSpace(0.5f);
    const float th = pw->TextHeight(QStringLiteral("测试"));
    pw->TextOut(QStringLiteral("A\r\nB"));
    QCOMPARE(drawn(*pw), QStringLiteral("\t\tt\tA\t\ty\t%1\t\tt\tB").arg(th * 1.5f));
    QCOMPARE(pw->CurrentX(), pw->TextWidth(QStringLiteral("B")));
    QCOMPARE(pw->CurrentY(), th * 1.5f);
}

void TestPagewrightText::wrapsAtPrintableWidth()
{
    const float w = pw->TextWidth(QStringLiteral("中"));
    const float printable = pw->GetPrintWidth();
    // perLine full-width characters fit on a line, so the text wraps twice and CurrentY moves down
    // two rows of text height plus row space.
    const int perLine = int(printable / w);
    QVERIFY(perLine > 3);
    const QString full(perLine, QChar(u'中'));
    pw->setCurrentX(0);
    pw->TextOut(full + full + QStringLiteral("中中中"));
    QCOMPARE(textRecords(*pw), (QStringList{full, full, QStringLiteral("中中中")}));
    QCOMPARE(pw->CurrentX(), pw->TextWidth(QStringLiteral("中中中")));
    const float th = pw->TextHeight(QStringLiteral("测试"));
    QCOMPARE(pw->CurrentY(), 2 * (th + th * pw->RowSpace()));
}

void TestPagewrightText::wideCharacterGoesOnItsOwnLine()
{
    pw->setFontSize(72); // one character is about an inch wide
    // Margins of 5300 on each side leave less printable width than one character; each character
    // then gets a line of its own and all three stay on page 1.
    pw->setLeftMargin(5300);
    pw->setRightMargin(5300);
    QVERIFY(pw->GetPrintWidth() < pw->TextWidth(QStringLiteral("中")));
    pw->TextOut(QStringLiteral("中国人"));
    QCOMPARE(textRecords(*pw), (QStringList{"中", "国", "人"}));
    QCOMPARE(pw->GetPages(), int16_t(1));
}

void TestPagewrightText::alignmentEndPositions_data()
{
    // Alignment 1 places the text to end at the printable width and 2 centres it; the x record
    // gives the start, and CurrentX ends after the text.
    QTest::addColumn<int>("alignment");
    QTest::addColumn<bool>("centre");
    QTest::newRow("right") << 1 << false;
    QTest::newRow("centre") << 2 << true;
}

void TestPagewrightText::alignmentEndPositions()
{
    QFETCH(int, alignment);
    QFETCH(bool, centre);
    const QString text = QStringLiteral("考场");
    const float t = pw->TextWidth(text);
    const float printable = pw->GetPrintWidth();
    pw->TextOut(text, int16_t(alignment));
    const float start = centre ? (printable - t) / 2 : printable - t;
    QCOMPARE(drawn(*pw), QStringLiteral("\t\tx\t%1\t\tt\t考场").arg(start));
    QCOMPARE(pw->CurrentX(), centre ? start + t : printable);
}

void TestPagewrightText::emptyTextRecordsNothing()
{
    pw->setFontBold(true);
    pw->setCurrentX(300);
    // Neither empty text nor a lone LF, which is dropped, writes any record, not even the pending
    // bold or x change.
    pw->TextOut(QString());
    pw->TextOut(QStringLiteral("\n"));
    QCOMPARE(drawn(*pw), QString());
}

void TestPagewrightText::titleUsesBoldHeitiAndMovesDown()
{
    // TitleOut writes its own font records and moves down by GetTitleHeight and back to x 0, then
    // restores the font name, bold and size in effect before it.
    const float height = pw->GetTitleHeight(16, true);
    pw->TitleOut(QStringLiteral("准考证"), 16);
    QVERIFY(drawn(*pw).startsWith(QStringLiteral("\t\tx\t")));
    QVERIFY(drawn(*pw).endsWith(QStringLiteral("\t\tf\t黑体\t\ts\t16\t\tb\t1\t\tt\t准考证")));
    QCOMPARE(pw->CurrentY(), height);
    QCOMPARE(pw->CurrentX(), 0.0f);
    QCOMPARE(pw->FontName(), QStringLiteral("宋体"));
    QCOMPARE(pw->FontBold(), false);
    QCOMPARE(pw->FontSize(), 12.0f);
    QVERIFY(pw->GetTitleWidth(QStringLiteral("准考证"), 16) > pw->TextWidth(QStringLiteral("准考证")));
}

void TestPagewrightText::pageBottomChecks()
{
    // bottom = ScaleHeight − BottomMargin + 15; need = CurrentY + TopMargin + height.
    const float bottom = pw->ScaleHeight() - pw->BottomMargin() + 15;
    pw->setCurrentY(bottom - pw->TopMargin() - 100);
    QCOMPARE(pw->CheckNewPage(100), true);  // equality does not fit here
    QCOMPARE(pw->IsNewpage(100), false);    // but fits here
    QCOMPARE(pw->GetPages(), int16_t(1));
    // IsNewpage starts a new page when the height does not fit, adding a page and putting CurrentY
    // back at 0.
    QCOMPARE(pw->IsNewpage(101), true);
    QCOMPARE(pw->GetPages(), int16_t(2));
    QCOMPARE(pw->CurrentY(), 0.0f);

    // Text that runs past the bottom continues on a new page.
    pw->setCurrentY(bottom - pw->TopMargin() - 10);
    // Only 10 twips remain above the bottom, so the text goes on to page 3.
    pw->TextOut(QStringLiteral("末行"));
    QCOMPARE(pw->GetPages(), int16_t(3));
}

void TestPagewrightText::zoomScalesCoordinatesNotPens()
{
    // At zoom 50 with 850-twip margins, LineOut(0, 0, 1000, 0) goes from
    // (425, 425) to (925, 425) twips of the page picture: 28.3 to 61.7 pixels.
    pw->setZoom(50);
    pw->setDrawWidth(3);
    pw->LineOut(0, 0, 1000, 0);
    const QImage img = pw->pagePicture();
    QVERIFY(darkInRows(img, 45, 27, 29));
    QVERIFY(!darkInRows(img, 45, 55, 58)); // where zoom 100 would draw
    QVERIFY(!darkInRows(img, 70, 25, 31)); // beyond the end
    // Counting dark pixels of column 45 over rows 20 to 39 measures the line's thickness.
    int thickness = 0;
    for (int y = 20; y < 40; ++y)
        thickness += darkAt(img, 45, y);
    QCOMPARE(thickness, 3); // the pen keeps its 3 pixels
}

void TestPagewrightText::zoomedTextUsesIntegerSize()
{
    // Size 10.5 at zoom 75 is drawn in size 7 (the integer part of 7.875).
    pw->setZoom(75);
    pw->setFontSize(10.5f);
    pw->TextOut(QStringLiteral("测试文字"));

    // The expected picture is drawn directly on a page-sized PwSurface in size 7 at the zoomed
    // margin 850 * 0.75 and compared pixel for pixel.
    PwSurface expected;
    expected.useImage(pw->ScaleWidth(), pw->ScaleHeight());
    PwFont f;
    f.size = 7;
    expected.setFont(f);
    expected.currentX = 850 * 0.75f;
    expected.currentY = 850 * 0.75f;
    expected.text(QStringLiteral("测试文字"));
    expected.release();
    QCOMPARE(pw->pagePicture(), *expected.image());
}

void TestPagewrightText::arcEndAbove360DrawsTo360()
{
    // Drawing to 400 must give the same pixels as drawing to 360, while the record keeps 400 and
    // writes 1 as the last field.
    pw->CircleOut(2000, 2000, 1000, 0, 10, 400);
    const QImage clipped = pw->pagePicture();
    Pagewright other;
    other.NewDoc();
    other.NewPage();
    other.CircleOut(2000, 2000, 1000, 0, 10, 360);
    QCOMPARE(clipped, other.pagePicture());
    QVERIFY(pw->pageText(1).endsWith(QStringLiteral("\t10\t400\t1")));
}

void TestPagewrightText::drawModesAndStyles_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("style");
    QTest::addColumn<int>("color");
    QTest::addColumn<int>("times");
    QTest::addColumn<int>("darkPixels"); // -1: some but not all
    const int black = 0, white = 0xFFFFFF;
    // Each row expects a count of dark columns among 40 along the line: invert darkens the white
    // page and a second pass restores it, xor darkens with a white pen but not with a black one.
    QTest::newRow("copy pen") << 13 << 0 << black << 1 << 40;
    QTest::newRow("invisible style") << 13 << 5 << black << 1 << 0;
    QTest::newRow("dashes") << 13 << 1 << black << 1 << -1;
    QTest::newRow("invert") << 6 << 0 << white << 1 << 40;
    QTest::newRow("invert twice") << 6 << 0 << white << 2 << 0;
    QTest::newRow("xor white pen") << 7 << 0 << white << 1 << 40;
    QTest::newRow("xor black pen") << 7 << 0 << black << 1 << 0;
    QTest::newRow("nop") << 11 << 0 << black << 1 << 0;
    QTest::newRow("blackness") << 1 << 0 << white << 1 << 40;
    QTest::newRow("whiteness") << 16 << 0 << black << 1 << 0;
    QTest::newRow("not copy pen") << 4 << 0 << white << 1 << 40;
}

void TestPagewrightText::drawModesAndStyles()
{
    QFETCH(int, mode);
    QFETCH(int, style);
    QFETCH(int, color);
    QFETCH(int, times);
    QFETCH(int, darkPixels);
    pw->setDrawMode(mode);
    pw->setDrawStyle(style);
    pw->setForeColor(color);
    // Drawing the same line more than once lets the invert row show that a second pass undoes the
    // first.
    for (int i = 0; i < times; ++i)
        pw->LineOut(0, 1500, 600, 1500); // 40 pixels along row 157 of the page picture
    const QImage img = pw->pagePicture();
    int dark = 0;
    // Each of the 40 columns from 57 counts once if any of rows 156 to 158 is dark there.
    for (int x = 57; x < 97; ++x)
        dark += darkInRows(img, x, 156, 158);
    if (darkPixels < 0)
        QVERIFY2(dark > 5 && dark < 35, qPrintable(QString::number(dark)));
    else
        QCOMPARE(dark, darkPixels);
}

void TestPagewrightText::unitConversions()
{
    // Conversions use 56.7 twips per millimetre, so 15 mm is 850.5 twips and 1 cm is 567;
    // printable width and height are the scale sizes less the two 850 margins.
    QCOMPARE(pw->MmtoTwips(15), 850.5f);
    QCOMPARE(pw->CmToTwips(1), 567.0f);
    QCOMPARE(pw->TwipsToCm(567), 1.0f);
    QCOMPARE(pw->TwipsToMm(56.7f), 1.0f);
    QCOMPARE(pw->GetPrintWidth(), pw->ScaleWidth() - 1700);
    QCOMPARE(pw->GetPrintHeight(), pw->ScaleHeight() - 1700);
    QCOMPARE(pw->PixelToTwips(pw->TwipsToPixel(1440, 0), 0), 1440.0f);
}

QTEST_MAIN(TestPagewrightText)
#include "tst_pagewright_text.moc"
