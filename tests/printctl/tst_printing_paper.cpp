// Paper sizes, orientation and page setup of the document.

#include "tst_preview_support.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>

// Checks page setup and paper choice on a Probe control. A hook stands in for the page-setup
// dialog, and Dialogs collects any message boxes. The hook is handed the current margins in
// millimetres and writes its choices back. Once it accepts, the control reports the chosen paper
// and orientation and a wider sheet, and emits one NeedRefresh. paperSizes checks that code 0,
// like an unknown code, ends at 9 with its A4 sheet.
class TstPrintingPaper : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void pageSetup()
    {
        Dialogs dialogs;
        Probe pw;
        pw.NewDoc();
        pw.NewPage();
        pw.EndDoc();
        // 567 twips is 10 mm, the first value the hook receives.
        pw.setLeftMargin(567);
        double shown[4] = {};
        // Slot 0 of margins is the left margin and slot 1 the top. Returning true accepts the
        // dialog, and the hook being replaced is kept in previous.
        const auto previous = pwSetPageSetupHook([&](QPrinter *printer, double margins[4]) {
            std::copy(margins, margins + 4, shown);
            printer->setPageSize(QPageSize(QPageSize::A3));
            printer->setPageOrientation(QPageLayout::Landscape);
            margins[1] = 20;
            return true;
        });
        QSignalSpy refresh(&pw, &Pagewright::NeedRefresh);
        pw.ui()->cb_page->click();
        QCOMPARE(shown[0], 10.0);
        // 15 mm is the default top margin of 850 twips.
        QCOMPARE(shown[1], 15.0);
        QCOMPARE(refresh.count(), 1);
        QCOMPARE(pw.PaperSize(), int16_t(8));
        QCOMPARE(pw.Orientation(), int16_t(2));
        QVERIFY(pw.ScaleWidth() > pw.ScaleHeight());
        QCOMPARE(pw.LeftMargin(), int16_t(567));
        // The hook's 20 mm top margin is 1134 twips. The left margin keeps 567 and the bottom
        // keeps the default 850.
        QCOMPARE(pw.TopMargin(), int16_t(1134));
        QCOMPARE(pw.BottomMargin(), int16_t(850));

        // Cancelled: nothing changes.
        pwSetPageSetupHook([](QPrinter *, double *) { return false; });
        // A hook returning false leaves the control as it was, so no further refresh is emitted.
        pw.PageSetup();
        QCOMPARE(refresh.count(), 1);
        // Puts the original hook back so later code sees it.
        pwSetPageSetupHook(previous);
        QVERIFY(dialogs.said.isEmpty());
    }

    void paperSizes()
    {
        Dialogs dialogs;
        Probe pw;
        pw.setPaperSize(0);
        QCOMPARE(pw.PaperSize(), int16_t(9));
        const float a4w = pw.ScaleWidth();
        pw.setPaperSize(8);
        QVERIFY(pw.ScaleWidth() > a4w);
        pw.setOrientation(2);
        pw.setOrientation(2);
        QVERIFY(pw.ScaleWidth() > pw.ScaleHeight());
        // A code no printer knows: A4 after the message.
        pw.setOrientation(1);
        pw.setPaperSize(9999);
        QCOMPARE(pw.PaperSize(), int16_t(9));
        QCOMPARE(pw.ScaleWidth(), a4w);
        QCOMPARE(dialogs.said.size(), 1);
        QVERIFY(dialogs.said[0].text.startsWith(QStringLiteral("您的当前打印机不支持当前设置的纸张,程序将采用默认的A4纸张\r")));
        QCOMPARE(dialogs.said[0].title, QStringLiteral("错误提示"));
    }

};

QTEST_MAIN(TstPrintingPaper)
#include "tst_printing_paper.moc"
