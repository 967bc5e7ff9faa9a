// The preview window and the main window's document commands.

#include "ShellFixture.h"
#include "TempDatabase.h"

#include "arrange/ExamAdmin.h"
#include "documents/IssuingAuthority.h"
#include "documents/PrinterCalibration.h"
#include "windows/PrintPreview.h"

#include "Pagewright.h"

#include <QGuiApplication>
#include <QScreen>

class TstPrintPreview : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initialSettings();
    void closingHidesAndCancels();
    void opensLargeEnoughToReadAPage();
    void controlFollowsTheWindowSize();
    void startUpHandsTheControlToExamAdmin();
    void testPrintFromTheLayoutWindow();
    void issuingAuthorityCommand();
    void settingsSurviveARestart();
    void printerCalibrationCommands();
};

void TstPrintPreview::initialSettings()
{
    ExamAdmin admin;
    PrintPreview w(admin);
    QCOMPARE(w.windowTitle(), QStringLiteral("打印预览"));
    // A new window's control starts from these preset values, before any document changes them.
    Pagewright &p = w.myp();
    QCOMPARE(p.PaperSize(), int16_t(9));
    QCOMPARE(p.Orientation(), int16_t(1));
    // The A4 sheet in whole twips of its millimetres.
    QCOMPARE(p.ScaleWidth(), 11906.0f);
    QCOMPARE(p.ScaleHeight(), 16838.0f);
    // 567 twips is 10 mm, and 850 twips is about 15 mm.
    QCOMPARE(p.LeftMargin(), int16_t(567));
    QCOMPARE(p.RightMargin(), int16_t(567));
    QCOMPARE(p.TopMargin(), int16_t(850));
    QCOMPARE(p.BottomMargin(), int16_t(850));
    QCOMPARE(p.FontName(), QStringLiteral("宋体"));
    QCOMPARE(p.FontSize(), 12.0f);
    QCOMPARE(p.FontSizeMin(), 7.0f);
    QCOMPARE(p.DrawMode(), 13);
    QVERIFY(p.ToolBarvisible());
}

void TstPrintPreview::closingHidesAndCancels()
{
    ExamAdmin admin;
    PrintPreview w(admin);
    w.showForDocument();
    QVERIFY(w.isVisible());
    // Printing set to true stands for a document under way. close() returns false because the
    // window hides instead of closing, and Printing is cleared.
    admin.Printing = true;
    QVERIFY(!w.close());
    QVERIFY(!w.isVisible());
    QVERIFY(!admin.Printing);
    // With no document under way it only hides again.
    w.showForDocument();
    QVERIFY(!w.close());
    QVERIFY(!w.isVisible());
    QVERIFY(!admin.Printing);
}

void TstPrintPreview::opensLargeEnoughToReadAPage()
{
    ExamAdmin admin;
    PrintPreview w(admin);
    w.showForDocument();
    const QRect avail = QGuiApplication::primaryScreen()->availableGeometry();
    // At least 85% of the available height, no wider than the screen, and centred within it.
    QVERIFY(w.height() >= avail.height() * 85 / 100);
    QVERIFY(w.width() <= avail.width());
    QVERIFY(avail.contains(w.geometry().center()));
}

void TstPrintPreview::controlFollowsTheWindowSize()
{
    ExamAdmin admin;
    PrintPreview w(admin);
    w.show();
    w.resize(900, 700);
    QCoreApplication::processEvents();
    const int dpi = w.logicalDpiX();
    // The control fills the window less 200 twips across and 600 down, converted at the window's
    // dpi. At 96 dpi that is 900 − 13 = 887 by 700 − 40 = 660.
    QCOMPARE(w.myp().geometry(), QRect(0, 0, 900 - 200 * dpi / 1440, 700 - 600 * dpi / 1440));
    // Smaller than the margins: no error, the control keeps its place (and its own minimum size).
    w.resize(5, 5);
    QCoreApplication::processEvents();
    // A window smaller than the margins would give a negative size, yet the control stays at the
    // origin.
    QCOMPARE(w.myp().pos(), QPoint(0, 0));
}

void TstPrintPreview::startUpHandsTheControlToExamAdmin()
{
    ShellFixture f;
    // Start-up builds the preview and gives its control to ExamAdmin1. The preview window itself
    // stays hidden.
    Pagewright *myp = f.form->ExamAdmin1().myp;
    QVERIFY(myp);
    QWidget *window = myp->window();
    QCOMPARE(window->windowTitle(), QStringLiteral("打印预览"));
    QVERIFY(!window->isVisible());
    // Every document command must be wired by name. QVERIFY2 reports which one is missing.
    for (const char *command : {"PrintAdmissionTicket", "PrintSignatureTable1", "PrintSignatureTable2", "PrintDoorLists", "PrintMarkSlips", "PrintCurrentTable",
                                "PrintCertification1", "PrintCertification2", "AutoGenCertNum", "AutoSetCertDate",
                                "SetCertPagerSize", "PrintCertTest", "CertAuthority", "PrintCalibrationPage", "PrinterCalibration"})
        QVERIFY2(f.form->isCommandWired(QString::fromLatin1(command)), command);
    // Without the window it belongs to, a command does nothing.
    f.form->runCommand(QStringLiteral("PrintAdmissionTicket"));
    QVERIFY(!window->isVisible());
    // No preview appears and no message is shown.
    QVERIFY(f.prompter.messages().isEmpty());
}

void TstPrintPreview::testPrintFromTheLayoutWindow()
{
    // The update places each certificate field and sets 字体大小 to 14. The preview's FontSize below
    // picks that up.
    ShellFixture f({QStringLiteral("update CertPrt set 姓名左边距=1,姓名上边距=1,性别左边距=1,性别上边距=2,身份证号左边距=1,"
                                   "身份证号上边距=3,证书编号左边距=1,证书编号上边距=4,考试年份左边距=1,考试年份上边距=5,"
                                   "发证机关左边距=1,发证机关上边距=6,发证年份左边距=1,发证年份上边距=7,发证月份左边距=2,"
                                   "发证月份上边距=7,发证日左边距=3,发证日上边距=7,字体大小=14,页面大小=9")});
    f.form->showSettingsForm(SettingsKind::CertPrt);
    // Row 2 of the CertPrt grid is current when the test print runs.
    f.grid()->setRow(2);
    f.form->runCommand(QStringLiteral("PrintCertTest"));
    Pagewright *myp = f.form->ExamAdmin1().myp;
    QVERIFY(myp->window()->isVisible());
    // The test print gives exactly one page in the preview.
    QCOMPARE(myp->GetPages(), int16_t(1));
    QVERIFY(myp->pageText(1).contains(QStringLiteral("张三")));
    QCOMPARE(myp->FontSize(), 14.0f);
}

void TstPrintPreview::issuingAuthorityCommand()
{
    ShellFixture f;
    f.prompter.pushText(QStringLiteral("丙市财政局"));
    f.form->runCommand(QStringLiteral("CertAuthority"));
    // The first prompt proposes the preset authority, not an empty field.
    QCOMPARE(f.prompter.calls.first().proposed, IssuingAuthority::preset());
    QCOMPARE(IssuingAuthority::get(f.form->AppConnection()), QStringLiteral("丙市财政局"));
    // The confirmation quotes the name just stored.
    QCOMPARE(f.prompter.messages(), QStringList{QStringLiteral("你已将发证机关设为“丙市财政局”！")});
    // Cancel (an empty answer) keeps it.
    f.prompter.clear();
    // The scripted empty answer stands for Cancel. The stored authority stays unchanged.
    f.prompter.pushText(QString());
    f.form->runCommand(QStringLiteral("CertAuthority"));
    QCOMPARE(IssuingAuthority::get(f.form->AppConnection()), QStringLiteral("丙市财政局"));
}

// The operator's settings of the control are kept in the database; what a
// document sets for itself is not.
void TstPrintPreview::settingsSurviveARestart()
{
    TempDatabase db;
    ExamAdmin admin;
    {
        PrintPreview w(admin);
        w.keepSettingsIn(db.conn);
        Pagewright &p = w.myp();
        p.setprintlinetimes(1.5f);
        p.setDrawStyle(2);
        p.setZoom(75);
        p.setToolBarvisible(false);
        p.setFooterFontName(QStringLiteral("黑体"));
        p.setFooterFontSize(12);
        p.setTopCellMargin(100);
        p.setcellrowspace(0.5f);
        p.setFontSizeMin(6); // the control's default, not the preset's
        p.setBottomMargin(1000);
        // Changes made while Printing is true count as the document's own and are not kept. That
        // is why LeftMargin and FontName come back as the preset's 567 and 宋体.
        admin.Printing = true;
        p.setLeftMargin(0);
        p.setFontName(QStringLiteral("黑体"));
        admin.Printing = false;
        QCoreApplication::processEvents();
    }
    db.conn.close();
    Connection reopened;
    // A fresh Connection on the same file shows the values come from the database, not from
    // memory.
    reopened.setConnectionString(QStringLiteral("Data Source=") + db.path);
    reopened.open();
    // The same ExamAdmin is reused, now with Printing false again.
    PrintPreview w(admin);
    w.keepSettingsIn(reopened);
    const Pagewright &p = w.myp();
    QCOMPARE(p.printlinetimes(), 1.5f);
    QCOMPARE(p.DrawStyle(), 2);
    QCOMPARE(p.Zoom(), int16_t(75));
    QVERIFY(!p.ToolBarvisible());
    QCOMPARE(p.FooterFontName(), QStringLiteral("黑体"));
    QCOMPARE(p.FooterFontSize(), int16_t(12));
    QCOMPARE(p.TopCellMargin(), int16_t(100));
    QCOMPARE(p.cellrowspace(), 0.5f);
    QCOMPARE(p.FontSizeMin(), 6.0f);
    QCOMPARE(p.BottomMargin(), int16_t(1000));
    // The rest as the preset has it.
    QCOMPARE(p.LeftMargin(), int16_t(567));
    QCOMPARE(p.FontName(), QStringLiteral("宋体"));
    // BottomCellMargin was never set, so it shows the preset's 50.
    QCOMPARE(p.BottomCellMargin(), int16_t(50));
    QCOMPARE(p.PaperSize(), int16_t(9));

    // A setting the database does not take is not passed over in silence.
    ScriptedPrompter prompter;
    PrompterGuard guard(&prompter);
    // With the connection closed, the next save fails. The failure is reported once, after the
    // queued save runs.
    reopened.close();
    w.myp().setZoom(90);
    QCoreApplication::processEvents();
    QCOMPARE(prompter.messages().size(), 1);
    QVERIFY(prompter.messages().first().startsWith(QStringLiteral("打印预览的设置没有保存：")));
}

void TstPrintPreview::printerCalibrationCommands()
{
    ShellFixture f;
    Connection &c = f.form->AppConnection();
    f.prompter.pushText(QStringLiteral("柜台打印机"));
    // The second answer gives the horizontal and vertical shifts in mm, then the two scale
    // factors.
    f.prompter.pushText(QStringLiteral("1, -2, 1.01, 0.99"));
    f.form->runCommand(QStringLiteral("PrinterCalibration"));
    // An uncalibrated printer is offered the fixed shift it prints with now.
    QCOMPARE(f.prompter.calls.value(1).proposed, PrinterCalibration::toLine(PwFixedShift));
    // The four numbers are stored under the printer's name.
    QCOMPARE(PrinterCalibration::get(c, QStringLiteral("柜台打印机")), (PwCalibration{1, -2, 1.01, 0.99}));
    QCOMPARE(f.prompter.messages(),
             QStringList{QStringLiteral("已保存打印机“柜台打印机”的校准：横向 +1.00 毫米，纵向 -2.00 毫米，比例 1.0100 × 0.9900")});

    // A value that is no number is refused with its name and nothing changes.
    f.prompter.clear();
    f.prompter.pushText(QStringLiteral("柜台打印机"));
    // "二" as the vertical shift is not a number, so the whole line is refused.
    f.prompter.pushText(QStringLiteral("1, 二"));
    f.form->runCommand(QStringLiteral("PrinterCalibration"));
    // The second prompt now proposes the stored calibration in the same comma-separated form.
    QCOMPARE(f.prompter.calls.value(1).proposed, QStringLiteral("1, -2, 1.01, 0.99"));
    QCOMPARE(f.prompter.messages().size(), 1);
    QVERIFY2(f.prompter.messages().first().contains(QStringLiteral("纵向偏移“二”不是数字")),
             qPrintable(f.prompter.messages().first()));
    QCOMPARE(PrinterCalibration::get(c, QStringLiteral("柜台打印机")), (PwCalibration{1, -2, 1.01, 0.99}));

    // The calibration page goes to the preview, from where it is printed.
    f.prompter.clear();
    // The calibration page opens in the visible preview as one page.
    f.form->runCommand(QStringLiteral("PrintCalibrationPage"));
    Pagewright *myp = f.form->ExamAdmin1().myp;
    QVERIFY(myp->window()->isVisible());
    QCOMPARE(myp->GetPages(), int16_t(1));
    QVERIFY(myp->pageText(1).contains(QStringLiteral("打印机校准页")));
}

QTEST_MAIN(TstPrintPreview)
#include "tst_printpreview.moc"
