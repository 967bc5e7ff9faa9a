/*
 * Checks how Pagewright and its helpers measure text in twips. It covers widths and line heights
 * on the reference device, the height for a count of lines and the count for a height, splitting
 * at carriage returns, line counts and cell sizes with cell margins and row spacing, and the
 * number and date tests that decide whether a cell's text may break. init builds a fresh
 * Pagewright and records one line's height in th, and cleanup deletes it, so no setting carries
 * from one test into the next. H(n) gives the expected heights, and one test counts dark pixels on
 * drawn pages to check bold output.
 */
#include "NumberDate_p.h"
#include "PwFont_p.h"
#include "Pagewright.h"
#include "TextMeasure_p.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QTest>

#include <cmath>

class TestMeasure : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void referenceDeviceIsTwips();
    void lineHeightByFontName_data();
    void lineHeightByFontName();
    void heightByLine();
    void linesByHeight();
    void stringLines_data();
    void stringLines();
    void lineCount_data();
    void lineCount();
    void cellHeight_data();
    void cellHeight();
    void cellWidth();
    void widthByHeight();
    void widthByHeightEndsForManyPieces();
    void numberAndDateTests_data();
    void numberAndDateTests();
    void boldSongIsBoldAndMeasuresTheSame();

private:
    // Created in init and deleted in cleanup, so each test starts from the same settings.
    Pagewright *pw = nullptr;
    // The height of one line of "测试" at the current font: 240 at the default 12 points. cellHeight
    // recomputes it after changing the size.
    float th = 0;
    // The cell margins set in init are 40 above and 60 below, so H(1) = 240 + 100 = 340.
    float H(int n) { return pw->GetHeightByLine(int16_t(n)); }
};

// Dark pixels of a page drawn on an A4 image at the image's resolution.
static int ink(Pagewright &p, int16_t page)
{
    QImage img(800, 1130, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter painter(&img);
    p.paintPage(page, painter);
    painter.end();
    // Counts pixels whose gray value is below 128 as ink.
    int n = 0;
    for (int y = 0; y < img.height(); ++y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(img.constScanLine(y));
        for (int x = 0; x < img.width(); ++x)
            n += qGray(line[x]) < 128;
    }
    return n;
}

void TestMeasure::init()
{
    pw = new Pagewright;
    // The top and bottom margins add up to 100, and so do the left and right ones. That is why the
    // expected heights and widths add 100.
    pw->setTopCellMargin(40);
    pw->setBottomCellMargin(60);
    pw->setleftcellmargin(50);
    pw->setRightcellmargin(50);
    // Row space is a fraction of the line height added for each gap between lines. With 0.2, H(4)
    // = 4 × 240 + 3 × 48 + 100 = 1204.
    pw->setcellrowspace(0.2f);
    th = pw->TextHeight(QStringLiteral("测试"));
}

void TestMeasure::cleanup()
{
    delete pw;
}

// The 宋体 stand-in has no bold face: bold must still show clearly on every
// output (drawn through the one replay), while texts measure as before.
void TestMeasure::boldSongIsBoldAndMeasuresTheSame()
{
    const QString text = QStringLiteral("准考证 考生姓名 0101001");
    pw->setFontName(QStringLiteral("宋体"));
    pw->setFontSize(16);
    const float regularWidth = pw->TextWidth(text);
    pw->setFontBold(true);
    // Turning bold on must not change the width of the text.
    QCOMPARE(pw->TextWidth(text), regularWidth);
    // Bold 宋体 is drawn stroked, and regular 宋体 is not.
    QVERIFY(pwNeedsStrokedBold(pwQFont(PwFont{.name = QStringLiteral("宋体"), .size = 16, .bold = true}, 16)));
    QVERIFY(!pwNeedsStrokedBold(pwQFont(PwFont{.name = QStringLiteral("宋体"), .size = 16}, 16)));

    // The same text goes on two pages, regular on page 1 and bold on page 2, so the two ink counts
    // compare directly.
    pw->NewDoc();
    pw->NewPage();
    pw->setFontBold(false);
    pw->TextOut(text);
    pw->NewPage();
    pw->setFontBold(true);
    pw->TextOut(text);
    pw->EndDoc();
    const int regular = ink(*pw, 1);
    const int bold = ink(*pw, 2);
    // The bold page must carry more than 1.4 times the regular ink. This uses integer arithmetic,
    // so regular = 1000 needs more than 1400.
    QVERIFY2(regular > 0 && bold > regular * 14 / 10, qPrintable(QStringLiteral("%1 %2").arg(regular).arg(bold)));
}

void TestMeasure::referenceDeviceIsTwips()
{
    // A 12-point CJK character is a square 12 points, 240 twips, wide.
    QCOMPARE(std::round(pw->TextWidth(QStringLiteral("中"))), 240.0f);
    // The line height at 12 points is one em, 240 twips.
    QCOMPARE(th, 240.0f);
    pw->setFontSize(24);
    QCOMPARE(std::round(pw->TextWidth(QStringLiteral("中"))), 480.0f);
    // Widths add up, so a line can be measured a character at a time.
    PwTextMeasure m;
    QCOMPARE(m.width(u"ab中c"), m.advance(U'a') + m.advance(U'b') + m.advance(U'中') + m.advance(U'c'));
    // After a CR the measured width is that of the longer piece "abcd".
    QCOMPARE(m.width(u"ab\rabcd"), m.width(u"abcd"));
    // "\r\n" counts as one break and a lone "\n" as another, which gives three lines.
    QCOMPARE(m.height(u"a\r\nb\nc"), 3 * m.lineHeight());
}

void TestMeasure::lineHeightByFontName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<double>("size");
    QTest::addColumn<bool>("oneEm");
    QTest::newRow("宋体 12") << QStringLiteral("宋体") << 12.0 << true;
    QTest::newRow("黑体 9") << QStringLiteral("黑体") << 9.0 << true;
    QTest::newRow("楷体_GB2312 10.5") << QStringLiteral("楷体_GB2312") << 10.5 << true;
    QTest::newRow("Arial 12") << QStringLiteral("Arial") << 12.0 << false;
}

void TestMeasure::lineHeightByFontName()
{
    QFETCH(QString, name);
    QFETCH(double, size);
    QFETCH(bool, oneEm);
    PwFont f;
    f.name = name;
    f.size = size;
    PwTextMeasure m;
    m.setFont(f);
    // A 1440-dpi image measures in twips as the reference device does.
    QImage device(1, 1, QImage::Format_RGB32);
    // 1440 dots per inch divided by 0.0254 metres per inch is about 56693 dots per metre.
    device.setDotsPerMeterX(56693);
    device.setDotsPerMeterY(56693);
    const QFont q = pwQFont(f, size);
    const QFontMetricsF fm(q, &device);
    if (oneEm) {
        // For these CJK fonts the line box is size × 20 twips, so 10.5 points gives 210.
        QCOMPARE(m.lineHeight(), float(size * 20));
        // The installed stand-in is taller than one em; only the line box is fixed.
        QVERIFY(fm.ascent() + fm.descent() > size * 20 + 1);
    } else {
        // Other fonts take the line height from the font's ascent plus descent.
        QCOMPARE(m.lineHeight(), float(fm.ascent() + fm.descent()));
    }
    // Chinese characters and digits drawn on the baseline stay inside their line.
    const qreal ascent = pwLineAscent(f, q, &device);
    const QRectF ink = fm.tightBoundingRect(QStringLiteral("中国黄鹰2026"));
    // Ink above the baseline must stay within the line's ascent.
    QVERIFY2(ink.top() >= -ascent, qPrintable(QString::number(ink.top() + ascent)));
    // Ink below the baseline must stay within the rest of the line box.
    QVERIFY2(ink.bottom() <= m.lineHeight() - ascent, qPrintable(QString::number(ink.bottom() - m.lineHeight() + ascent)));
}

void TestMeasure::heightByLine()
{
    QCOMPARE(H(0), 0.0f);
    // Zero or negative line counts give a height of 0.
    QCOMPARE(H(-2), 0.0f);
    QCOMPARE(H(1), th + 100);
    pw->setcellrowspace(0.5f);
    // With a row space of 0.5, three lines plus two gaps of half a line make 4 × th, and the 100
    // of margins is added.
    QCOMPARE(H(3), 4 * th + 100);
}

void TestMeasure::linesByHeight()
{
    // GetLineSByHeight inverts GetHeightByLine and rounds down. One twip less than H(4) gives 3,
    // and one twip less than H(1) gives 0.
    QCOMPARE(pw->GetLineSByHeight(H(4)), int16_t(4));
    QCOMPARE(pw->GetLineSByHeight(H(4) - 1), int16_t(3));
    QCOMPARE(pw->GetLineSByHeight(H(1) - 1), int16_t(0));
}

void TestMeasure::stringLines_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("pieces");
    // A trailing CR leaves an empty last piece.
    QTest::newRow("trailing CR") << "a\rb\r" << QStringList{"a", "b", ""};
    QTest::newRow("no CR") << "abc" << QStringList{"abc"};
    QTest::newRow("empty") << "" << QStringList{""};
}

void TestMeasure::stringLines()
{
    QFETCH(QString, text);
    QFETCH(QStringList, pieces);
    // The "stale" entry checks that the list is replaced and not appended to.
    QStringList mys{"stale"};
    QCOMPARE(pw->GetStringLines(text, mys), int16_t(pieces.size()));
    QCOMPARE(mys, pieces);

    QStringList many;
    // 5000 CRs would make 5001 pieces, but the count is capped at 3000.
    QCOMPARE(pw->GetStringLines(QString(5000, u'\r'), many), int16_t(3000));
}

void TestMeasure::lineCount_data()
{
    const float zh = 240; // "中" at 12 points
    QTest::addColumn<QString>("text");
    QTest::addColumn<float>("cellwidth");
    QTest::addColumn<bool>("mulline");
    QTest::addColumn<int>("lines");
    // Without multi-line, the text counts as one line whatever its width.
    QTest::newRow("not multi-line") << QString(50, u'中') << 300.0f << false << 1;
    QTest::newRow("empty") << "" << 300.0f << true << 1;
    // With zero width only the CR pieces count, and "\r\n" is one break.
    QTest::newRow("no width: CR pieces") << "a\r\nb\rc" << 0.0f << true << 3;
    // Three 240-twip characters plus the 100 of margins make 820, which fits on one line. At 819
    // the text needs two lines.
    QTest::newRow("exact fit") << "中中中" << 3 * zh + 100 << true << 1;
    QTest::newRow("one twip short") << "中中中" << 3 * zh + 99 << true << 2;
    // At width 580 the first piece breaks into two lines and "中" adds a third.
    QTest::newRow("pieces add up") << "中中中\r中" << 2 * zh + 100 << true << 3;
    // A 150-twip cell is narrower than one character, so each character takes its own line and no
    // piece counts as zero lines.
    QTest::newRow("wider than the cell: one line each") << "中中中" << 150.0f << true << 3;
    QTest::newRow("capped") << QString(4000, u'中') << 150.0f << true << 3000;
}

void TestMeasure::lineCount()
{
    QFETCH(QString, text);
    QFETCH(float, cellwidth);
    QFETCH(bool, mulline);
    QFETCH(int, lines);
    QCOMPARE(pw->GetLineS(text, cellwidth, mulline), int16_t(lines));
}

void TestMeasure::cellHeight_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("mulline");
    QTest::addColumn<float>("cellwidth");
    QTest::addColumn<bool>("numberMulline");
    QTest::addColumn<bool>("dateMulline");
    QTest::addColumn<int>("lines"); // -1: more than one line
    const QString digits = QStringLiteral("12345678901234567890");
    // Empty text still takes one line.
    QTest::newRow("empty") << "" << true << 300.0f << false << true << 1;
    // The 20 digits are wider than the cell, but with numberMulline off they stay on one line.
    QTest::newRow("number kept whole") << digits << true << 300.0f << false << true << 1;
    QTest::newRow("number may break") << digits << true << 300.0f << true << true << -1;
    // Turning multi-line off overrides numberMulline.
    QTest::newRow("number, not multi-line") << digits << false << 300.0f << true << true << 1;
    QTest::newRow("date kept whole") << "2010-5-7" << true << 300.0f << true << false << 1;
    QTest::newRow("date may break") << "2010-5-7" << true << 300.0f << true << true << -1;
    // "2010年度考试" is neither a number nor a date, so it breaks even with dateMulline off.
    QTest::newRow("digit first, not a date") << "2010年度考试" << true << 300.0f << true << false << -1;
    // Inside its margins the cell is 200 − 100 = 100 twips wide, less than one 180-twip "中".
    // Unlike GetLineS, GetCellHeight then gives a single line.
    QTest::newRow("narrower than one 中") << "考试考试考试" << true << 200.0f << true << true << 1;
    QTest::newRow("no width, CR pieces") << "a\rb\r\nc" << true << 0.0f << true << true << 3;
}

void TestMeasure::cellHeight()
{
    QFETCH(QString, text);
    QFETCH(bool, mulline);
    QFETCH(float, cellwidth);
    QFETCH(bool, numberMulline);
    QFETCH(bool, dateMulline);
    QFETCH(int, lines);
    pw->setFontSize(9); // "中" (180) fits in a 300-twip cell inside its margins
    th = pw->TextHeight(QStringLiteral("测试"));
    pw->setNumberMulline(numberMulline);
    pw->setDateMulline(dateMulline);
    const float h = pw->GetCellHeight(text, mulline, cellwidth);
    if (lines > 0) {
        QCOMPARE(h, H(lines));
    } else {
        QVERIFY(h > H(1));
        // A text that breaks must be as tall as GetLineS's count of lines.
        QCOMPARE(h, H(pw->GetLineS(text, cellwidth, mulline)));
    }
}

void TestMeasure::cellWidth()
{
    const QString text = QStringLiteral("ab\rabcd");
    // With multi-line on, the width is that of the widest piece rounded to whole twips plus the
    // 100 of left and right margins. With it off, the CR is dropped and "ababcd" is measured.
    QCOMPARE(pw->GetCellWidth(text, true), std::nearbyint(pw->TextWidth(QStringLiteral("abcd"))) + 100);
    QCOMPARE(pw->GetCellWidth(text, false), std::nearbyint(pw->TextWidth(QStringLiteral("ababcd"))) + 100);
    // For GetCellWidth a lone line feed does not split the text, which measures as "ab".
    QCOMPARE(pw->GetCellWidth(QStringLiteral("a\nb"), true), std::nearbyint(pw->TextWidth(QStringLiteral("ab"))) + 100);
}

void TestMeasure::widthByHeight()
{
    const QString text = QStringLiteral("全国会计从业资格无纸化考试");
    const float unbroken = pw->GetCellWidth(text, true);
    // Empty text gives a width of 0 for any height.
    QCOMPARE(pw->GetCellWidthByHeight(QString(), 5000), 0.0f);
    // A height below two lines leaves the text unbroken on one line.
    QCOMPARE(pw->GetCellWidthByHeight(text, H(2) - 1), unbroken);

    const float w = pw->GetCellWidthByHeight(text, H(2));
    const float w0 = pw->GetCellWidth(QStringLiteral("中"), false);
    const float step = pw->TextWidth(QStringLiteral("A"));
    // The width found differs from a one-"中" cell by a whole number of "A" widths, so the search
    // moves in those steps.
    const float k = (w - w0) / step;
    QVERIFY(std::fabs(k - std::round(k)) < 1e-3f);
    QVERIFY(pw->GetCellHeight(text, true, w) <= H(2));
    // The width found keeps the text within two lines, and one step narrower does not.
    QVERIFY(pw->GetCellHeight(text, true, w - step) > H(2));
    QVERIFY(w < unbroken);
}

void TestMeasure::widthByHeightEndsForManyPieces()
{
    // Five CR pieces never fit in two lines, whatever the width.
    const QString text = QStringLiteral("一\r二\r三\r四\r五");
    const float w = pw->GetCellWidthByHeight(text, H(2));
    // Five pieces never fit in two lines, so the search must still end. The width it returns is at
    // least the multi-line width and less than two steps above it.
    QVERIFY(w >= pw->GetCellWidth(text, true));
    QVERIFY(w < pw->GetCellWidth(text, true) + 2 * pw->TextWidth(QStringLiteral("A")) + 1);
}

void TestMeasure::numberAndDateTests_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("number");
    QTest::addColumn<bool>("date");
    QTest::newRow("integer") << "123" << true << false;
    // Leading and trailing spaces, a sign and a decimal part still count as a number.
    QTest::newRow("signed decimal, spaces") << " -12.50 " << true << false;
    QTest::newRow("thousands") << "1,234,567.5" << true << false;
    QTest::newRow("plus") << "+7" << true << false;
    // Digits followed by letters are neither a number nor a date.
    QTest::newRow("text") << "12abc" << false << false;
    QTest::newRow("exponent") << "1.5e3" << true << false;
    QTest::newRow("exponent, capital") << "2E-2" << true << false;
    QTest::newRow("chinese text") << "考生12" << false << false;
    QTest::newRow("empty") << "" << false << false;
    QTest::newRow("iso date") << "2010-5-7" << false << true;
    QTest::newRow("slashes") << "2010/05/07" << false << true;
    QTest::newRow("date and time") << "2010-5-7 9:30" << false << true;
    QTest::newRow("chinese date") << "2010年5月7日" << false << true;
    // A time on its own counts as a date.
    QTest::newRow("time") << "14:30" << false << true;
    // A day that the month does not have is not a date.
    QTest::newRow("no such day") << "2010-2-30" << false << false;
    QTest::newRow("digit-led text") << "2010年度" << false << false;
}

void TestMeasure::numberAndDateTests()
{
    QFETCH(QString, text);
    QFETCH(bool, number);
    QFETCH(bool, date);
    QCOMPARE(pwIsNumber(text), number);
    QCOMPARE(pwIsDate(text), date);
}

QTEST_MAIN(TestMeasure)
#include "tst_measure.moc"
