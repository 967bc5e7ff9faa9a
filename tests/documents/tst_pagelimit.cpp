// A document that reaches the control's page limit: what the operator is
// told, and how the preview window presents the pages.

#include "DocumentFixture.h"

#include "arrange/ExamAdmin.h"
#include "documents/DocumentRules.h"
#include "windows/PrintPreview.h"

#include <QApplication>
#include <QLabel>

class TstPageLimit : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void documentsStopAtTheLimit_data();
    void documentsStopAtTheLimit();
    void previewSaysTheDocumentIsIncomplete();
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
