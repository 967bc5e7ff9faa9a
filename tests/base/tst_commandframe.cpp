// The command frame, the save question, the numbers read from input boxes,
// the batch in a caption and the command line's option parser.

#include "base/Answers.h"
#include "base/CaptionRules.h"
#include "base/CliVerbs.h"
#include "base/CommandFrame.h"
#include "base/KvoError.h"
#include "base/Prompter.h"

#include <QGuiApplication>
#include <QTest>

#include <stdexcept>

// Qt Test runs each private slot as a test, and a slot ending in _data supplies the rows for the
// slot of the same name without it.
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
    void operatorErrorIsShownAsItIs();
    void cliOptions_data();
    void cliOptions();
};

// Two steps go to CommandFrame::run and the first throws, yet the second still runs under the wait
// cursor. Afterwards the override is gone, run returns false and a single Ok message carries the
// exception's text under appTitle().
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
    // There is one message because only one step failed; the step that succeeded adds nothing.
    QCOMPARE(p.calls.size(), 1);
    QCOMPARE(p.calls[0].text, QStringLiteral("第一步失败"));
    QCOMPARE(p.calls[0].title, appTitle());
    QCOMPARE(p.calls[0].buttons, Prompter::Buttons::Ok);
}

void TstCommandFrame::operatorErrorIsShownAsItIs()
{
    ScriptedPrompter p;
    PrompterGuard g(&p);
    QVERIFY(!CommandFrame::run([] { throw KvoError(QStringLiteral("发证机关不能为空")); }));
    QVERIFY(!CommandFrame::run([] { throw KvoError(QString()); }));
    QCOMPARE(p.calls.size(), 2);
    QCOMPARE(p.calls[0].text, QStringLiteral("发证机关不能为空"));
    QCOMPARE(p.calls[1].text, QStringLiteral("未知错误"));
}

// On success run returns true, calls the step once, asks nothing and leaves no override cursor.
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

// Columns are whether data is modified, the queued answer, and the expected outcomes: was the
// question asked, did the save callback run, did askSaveFirst return true. Unmodified data skips
// the question, so its queued Cancel goes unused.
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
    // The answer is queued in every row; when askSaveFirst does not ask, it stays queued and
    // p.calls stays empty.
    p.push(Prompter::Answer(answer));
    bool didSave = false;
    // The return value tells the caller whether to go on with its command; only Cancel returns
    // false.
    QCOMPARE(CommandFrame::askSaveFirst(modified, [&] { didSave = true; }), runs);
    QCOMPARE(didSave, saved);
    QCOMPARE(p.calls.size(), asked ? 1 : 0);
    if (asked) {
        // The question is compared exactly, with its "\r" line breaks.
        QCOMPARE(p.calls[0].text,
                 QStringLiteral("数据已修改，保存吗？\r\r保存后执行此操作点“是”；\r不保存执行此操作点“否”；\r"
                                "不保存也不执行此操作点“取消”。"));
        QCOMPARE(p.calls[0].title, QStringLiteral("询问"));
        QCOMPARE(p.calls[0].buttons, Prompter::Buttons::YesNoCancel);
    }
}

// Yes is answered, and the save throws inside askSaveFirst, so the command body is skipped. The
// enclosing run catches the exception, returns false and shows its text as the last message.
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

// Traced rows: "45.6" gives 46 and "-2.5" gives -3, so halves round away from zero. " 12人" gives
// 12 because leading spaces are skipped and trailing text is ignored. "12e" gives 12, as a
// dangling exponent is dropped. "1e30" clamps to INT_MAX, and empty or non-numeric text gives 0.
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
    // The global function is named with :: because this slot of the same name would otherwise hide
    // it.
    QCOMPARE(::roundedAnswer(answer), number);
}

// The batch is the caption without its last space-separated word, and the view caption appends a
// fixed suffix to the whole caption. The third row shows that only the final word is removed, so
// the same words earlier in the batch name stay.
void TstCommandFrame::markViewCaption_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("batch");
    QTest::addColumn<QString>("view");
    QTest::newRow("registration") << "2026春 报名管理" << "2026春" << "2026春 报名管理成绩视图";
    QTest::newRow("marks") << "2026春 成绩管理" << "2026春" << "2026春 成绩管理成绩视图";
    QTest::newRow("the words inside a batch name stay")
        << "甲 成绩管理 报名管理" << "甲 成绩管理" << "甲 成绩管理 报名管理成绩视图";
}

void TstCommandFrame::markViewCaption()
{
    QFETCH(QString, caption);
    QFETCH(QString, batch);
    QFETCH(QString, view);
    QCOMPARE(CaptionRules::batchName(caption), batch);
    QCOMPARE(CaptionRules::markViewCaption(caption), view);
}

void TstCommandFrame::cliOptions_data()
{
    // Values come back as "name=value", flags as "--name"; "!" when refused.
    QTest::addColumn<QStringList>("args");
    // When true, options are taken only before the first plain word and later ones stay words, as
    // the global-options row keeps "--batch" after "import"; when false, options may appear
    // anywhere.
    QTest::addColumn<bool>("beforeFirstWord");
    QTest::addColumn<QStringList>("parsed");
    const QStringList none;
    QTest::newRow("options anywhere") << QStringList{"reg", "--batch", "春", "a.xlsx"} << false
                                      << QStringList{"reg", "a.xlsx", "batch=春"};
    QTest::newRow("a flag") << QStringList{"--overwrite", "x"} << false << QStringList{"x", "--overwrite"};
    QTest::newRow("value missing") << QStringList{"reg", "--batch"} << false << QStringList{"!"};
    QTest::newRow("unknown option") << QStringList{"--page", "1"} << false << QStringList{"!"};
    // The argument after a value option is always its value, even when it begins with "--".
    QTest::newRow("a value may start with --") << QStringList{"--batch", "--x"} << false << QStringList{"batch=--x"};
    QTest::newRow("global options before the verb")
        << QStringList{"--db", "a.KVO", "import", "reg", "--batch", "春"} << true
        << QStringList{"import", "reg", "--batch", "春", "db=a.KVO"};
    QTest::newRow("global flag") << QStringList{"--help"} << true << QStringList{"--help"};
    // "--dbx" is refused rather than matched as a longer form of "db".
    QTest::newRow("global unknown") << QStringList{"--dbx", "a", "check"} << true << QStringList{"!"};
    // Empty arguments parse successfully with no words, values or flags.
    QTest::newRow("nothing") << none << true << none;
}

void TstCommandFrame::cliOptions()
{
    QFETCH(QStringList, args);
    QFETCH(bool, beforeFirstWord);
    QFETCH(QStringList, parsed);
    QString errText;
    QTextStream err(&errText);
    CliOptions o;
    // Value option names come first, then flag names, then where options may appear.
    const bool ok = o.parse(args, err, {QStringLiteral("batch"), QStringLiteral("db")},
                            {QStringLiteral("overwrite"), QStringLiteral("help")},
                            beforeFirstWord ? CliOptions::Options::BeforeFirstWord : CliOptions::Options::Anywhere);
    err.flush();
    // A refused row checks only the failure and the prefix of the message written to err.
    if (parsed == QStringList{QStringLiteral("!")}) {
        QVERIFY(!ok);
        QVERIFY(errText.startsWith(QStringLiteral("kvo-cli: ")));
        return;
    }
    QVERIFY2(ok, qPrintable(errText));
    // The parse is rebuilt as one list in a fixed order: words, then each value as name=value in
    // the map's order, then each flag as --name; the expected rows follow that order.
    QStringList got = o.words;
    for (auto it = o.values.cbegin(); it != o.values.cend(); ++it)
        got << it.key() + QLatin1Char('=') + it.value();
    for (const QString &f : o.flags)
        got << QStringLiteral("--") + f;
    QCOMPARE(got, parsed);
}

// QTEST_MAIN creates an application object, which the override cursor checks need.
QTEST_MAIN(TstCommandFrame)
#include "tst_commandframe.moc"
