/*
 * Checks the text records a Pagewright writes: how numbers are formatted and read back, how many
 * fields each record code takes, which opening records a document and each page get, and which
 * state records come before text or shapes. Records are tab-separated fields, each introduced by
 * two tabs, kept per page and read back with pageText; page 0 holds what is written before any
 * NewPage. Several tests also watch the NewPageEvent, PrintFooter and PrintHeader signals or the
 * messages caught by MessageRecorder, so they check call order as well as text.
 */
#include "Pagewright.h"
#include "PwTestSupport.h"
#include "Records.h"

#include <QSignalSpy>
#include <QLocale>
#include <QTest>

#include <charconv>
#include <clocale>
#include <cmath>
#include <cstring>

// Records of a page text after its opening records.
static QString afterOpening(const QString &page)
{
    // A page's opening records end with y at 0; skipping that record's five characters (two tabs,
    // y, tab, 0) leaves only what later calls wrote. If there is no such record, the whole page
    // comes back unchanged.
    const qsizetype y0 = page.indexOf(QStringLiteral("\t\ty\t0"));
    return y0 < 0 ? page : page.mid(y0 + 5);
}

// QTest runs each private slot as one test; a slot ending in _data fills the rows that its
// namesake runs once per row.
class TestPagewrightRecords : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void numberForms_data();
    void numberForms();
    void numberFormsIgnoreLocale();
    void positionsMatchTheGeneralForm();
    void writtenNumbersReadAsAFullConversion();
    void readingFields_data();
    void readingFields();
    void fieldCounts_data();
    void fieldCounts();
    void myWriteFields_data();
    void myWriteFields();
    void parameterPageAndOpeningRecords();
    void documentWithoutNewPage();
    void newPageEventAfterCounters();
    void currentPageSetBack();
    void backOnAnEarlierPageRecordsTheWholeState_data();
    void backOnAnEarlierPageRecordsTheWholeState();
    void textPenRecordsInDocumentedOrder();
    void identicalLinesRecordOnlyPosition();
    void shapeChangeRecords();
    void circleRecordsKeepArguments();
    void pageLimit();
    void endDocRaisesFooterThenHeaderPerPage();
    void clearDocKeepsRecording();
    void replayWalkReadsRecords();
};

void TestPagewrightRecords::numberForms_data()
{
    // Each row pairs a float with the exact text formatSingle must write: at most seven
    // significant digits, never an exponent, no trailing zeros, and negative zero written as 0.
    QTest::addColumn<float>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("half") << 1417.5f << "1417.5";
    QTest::newRow("fraction") << 0.2f << "0.2";
    QTest::newRow("negative") << -850.0f << "-850";
    QTest::newRow("zero") << 0.0f << "0";
    QTest::newRow("negative zero") << -0.0f << "0";
    QTest::newRow("seven digits") << 3.14159265f << "3.141593";
    // 12345678 has eight digits; rounded to seven it is 1234568 tens, written out in full as
    // 12345680.
    QTest::newRow("large") << 12345678.0f << "12345680";
    QTest::newRow("tiny, no exponent") << 1e-8f << "0.00000001";
    QTest::newRow("huge, no exponent") << 1e10f << "10000000000";
    // Exact halves at the seventh digit round to even.
    QTest::newRow("tie down to even") << 123456.25f << "123456.2";
    QTest::newRow("tie up to even") << 123456.75f << "123456.8";
    QTest::newRow("tie, negative") << -123456.25f << "-123456.2";
    QTest::newRow("rounds to whole") << 123456.97f << "123457";
    // 999999.9375 keeps one decimal at seven digits, and .9375 rounds down to .9.
    QTest::newRow("last fraction below a million") << 999999.9375f << "999999.9";
    QTest::newRow("just over one") << 1.0000001f << "1";
    QTest::newRow("trailing zeros dropped") << 2.0625f << "2.0625";
    // The product is computed in float; rounding to seven significant digits must still give 567.
    QTest::newRow("millimetres") << 10.0f * 56.7f << "567";
    QTest::newRow("tenth of a millimetre") << 0.1f * 56.7f << "5.67";
}

void TestPagewrightRecords::numberForms()
{
    QFETCH(float, value);
    QFETCH(QString, text);
    QCOMPARE(pw::formatSingle(value), text);
    // Reading the text back must give the same float as reading formatSingle's own output; for
    // zero and negative zero the expected value is plain 0.
    QCOMPARE(pw::parseSingle(text), value == 0 ? 0.0f : pw::parseSingle(pw::formatSingle(value)));
}

void TestPagewrightRecords::numberFormsIgnoreLocale()
{
    // Qt takes the C locale from the environment; a decimal comma must not
    // reach the records.
    const char *old = std::setlocale(LC_NUMERIC, nullptr);
    // A null locale argument only queries the current name; it is copied because the next
    // setlocale call may overwrite the returned string.
    const QByteArray saved = old ? QByteArray(old) : QByteArray("C");
    // Either locale may be missing on the system; comma records whether one took effect so the
    // test can be skipped at the end instead of passing without checking.
    const bool comma = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") || std::setlocale(LC_NUMERIC, "fr_FR.UTF-8");
    QCOMPARE(pw::formatSingle(1417.5f), QStringLiteral("1417.5"));
    QCOMPARE(pw::formatFontSize(10.5), QStringLiteral("10.5"));
    QCOMPARE(pw::parseSingle(u"1417.5"), 1417.5f);
    std::setlocale(LC_NUMERIC, saved.constData());
    // Qt's own default locale with a decimal comma needs no system locale.
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // Results are captured before the default is restored and compared afterwards, so a failing
    // QCOMPARE cannot return early and leave the German default in place for later tests.
    const QString single = pw::formatSingle(1417.5f);
    const QString size = pw::formatFontSize(10.5);
    const float parsed = pw::parseSingle(u"1417.5");
    QLocale::setDefault(before);
    QCOMPARE(single, QStringLiteral("1417.5"));
    QCOMPARE(size, QStringLiteral("10.5"));
    QCOMPARE(parsed, 1417.5f);
    // The skip comes last so that both checks above still run when no comma locale exists.
    if (!comma)
        QSKIP("no C library locale with a decimal comma installed; checked with Qt's German locale only");
}

void TestPagewrightRecords::positionsMatchTheGeneralForm()
{
    // Positions below a million twips are formatted by integer arithmetic;
    // there the general form with 7 digits never takes an exponent and must
    // give the same characters.
    const auto general = [](float v) {
        char buf[64];
        const auto r = std::to_chars(buf, buf + sizeof buf, double(v), std::chars_format::general, 7);
        return QString::fromLatin1(buf, r.ptr - buf);
    };
    const auto mismatch = [&](float x) {
        return QStringLiteral("%1: %2, expected %3").arg(double(x), 0, 'g', 9).arg(pw::formatSingle(x), general(x));
    };
    // Positive floats order like their bit patterns, so stepping the integer form from 1.0 up to
    // 1e6 visits floats in ascending order across every exponent, sampling one in 257.
    uint32_t from, to;
    const float one = 1.0f, million = 1e6f;
    std::memcpy(&from, &one, sizeof from);
    std::memcpy(&to, &million, sizeof to);
    for (uint32_t bits = from; bits < to; bits += 257) {
        float v;
        std::memcpy(&v, &bits, sizeof v);
        // Each sample is checked with both signs.
        for (const float x : {v, -v}) {
            if (pw::formatSingle(x) != general(x))
                QFAIL(qPrintable(mismatch(x)));
        }
    }
    // Twips of tenths and hundredths of a millimetre, and halves of a twip.
    for (int i = 1; i < 200000; ++i) {
        // At 56.7 twips per millimetre, i times 5.67 and i times 0.567 are twips of i tenths and
        // hundredths of a millimetre, and i + 0.5 covers half twips; values of a million or more
        // are skipped.
        for (const float x : {float(i) * 5.67f, float(i) * 0.567f, float(i) + 0.5f}) {
            if (x >= 1e6f)
                continue;
            if (pw::formatSingle(x) != general(x))
                QFAIL(qPrintable(mismatch(x)));
        }
    }
}

void TestPagewrightRecords::writtenNumbersReadAsAFullConversion()
{
    // Numbers as the records write them are read without a general decimal
    // conversion; they must come out as one would read them.
    const auto full = [](const QString &s) {
        const QByteArray b = s.toLatin1();
        double v = 0;
        std::from_chars(b.data(), b.data() + b.size(), v);
        return v;
    };
    for (int i = 1; i < 200000; ++i) {
        // The families cover tenth- and hundredth-millimetre twips, negative sevenths with long
        // fractions, and small values from 0.0001 up to about 20.
        for (const float x : {float(i) * 5.67f, float(i) * 0.567f, -float(i) / 7.0f, float(i) * 1e-4f}) {
            const QString s = pw::formatSingle(x);
            // from_chars reads the whole text as a double; that value narrowed to float must equal
            // parseSingle, and rounded to four decimals must equal parseFontSize.
            if (pw::parseSingle(s) != float(full(s)) || pw::parseFontSize(s) != std::round(full(s) * 10000.0) / 10000.0)
                QFAIL(qPrintable(s));
        }
    }
}

void TestPagewrightRecords::readingFields_data()
{
    // Each row gives a field and what parseSingle, parseLong and parseFontSize make of it: reading
    // stops at the first character that cannot continue a number, a blank field reads as 0,
    // parseLong rounds halves to even, and parseFontSize keeps four decimals.
    QTest::addColumn<QString>("field");
    QTest::addColumn<float>("single");
    QTest::addColumn<int>("integer");
    QTest::addColumn<double>("fontSize");
    QTest::newRow("decimal") << "1417.5" << 1417.5f << 1418 << 1417.5;
    QTest::newRow("half to even") << "2.5" << 2.5f << 2 << 2.5;
    QTest::newRow("empty field") << " " << 0.0f << 0 << 0.0;
    QTest::newRow("leading number") << "12abc" << 12.0f << 12 << 12.0;
    // The exponent is read, so the single is 1e-8, while parseLong and the four-decimal
    // parseFontSize both round it to 0.
    QTest::newRow("exponent") << "1E-08" << 1e-8f << 0 << 0.0;
    // A value this large must reach parseLong without loss; the single is only the nearest float.
    QTest::newRow("system colour") << "-2147483640" << -2147483640.0f << -2147483640 << -2147483640.0;
    QTest::newRow("four decimals") << "10.12345" << 10.12345f << 10 << 10.1235;
    QTest::newRow("point last") << "7." << 7.0f << 7 << 7.0;
    QTest::newRow("point first") << "-.5" << -0.5f << 0 << -0.5;
    QTest::newRow("point alone") << "." << 0.0f << 0 << 0.0;
    // The single rounds to the nearest float, 1234567.125, while the font size rounds .123456789
    // to .1235.
    QTest::newRow("sixteen digits") << "1234567.123456789" << 1234567.125f << 1234567 << 1234567.1235;
    // Reading stops at the second point, so 1.5.5 reads as 1.5, which parseLong rounds to the even
    // 2.
    QTest::newRow("two points") << "1.5.5" << 1.5f << 2 << 1.5;
}

void TestPagewrightRecords::readingFields()
{
    QFETCH(QString, field);
    QFETCH(float, single);
    QFETCH(int, integer);
    QFETCH(double, fontSize);
    QCOMPARE(pw::parseSingle(field), single);
    QCOMPARE(pw::parseLong(field), integer);
    QCOMPARE(pw::parseFontSize(field), fontSize);
    // parseBool gives false for every field in the table and for -1, and true for 1.
    QCOMPARE(pw::parseBool(field), false);
    QCOMPARE(pw::parseBool(u"1"), true);
    QCOMPARE(pw::parseBool(u"-1"), false);
    // formatFontSize drops a zero fraction, so 12 is written without a point.
    QCOMPARE(pw::formatFontSize(12), QStringLiteral("12"));
    QCOMPARE(pw::formatFontSize(10.5), QStringLiteral("10.5"));
}

void TestPagewrightRecords::fieldCounts_data()
{
    // fieldCount gives the fixed number of fields of a record code, the code included; mixed-case
    // names such as FilledBoxOut and LineOut are recognised, and the unknown codes zz and q get 8.
    QTest::addColumn<QString>("code");
    QTest::addColumn<int>("fields");
    QTest::newRow("x") << "x" << 2;
    QTest::newRow("upper T") << "T" << 2;
    QTest::newRow("PaperSize") << "PaperSize" << 2;
    QTest::newRow("rightmargin") << "rightmargin" << 2;
    QTest::newRow("dotout") << "dotout" << 4;
    QTest::newRow("l") << "l" << 5;
    QTest::newRow("LineOut") << "LineOut" << 5;
    QTest::newRow("e") << "e" << 6;
    QTest::newRow("filledboxout") << "FilledBoxOut" << 6;
    QTest::newRow("mypicture") << "mypicture" << 6;
    QTest::newRow("p") << "p" << 6;
    QTest::newRow("circleout") << "circleout" << 8;
    QTest::newRow("unknown") << "zz" << 8;
    QTest::newRow("unknown letter") << "q" << 8;
}

void TestPagewrightRecords::fieldCounts()
{
    QFETCH(QString, code);
    QFETCH(int, fields);
    QCOMPARE(pw::fieldCount(code), fields);
}

void TestPagewrightRecords::myWriteFields_data()
{
    // MyWrite writes exactly fieldCount(code) fields: extra arguments are dropped, missing or
    // empty ones become a single space, a TAB inside a field becomes a space so it cannot split
    // the record, lineout and FontBold are written as their short codes, and PaperSize keeps its
    // case.
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("record");
    QTest::newRow("lineout, empty fifth") << QStringList{"lineout", "0", "0", "100", ""} << "\t\tl\t0\t0\t100\t ";
    QTest::newRow("mixed-case code kept") << QStringList{"PaperSize", "9"} << "\t\tPaperSize\t9";
    QTest::newRow("long name mapped") << QStringList{"FontBold", "1", "extra"} << "\t\tb\t1";
    QTest::newRow("other code, eight fields") << QStringList{"zz", "1"} << "\t\tzz\t1\t \t \t \t \t \t ";
    QTest::newRow("TAB inside a field") << QStringList{"t", "a\tb"} << "\t\tt\ta b";
}

void TestPagewrightRecords::myWriteFields()
{
    QFETCH(QStringList, args);
    QFETCH(QString, record);
    Pagewright pw;
    pw.NewDoc();
    pw.NewPage();
    // Only the record this call appends is compared, so page 1's opening records stay out of the
    // expected text.
    const QString before = pw.pageText(1);
    // Rows give fewer than the eight arguments MyWrite takes, so the list is padded with empty
    // strings.
    while (args.size() < 8)
        args.append(QString());
    pw.MyWrite(args[0], args[1], args[2], args[3], args[4], args[5], args[6], args[7]);
    QCOMPARE(pw.pageText(1), before + record);
}

void TestPagewrightRecords::parameterPageAndOpeningRecords()
{
    Pagewright pw;
    pw.NewDoc();
    // NewDoc writes the document parameters to page 0, in lower case and in this order: paper
    // size, orientation and the four margins of 850.
    QCOMPARE(pw.pageText(0), QStringLiteral("\t\tpapersize\t9\t\torientation\t1\t\tleftmargin\t850\t\ttopmargin\t850"
                                            "\t\tbottommargin\t850\t\trightmargin\t850"));
    // A page's opening records state the whole current text and pen state and end with x and y at
    // 0; the font size set before NewPage shows up there as 10.5.
    pw.setFontSize(10.5f);
    pw.NewPage();
    QCOMPARE(pw.pageText(1), QStringLiteral("\t\tf\t宋体\t\ts\t10.5\t\tb\t0\t\tu\t0\t\ta\t0\t\tc\t0\t\td\t0"
                                            "\t\tm\t13\t\tw\t1\t\tx\t0\t\ty\t0"));
}

void TestPagewrightRecords::documentWithoutNewPage()
{
    Pagewright pw;
    // Without NewPage, text goes to page 0 after the parameter records, no page is counted, and
    // EndDoc raises no footer.
    QSignalSpy footers(&pw, &Pagewright::PrintFooter);
    pw.NewDoc();
    pw.TextOut(QStringLiteral("前言"));
    pw.EndDoc();
    QCOMPARE(pw.GetPages(), int16_t(0));
    QVERIFY(pw.pageText(0).endsWith(QStringLiteral("\t\tt\t前言")));
    QVERIFY(pw.pageText(1).isEmpty());
    QCOMPARE(footers.count(), 0);
}

void TestPagewrightRecords::newPageEventAfterCounters()
{
    Pagewright pw;
    pw.NewDoc();
    int pagesSeen = -1, currentSeen = -1;
    QString textSeen = QStringLiteral("unset");
    // Reading the counters inside the handler shows that NewPageEvent comes after the page count
    // and current page are updated but before the page's opening records are written.
    connect(&pw, &Pagewright::NewPageEvent, this, [&] {
        pagesSeen = pw.GetPages();
        currentSeen = pw.GetCurrentPage();
        textSeen = pw.pageText(pw.GetCurrentPage());
    });
    pw.NewPage();
    QCOMPARE(pagesSeen, 1);
    QCOMPARE(currentSeen, 1);
    QCOMPARE(textSeen, QString()); // before the opening records
}

void TestPagewrightRecords::currentPageSetBack()
{
    Pagewright pw;
    QSignalSpy newPages(&pw, &Pagewright::NewPageEvent);
    pw.NewDoc();
    pw.NewPage();
    pw.TextOut(QStringLiteral("A"));
    pw.NewPage();
    pw.TextOut(QStringLiteral("B"));
    const QString page2 = pw.pageText(2);

    // Moving back to page 1 and writing text records x and y right after that page's earlier text,
    // so the new text starts where set.
    pw.setCurrentPage(1);
    pw.setCurrentX(100);
    pw.setCurrentY(200);
    pw.TextOut(QStringLiteral("C"));
    QVERIFY(pw.pageText(1).section(QStringLiteral("\t\tt\tA"), 1).startsWith(QStringLiteral("\t\tx\t100\t\ty\t200\t\t")));
    QVERIFY(pw.pageText(1).endsWith(QStringLiteral("\t\tt\tC")));

    // Going on from a page moved back to continues on the next existing page.
    pw.NewPage();
    // NewPage from page 1 moves on to the existing page 2 rather than creating page 3: the count
    // stays 2 and no NewPageEvent is raised for it, yet a fresh set of opening records, starting
    // with the font record, is appended to page 2.
    QCOMPARE(pw.GetCurrentPage(), int16_t(2));
    QCOMPARE(pw.GetPages(), int16_t(2));
    QCOMPARE(newPages.count(), 2);
    QVERIFY(pw.pageText(2).startsWith(page2 + QStringLiteral("\t\tf\t")));
}

void TestPagewrightRecords::backOnAnEarlierPageRecordsTheWholeState_data()
{
    QTest::addColumn<bool>("text");
    QTest::addColumn<QString>("records");
    // Page 2 was written in red bold 黑体 16 with a wide dashed pen; page 1's
    // records leave 宋体 12 in black in effect. Everything drawn after going
    // back states what it needs, or it would replay in page 1's state.
    QTest::newRow("text") << true
                          << "\t\tx\t100\t\ty\t200\t\tf\t黑体\t\ts\t16\t\tb\t1\t\tu\t0\t\ta\t0"
                             "\t\tc\t255\t\td\t1\t\tm\t13\t\tw\t2\t\tt\tC";
    // A line needs only pen records, in the order style, colour, mode, width, before its l record;
    // the font records are left out.
    QTest::newRow("line") << false << "\t\td\t1\t\tc\t255\t\tm\t13\t\tw\t2\t\tl\t0\t0\t100\t0";
}

void TestPagewrightRecords::backOnAnEarlierPageRecordsTheWholeState()
{
    QFETCH(bool, text);
    QFETCH(QString, records);
    Pagewright pw;
    pw.NewDoc();
    pw.NewPage();
    pw.TextOut(QStringLiteral("A"));
    pw.NewPage();
    pw.setFontName(QStringLiteral("黑体"));
    pw.setFontSize(16);
    pw.setFontBold(true);
    pw.setForeColor(255);
    pw.setDrawStyle(1);
    pw.setDrawWidth(2);
    pw.TextOut(QStringLiteral("B"));
    pw.LineOut(0, 0, 100, 0);

    pw.setCurrentPage(1);
    if (text) {
        pw.setCurrentX(100);
        pw.setCurrentY(200);
        pw.TextOut(QStringLiteral("C"));
    } else {
        pw.LineOut(0, 0, 100, 0);
    }
    // Everything after page 1's text A is compared, so the records written after moving back must
    // match exactly.
    QCOMPARE(pw.pageText(1).section(QStringLiteral("\t\tt\tA"), 1), records);
    // Staying on the page keeps what is known: a second line records no state.
    pw.setCurrentPage(1);
    pw.LineOut(0, 10, 100, 10);
    QVERIFY(pw.pageText(1).endsWith(records + QStringLiteral("\t\tl\t0\t10\t100\t10")));
}

void TestPagewrightRecords::textPenRecordsInDocumentedOrder()
{
    Pagewright pw;
    pw.NewDoc();
    pw.NewPage();
    // With only pen settings changed, text records them in the order colour, style, mode, width
    // right before the t record; the unchanged font settings are not repeated.
    pw.setForeColor(255);
    pw.setDrawStyle(2);
    pw.setDrawMode(7);
    pw.setDrawWidth(3);
    pw.TextOut(QStringLiteral("A"));
    QCOMPARE(afterOpening(pw.pageText(1)), QStringLiteral("\t\tc\t255\t\td\t2\t\tm\t7\t\tw\t3\t\tt\tA"));
}

void TestPagewrightRecords::identicalLinesRecordOnlyPosition()
{
    Pagewright pw;
    pw.NewDoc();
    pw.NewPage();
    pw.setFontBold(true);
    pw.TextOut(QStringLiteral("AB"));
    pw.setCurrentX(0);
    pw.setCurrentY(500);
    pw.TextOut(QStringLiteral("AB"));
    // Bold is recorded once, and only y comes before the second text: x is compared with the last
    // x written to the page, 0 from the opening records, not with the CurrentX that the first text
    // moved on.
    QCOMPARE(afterOpening(pw.pageText(1)), QStringLiteral("\t\tb\t1\t\tt\tAB\t\ty\t500\t\tt\tAB"));
}

void TestPagewrightRecords::shapeChangeRecords()
{
    Pagewright pw;
    pw.NewDoc();
    pw.NewPage();
    pw.setDrawWidth(2);
    pw.setForeColor(255);
    pw.setDrawStyle(1);
    pw.LineOut(0, 0, 100, 0);
    pw.LineOut(0, 50, 100, 50);
    pw.setForeColor(0);
    pw.DotOut(10, 20, 65280);
    pw.BoxOut(0, 0, 10.5f, 20, 16711680);
    // Pen records precede only the first line, in the order style, colour, width, and the
    // identical second line records none; DotOut writes no colour record, while BoxOut records the
    // colour change to 0 before its e record and keeps 10.5 as written.
    QCOMPARE(afterOpening(pw.pageText(1)),
             QStringLiteral("\t\td\t1\t\tc\t255\t\tw\t2\t\tl\t0\t0\t100\t0\t\tl\t0\t50\t100\t50"
                            "\t\tdotout\t10\t20\t65280"
                            "\t\tc\t0\t\te\t0\t0\t10.5\t20\t16711680"));
}

void TestPagewrightRecords::circleRecordsKeepArguments()
{
    Pagewright pw;
    pw.NewDoc();
    pw.NewPage();
    pw.CircleOut(100, 100, 50, 0, 0, 0, 0.5f);
    pw.CircleOut(100, 100, 50, 255, 10, 400);
    pw.FilledBoxOut(1, 2, 3, 4, 5);
    // Each circle record keeps all seven arguments as given, including an end angle of 400; the
    // call made with six arguments records 1 as the last field, and no state record precedes
    // either circle or the filled box.
    QCOMPARE(afterOpening(pw.pageText(1)),
             QStringLiteral("\t\tcircleout\t100\t100\t50\t0\t0\t0\t0.5"
                            "\t\tcircleout\t100\t100\t50\t255\t10\t400\t1"
                            "\t\tfilledboxout\t1\t2\t3\t4\t5"));
}

void TestPagewrightRecords::pageLimit()
{
    // messages holds the text and code of each message raised during the test; a write on page
    // PwPageLimit - 1 raises none.
    MessageRecorder messages;
    Pagewright pw;
    pw.NewDoc();
    pw.setCurrentPage(PwPageLimit - 1);
    pw.MyWrite(QStringLiteral("x"), QStringLiteral("1"));
    QVERIFY(messages.texts.isEmpty());

    pw.setCurrentPage(PwPageLimit);
    pw.MyWrite(QStringLiteral("x"), QStringLiteral("1"));
    pw.MyWrite(QStringLiteral("y"), QStringLiteral("2"));
    // At PwPageLimit the records are still kept, here read as page 2000, but each write raises a
    // page-limit message.
    QCOMPARE(pw.pageText(2000), QStringLiteral("\t\tx\t1\t\ty\t2"));
    QCOMPARE(messages.texts,
             QStringList(2, QStringLiteral("总页数超出本程序设置的可打印的页数")));
    // A host recognises the condition by its code, never by the text.
    QCOMPARE(messages.codes, QList<PwMessage::Code>(2, PwMessage::Code::PageLimit));
    QCOMPARE(pwPageLimitText(), messages.texts.first());

    // Past the limit, at 2001, nothing is written to any page, yet the message is still raised,
    // making three in all.
    pw.setCurrentPage(2001);
    pw.MyWrite(QStringLiteral("x"), QStringLiteral("3"));
    QCOMPARE(pw.pageText(2000), QStringLiteral("\t\tx\t1\t\ty\t2"));
    QCOMPARE(messages.texts.size(), 3);
}

void TestPagewrightRecords::endDocRaisesFooterThenHeaderPerPage()
{
    Pagewright pw;
    QStringList events;
    // The footer handler notes the page, total and current page at the time of the signal, then
    // writes text at y 9000 on that page.
    connect(&pw, &Pagewright::PrintFooter, this, [&](int32_t page, int32_t total) {
        events << QStringLiteral("F%1/%2@%3").arg(page).arg(total).arg(pw.CurrentPage());
        pw.setCurrentX(0);
        pw.setCurrentY(9000);
        pw.TextOut(QStringLiteral("页脚"));
    });
    connect(&pw, &Pagewright::PrintHeader, this, [&](int32_t page, int32_t total) {
        events << QStringLiteral("H%1/%2").arg(page).arg(total);
    });
    pw.NewDoc();
    for (int i = 0; i < 3; ++i) {
        pw.NewPage();
        pw.TextOut(QStringLiteral("正文"));
    }
    pw.EndDoc();
    // For each page in turn EndDoc makes it current and raises PrintFooter, then PrintHeader, with
    // the page number and total; afterwards page 1 is current again.
    QCOMPARE(events, (QStringList{"F1/3@1", "H1/3", "F2/3@2", "H2/3", "F3/3@3", "H3/3"}));
    for (int16_t p = 1; p <= 3; ++p) {
        // Every page's footer records its own position, whatever page was written last.
        const QString tail = pw.pageText(p).section(QStringLiteral("正文"), 1);
        // Each footer records y 9000 after the body, even though the footer on the previous page
        // already used that y.
        QVERIFY2(tail.contains(QStringLiteral("\t\ty\t9000\t\t")) && tail.endsWith(QStringLiteral("\t\tt\t页脚")),
                 qPrintable(tail));
    }
    QCOMPARE(pw.GetCurrentPage(), int16_t(1));
}

void TestPagewrightRecords::clearDocKeepsRecording()
{
    Pagewright pw;
    pw.NewDoc();
    pw.NewPage();
    // ClearDoc removes every page and resets the page count, yet writing goes on into page 0 with
    // no parameter records and no new NewDoc.
    pw.ClearDoc();
    QCOMPARE(pw.GetPages(), int16_t(0));
    QVERIFY(pw.pageText(0).isEmpty());
    QVERIFY(pw.pageText(1).isEmpty());
    pw.MyWrite(QStringLiteral("x"), QStringLiteral("5"));
    QCOMPARE(pw.pageText(0), QStringLiteral("\t\tx\t5"));
}

void TestPagewrightRecords::replayWalkReadsRecords()
{
    QStringList seen;
    // forEachRecord splits on the two-tab separator and passes each record without it; single tabs
    // and spaces inside a record stay, and empty text gives no record at all.
    pw::forEachRecord(u"\t\tx\t1\t\tl\t0\t0\t100\t \t\tt\tA B", [&](QStringView r) { seen << r.toString(); });
    QCOMPARE(seen, (QStringList{"x\t1", "l\t0\t0\t100\t ", "t\tA B"}));
    seen.clear();
    pw::forEachRecord(u"", [&](QStringView r) { seen << r.toString(); });
    QVERIFY(seen.isEmpty());
}

QTEST_MAIN(TestPagewrightRecords)
#include "tst_pagewright_records.moc"
