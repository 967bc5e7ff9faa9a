// The command-line verbs: what they keep, and that a failure keeps nothing.

#include "ArrangeFixture.h"

#include "arrange/ArrangeRules.h"
#include "arrange/CliArrange.h"
#include "base/CliVerbs.h"

#include <QtTest>

namespace {

struct CliRun
{
    int rc = 0;
    QString out, err;
};

CliRun runVerb(const QString &db, const QString &verb, const QStringList &args)
{
    CliRun r;
    QTextStream out(&r.out), err(&r.err);
    CliContext ctx{db, args, out, err};
    const CliVerb *v = CliVerbs::find(verb);
    Q_ASSERT(v);
    r.rc = v->run(ctx);
    out.flush();
    err.flush();
    return r;
}

} // namespace

class TestCliArrange : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { registerArrangeVerbs(); }
    void failureKeepsNothing_data();
    void failureKeepsNothing();
    void arrangeSavesBatch();
    void roomsSeats_data();
    void roomsSeats();
};

void TestCliArrange::failureKeepsNothing_data()
{
    QTest::addColumn<QString>("verb");
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("message");
    // Each kind starts in a fresh room: the doubles find no room left in the one slot.
    QTest::newRow("non-mixed shortage, shuffled first")
        << "arrange" << QStringList{"--batch", "B1", "--non-mixed", "--shuffle"} << ArrangeRules::shortageText(30);
    QTest::newRow("mixed shortage") << "arrange" << QStringList{"--batch", "B1", "--mixed"}
                                    << ArrangeRules::shortageText(10);
    QTest::newRow("number range too short")
        << "numbers" << QStringList{"--batch", "B1"} << QStringLiteral("剩下的考号不够用，请重新设置考号后再执行此操作！");
    QTest::newRow("unknown batch") << "arrange" << QStringList{"--batch", "B9", "--mixed"} << QString();
}

void TestCliArrange::failureKeepsNothing()
{
    QFETCH(QString, verb);
    QFETCH(QStringList, args);
    QFETCH(QString, message);

    ArrangeFixture f;
    f.addRooms({30, 30});
    f.addSlot("2026-01-10", 1, "08:30", "10:00", "11:00");
    f.addExaminees(times(40, "0") + times(30, "1"));
    f.setRange("单科", "000001", "000100");
    f.setRange("双科", "500001", "500020");
    const QString before = f.conn.scalar("select group_concat(coalesce(序号,'')||coalesce(准考证号,'')||"
                                         "coalesce(座位号,'')||coalesce(考试时间,''),',') from Reg").toString();

    const CliRun r = runVerb(f.path, verb, args);
    QCOMPARE(r.rc, 1);
    if (message.isEmpty())
        QVERIFY(r.err.contains("B9"));
    else
        QCOMPARE(f.prompter.messages().last(), message);
    QCOMPARE(f.conn.scalar("select group_concat(coalesce(序号,'')||coalesce(准考证号,'')||"
                           "coalesce(座位号,'')||coalesce(考试时间,''),',') from Reg").toString(),
             before);
    QCOMPARE(f.rangeStart("单科"), QStringLiteral("000001"));
}

void TestCliArrange::arrangeSavesBatch()
{
    ArrangeFixture f;
    f.addRooms({2, 2});
    f.addSlot("2026-01-10", 1, "08:30", "10:00", "11:00");
    f.addExaminees({"1", "0", "1", "0"});
    f.addExaminees({"0"}, "B2");
    const CliRun r = runVerb(f.path, "arrange", {"--batch", "B1", "--non-mixed"});
    QCOMPARE(r.rc, 0);
    QCOMPARE(f.prompter.messages().last(), QStringLiteral("已成功编排全部考生！"));
    // Saved as the window saves: singles first, 序号 renumbered in that order.
    QCOMPARE(f.conn.scalar("select group_concat(会计基础||考点教室||座位号||考试时间, ',') from "
                           "(select * from Reg where 报名批次名称='B1' order by 序号)").toString(),
             QStringLiteral("00100108:30-10:00,00100208:30-10:00,10200108:30-11:00,10200208:30-11:00"));
    QVERIFY(f.conn.scalar("select 座位号 from Reg where 报名批次名称='B2'").isNull());
}

// --seats takes a whole number; other text is refused before any room changes.
void TestCliArrange::roomsSeats_data()
{
    QTest::addColumn<QString>("seats");
    QTest::addColumn<int>("rc");
    QTest::addColumn<QString>("rooms");
    QTest::newRow("number") << "40" << 0 << "01:40,02:40";
    QTest::newRow("word") << "abc" << 2 << "";
    QTest::newRow("number then text") << "12abc" << 2 << "";
    QTest::newRow("fraction") << "4.5" << 2 << "";
    QTest::newRow("empty") << "" << 2 << "";
}

void TestCliArrange::roomsSeats()
{
    QFETCH(QString, seats);
    QFETCH(int, rc);
    QFETCH(QString, rooms);
    ArrangeFixture f;
    f.conn.execute("insert into Cent (考点编号,考点名称,地址,试室数量) values ('C1','一中','路1',2)");
    const CliRun r = runVerb(f.path, "rooms", {"init", "--seats", seats});
    QCOMPARE(r.rc, rc);
    if (rc != 0)
        QVERIFY2(r.err.contains("--seats") && r.err.contains("“" + seats + "”"), qPrintable(r.err));
    QCOMPARE(f.conn.scalar("select coalesce(group_concat(试室号||':'||试室人数, ','), '') from Room").toString(), rooms);
}

QTEST_GUILESS_MAIN(TestCliArrange)
#include "tst_cliarrange.moc"
