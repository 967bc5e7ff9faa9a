// The command frame, the save question and the numbers read from input boxes.

#include "base/Answers.h"
#include "base/CaptionRules.h"
#include "base/CommandFrame.h"
#include "base/Prompter.h"

#include <QGuiApplication>
#include <QTest>

#include <stdexcept>

class TstCommandFrame : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void failingStepDoesNotStopLaterOnes();
    void successShowsNothing();
    void saveQuestion_data();
    void saveQuestion();
    void failedSaveStopsCommand();
    void roundedAnswer_data();
    void roundedAnswer();
    void markViewCaption_data();
    void markViewCaption();
};

void TstCommandFrame::failingStepDoesNotStopLaterOnes()
{
    ScriptedPrompter p;
    PrompterGuard g(&p);
    QStringList ran;
    bool cursorWasBusy = false;
    const bool ok = CommandFrame::run({
        [&] { ran << "a"; throw std::runtime_error("第一步失败"); },
        [&] {
            ran << "b";
            cursorWasBusy = QGuiApplication::overrideCursor()
                && QGuiApplication::overrideCursor()->shape() == Qt::WaitCursor;
        },
    });
    QVERIFY(!ok);
    QCOMPARE(ran, QStringList({"a", "b"}));
    QVERIFY(cursorWasBusy);
    QVERIFY(!QGuiApplication::overrideCursor());
    QCOMPARE(p.calls.size(), 1);
    QCOMPARE(p.calls[0].text, QStringLiteral("第一步失败"));
    QCOMPARE(p.calls[0].title, appTitle());
    QCOMPARE(p.calls[0].buttons, Prompter::Buttons::Ok);
}

void TstCommandFrame::successShowsNothing()
{
    ScriptedPrompter p;
    PrompterGuard g(&p);
    int n = 0;
    QVERIFY(CommandFrame::run([&] { ++n; }));
    QCOMPARE(n, 1);
    QVERIFY(p.calls.isEmpty());
    QVERIFY(!QGuiApplication::overrideCursor());
}

void TstCommandFrame::saveQuestion_data()
{
    QTest::addColumn<bool>("modified");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("saved");
    QTest::addColumn<bool>("runs");
    QTest::newRow("unmodified runs at once") << false << int(Prompter::Answer::Cancel) << false << false << true;
    QTest::newRow("yes saves then runs") << true << int(Prompter::Answer::Yes) << true << true << true;
    QTest::newRow("no runs unsaved") << true << int(Prompter::Answer::No) << true << false << true;
    QTest::newRow("cancel does nothing") << true << int(Prompter::Answer::Cancel) << true << false << false;
}

void TstCommandFrame::saveQuestion()
{
    QFETCH(bool, modified);
    QFETCH(int, answer);
    QFETCH(bool, asked);
    QFETCH(bool, saved);
    QFETCH(bool, runs);
    ScriptedPrompter p;
    PrompterGuard g(&p);
    p.push(Prompter::Answer(answer));
    bool didSave = false;
    QCOMPARE(CommandFrame::askSaveFirst(modified, [&] { didSave = true; }), runs);
    QCOMPARE(didSave, saved);
    QCOMPARE(p.calls.size(), asked ? 1 : 0);
    if (asked) {
        QCOMPARE(p.calls[0].text,
                 QStringLiteral("数据已修改，保存吗？\r\r保存后执行此操作点“是”；\r不保存执行此操作点“否”；\r"
                                "不保存也不执行此操作点“取消”。"));
        QCOMPARE(p.calls[0].title, QStringLiteral("询问"));
        QCOMPARE(p.calls[0].buttons, Prompter::Buttons::YesNoCancel);
    }
}

void TstCommandFrame::failedSaveStopsCommand()
{
    ScriptedPrompter p;
    PrompterGuard g(&p);
    p.push(Prompter::Answer::Yes);
    bool ran = false;
    const bool ok = CommandFrame::run([&] {
        if (CommandFrame::askSaveFirst(true, [] { throw std::runtime_error("磁盘已满"); }))
            ran = true;
    });
    QVERIFY(!ok);
    QVERIFY(!ran);
    QCOMPARE(p.messages().last(), QStringLiteral("磁盘已满"));
}

void TstCommandFrame::roundedAnswer_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<int>("number");
    QTest::newRow("45.6 rounds up") << "45.6" << 46;
    QTest::newRow("cancel or empty") << "" << 0;
    QTest::newRow("not a number") << "abc" << 0;
    QTest::newRow("leading number only") << " 12人" << 12;
    QTest::newRow("negative half") << "-2.5" << -3;
    QTest::newRow("exponent") << "1e2" << 100;
    QTest::newRow("dangling exponent") << "12e" << 12;
    QTest::newRow("huge clamps") << "1e30" << std::numeric_limits<int>::max();
}

void TstCommandFrame::roundedAnswer()
{
    QFETCH(QString, answer);
    QFETCH(int, number);
    QCOMPARE(::roundedAnswer(answer), number);
}

void TstCommandFrame::markViewCaption_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("batch");
    QTest::addColumn<QString>("view");
    QTest::newRow("registration") << "2026春 报名管理" << "2026春" << "2026春 报名管理成绩视图";
    QTest::newRow("marks") << "2026春 成绩管理" << "2026春" << "2026春 成绩管理成绩视图";
}

void TstCommandFrame::markViewCaption()
{
    QFETCH(QString, caption);
    QFETCH(QString, batch);
    QFETCH(QString, view);
    QCOMPARE(CaptionRules::batchName(caption), batch);
    QCOMPARE(CaptionRules::markViewCaption(caption), view);
}

QTEST_MAIN(TstCommandFrame)
#include "tst_commandframe.moc"
