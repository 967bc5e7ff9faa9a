/*
 * Checks the prompter that tests script and the progress reporting built on it. ScriptedPrompter
 * hands out queued answers by kind and records each call, and PrompterGuard makes it
 * Prompter::current() for a scope. Progress objects nest, the innermost being current, and report
 * to the current prompter at most once per interval; a cancel answered there sticks.
 * TerminalProgressLine redraws a status line on a stdio stream only when told the stream is a
 * terminal.
 */
#include "base/Progress.h"
#include "base/Prompter.h"

#include <QTemporaryFile>
#include <QTest>
#include <QThread>

#include <cstdio>

class TestPrompter : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void scriptedAnswersByKind();
    void defaultsWhenScriptRunsOut();
    void progressIsThrottledAndNests();
    void terminalLineOnlyOnATerminal_data();
    void terminalLineOnlyOnATerminal();
};

void TestPrompter::scriptedAnswersByKind()
{
    ScriptedPrompter p;
    PrompterGuard guard(&p);
    // The text answer is queued before the message answer, but each call takes only the kind it
    // needs.
    p.pushText(QStringLiteral("12"));
    p.push(Prompter::Answer::No);
    // The message answer is taken by the message, the text by the input box,
    // whatever order they were queued in.
    QCOMPARE(Prompter::current()->message(QStringLiteral("数据已修改，保存吗？"), QStringLiteral("询问"),
                                          Prompter::Buttons::YesNoCancel),
             Prompter::Answer::No);
    QCOMPARE(Prompter::current()->inputBox(QStringLiteral("您要增加多少行?"), QStringLiteral("增加行"),
                                           QStringLiteral("1")),
             QStringLiteral("12"));
    QCOMPARE(p.calls.size(), 2);
    QCOMPARE(p.calls[0].title, QStringLiteral("询问"));
    QCOMPARE(p.messages(), QStringList{QStringLiteral("数据已修改，保存吗？")});
}

// The prompter is called directly, without a guard. With nothing queued, message returns Ok,
// inputBox returns its default and the file choosers return empty lists.
void TestPrompter::defaultsWhenScriptRunsOut()
{
    ScriptedPrompter p;
    QCOMPARE(p.message(QStringLiteral("x"), QStringLiteral("t"), Prompter::Buttons::OkCancel), Prompter::Answer::Ok);
    QCOMPARE(p.inputBox(QStringLiteral("p"), QStringLiteral("t"), QStringLiteral("50")), QStringLiteral("50"));
    QVERIFY(p.chooseOpenFiles(QStringLiteral("打开 "), {}, true).isEmpty());
    QVERIFY(p.chooseSaveFile(QStringLiteral("保存"), {}).isEmpty());
    // A queued invalid date makes chooseDate return no value.
    p.pushDate(QDate());
    QVERIFY(!p.chooseDate(QStringLiteral("d"), QDate(2026, 1, 1)).has_value());
}

// A hundred thousand steps in a moment reach the prompter not at all; a
// cancel is kept; the innermost Progress is the current one.
void TestPrompter::progressIsThrottledAndNests()
{
    ScriptedPrompter p;
    PrompterGuard guard(&p);
    QCOMPARE(Progress::current(), nullptr);
    {
        Progress outer(QStringLiteral("外"), 100000);
        for (qint64 i = 0; i < 100000; ++i)
            QVERIFY(outer.step(i));
        // 100000 steps finish well within one interval, so at most one report reaches the
        // prompter.
        QVERIFY(p.progressReports <= 1);
        // Sleeping past the interval makes the next step due for a report.
        QThread::msleep(Progress::interval() + 20);
        for (int i = 0; i < 64; ++i)
            outer.step(i);
        QVERIFY(p.progressReports >= 1);
        {
            const Progress inner(QStringLiteral("内"));
            QCOMPARE(Progress::current(), &inner);
        }
        QCOMPARE(Progress::current(), &outer);
        // The scripted prompter is told to answer with a cancel at the report count reached so
        // far. After another interval, step returns false, and later steps stay false.
        p.cancelProgressAt = p.progressReports;
        QThread::msleep(Progress::interval() + 20);
        bool going = true;
        for (int i = 0; i < 64; ++i)
            going = outer.step(i);
        QVERIFY(!going);
        QVERIFY(outer.cancelled());
        QVERIFY(!outer.step(1));
    }
    QCOMPARE(Progress::current(), nullptr);
}

void TestPrompter::terminalLineOnlyOnATerminal_data()
{
    QTest::addColumn<bool>("terminal");
    QTest::newRow("terminal") << true;
    QTest::newRow("pipe or file") << false;
}

void TestPrompter::terminalLineOnlyOnATerminal()
{
    QFETCH(bool, terminal);
    QTemporaryFile file;
    QVERIFY(file.open());
    // A second stdio stream opens on the temporary file, so after fclose flushes it the output can
    // be read back through file.
    std::FILE *stream = std::fopen(QFile::encodeName(file.fileName()).constData(), "w");
    QVERIFY(stream);
    TerminalProgressLine line(stream, terminal);
    line.show(QStringLiteral("正在导入"), 250, 1000);
    line.show(QStringLiteral("正在导入"), 500, 0);
    line.clear();
    std::fclose(stream);
    const QString written = QString::fromUtf8(file.readAll());
    // Each show begins with "\r" and ESC[K to clear the line. With a total of 1000, 250 is shown
    // as "250/1000 (25%)", while a total of 0 shows only the count. clear writes just the clearing
    // sequence, and a non-terminal gets nothing at all.
    QCOMPARE(written, terminal ? QStringLiteral("\r\x1b[K正在导入 250/1000 (25%)\r\x1b[K正在导入 500\r\x1b[K")
                               : QString());
}

// Only a core application is created, as nothing here needs a GUI.
QTEST_GUILESS_MAIN(TestPrompter)
#include "tst_prompter.moc"
