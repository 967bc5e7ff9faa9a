// Printer calibrations: reading the operator's values, keeping them per
// printer, the kvo-cli printer verbs and the calibration page.

#include "CliRun.h"
#include "DocumentFixture.h"

#include "base/KvoError.h"
#include "documents/PrinterCalibration.h"

#include <QFile>
#include <QRegularExpression>

// Passed to runCliVerb so that every cli() run has the printer verbs available.
void registerPrinterVerbs();

// Needed so PwCalibration can serve as a QTest data column.
Q_DECLARE_METATYPE(PwCalibration)

namespace {

using Run = CliRun;

// Runs one command-line verb against the database file at db and returns its exit code, standard
// output and error text.
Run cli(const QString &db, const QStringList &words)
{
    return runCliVerb(registerPrinterVerbs, db, words);
}

// Returns the message of the KvoError that f throws, or an empty string when f returns normally.
// Other exception types are not caught here.
QString refusal(const std::function<void()> &f)
{
    try {
        f();
    } catch (const KvoError &e) {
        return e.message();
    }
    return QString();
}

} // namespace

class TstPrinterCalibration : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void parse_data();
    void parse();
    void keptPerPrinter();
    void cliCalibrateAndList();
    void cliTestPage();
    void calibrationPage();
};

void TstPrinterCalibration::parse_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<PwCalibration>("expected");
    QTest::addColumn<QString>("refused"); // the message; "" when read
    const PwCalibration none;
    // With only two values given, these are the offsets and both scales default to 1.
    QTest::newRow("offsets, scales 1") << "1.5, -2" << PwCalibration{1.5, -2, 1, 1} << "";
    // Full-width commas, a leading plus and blanks around the values are all accepted.
    QTest::newRow("all four, Chinese commas, signs")
        << " +0.5，-3， 1.01， 0.99 " << PwCalibration{0.5, -3, 1.01, 0.99} << "";
    QTest::newRow("blanks between") << "0 0 1 1" << PwCalibration{0, 0, 1, 1} << "";
    // Only two or four values are read, so three values get the usage message.
    QTest::newRow("three values") << "1 2 1" << none << "请输入横向偏移、纵向偏移(毫米)，以及可省略的横向比例、纵向比例，用逗号隔开，例如 1.5, -2 或 1.5, -2, 1.01, 0.99";
    QTest::newRow("not a number") << "abc, 0" << none << "横向偏移“abc”不是数字";
    // inf and nan are refused with the same "not a number" message as plain text.
    QTest::newRow("not a finite number") << "0, inf" << none << "纵向偏移“inf”不是数字";
    QTest::newRow("NaN") << "nan, 0" << none << "横向偏移“nan”不是数字";
    // Scales must lie from 0.5 to 2, so 0, negative values and 5 are refused. Offsets must lie
    // from -100 to 100 millimetres.
    QTest::newRow("scale 0") << "0, 0, 0, 1" << none << "横向比例必须在 0.5 到 2 之间";
    QTest::newRow("negative scale") << "0, 0, 1, -1" << none << "纵向比例必须在 0.5 到 2 之间";
    QTest::newRow("absurd scale") << "0, 0, 1, 5" << none << "纵向比例必须在 0.5 到 2 之间";
    QTest::newRow("offset off the sheet") << "250, 0" << none << "横向偏移必须在 -100 到 100 毫米之间";
}

void TstPrinterCalibration::parse()
{
    QFETCH(QString, line);
    QFETCH(PwCalibration, expected);
    QFETCH(QString, refused);
    PwCalibration got;
    QCOMPARE(refusal([&] { got = PrinterCalibration::parseLine(line); }), refused);
    if (refused.isEmpty()) {
        QCOMPARE(got, expected);
        // The line the program proposes reads back the same.
        QCOMPARE(PrinterCalibration::parseLine(PrinterCalibration::toLine(got)), got);
    }
}

void TstPrinterCalibration::keptPerPrinter()
{
    DocumentFixture f;
    QCOMPARE(PrinterCalibration::get(f.conn, QStringLiteral("甲")), std::nullopt);
    const PwCalibration a{1.25, -0.5, 1.002, 0.998};
    PrinterCalibration::set(f.conn, QStringLiteral("甲"), a);
    // This name holds '%' and '_' and is stored as written. Below it is looked up both as written
    // and without the '%'.
    PrinterCalibration::set(f.conn, QStringLiteral("Office_Laser%"), PwCalibration{0, 2, 1, 1});
    QCOMPARE(PrinterCalibration::get(f.conn, QStringLiteral("甲")), a);
    QCOMPARE(PrinterCalibration::get(f.conn, QStringLiteral("Office_Laser%")), (PwCalibration{0, 2, 1, 1}));
    // A name that only looks like a pattern finds nothing.
    QCOMPARE(PrinterCalibration::get(f.conn, QStringLiteral("Office_Laser")), std::nullopt);
    // The whole list is compared, so the order of the names matters as well as which names appear.
    QCOMPARE(PrinterCalibration::calibrated(f.conn), (QStringList{QStringLiteral("Office_Laser%"), QStringLiteral("甲")}));

    // Refused values and names store nothing.
    const int rows = f.count(QStringLiteral("KvoSetting"));
    QCOMPARE(refusal([&] { PrinterCalibration::set(f.conn, QStringLiteral("甲"), PwCalibration{0, 0, 0, 1}); }),
             QStringLiteral("横向比例必须在 0.5 到 2 之间"));
    // A NaN offset gets the range message here, whereas parseLine reports "nan" as not a number.
    QCOMPARE(refusal([&] { PrinterCalibration::set(f.conn, QStringLiteral("乙"), PwCalibration{qQNaN(), 0, 1, 1}); }),
             QStringLiteral("横向偏移必须在 -100 到 100 毫米之间"));
    QCOMPARE(refusal([&] { PrinterCalibration::set(f.conn, QStringLiteral("  "), PwCalibration{}); }),
             QStringLiteral("打印机名称不能为空"));
    QCOMPARE(PrinterCalibration::get(f.conn, QStringLiteral("甲")), a);
    QCOMPARE(f.count(QStringLiteral("KvoSetting")), rows);

    PrinterCalibration::remove(f.conn, QStringLiteral("甲"));
    QCOMPARE(PrinterCalibration::get(f.conn, QStringLiteral("甲")), std::nullopt);
    QCOMPARE(PrinterCalibration::calibrated(f.conn), QStringList{QStringLiteral("Office_Laser%")});
}

void TstPrinterCalibration::cliCalibrateAndList()
{
    DocumentFixture f;
    const QString db = f.conn.databasePath();
    // --sy is left out and reads back as 1. The printed line shows offsets signed with two
    // decimals and scales with four decimals.
    Run r = cli(db, {"printer", "calibrate", "柜台打印机", "--dx", "1.5", "--dy", "-2", "--sx", "1.01"});
    QVERIFY2(r.rc == 0, qPrintable(r.err));
    QVERIFY(r.out.endsWith(QStringLiteral("柜台打印机\t横向 +1.50 毫米，纵向 -2.00 毫米，比例 1.0100 × 1.0000\n")));
    QCOMPARE(PrinterCalibration::get(f.conn, QStringLiteral("柜台打印机")), (PwCalibration{1.5, -2, 1.01, 1}));

    // Bad values: a message in Chinese, the stored calibration as it was.
    r = cli(db, {"printer", "calibrate", "柜台打印机", "--dx", "左", "--dy", "0"});
    // A value the parser refuses ends the run with code 1, and the stored calibration stays as it
    // was.
    QCOMPARE(r.rc, 1);
    QVERIFY2(r.err.contains(QStringLiteral("横向偏移“左”不是数字")), qPrintable(r.err));
    r = cli(db, {"printer", "calibrate", "柜台打印机", "--dx", "0", "--dy", "0", "--sy", "0"});
    QCOMPARE(r.rc, 1);
    QVERIFY2(r.err.contains(QStringLiteral("纵向比例必须在 0.5 到 2 之间")), qPrintable(r.err));
    QCOMPARE(PrinterCalibration::get(f.conn, QStringLiteral("柜台打印机")), (PwCalibration{1.5, -2, 1.01, 1}));
    // Both offsets are needed; --reset takes no values.
    QCOMPARE(cli(db, {"printer", "calibrate", "柜台打印机", "--dx", "1"}).rc, 1);
    QCOMPARE(cli(db, {"printer", "calibrate", "柜台打印机", "--reset", "--dx", "1"}).rc, 2);
    QCOMPARE(cli(db, {"printer", "calibrate", "--dx", "1", "--dy", "1"}).rc, 2);

    r = cli(db, {"printer", "list"});
    QCOMPARE(r.rc, 0);
    // The notice appears only on a machine with no printers, but stored calibrations are listed
    // either way.
    if (PrinterCalibration::installedPrinters().isEmpty())
        QVERIFY(r.out.startsWith(QStringLiteral("本机没有安装打印机。\n")));
    QVERIFY2(r.out.contains(QStringLiteral("柜台打印机\t横向 +1.50 毫米")), qPrintable(r.out));

    r = cli(db, {"printer", "calibrate", "柜台打印机", "--reset"});
    QCOMPARE(r.rc, 0);
    // --reset deletes the stored record, and the line then reports the printer as uncalibrated
    // with the figures in parentheses.
    QCOMPARE(r.out, QStringLiteral("柜台打印机\t未校准(横向 -1.76 毫米，纵向 -4.41 毫米，比例 1.0000 × 1.0000)\n"));
    QCOMPARE(PrinterCalibration::get(f.conn, QStringLiteral("柜台打印机")), std::nullopt);
}

void TstPrinterCalibration::cliTestPage()
{
    DocumentFixture f;
    const QString pdf = f.dir.filePath(QStringLiteral("cal.pdf"));
    Run r = cli(f.conn.databasePath(), {"printer", "testpage", "--pdf", pdf});
    QVERIFY2(r.rc == 0, qPrintable(r.err));
    QFile file(pdf);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Matches page objects but not the /Pages node, because the character after /Page may not be
    // 's'.
    static const QRegularExpression page(QStringLiteral("/Type\\s*/Page[^s]"));
    QCOMPARE(QString::fromLatin1(file.readAll()).count(page), 1);

    // A failed print without --pdf can only be checked on a machine that has no printers.
    if (!PrinterCalibration::installedPrinters().isEmpty())
        QSKIP("this machine has printers: printing without one is not tried");
    r = cli(f.conn.databasePath(), {"printer", "testpage"});
    QCOMPARE(r.rc, 1);
    QVERIFY(r.err.startsWith(QStringLiteral("本机没有安装打印机,不能打印校准页")));
}

// Each cross is drawn where its label says, in millimetres from the paper's
// corner: the margins are 0 and the sheet A4.
void TstPrinterCalibration::calibrationPage()
{
    DocumentFixture f;
    QCOMPARE(f.admin.PrintCalibrationPage(), DocumentOutcome::Printed);
    QCOMPARE(f.myp.GetPages(), int16_t(1));
    QCOMPARE(f.myp.PaperSize(), int16_t(PwPaper::A4));
    QCOMPARE(f.myp.LeftMargin(), int16_t(0));
    QCOMPARE(f.myp.TopMargin(), int16_t(0));
    QVERIFY(f.has(1, QStringLiteral("打印机校准页")));
    // A cross's label gives its position in whole millimetres as "(x, y)"; all other texts on the
    // page are skipped.
    static const QRegularExpression label(QStringLiteral("^\\((\\d+), (\\d+)\\)$"));
    int crosses = 0;
    for (const PageText &t : f.texts(1)) {
        const QRegularExpressionMatch m = label.match(t.text);
        if (!m.hasMatch())
            continue;
        ++crosses;
        // Converted to the units of the line records, so the two can be compared within 1 unit.
        const float x = f.myp.MmtoTwips(m.captured(1).toFloat());
        const float y = f.myp.MmtoTwips(m.captured(2).toFloat());
        bool across = false;
        bool down = false;
        // Records starting with "l" are lines given as x1, y1, x2, y2. A cross needs a level line
        // at y centred on x and an upright line at x centred on y.
        for (const QStringList &rec : f.recordList(1)) {
            if (rec.value(0) != u"l")
                continue;
            const float x1 = rec.value(1).toFloat(), y1 = rec.value(2).toFloat();
            const float x2 = rec.value(3).toFloat(), y2 = rec.value(4).toFloat();
            across = across || (qAbs(y1 - y) < 1 && qAbs(y2 - y) < 1 && qAbs((x1 + x2) / 2 - x) < 1);
            down = down || (qAbs(x1 - x) < 1 && qAbs(x2 - x) < 1 && qAbs((y1 + y2) / 2 - y) < 1);
        }
        QVERIFY2(across && down, qPrintable(t.text));
    }
    // Exactly five labelled crosses must be found, and each must have both of its lines.
    QCOMPARE(crosses, 5);
}

QTEST_MAIN(TstPrinterCalibration)
#include "tst_printercalibration.moc"
