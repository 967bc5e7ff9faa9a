// The command-line verbs: what they keep, and that a failure keeps nothing.

#include "ArrangeFixture.h"

#include "arrange/ArrangeRules.h"
#include "arrange/CliArrange.h"
#include "base/CliVerbs.h"

#include <QSignalSpy>
#include <QtTest>

namespace {

// The exit code and all text a verb wrote to its output and error streams.
struct CliRun
{
    int rc = 0;
    QString out, err;
};

CliRun runVerb(const QString &db, const QString &verb, const QStringList &args)
{
    CliRun r;
    // The streams write into the result's strings; they are flushed before returning so no
    // buffered text is lost.
    QTextStream out(&r.out), err(&r.err);
    CliContext ctx{db, args, out, err};
    const CliVerb *v = CliVerbs::find(verb);
    // find gives null for a verb that is not registered, which is why initTestCase registers the
    // arrange verbs first.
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
    void initTestCase()
    {
        KVO_SKIP_WITHOUT_SERVER();
        registerArrangeVerbs();
    }
    void failureKeepsNothing_data();
    void failureKeepsNothing();
    void arrangeSavesBatch();
    void roomsSeats_data();
    void roomsSeats();
    void excludedSeatsOnEntry_data();
    void excludedSeatsOnEntry();
    void batchNamesTrimmed_data();
    void batchNamesTrimmed();
    void arrangeRows_data();
    void arrangeRows();
    void arrangeRowsRefusesBadArguments_data();
    void arrangeRowsRefusesBadArguments();
};

void TestCliArrange::failureKeepsNothing_data()
{
    QTest::addColumn<QString>("verb");
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("message");
    // Each kind starts in a fresh room: the doubles find no room left in the one slot.
    QTest::newRow("non-mixed shortage, shuffled first")
        << "arrange" << QStringList{"--batch", "B1", "--non-mixed", "--shuffle"} << ArrangeRules::shortageText(30);
    // Mixed: 70 examinees for 60 seats leaves 10 short.
    QTest::newRow("mixed shortage") << "arrange" << QStringList{"--batch", "B1", "--mixed"}
                                    << ArrangeRules::shortageText(10);
    // The double range 500001-500020 holds 20 numbers for 30 doubles.
    QTest::newRow("number range too short")
        << "numbers" << QStringList{"--batch", "B1"} << QStringLiteral("剩下的考号不够用，请重新设置考号后再执行此操作！");
    // An unknown batch gives no prompt; the error text must name B9.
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
    // One string per row of 序号, exam number, seat and time, so any change, including a renumbering
    // after the shuffle, shows up when compared afterwards.
    const QString before = f.joined("select coalesce(cast(序号 as text),'')||coalesce(准考证号,'')||"
                                         "coalesce(座位号,'')||coalesce(考试时间,'') from Reg order by rowid");

    const CliRun r = runVerb(f.path, verb, args);
    // Every failure, whatever its kind, exits with 1.
    QCOMPARE(r.rc, 1);
    if (message.isEmpty())
        QVERIFY(r.err.contains("B9"));
    else
        QCOMPARE(f.prompter.messages().last(), message);
    QCOMPARE(f.joined("select coalesce(cast(序号 as text),'')||coalesce(准考证号,'')||"
                           "coalesce(座位号,'')||coalesce(考试时间,'') from Reg order by rowid"),
             before);
    // The single range's start did not move either.
    QCOMPARE(f.rangeStart("单科"), QStringLiteral("000001"));
}

void TestCliArrange::arrangeSavesBatch()
{
    ArrangeFixture f;
    f.addRooms({2, 2});
    f.addSlot("2026-01-10", 1, "08:30", "10:00", "11:00");
    f.addExaminees({"1", "0", "1", "0"});
    f.addExaminees({"0"}, "B2");
    // A B2 examinee lets the test check that arranging B1 leaves other batches alone.
    const CliRun r = runVerb(f.path, "arrange", {"--batch", "B1", "--non-mixed"});
    QCOMPARE(r.rc, 0);
    QCOMPARE(f.prompter.messages().last(), QStringLiteral("已成功编排全部考生！"));
    // Saved as the window saves: singles first, 序号 renumbered in that order.
    QCOMPARE(f.joined("select 会计基础||考点教室||座位号||考试时间 from Reg where 报名批次名称='B1' order by 序号"),
             QStringLiteral("00100108:30-10:00,00100208:30-10:00,10200108:30-11:00,10200208:30-11:00"));
    QVERIFY(f.conn.scalar("select 座位号 from Reg where 报名批次名称='B2'").isNull());
}

// --seats takes a whole number; other text is refused before any room changes.
void TestCliArrange::roomsSeats_data()
{
    QTest::addColumn<QString>("seats");
    QTest::addColumn<int>("rc");
    QTest::addColumn<QString>("rooms");
    // The centre has 试室数量 2, so init writes rooms 01 and 02, each with 40 seats.
    QTest::newRow("number") << "40" << 0 << "01:40,02:40";
    // Any text that is not a whole number exits with 2 and leaves Room empty.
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
    QCOMPARE(f.joined("select 试室号||':'||试室人数 from Room order by rowid"), rooms);
}

void TestCliArrange::batchNamesTrimmed_data()
{
    QTest::addColumn<QString>("verb");
    QTest::addColumn<QStringList>("args");
    // Each verb gets a batch name with spaces or a tab around it and must still find B1.
    QTest::newRow("numbers") << "numbers" << QStringList{"--batch", " B1 "};
    QTest::newRow("arrange") << "arrange" << QStringList{"--batch", "B1  ", "--mixed"};
    QTest::newRow("arrange rows") << "arrange" << QStringList{"--batch", " B1", "--rows", "1-2", "--rooms"};
    QTest::newRow("order") << "order" << QStringList{"--batch", "\tB1 ", "previous"};
}

void TestCliArrange::batchNamesTrimmed()
{
    QFETCH(QString, verb);
    QFETCH(QStringList, args);
    ArrangeFixture f;
    f.addRooms({30});
    f.addSlot("2026-01-10", 1, "08:30", "10:00", "11:00");
    f.addExaminees({"0", "1"});
    f.setRange("单科", "000001", "000100");
    f.setRange("双科", "500001", "500100");
    const CliRun r = runVerb(f.path, verb, args);
    QVERIFY2(r.rc == 0, qPrintable(r.err));
}

void TestCliArrange::arrangeRows_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("answer");  // flag of the second run, "" for none
    QTest::addColumn<QString>("expected");
    // Rooms of 3 seats, two slots; the first run takes rows 1-2, the second rows 3-6.
    QTest::newRow("rooms, continue") << "--rooms" << "--continue" << "01001,01002,02001,02002,02003,03001";
    // With neither --continue nor --restart the run continues.
    QTest::newRow("rooms, the window's default") << "--rooms" << "" << "01001,01002,02001,02002,02003,03001";
    // Starting again clears the batch's rooms, as the window does.
    QTest::newRow("rooms, restart") << "--rooms" << "--restart" << ",,01001,01002,01003,02001";
    // One slot takes the capacity (9 seats): the first block ends the first slot.
    QTest::newRow("times, continue") << "--times" << "--continue" << "1,1,2,2,2,2";
    QTest::newRow("times, restart") << "--times" << "--restart" << ",,1,1,1,1";
}

void TestCliArrange::arrangeRows()
{
    QFETCH(QString, kind);
    QFETCH(QString, answer);
    QFETCH(QString, expected);
    ArrangeFixture f;
    f.addRooms({3, 3, 3});
    f.addSlot("2026-01-11", 1, "08:30", "10:00", "11:00");
    f.addSlot("2026-01-12", 1, "08:30", "10:00", "11:00");
    f.addExaminees(times(6, "0"));
    f.addExaminees({"0"}, "B2");
    QCOMPARE(runVerb(f.path, "arrange", {"--batch", "B1", "--rows", "1-2", kind}).rc, 0);
    QStringList args{"--batch", "B1", "--rows", "3-6", kind};
    if (!answer.isEmpty())
        args << answer;
    const CliRun r = runVerb(f.path, "arrange", args);
    QVERIFY2(r.rc == 0, qPrintable(r.err));
    // For the dates used here the tenth character is the day's last digit, 1 for the first slot
    // and 2 for the second.
    const QString column = kind == u"--rooms" ? "coalesce(考点教室||座位号,'')" : "coalesce(substr(考试日期,10,1),'')";
    QCOMPARE(f.joined("select " + column + " from Reg where 报名批次名称='B1' order by 序号"),
             expected);
    // The B2 examinee has neither seat nor date.
    QVERIFY(f.conn.scalar("select coalesce(座位号,考试日期) from Reg where 报名批次名称='B2'").isNull());
}

void TestCliArrange::arrangeRowsRefusesBadArguments_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("rc");
    // Exit 1 is a run that fails on the data (rows 2-5 in a batch of four, a room too small); exit
    // 2 is a refused argument.
    QTest::newRow("rows past the batch") << QStringList{"--rows", "2-5", "--rooms"} << 1;
    QTest::newRow("rows backwards") << QStringList{"--rows", "3-1", "--rooms"} << 2;
    QTest::newRow("rows not numbers") << QStringList{"--rows", "a-b", "--times"} << 2;
    QTest::newRow("rooms and times") << QStringList{"--rows", "1-2", "--rooms", "--times"} << 2;
    QTest::newRow("neither") << QStringList{"--rows", "1-2"} << 2;
    QTest::newRow("continue and restart") << QStringList{"--rows", "1-2", "--rooms", "--continue", "--restart"} << 2;
    QTest::newRow("rows and mixed") << QStringList{"--rows", "1-2", "--rooms", "--mixed"} << 2;
    QTest::newRow("rooms without rows") << QStringList{"--rooms"} << 2;
    // One transaction: a room too small keeps nothing.
    QTest::newRow("shortage") << QStringList{"--rows", "1-4", "--rooms"} << 1;
}

void TestCliArrange::arrangeRowsRefusesBadArguments()
{
    QFETCH(QStringList, args);
    QFETCH(int, rc);
    ArrangeFixture f;
    f.addRooms({3});
    f.addSlot("2026-01-11", 1, "08:30", "10:00", "11:00");
    f.addExaminees(times(4, "0"));
    QCOMPARE(runVerb(f.path, "arrange", QStringList{"--batch", "B1"} + args).rc, rc);
    // Whatever failed, no seat or date reached Reg.
    QCOMPARE(f.conn.scalar("select count(座位号) + count(考试日期) from Reg").toInt(), 0);
    // Nor is any setting whose name ends in 编排位置 written.
    QVERIFY(f.conn.scalar("select count(*) from KvoSetting where name like '%编排位置'").toInt() == 0);
}

void TestCliArrange::excludedSeatsOnEntry_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("stored");  // "-": refused, the old list kept; "": null
    QTest::newRow("numbers and a range") << "3,7,12-14" << "3,7,12-14";
    // Chinese commas and 、 are accepted and stored as typed.
    QTest::newRow("Chinese separators") << "3，7、12-14" << "3，7、12-14";
    QTest::newRow("empty clears") << "" << "";
    // 31 is above the room's 30 seats.
    QTest::newRow("above the room's 30 seats") << "31" << "-";
    QTest::newRow("seat 0") << "0" << "-";
    QTest::newRow("range backwards") << "5-3" << "-";
    QTest::newRow("words") << "第3座" << "-";
}

// The room window's cell and "rooms exclude" take the same lists.
void TestCliArrange::excludedSeatsOnEntry()
{
    QFETCH(QString, text);
    QFETCH(QString, stored);
    // Each room starts with "1" stopped; a refused list must leave it there.
    const QString kept = QStringLiteral("1");
    const auto storedList = [](ArrangeFixture &f) {
        return f.conn.scalar("select coalesce(停用座位, '') from Room").toString();
    };
    {
        ArrangeFixture f;
        f.addRooms({30});
        f.conn.execute("update Room set 停用座位 = '1'");
        BoundGrid g;
        g.bindSettings(f.conn, SettingsKind::Room);
        const int col = g.grid().colIndex("停用座位");
        QVERIFY(col > 0);
        QSignalSpy refusals(&g.flex(), &FlexGrid::editRefused);
        // commitEdit returns true only for an accepted list.
        QCOMPARE(g.flex().commitEdit(1, col, text), stored != u"-");
        if (stored == u"-")
            QVERIFY2(refusals.first().at(2).toString().contains("试室“C1考点 01”的停用座位“" + text + "”不能接受"),
                     qPrintable(refusals.first().at(2).toString()));
        // Saving writes the cell to Room, so the check reads what the window keeps.
        g.save();
        QCOMPARE(storedList(f), stored == u"-" ? kept : stored);
    }
    ArrangeFixture f;
    f.addRooms({30});
    f.conn.execute("update Room set 停用座位 = '1'");
    // The same list through the command line: exit 1 on refusal, and the stored text as in the
    // window.
    const CliRun r = runVerb(f.path, "rooms", {"exclude", "C1", "01", text});
    QCOMPARE(r.rc, stored == u"-" ? 1 : 0);
    QCOMPARE(storedList(f), stored == u"-" ? kept : stored);
    // Room 09 does not exist in centre C1, so the verb exits with 1.
    QCOMPARE(runVerb(f.path, "rooms", {"exclude", "C1", "09", "1"}).rc, 1);
}

QTEST_GUILESS_MAIN(TestCliArrange)
#include "tst_cliarrange.moc"
