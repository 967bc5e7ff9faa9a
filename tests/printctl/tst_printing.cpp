// Printing on a PDF printer: page ranges, the print dialog, the margin offsets
// and their restoration, line widths, the text-off-the-sheet abort, SavePdf.

#include "tst_preview_support.h"

#include "Printing_p.h"

#include <QFile>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Counts page objects by matching "/Type /Page" followed by anything but "s", which skips the
// "/Pages" tree node. It returns -1 when the file cannot be opened, which is what the ranges test
// expects when nothing was printed.
int pdfPages(const QString &file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    static const QRegularExpression page(QStringLiteral("/Type\\s*/Page[^s]"));
    return int(QString::fromLatin1(f.readAll()).count(page));
}

} // namespace

// Registers PwCalibration as a metatype so it can be a QTest data column in
// calibrationTransform_data.
Q_DECLARE_METATYPE(PwCalibration)

class TstPrinting : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    // Each page gets its number as text plus one line, so every page has something to print.
    // EndDoc closes the document before any printing starts.
    void build(Probe &pw, int pages)
    {
        pw.NewDoc();
        for (int i = 1; i <= pages; ++i) {
            pw.NewPage();
            pw.TextOut(QStringLiteral("第%1页").arg(i));
            pw.LineOut(0, 500, 3000, 500);
        }
        pw.EndDoc();
    }

    // Points the control's own printer at a PDF file in the temporary directory and returns that
    // path; nothing is written until a print runs.
    QString toPdf(Probe &pw, const QString &name)
    {
        const QString file = m_dir.filePath(name);
        pw.printer()->setOutputFormat(QPrinter::PdfFormat);
        pw.printer()->setOutputFileName(file);
        return file;
    }

private Q_SLOTS:
    // from and to are passed to StartPrint, and printed is the expected page count, or -1 for no
    // file. 0,0 prints all five pages; 4,99 prints pages 4 and 5, because the end is clipped to
    // the last page; 3,2 is reversed and prints nothing.
    void ranges_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<int>("printed");
        QTest::newRow("0,0 all") << 0 << 0 << 5;
        QTest::newRow("4,99 to the last") << 4 << 99 << 2;
        QTest::newRow("3,2 nothing") << 3 << 2 << -1;
        QTest::newRow("2,2 one") << 2 << 2 << 1;
    }

    void ranges()
    {
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(int, printed);
        Dialogs dialogs;
        Probe pw;
        build(pw, 5);
        const QString file = toPdf(pw, QStringLiteral("r%1-%2.pdf").arg(from).arg(to));
        // The margins are captured before printing to prove that printing, which shifts them, puts
        // them back afterwards.
        const int margins[4] = {pw.LeftMargin(), pw.TopMargin(), pw.RightMargin(), pw.BottomMargin()};
        // The third argument is false here, while the dialog tests pass true to go through the
        // print dialog hook.
        pw.StartPrint(int16_t(from), int16_t(to), false);
        // An empty range sends nothing to the printer.
        QCOMPARE(pdfPages(file), printed);
        QVERIFY(dialogs.said.isEmpty());
        QCOMPARE(pw.LeftMargin(), margins[0]);
        QCOMPARE(pw.TopMargin(), margins[1]);
        QCOMPARE(pw.RightMargin(), margins[2]);
        QCOMPARE(pw.BottomMargin(), margins[3]);
        // Afterwards the control has left real-print mode, drawing goes back to the page picture,
        // and the copy count is still 1.
        QVERIFY(!pw.IsrealPrintt());
        QCOMPARE(pw.priv()->out, &pw.priv()->pagePicture);
        QCOMPARE(pw.printer()->copyCount(), 1);
    }

    // DrawWidth times printlinetimes on the printer; 0 leaves the printer's width.
    void lineWidthsOnThePrinter()
    {
        Probe pw;
        build(pw, 1);
        PagewrightPrivate *d = pw.priv();
        // Setting the printing flag by hand makes setDrawWidth take its printer path without
        // running a job. Width 2 becoming 6 shows a default multiplier of 3.
        d->printing = true;
        pw.setDrawWidth(2);
        QCOMPARE(d->out->drawWidth, int16_t(6));
        pw.setprintlinetimes(0);
        // The width is written directly so the next check can show that setDrawWidth leaves it
        // untouched once printlinetimes is 0.
        d->out->drawWidth = 4;
        pw.setDrawWidth(2);
        QCOMPARE(d->out->drawWidth, int16_t(4)); // the printer's width is left as it was
        d->printing = false;
        pw.setDrawWidth(2);
        QCOMPARE(d->out->drawWidth, int16_t(2));
    }

    void textOffTheSheetAborts()
    {
        Dialogs dialogs;
        Probe pw;
        pw.NewDoc();
        pw.NewPage();
        pw.TextOut(QStringLiteral("上"));
        pw.NewPage();
        pw.TextOut(QStringLiteral("第二页"));
        pw.EndDoc();
        // A line that ends below the sheet (a report from a longer paper).
        pw.priv()->pages[1] += QStringLiteral("\t\ty\t%1\t\tt\t页面下面的文字").arg(pw.ScaleHeight() - 700);
        toPdf(pw, QStringLiteral("abort.pdf"));
        bool printingDuringMessage = false;
        QList<int> marginsDuringMessage;
        // The callback captures state while the abort message is showing. This proves the message
        // appears during the job, with the shifted margins still in effect.
        dialogs.onMessage = [&](const PwMessage &) {
            printingDuringMessage = pw.IsrealPrintt();
            marginsDuringMessage = {pw.LeftMargin(), pw.TopMargin(), pw.RightMargin(), pw.BottomMargin()};
        };
        const int top = pw.TopMargin();
        pw.StartPrint();
        // Exactly one message is shown, and afterwards the real-print mode, the top margin and the
        // output target are all restored.
        QCOMPARE(dialogs.said.size(), 1);
        QCOMPARE(dialogs.said[0].text,
                 QStringLiteral("警告:可能是页面下边距设置值太小,无法打印,请增大页面下边距后重新打印。\r打印终止"));
        QCOMPARE(dialogs.said[0].title, QStringLiteral("打印终止"));
        QVERIFY(printingDuringMessage);
        // Printed 100 twips further left and 250 higher than previewed.
        QCOMPARE(marginsDuringMessage, (QList<int>{850 - 100, 850 - 250, 850 - 100, 850 + 250}));
        QVERIFY(!pw.IsrealPrintt());
        QCOMPARE(pw.TopMargin(), int16_t(top));
        QCOMPARE(pw.priv()->out, &pw.priv()->pagePicture);
    }

    void printDialog()
    {
        Dialogs dialogs;
        Probe pw;
        build(pw, 5);
        const QString file = toPdf(pw, QStringLiteral("dlg.pdf"));
        int offered = 0;
        // The hook reports a maxPage of 5 and chooses pages 2 to 4, so the PDF gets 3 pages;
        // previous is kept so the global hook can be restored at the end.
        const auto previous = pwSetPrintDialogHook([&](PwPrintRequest &r) {
            offered = r.maxPage;
            r.fromPage = 2;
            r.toPage = 4;
            return true;
        });
        pw.ui()->cb_print->click();
        QCOMPARE(offered, 5);
        QCOMPARE(pdfPages(file), 3);

        // Paper changed in the dialog: the host rebuilds first.
        QSignalSpy refresh(&pw, &Pagewright::NeedRefresh);
        // Switching to landscape in the dialog makes the control emit NeedRefresh once and take
        // orientation 2; the range 1 to 9 is clipped to the 5 existing pages.
        pwSetPrintDialogHook([&](PwPrintRequest &r) {
            r.printer->setPageOrientation(QPageLayout::Landscape);
            r.fromPage = 1;
            r.toPage = 9;
            return true;
        });
        pw.StartPrint(0, 0, true);
        QCOMPARE(refresh.count(), 1);
        QCOMPARE(pw.Orientation(), int16_t(2));
        QCOMPARE(pdfPages(file), 5);

        // Cancelled: nothing, no message.
        QFile::remove(file);
        // Returning false cancels: no file is created and no message is shown.
        pwSetPrintDialogHook([](PwPrintRequest &) { return false; });
        pw.StartPrint(0, 0, true);
        QVERIFY(!QFile::exists(file));
        QVERIFY(dialogs.said.isEmpty());
        pwSetPrintDialogHook(previous);
    }

    void reportPaperChangeAsks()
    {
        Dialogs dialogs;
        Probe pw;
        build(pw, 2);
        const QString rpf = m_dir.filePath(QStringLiteral("p.rpf"));
        QVERIFY(pw.SaveReport(rpf));
        Probe report;
        // The second control prints a report opened from the saved file, so a paper change made in
        // the dialog triggers a Yes/No question.
        QVERIFY(report.OpenReport(rpf));
        const QString file = toPdf(report, QStringLiteral("rep.pdf"));
        const auto previous = pwSetPrintDialogHook([](PwPrintRequest &r) {
            r.printer->setPageOrientation(QPageLayout::Landscape);
            r.fromPage = 1;
            r.toPage = 2;
            return true;
        });
        // The first run is answered No, so nothing is written.
        dialogs.answers.push_back(PwMessage::Answer::No);
        report.StartPrint(0, 0, true);
        QVERIFY(!QFile::exists(file));
        QCOMPARE(dialogs.said.size(), 1);
        QVERIFY(dialogs.said[0].text.startsWith(QStringLiteral("当前要打印的是打开的报表文件")));
        QCOMPARE(dialogs.said[0].buttons, PwMessage::Buttons::YesNo);
        // Yes prints with the report's own paper.
        report.StartPrint(0, 0, true);
        QCOMPARE(pdfPages(file), 2);
        QCOMPARE(report.Orientation(), int16_t(1));
        pwSetPrintDialogHook(previous);
    }

    void toolbarWithoutPages()
    {
        Dialogs dialogs;
        Probe pw;
        // With no document built, Print only shows the information message.
        pw.ui()->cb_print->click();
        QCOMPARE(dialogs.texts(), QStringList{QStringLiteral("当前没有可供打印的数据,因此不能打印")});
        QCOMPARE(dialogs.said[0].title, QStringLiteral("提示信息"));
    }

    void unavailablePrinter()
    {
        Dialogs dialogs;
        Probe pw;
        build(pw, 1);
        // Native format with an empty printer name gives a printer that cannot be used; the left
        // margin stays at 850, so any shift is undone.
        pw.printer()->setOutputFormat(QPrinter::NativeFormat);
        pw.printer()->setPrinterName(QString());
        pw.StartPrint();
        QCOMPARE(dialogs.said.size(), 1);
        QVERIFY(dialogs.said[0].text.startsWith(QStringLiteral("您选择的打印机当前不可用\r")));
        QCOMPARE(dialogs.said[0].title, QStringLiteral("不能打印"));
        QCOMPARE(pw.LeftMargin(), int16_t(850));
    }

    // With no printer installed the print dialog could not print: the
    // toolbar's Print says so and offers a PDF file instead.
    void noPrinterOffersPdf()
    {
        Dialogs dialogs;
        Probe pw;
        build(pw, 2);
        pw.printer()->setOutputFormat(QPrinter::NativeFormat);
        pw.printer()->setPrinterName(QString());
        bool dialogShown = false;
        // The hook only records whether it was reached; the control must skip the print dialog
        // when no printer exists.
        const auto previous = pwSetPrintDialogHook([&](PwPrintRequest &) {
            dialogShown = true;
            return false;
        });
        const QString file = m_dir.filePath(QStringLiteral("np.pdf"));
        dialogs.files.push_back(file);
        // The Yes/No question is answered Yes by default, the file dialog returns np.pdf, and then
        // the success message follows; that makes two messages.
        pw.ui()->cb_print->click();
        QVERIFY(!dialogShown);
        QCOMPARE(dialogs.said.size(), 2);
        QVERIFY(dialogs.said[0].text.startsWith(QStringLiteral("没有可用的打印机")));
        QCOMPARE(dialogs.said[0].buttons, PwMessage::Buttons::YesNo);
        QCOMPARE(dialogs.said[1].text, QStringLiteral("报表导出为PDF文件成功"));
        QCOMPARE(pdfPages(file), 2);
        QCOMPARE(pw.LeftMargin(), int16_t(850));

        // No: nothing is asked or written.
        QFile::remove(file);
        // Only said is cleared, so the requests count of 1 still comes from the first round, which
        // proves the No answer never opened the file dialog.
        dialogs.said.clear();
        dialogs.answers.push_back(PwMessage::Answer::No);
        pw.ui()->cb_print->click();
        QCOMPARE(dialogs.said.size(), 1);
        QCOMPARE(dialogs.requests.size(), 1);
        QVERIFY(!QFile::exists(file));
        pwSetPrintDialogHook(previous);
    }

    void savePdf()
    {
        Dialogs dialogs;
        Probe pw;
        build(pw, 4);
        const QString file = m_dir.filePath(QStringLiteral("s.pdf"));
        // The range 2 to 0 gives pages 2 through 4, so 0 as the end means the last page; SavePdf
        // leaves print mode and the margins as they were.
        QVERIFY(pw.SavePdf(file, 2, 0));
        QCOMPARE(pdfPages(file), 3);
        QVERIFY(!pw.IsrealPrintt());
        QCOMPARE(pw.LeftMargin(), int16_t(850));
        // Through the toolbar: asks for the name, then says it is done.
        const QString other = m_dir.filePath(QStringLiteral("t.pdf"));
        dialogs.files.push_back(other);
        // The toolbar takes the file name from the queue and exports all 4 pages.
        pw.ui()->cb_pdf->click();
        QCOMPARE(pdfPages(other), 4);
        QCOMPARE(dialogs.requests, QStringList{QStringLiteral("请选择要保存的PDF文件")});
        QCOMPARE(dialogs.texts(), QStringList{QStringLiteral("报表导出为PDF文件成功")});
    }

    // Where a point of the sheet lands on a 1200-dpi printer; none: the
    // calibration cannot be meant and the fixed shift prints.
    void calibrationTransform_data()
    {
        // At 1200 dpi, 25.4 mm is 1200 dots and -12.7 mm is -600, so (0, 1000) maps to (1200,
        // 400). In the stretched row, 1000 scaled by 1.01 is 1010 plus 2.54 mm (120 dots), and
        // 1000 scaled by 0.98 is 980. Zero, negative, NaN and infinite values give no transform.
        QTest::addColumn<PwCalibration>("c");
        QTest::addColumn<QPointF>("from");
        QTest::addColumn<QPointF>("to"); // (-1, -1): no transform
        const QPointF none(-1, -1);
        QTest::newRow("nothing") << PwCalibration{} << QPointF(100, 200) << QPointF(100, 200);
        // 25.4 mm is 1200 dots.
        QTest::newRow("offsets") << PwCalibration{25.4, -12.7, 1, 1} << QPointF(0, 1000) << QPointF(1200, 400);
        QTest::newRow("stretched from the corner, then moved")
            << PwCalibration{2.54, 0, 1.01, 0.98} << QPointF(1000, 1000) << QPointF(1010 + 120, 980);
        QTest::newRow("scale 0") << PwCalibration{0, 0, 0, 1} << QPointF() << none;
        QTest::newRow("negative scale") << PwCalibration{0, 0, 1, -1} << QPointF() << none;
        QTest::newRow("not a number") << PwCalibration{qQNaN(), 0, 1, 1} << QPointF() << none;
        QTest::newRow("infinite") << PwCalibration{0, 0, qInf(), 1} << QPointF() << none;
    }

    void calibrationTransform()
    {
        QFETCH(PwCalibration, c);
        QFETCH(QPointF, from);
        QFETCH(QPointF, to);
        // A missing optional means the calibration was rejected; in that case the test only checks
        // that no transform exists.
        const std::optional<QTransform> t = pwCalibrationTransform(c, 1200, 1200);
        if (to == QPointF(-1, -1)) {
            QVERIFY(!t);
            return;
        }
        QVERIFY(t);
        const QPointF got = t->map(from);
        // Compares within 1e-6 and reports the actual point on failure.
        QVERIFY2(qAbs(got.x() - to.x()) < 1e-6 && qAbs(got.y() - to.y()) < 1e-6,
                 qPrintable(QStringLiteral("%1, %2").arg(got.x()).arg(got.y())));
    }

    // A calibration prints only when the host's lookup gives one for the
    // job's printer (here a PDF printer, asked on purpose), replaces the
    // fixed shift on every sheet, and never reaches the preview or SavePdf.
    void calibrationOnlyOnThePrinter()
    {
        Dialogs dialogs;
        Probe pw;
        build(pw, 2);
        // The second sheet ends in a line below the sheet: printing stops there
        // with a message, while the job is still under way.
        pw.priv()->pages[2] += QStringLiteral("\t\ty\t%1\t\tt\t页面下面的文字").arg(pw.ScaleHeight() - 700);
        pw.MyShowPage(1);
        const QImage preview = pw.pagePicture();
        const QString file = toPdf(pw, QStringLiteral("cal.pdf"));
        QTransform during;
        QList<int> margins;
        dialogs.onMessage = [&](const PwMessage &) {
            during = pw.priv()->printJob->painter.worldTransform();
            margins = {pw.LeftMargin(), pw.TopMargin(), pw.RightMargin(), pw.BottomMargin()};
        };
        const PwCalibration c{1.5, -2.0, 1.01, 0.99};
        QList<const QPrinter *> asked;
        std::optional<PwCalibration> answer = c;
        // The lookup records which printer it was asked about and returns whatever answer
        // currently holds.
        pw.setCalibrationLookup([&](const QPrinter &p) {
            asked << &p;
            return answer;
        });

        pw.StartPrint();
        // Asked exactly once, about the control's own printer.
        QCOMPARE(asked, QList<const QPrinter *>{pw.printer()});
        QCOMPARE(during, *pwCalibrationTransform(c, pw.printer()->logicalDpiX(), pw.printer()->logicalDpiY()));
        // With a calibration in place, the margins stay at 850, so the fixed shift is replaced
        // rather than added on top.
        QCOMPARE(margins, (QList<int>{850, 850, 850, 850}));

        // The lookup has none for this printer: the fixed shift, no transform.
        answer.reset();
        // The identity transform and the 100/250 twip shift show the fallback when there is no
        // calibration.
        pw.StartPrint();
        QCOMPARE(during, QTransform());
        QCOMPARE(margins, (QList<int>{850 - 100, 850 - 250, 850 - 100, 850 + 250}));
        // A calibration no printer can mean: the same.
        answer = PwCalibration{3, 3, 0, 1};
        pw.StartPrint();
        QCOMPARE(during, QTransform());
        QCOMPARE(margins[0], 850 - 100);
        // Each of the three print runs stopped at the sheet-two line, hence three messages.
        QCOMPARE(dialogs.said.size(), 3);

        // Neither the preview nor a PDF file asks.
        answer = c;
        asked.clear();
        // With a valid calibration available again, the preview still matches the earlier image
        // and SavePdf still succeeds, while the lookup is never called.
        pw.MyShowPage(1);
        QCOMPARE(pw.pagePicture(), preview);
        QVERIFY(pw.SavePdf(m_dir.filePath(QStringLiteral("true.pdf")), 1, 1));
        QVERIFY(asked.isEmpty());
        QCOMPARE(pw.LeftMargin(), int16_t(850));
    }
};

QTEST_MAIN(TstPrinting)
#include "tst_printing.moc"
