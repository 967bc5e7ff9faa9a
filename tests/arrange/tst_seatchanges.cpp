// 调换座位 and 重新安排: what they change, and that a refused change (two
// examinees on one seat at one time, a seat left empty, a missing slot)
// changes nothing. Through ExamAdmin and through "kvo-cli seat".

#include "ArrangeFixture.h"

#include "arrange/CliArrange.h"
#include "base/CliVerbs.h"
#include "base/KvoError.h"

#include <QtTest>

namespace {

// Two rooms of four seats in centre C1 (seat 2 of room 01 stays empty), one
// slot, and examinees "E1".. of batch B1 given as "room/seat/kind"
// ("-" for unarranged); E9 of batch B2 sits in 02/001.
void setUp(ArrangeFixture &f, const QStringList &examinees)
{
    // Room 01's seat 2 is disabled, so room 01 offers seats 1, 3 and 4 and room 02 offers seats 1
    // to 4.
    f.addRooms({4, 4});
    f.conn.execute(QStringLiteral("update Room set 停用座位='2' where 试室号='01'"));
    f.addSlot(QStringLiteral("2026-01-10"), 1, QStringLiteral("08:30"), QStringLiteral("10:00"),
              QStringLiteral("11:00"));
    QStringList all = examinees;
    // E9 is always appended last. It is the only row placed in batch B2 and is used to test seats
    // taken by another batch.
    all << QStringLiteral("02/001/0");
    for (int i = 0; i < all.size(); ++i) {
        const QStringList p = all.at(i).split(QLatin1Char('/'));
        const bool arranged = p.at(0) != u"-";
        // QStringList::value gives an empty string when the kind is absent, as in "-", so such an
        // examinee counts as single-subject.
        const bool dbl = p.value(2) == u"1";
        // ID and 序号 are both i + 1. The end time follows the kind, 10:00 for single and 11:00 for
        // double, matching the one slot set up above.
        f.conn.execute(QStringLiteral("insert into Reg (ID,报名批次名称,序号,准考证号,姓名,会计基础,考点编号,考点名称,考点地址,"
                                      "考点教室,座位号,考试日期,考试时间) values (?,?,?,?,?,?,?,?,?,?,?,?,?)"),
                       {i + 1, i + 1 == all.size() ? QStringLiteral("B2") : QStringLiteral("B1"), i + 1,
                        i + 1 == all.size() ? QStringLiteral("E9") : QStringLiteral("E%1").arg(i + 1),
                        QStringLiteral("考生%1").arg(i + 1), dbl ? "1" : "0", arranged ? QVariant("C1") : QVariant(),
                        arranged ? QVariant("C1考点") : QVariant(), arranged ? QVariant("地址") : QVariant(),
                        arranged ? QVariant(p.at(0)) : QVariant(), arranged ? QVariant(p.at(1)) : QVariant(),
                        arranged ? QVariant("2026-01-10") : QVariant(),
                        arranged ? QVariant(dbl ? "08:30-11:00" : "08:30-10:00") : QVariant()});
    }
}

// "room/seat/time" of every examinee of B1, in ID order.
QStringList places(ArrangeFixture &f)
{
    QStringList out;
    RecordSet rs;
    // coalesce turns the null place columns of an unarranged examinee into "-", so each examinee
    // yields exactly one entry in ID order.
    rs.open(f.conn, QStringLiteral("select coalesce(考点教室,'-')||'/'||coalesce(座位号,'-')||'/'||coalesce(考试时间,'-') "
                                   "from Reg where 报名批次名称='B1' order by ID"));
    for (; !rs.eof(); rs.moveNext())
        out << rs.value(0).toString();
    return out;
}

// "room/seat" of every examinee of B2, in ID order.
QStringList otherBatch(ArrangeFixture &f)
{
    // There is no coalesce here, since E9 is always arranged.
    return f.TempDatabase::column(QStringLiteral("select 考点教室||'/'||座位号 from Reg where 报名批次名称='B2' order by ID"));
}

// Runs the registered "seat" verb in the test's own process rather than spawning kvo-cli. Normal
// output is discarded and error text is collected in err.
int runSeatVerb(const QString &db, const QStringList &args, QString *err)
{
    QString out;
    QTextStream o(&out), e(err);
    CliContext ctx{db, args, o, e};
    // find succeeds only because registerArrangeVerbs ran in initTestCase.
    const int rc = CliVerbs::find(QStringLiteral("seat"))->run(ctx);
    // The flush makes the verb's error text reach *err before the caller reads it.
    e.flush();
    return rc;
}

} // namespace

class TestSeatChanges : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        KVO_SKIP_WITHOUT_SERVER();
        registerArrangeVerbs();
    }
    void changes_data();
    void changes();
};

void TestSeatChanges::changes_data()
{
    QTest::addColumn<QStringList>("examinees");
    QTest::addColumn<QStringList>("args");    // kvo-cli seat's words after --batch B1
    QTest::addColumn<QStringList>("after");   // places(); empty: refused, nothing changed
    QTest::addColumn<QString>("refusal");

    // E1 is single at 01/001, E2 single at 01/003 and E3 double at 02/002. E9 of B2 sits at
    // 02/001.
    const QStringList three{"01/001/0", "01/003/0", "02/002/1"};
    QTest::newRow("swap two of one kind")
        << three << QStringList{"swap", "E1", "E2"}
        << QStringList{"01/003/08:30-10:00", "01/001/08:30-10:00", "02/002/08:30-11:00"} << "";
    // The end time follows the examinee, not the seat. E1 (single) moves to 02/002 and gets 10:00,
    // while E3 (double) gets 11:00 at 01/001.
    QTest::newRow("swap kinds: each keeps its own end time")
        << three << QStringList{"swap", "E1", "E3"}
        << QStringList{"02/002/08:30-10:00", "01/003/08:30-10:00", "01/001/08:30-11:00"} << "";
    QTest::newRow("swap with an unarranged examinee")
        << QStringList{"01/001/0", "-"} << QStringList{"swap", "E1", "E2"} << QStringList{} << "还没有编排考试教室和时间";
    QTest::newRow("swap with oneself") << three << QStringList{"swap", "E1", "E1"} << QStringList{} << "两个不同的考生";
    QTest::newRow("swap an examinee of another batch")
        << three << QStringList{"swap", "E1", "E9"} << QStringList{} << "没有准考证号为“E9”的考生";
    // E2 stands on E9's seat (another batch) already: swapping E1 onto it is refused.
    QTest::newRow("swap onto a seat taken twice")
        << QStringList{"01/001/0", "02/001/0"} << QStringList{"swap", "E1", "E2"} << QStringList{} << "那里已有考生";
    QTest::newRow("move to the first free seat: past the empty one and the taken one")
        << three << QStringList{"move", "E3", "--room", "01", "--time", "2026-01-10 08:30"}
        << QStringList{"01/001/08:30-10:00", "01/003/08:30-10:00", "01/004/08:30-11:00"} << "";
    // The centre is given by its name "C1考点" rather than its code, and still resolves to room 02
    // of C1.
    QTest::newRow("move to a chosen seat of another centre's name")
        << three << QStringList{"move", "E1", "--centre", "C1考点", "--room", "02", "--time", "2026-01-10 08:30",
                                "--seat", "4"}
        << QStringList{"02/004/08:30-10:00", "01/003/08:30-10:00", "02/002/08:30-11:00"} << "";
    // Moving onto one's own seat is accepted, with no refusal, and leaves every place as it was.
    QTest::newRow("move within the room to its own seat") << three
        << QStringList{"move", "E2", "--room", "01", "--time", "2026-01-10 08:30", "--seat", "3"}
        << QStringList{"01/001/08:30-10:00", "01/003/08:30-10:00", "02/002/08:30-11:00"} << "";
    // Seat 02/001 belongs to E9 of batch B2.
    QTest::newRow("move onto a taken seat (another batch)")
        << three << QStringList{"move", "E1", "--room", "02", "--time", "2026-01-10 08:30", "--seat", "1"}
        << QStringList{} << "那里已有考生";
    QTest::newRow("move onto a seat left empty")
        << three << QStringList{"move", "E1", "--room", "01", "--time", "2026-01-10 08:30", "--seat", "2"}
        << QStringList{} << "没有可用的 2 号座位";
    QTest::newRow("move beyond the room's seats")
        << three << QStringList{"move", "E1", "--room", "01", "--time", "2026-01-10 08:30", "--seat", "5"}
        << QStringList{} << "没有可用的 5 号座位";
    // Room 01's usable seats 1, 3 and 4 are all taken, since seat 2 is disabled.
    QTest::newRow("move to a full room")
        << QStringList{"01/001/0", "01/003/0", "01/004/0", "02/002/0"}
        << QStringList{"move", "E4", "--room", "01", "--time", "2026-01-10 08:30"} << QStringList{} << "已没有空座位";
    // The only slot is on 2026-01-10. The message speaks of the single-subject exam because E1 is
    // single.
    QTest::newRow("move to a slot that does not exist")
        << three << QStringList{"move", "E1", "--room", "02", "--time", "2026-01-11 08:30"} << QStringList{}
        << "没有 2026-01-11 08:30 开始的单科考试";
    // With no --centre given, the refusal names centre C1.
    QTest::newRow("move to a room that does not exist")
        << three << QStringList{"move", "E1", "--room", "07", "--time", "2026-01-10 08:30"} << QStringList{}
        << "没有试室“C1 07”";
}

void TestSeatChanges::changes()
{
    QFETCH(QStringList, examinees);
    QFETCH(QStringList, args);
    QFETCH(QStringList, after);
    QFETCH(QString, refusal);

    // Through ExamAdmin: a refusal is a KvoError, and nothing is changed.
    {
        ArrangeFixture f;
        setUp(f, examinees);
        const QStringList before = places(f);
        const QStringList other = otherBatch(f);
        ExamAdmin admin(&f.conn);
        QString refused;
        try {
            if (args.first() == u"swap") {
                admin.SwapSeats("B1", args.at(1), args.at(2));
            } else {
                // The word after --time is split on its space into a date and a start time.
                const QStringList when = args.at(args.indexOf("--time") + 1).split(' ');
                // indexOf gives -1 for an absent option, hence the > 0 test. An absent --seat
                // becomes 0, which asks for the first free seat, as in the "move to the first free
                // seat" row.
                const qsizetype centre = args.indexOf("--centre"), seat = args.indexOf("--seat");
                admin.MoveSeat("B1", args.at(1),
                               {centre > 0 ? args.at(centre + 1) : QString(), args.at(args.indexOf("--room") + 1),
                                when.at(0), when.at(1), seat > 0 ? args.at(seat + 1).toLongLong() : 0});
            }
        } catch (const KvoError &e) {
            refused = e.message();
        }
        // The expected refusal only has to be contained in the message. An empty expectation
        // requires that no KvoError was thrown.
        QVERIFY2(refusal.isEmpty() ? refused.isEmpty() : refused.contains(refusal), qPrintable(refused));
        QCOMPARE(places(f), after.isEmpty() ? before : after);
        // Batch B2's E9 must stay at 02/001 whether the change succeeded or was refused.
        QCOMPARE(otherBatch(f), other);
    }
    // Through kvo-cli: the same, with the exit status.
    ArrangeFixture f;
    setUp(f, examinees);
    const QStringList before = places(f);
    QString err;
    // The exit status is 0 on success and 1 on refusal. The verb's words follow "--batch B1".
    QCOMPARE(runSeatVerb(f.path, QStringList{"--batch", "B1"} + args, &err), refusal.isEmpty() ? 0 : 1);
    // For successful changes the refusal is empty, and contains("") is true whatever err holds.
    QVERIFY2(err.contains(refusal), qPrintable(err));
    QCOMPARE(places(f), after.isEmpty() ? before : after);
}

QTEST_GUILESS_MAIN(TestSeatChanges)
#include "tst_seatchanges.moc"
