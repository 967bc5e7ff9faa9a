#include "base/Prompter.h"

#include <QTest>

class TestPrompter : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void scriptedAnswersByKind();
    void defaultsWhenScriptRunsOut();
};

void TestPrompter::scriptedAnswersByKind()
{
    ScriptedPrompter p;
    PrompterGuard guard(&p);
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

void TestPrompter::defaultsWhenScriptRunsOut()
{
    ScriptedPrompter p;
    QCOMPARE(p.message(QStringLiteral("x"), QStringLiteral("t"), Prompter::Buttons::OkCancel), Prompter::Answer::Ok);
    QCOMPARE(p.inputBox(QStringLiteral("p"), QStringLiteral("t"), QStringLiteral("50")), QStringLiteral("50"));
    QVERIFY(p.chooseOpenFiles(QStringLiteral("打开 "), {}, true).isEmpty());
    QVERIFY(p.chooseSaveFile(QStringLiteral("保存"), {}).isEmpty());
    p.pushDate(QDate());
    QVERIFY(!p.chooseDate(QStringLiteral("d"), QDate(2026, 1, 1)).has_value());
}

QTEST_GUILESS_MAIN(TestPrompter)
#include "tst_prompter.moc"
