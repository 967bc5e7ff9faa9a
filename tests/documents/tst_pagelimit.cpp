// A document that reaches the control's page limit: what the operator is
// told, and how the preview window presents the pages.

#include "DocumentFixture.h"

#include "arrange/ExamAdmin.h"
#include "documents/DocumentRules.h"
#include "windows/PrintPreview.h"

#include <QApplication>
#include <QLabel>

#include <climits>

class TstPageLimit : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void documentsStopAtTheLimit_data();
    void documentsStopAtTheLimit();
    void leastTablePages_data();
    void leastTablePages();
    void tableBeyondTheLimitIsRefusedAtOnce();
    void tableWithinTheLimitPrintsEveryRow();
    void previewSaysTheDocumentIsIncomplete();
    void refusedDocumentLeavesThePreviewAsItWas();
    void previewComesToTheFront();
};

void TstPageLimit::documentsStopAtTheLimit_data()
{
    QTest::addColumn<int>("examinees");
    QTest::addColumn<int>("outcome");
    QTest::addColumn<int>("printed");
    // Four tickets a page: 8000 fill the last page; one more is cut off.
    QTest::newRow("one ticket beyond") << 4 * PwPageLimit + 3 << int(DocumentOutcome::PageLimit) << 4 * PwPageLimit;
    QTest::newRow("last page filled") << 4 * PwPageLimit << int(DocumentOutcome::Printed) << 0;
}

void TstPageLimit::documentsStopAtTheLimit()
{
    QFETCH(int, examinees);
    QFETCH(int, outcome);
    QFETCH(int, printed);
    DocumentFixture f;
    f.addExaminees(DocumentFixture::room(examinees));
    BoundGrid g;
    g.bindBatch(f.conn, QStringLiteral("B1"));
    QCOMPARE(int(f.admin.PrintAdmissionTicket(g.grid())), outcome);
    QCOMPARE(int(f.myp.GetPages()), PwPageLimit);
    if (printed == 0) {
        // A complete document needs no word, though its last page is the limit's.
        QVERIFY2(f.prompter.messages().isEmpty(), qPrintable(f.prompter.messages().join(u'|')));
        return;
    }
    // Once, naming the limit, the examinees on the pages and what to do.
    QCOMPARE(f.prompter.messages().size(), 1);
    const QString said = f.prompter.messages().first();
    QVERIFY2(said.startsWith(DocumentRules::pageLimitText()), qPrintable(said));
    QVERIFY2(said.contains(QStringLiteral("%1页").arg(PwPageLimit)), qPrintable(said));
    QVERIFY2(said.contains(QStringLiteral("前%1名考生").arg(printed)), qPrintable(said));
    QVERIFY2(said.contains(QStringLiteral("按考点或试室筛选后分批打印")), qPrintable(said));
}

void TstPageLimit::leastTablePages_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<float>("rowHeight");
    QTest::addColumn<float>("pageHeight");
    QTest::addColumn<float>("tableWidth");
    QTest::addColumn<int>("pages");
    // Header and rows 300 high, pages 10,000 wide: 9 rows below the header of a 3,000 page.
    QTest::newRow("rows fill the page") << 9 << 300.0f << 3000.0f << 5000.0f << 1;
    QTest::newRow("one row more") << 10 << 300.0f << 3000.0f << 5000.0f << 2;
    QTest::newRow("a page of columns exactly") << 9 << 300.0f << 3000.0f << 10000.0f << 1;
    QTest::newRow("column pages for every row page") << 10 << 300.0f << 3000.0f << 10001.0f << 4;
    QTest::newRow("no rows") << 0 << 300.0f << 3000.0f << 5000.0f << 0;
    QTest::newRow("a row taller than the page") << 3 << 4000.0f << 3000.0f << 5000.0f << 3;
    QTest::newRow("far beyond any count") << 2000000000 << 300.0f << 600.0f << 1e9f << INT_MAX;
}

// The fewest pages a table can take, by which a table beyond the limit is
// refused before it is laid out.
void TstPageLimit::leastTablePages()
{
    QFETCH(int, rows);
    QFETCH(float, rowHeight);
    QFETCH(float, pageHeight);
    QFETCH(float, tableWidth);
    QFETCH(int, pages);
    QCOMPARE(DocumentRules::leastTablePages(rows, rowHeight, 300, pageHeight, tableWidth, 10000), pages);
}

// A table that cannot fit the page limit is refused before its layout: the
// operator is told once what it would need and to filter, nothing is drawn,
// and the control keeps the document it had.
void TstPageLimit::tableBeyondTheLimitIsRefusedAtOnce()
{
    DocumentFixture f;
    // Pages about two and a half rows high: 4,100 centres need over 2,000.
    TestRows::addCentres(f.conn, 4100);
    f.myp.NewDoc();
    f.myp.NewPage();
    f.myp.TextOut(QStringLiteral("上一份文档"));
    f.myp.EndDoc();
    const float paper = f.myp.GetPrintHeight() + f.myp.TopMargin() + f.myp.BottomMargin();
    f.myp.setTopMargin(8000);
    f.myp.setBottomMargin(int16_t(paper - 8000 - 750));
    BoundGrid g;
    g.bindSettings(f.conn, SettingsKind::Cent);
    QCOMPARE(f.admin.PrintCurrentTable(g.grid(), QStringLiteral("考点设置")), DocumentOutcome::Refused);
    QCOMPARE(f.prompter.messages().size(), 1);
    const QString said = f.prompter.messages().first();
    QVERIFY2(said.startsWith(DocumentRules::pageLimitText()), qPrintable(said));
    QVERIFY2(said.contains(QStringLiteral("%1页").arg(PwPageLimit)), qPrintable(said));
    QVERIFY2(said.contains(QStringLiteral("至少要打印")), qPrintable(said));
    QVERIFY2(said.contains(QStringLiteral("筛选")), qPrintable(said));
    QCOMPARE(int(f.myp.GetPages()), 1);
    QVERIFY(f.myp.pageText(1).contains(QStringLiteral("上一份文档")));
    QVERIFY(!f.admin.Printing);
}

// A table within the limit prints every row once, the header row on every page.
void TstPageLimit::tableWithinTheLimitPrintsEveryRow()
{
    DocumentFixture f;
    TestRows::addCentres(f.conn, 150);
    BoundGrid g;
    g.bindSettings(f.conn, SettingsKind::Cent);
    QCOMPARE(f.admin.PrintCurrentTable(g.grid(), QStringLiteral("考点设置")), DocumentOutcome::Printed);
    QVERIFY(f.prompter.messages().isEmpty());
    QVERIFY(f.myp.GetPages() > 1);
    QString all;
    for (int page = 1; page <= f.myp.GetPages(); ++page) {
        const QString text = f.myp.pageText(int16_t(page));
        QVERIFY2(text.contains(QStringLiteral("\t\tt\t考点名称\t\t")), qPrintable(QString::number(page)));
        all += text;
    }
    for (int i = 1; i <= 150; ++i)
        QCOMPARE(all.count(QStringLiteral("\t\tt\tN%1\t\t").arg(i)), 1);
}

void TstPageLimit::previewSaysTheDocumentIsIncomplete()
{
    ExamAdmin admin;
    PrintPreview w(admin);
    auto *status = w.findChild<QLabel *>(QStringLiteral("status"));
    QVERIFY(status);
    w.showForDocument();
    w.documentEnded(DocumentOutcome::Printed);
    QCOMPARE(w.windowTitle(), QStringLiteral("打印预览"));
    QVERIFY(!status->isVisible());

    w.documentEnded(DocumentOutcome::PageLimit);
    QVERIFY(w.windowTitle().startsWith(QStringLiteral("打印预览")));
    QVERIFY(w.windowTitle().contains(QStringLiteral("不完整")));
    QVERIFY(status->isVisible());
    QVERIFY(status->text().contains(QStringLiteral("不完整")));
    QVERIFY(status->text().contains(QString::number(PwPageLimit)));
    // The next document starts with a clean slate.
    w.showForDocument();
    QCOMPARE(w.windowTitle(), QStringLiteral("打印预览"));
    QVERIFY(!status->isVisible());
}

// A refused table shows nothing new: the preview is as it was before.
void TstPageLimit::refusedDocumentLeavesThePreviewAsItWas()
{
    ExamAdmin admin;
    PrintPreview w(admin);
    w.showForDocument();
    w.documentEnded(DocumentOutcome::Refused);
    QVERIFY(!w.isVisible());
    w.showForDocument();
    w.documentEnded(DocumentOutcome::Printed);
    w.showForDocument();
    w.documentEnded(DocumentOutcome::Refused);
    QVERIFY(w.isVisible());
}

void TstPageLimit::previewComesToTheFront()
{
    ExamAdmin admin;
    PrintPreview w(admin);
    QWidget other;
    w.showForDocument();
    w.showMinimized();
    other.show();
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    w.showForDocument();
    QVERIFY(!w.isMinimized());
    QVERIFY(QTest::qWaitForWindowActive(&w));
}

QTEST_MAIN(TstPageLimit)
#include "tst_pagelimit.moc"
