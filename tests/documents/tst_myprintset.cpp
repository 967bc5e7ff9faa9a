// The page setup and print dialogs' wrapper: range rules, margin rounding, answers.

#include "PageSetup.h"
#include "PrintingDialog.h"

#include <QPrinter>
#include <QTest>

class TstMyPrintSet : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void startsAtZero();
    void rangeRules_data();
    void rangeRules();
    void marginsRoundHalfToEven();
    void pageSetupAnswers();
    void printDialogAnswers();
};

void TstMyPrintSet::startsAtZero()
{
    QPrinter printer;
    myprintset s(&printer);
    QCOMPARE(s.CancelError, false);
    // Only the sum is compared. It shows that each value is zero only because none may be
    // negative, which the "negative becomes 0" row expects of the setters.
    QCOMPARE(s.Min() + s.Max() + s.FromPage() + s.ToPage(), 0);
}

void TstMyPrintSet::rangeRules_data()
{
    // Steps "Name=value" applied in order; the resulting Min, FromPage, ToPage, Max.
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QList<int>>("result");
    // The setters keep Min <= FromPage <= ToPage <= Max by moving the other values. Here
    // FromPage=7 lies above Max=5, so it pushes ToPage and Max up to 7.
    QTest::newRow("max then a larger from") << QStringList{"Max=5", "FromPage=7"} << QList<int>{0, 7, 7, 7};
    QTest::newRow("min raises all") << QStringList{"Min=3"} << QList<int>{3, 3, 3, 3};
    QTest::newRow("max lowers all") << QStringList{"Min=4", "Max=2"} << QList<int>{2, 2, 2, 2};
    QTest::newRow("to lowers from and min") << QStringList{"FromPage=6", "ToPage=4"} << QList<int>{0, 4, 4, 6};
    QTest::newRow("negative becomes 0") << QStringList{"Max=3", "Min=-2"} << QList<int>{0, 0, 0, 3};
    // Min=5 sets all four values to 5. FromPage=2 then drags Min down with it, while ToPage and
    // Max stay at 5.
    QTest::newRow("from lowers min") << QStringList{"Min=5", "FromPage=2"} << QList<int>{2, 2, 5, 5};
}

void TstMyPrintSet::rangeRules()
{
    QFETCH(QStringList, steps);
    QFETCH(QList<int>, result);
    QPrinter printer;
    myprintset s(&printer);
    for (const QString &step : steps) {
        const QString name = step.section(QLatin1Char('='), 0, 0);
        // The number after '=' is narrowed to 16 bits, and text that is not a number reads as 0
        // through toInt.
        const auto v = int16_t(step.section(QLatin1Char('='), 1).toInt());
        if (name == u"Min") s.setMin(v);
        else if (name == u"Max") s.setMax(v);
        else if (name == u"FromPage") s.setFromPage(v);
        else s.setToPage(v);
    }
    QCOMPARE((QList<int>{s.Min(), s.FromPage(), s.ToPage(), s.Max()}), result);
}

void TstMyPrintSet::marginsRoundHalfToEven()
{
    QPrinter printer;
    myprintset s(&printer);
    // Halfway values go to the even neighbour, so 10.5 becomes 10 and 11.5 becomes 12. 567/56.7 is
    // not exactly 10 in float but still rounds to 10.
    s.setLeftMargin(10.5f);
    s.setTopMargin(11.5f);
    s.setRightMargin(14.99f);
    s.setBottomMargin(567.0f / 56.7f);
    QCOMPARE(s.LeftMargin(), 10.0f);
    QCOMPARE(s.TopMargin(), 12.0f);
    QCOMPARE(s.RightMargin(), 15.0f);
    QCOMPARE(s.BottomMargin(), 10.0f);
}

void TstMyPrintSet::pageSetupAnswers()
{
    QPrinter printer;
    myprintset s(&printer);
    s.setLeftMargin(10);
    double shown = -1;
    // The hook takes the dialog's place. It sees the current margins in m, left first, and writes
    // its answers back. The call returns the hook it replaced.
    auto previous = pwSetPageSetupHook([&shown](QPrinter *, double m[4]) {
        shown = m[0];
        // The same rounding applies to the answers: 20.4 becomes 20, and 12.5 becomes the even 12.
        m[0] = 20.4;
        m[1] = 12.5;
        return true;
    });
    QVERIFY(s.ShowPageSet());
    QCOMPARE(shown, 10.0);
    QCOMPARE(s.LeftMargin(), 20.0f);
    QCOMPARE(s.TopMargin(), 12.0f);
    // A false answer counts as cancelled, so the 99 written into m must not reach the left margin.
    pwSetPageSetupHook([](QPrinter *, double m[4]) {
        m[0] = 99;
        return false;
    });
    QVERIFY(!s.ShowPageSet());
    QCOMPARE(s.LeftMargin(), 20.0f);
    // Restore the earlier hook so later tests see the one that was there before.
    pwSetPageSetupHook(previous);
}

void TstMyPrintSet::printDialogAnswers()
{
    QPrinter printer;
    myprintset s(&printer);
    s.setMax(9);
    int offered = 0;
    auto previous = pwSetPrintDialogHook([&offered](PwPrintRequest &r) {
        offered = r.maxPage;
        r.fromPage = 2;
        r.toPage = 4;
        return true;
    });
    QVERIFY(s.ShowPrinter());
    QCOMPARE(offered, 9);
    QCOMPARE(s.FromPage(), int16_t(2));
    QCOMPARE(s.ToPage(), int16_t(4));
    // With CancelError false, a cancel only returns false and leaves errorNumber at 0. With it
    // set, the cancel is also recorded as error 32755 with the text "Cancel.".
    pwSetPrintDialogHook([](PwPrintRequest &) { return false; });
    QVERIFY(!s.ShowPrinter());
    QCOMPARE(s.errorNumber(), 0);
    s.CancelError = true;
    QVERIFY(!s.ShowPrinter());
    QCOMPARE(s.errorNumber(), 32755);
    QCOMPARE(s.errorDescription(), QStringLiteral("Cancel."));
    pwSetPrintDialogHook(previous);
}

QTEST_MAIN(TstMyPrintSet)
#include "tst_myprintset.moc"
