// Automatic (non-mixed and mixed) and selective arrangement of rooms, seats,
// dates and times over small batches.

#include "ArrangeFixture.h"

#include "arrange/ArrangeRules.h"
#include "base/KvoError.h"
#include "base/Progress.h"

#include <QtTest>

namespace {

// A run is Done only when this text is the last message; any other last message goes with Shortage
// in automatic.
const QString kSuccess = QStringLiteral("已成功编排全部考生！");
const QString kDay1 = QStringLiteral("2026-01-10"), kDay2 = QStringLiteral("2026-01-11");
// Time texts are start and end joined by '-': singles end at 10:00, doubles at 11:00.
const QString kSg = QStringLiteral("08:30-10:00"), kDb = QStringLiteral("08:30-11:00");

// "date|sect|start|single end|double end"
void addSlots(ArrangeFixture &f, const QStringList &slotSpecs)
{
    for (const QString &s : slotSpecs) {
        const QStringList p = s.split('|');
        f.addSlot(p.at(0), p.at(1).toInt(), p.at(2), p.at(3), p.at(4));
    }
}

const QStringList kOneSlot{"2026-01-10|1|08:30|10:00|11:00"};
const QStringList kTwoSlots{"2026-01-10|1|08:30|10:00|11:00", "2026-01-11|1|08:30|10:00|11:00"};

} // namespace

class TestArrangement : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { KVO_SKIP_WITHOUT_SERVER(); }
    void automatic_data();
    void automatic();
    void mixedShortageChangesNothing();
    void selectiveRooms_data();
    void selectiveRooms();
    void selectiveTimesSpreadAndRestart();
    void sortByPreviousArrangement();
    void excludedSeats_data();
    void excludedSeats();
    void cancelledArrangementKeepsNothing_data();
    void cancelledArrangementKeepsNothing();
};

void TestArrangement::automatic_data()
{
    QTest::addColumn<QStringList>("flags");  // in 序号 order
    QTest::addColumn<QList<int>>("rooms");
    QTest::addColumn<QStringList>("slotSpecs");
    QTest::addColumn<bool>("mixed");
    QTest::addColumn<QStringList>("room");   // 考点教室 per row of the arranged grid
    QTest::addColumn<QStringList>("seat");
    QTest::addColumn<QStringList>("date");
    QTest::addColumn<QStringList>("time");
    QTest::addColumn<QString>("message");

    const QList<int> r3030{30, 30};
    const QStringList flags2025 = times(20, "0") + times(25, "1");
    // Non-mixed: the 20 singles take room 01 seats 001-020, and the 25 doubles start in a fresh
    // room, 02, at 001, leaving room 01's other ten seats empty.
    QTest::newRow("non-mixed 20+25, one slot")
        << flags2025 << r3030 << kOneSlot << false << times(20, "01") + times(25, "02")
        << serials(1, 20) + serials(1, 25) << times(45, kDay1) << times(20, kSg) + times(25, kDb) << kSuccess;
    // Mixed: rows fill room 01's 30 seats and then 15 of room 02, each row still getting its own
    // subject's time.
    QTest::newRow("mixed 20+25, one slot")
        << flags2025 << r3030 << kOneSlot << true << times(30, "01") + times(15, "02")
        << serials(1, 30) + serials(1, 15) << times(45, kDay1) << times(20, kSg) + times(25, kDb) << kSuccess;
    // Two 30-seat rooms hold 60 per slot, so singles 61-70 go to room 01 seats 001-010 on the
    // second day.
    QTest::newRow("non-mixed 70 singles, two slotSpecs")
        << times(70, "0") << r3030 << kTwoSlots << false << times(30, "01") + times(30, "02") + times(10, "01")
        << serials(1, 30) + serials(1, 30) + serials(1, 10) << times(60, kDay1) + times(10, kDay2)
        << times(70, kSg) << kSuccess;
    // The rows after the last slot block are left as they were.
    QTest::newRow("non-mixed 70 singles, one slot")
        << times(70, "0") << r3030 << kOneSlot << false << times(30, "01") + times(30, "02") + times(10, "")
        << serials(1, 30) + serials(1, 30) + times(10, "") << times(60, kDay1) + times(10, "")
        << times(60, kSg) + times(10, "") << ArrangeRules::shortageText(10);
    // Doubles take slot 1; the singles' run passes over it (no single end time).
    QTest::newRow("mixed, slot without single end time")
        << times(25, "1") + times(20, "0") << r3030
        << QStringList{"2026-01-10|1|08:30||11:00", "2026-01-11|1|08:30|10:00|11:00"} << true
        << times(30, "01") + times(15, "02") << serials(1, 30) + serials(1, 15)
        << times(25, kDay1) + times(20, kDay2) << times(25, kDb) + times(20, kSg) << kSuccess;
    // The last slot lacks the singles' end time: they cannot be timed, which is no success.
    QTest::newRow("non-mixed, singles' slotSpecs run out")
        << times(5, "0") << r3030 << QStringList{"2026-01-10|1|08:30||11:00"} << false << times(5, "01")
        << serials(1, 5) << times(5, "") << times(5, "") << ArrangeRules::shortageText(5);
    // No rooms: nothing is placed and all four examinees are counted short.
    QTest::newRow("non-mixed, empty Room table")
        << times(4, "0") << QList<int>{} << kOneSlot << false << times(4, "") << times(4, "") << times(4, "")
        << times(4, "") << ArrangeRules::shortageText(4);
    // No slots: the same result as no rooms, all four short.
    QTest::newRow("non-mixed, empty Time table")
        << times(4, "0") << r3030 << QStringList{} << false << times(4, "") << times(4, "") << times(4, "")
        << times(4, "") << ArrangeRules::shortageText(4);
    // Rooms with 0 seats are passed over: three doubles take room 02's two seats and then seat 001
    // of room 04.
    QTest::newRow("rooms without seats are passed over")
        << times(3, "1") << QList<int>{0, 2, 0, 2} << kOneSlot << false << QStringList{"02", "02", "04"}
        << QStringList{"001", "002", "001"} << times(3, kDay1) << times(3, kDb) << kSuccess;
}

void TestArrangement::automatic()
{
    QFETCH(QStringList, flags);
    QFETCH(QList<int>, rooms);
    QFETCH(QStringList, slotSpecs);
    QFETCH(bool, mixed);
    QFETCH(QStringList, room);
    QFETCH(QStringList, seat);
    QFETCH(QStringList, date);
    QFETCH(QStringList, time);
    QFETCH(QString, message);

    ArrangeFixture f;
    f.addRooms(rooms);
    addSlots(f, slotSpecs);
    f.addExaminees(flags);
    ExamAdmin admin(&f.conn);
    BoundGrid g;
    g.bindBatch(f.conn, "B1");
    const ArrangeOutcome outcome = mixed ? admin.AutoArrangeMixedTimeRoom(g.grid()) : admin.AutoArrangeTimeRoom(g.grid());

    // The expected outcome is read from the expected message, so each data row sets both with one
    // value.
    QCOMPARE(outcome, message == kSuccess ? ArrangeOutcome::Done : ArrangeOutcome::Shortage);
    ExamGrid &grid = g.grid();
    QCOMPARE(ArrangeFixture::column(grid, "考点教室"), room);
    QCOMPARE(ArrangeFixture::column(grid, "座位号"), seat);
    QCOMPARE(ArrangeFixture::column(grid, "考试日期"), date);
    QCOMPARE(ArrangeFixture::column(grid, "考试时间"), time);
    // The last prompt is the result message of the run.
    const ScriptedPrompter::Call last = f.prompter.calls.last();
    QCOMPARE(last.text, message);
    QCOMPARE(last.title, message == kSuccess ? QStringLiteral("成功") : QStringLiteral("警告"));
    // Only a mixed run that falls short asks with Ok and Cancel; a success, and any non-mixed
    // result, is shown with Ok alone.
    QCOMPARE(last.buttons, mixed && message != kSuccess ? Prompter::Buttons::OkCancel : Prompter::Buttons::Ok);
    // A non-mixed run first asks to confirm the sort by 会计基础 before it places anyone.
    if (!mixed) {
        QCOMPARE(f.prompter.calls.first().text, QStringLiteral("已按“会计基础”排序，继续编排点“是”，否则点“取消”。"));
        QCOMPARE(f.prompter.calls.first().buttons, Prompter::Buttons::OkCancel);
    }
}

void TestArrangement::mixedShortageChangesNothing()
{
    ArrangeFixture f;
    f.addRooms({30, 30});
    addSlots(f, kOneSlot);
    // 61 singles against 2 × 30 seats in one slot: one too many.
    f.addExaminees(times(61, "0"));
    ExamAdmin admin(&f.conn);
    BoundGrid g;
    g.bindBatch(f.conn, "B1");
    QCOMPARE(admin.AutoArrangeMixedTimeRoom(g.grid()), ArrangeOutcome::Shortage);
    // The shortage is the only message, so a mixed run asks for no sort confirmation first.
    QCOMPARE(f.prompter.messages(), QStringList{ArrangeRules::shortageText(1)});
    QCOMPARE(f.prompter.calls.first().buttons, Prompter::Buttons::OkCancel);
    // Unlike the non-mixed 70-in-one-slot case, which keeps the 60 it placed, a mixed shortage
    // writes nothing to the grid at all.
    QVERIFY(!g.grid().Modified());
    QCOMPARE(ArrangeFixture::column(g.grid(), "座位号"), times(61, ""));
}

void TestArrangement::selectiveRooms_data()
{
    QTest::addColumn<int>("answer");  // to "继续上次的考试教室编排吗？"
    QTest::addColumn<QStringList>("room");
    QTest::addColumn<QStringList>("seat");
    // Yes: the next room; room 1's other 20 seats stay empty.
    QTest::newRow("continue") << int(Prompter::Answer::Yes) << times(10, "01") + times(10, "02") + times(5, "")
                              << serials(1, 10) + serials(1, 10) + times(5, "");
    // No: every row's room columns are emptied, and room 1 again.
    QTest::newRow("restart") << int(Prompter::Answer::No) << times(10, "") + times(10, "01") + times(5, "")
                             << times(10, "") + serials(1, 10) + times(5, "");
    // Cancel returns -1 and leaves rows 11-20 as they were, keeping the first run's rows.
    QTest::newRow("cancel") << int(Prompter::Answer::Cancel) << times(10, "01") + times(15, "")
                            << serials(1, 10) + times(15, "");
}

void TestArrangement::selectiveRooms()
{
    QFETCH(int, answer);
    QFETCH(QStringList, room);
    QFETCH(QStringList, seat);

    ArrangeFixture f;
    f.addRooms({30, 30});
    f.addExaminees(times(25, "0"));
    ExamAdmin admin(&f.conn);
    BoundGrid g;
    g.bindBatch(f.conn, "B1");
    // Rows 1-10 over columns 2-3 are selected; the call returns 10, the last row placed.
    g.flex().Select(1, 2, 10, 3);
    // No earlier room run exists, so nothing is asked and room 01 is used from seat 001.
    QCOMPARE(admin.ArrangeExamRoom(g.grid(), -1, -1, true), 10);
    QVERIFY(f.prompter.calls.isEmpty());  // a fresh start asks nothing

    // The selection is drawn from row 20 up to row 11; the returned 20 is its greater row.
    g.flex().Select(20, 2, 11, 3);
    f.prompter.push(Prompter::Answer(answer));
    const int last = admin.ArrangeExamRoom(g.grid(), -1, -1, true);
    QCOMPARE(last, answer == int(Prompter::Answer::Cancel) ? -1 : 20);
    QCOMPARE(f.prompter.calls.size(), 1);
    QCOMPARE(f.prompter.calls.first().text, QStringLiteral("继续上次的考试教室编排吗？"));
    QCOMPARE(f.prompter.calls.first().title, QStringLiteral("考试教室编排"));
    QCOMPARE(f.prompter.calls.first().buttons, Prompter::Buttons::YesNoCancel);
    QCOMPARE(ArrangeFixture::column(g.grid(), "考点教室"), room);
    QCOMPARE(ArrangeFixture::column(g.grid(), "座位号"), seat);
    // The selection is given back as it was drawn.
    QCOMPARE(g.flex().row(), 20);
    QCOMPARE(g.flex().rowSel(), 11);
    QCOMPARE(g.flex().colSel(), 3);
}

void TestArrangement::selectiveTimesSpreadAndRestart()
{
    ArrangeFixture f;
    f.addRooms({30, 30});
    addSlots(f, kTwoSlots);
    f.addExaminees(times(50, "0") + times(20, "1"));
    ExamAdmin admin(&f.conn);
    BoundGrid g;
    g.bindBatch(f.conn, "B1");
    // All 70 rows in column 1.
    g.flex().Select(1, 1, 70, 1);
    // More rows than one slot holds: 60 in slot 1, the other 10 in slot 2.
    QCOMPARE(admin.ArrangeExamTime(g.grid(), -1, -1, true), 70);
    QCOMPARE(ArrangeFixture::column(g.grid(), "考试日期"), times(60, kDay1) + times(10, kDay2));
    // The time text follows each row's subject, not the slot: the 50 singles get kSg and the 20
    // doubles kDb.
    QCOMPARE(ArrangeFixture::column(g.grid(), "考试时间"), times(50, kSg) + times(20, kDb));

    // Every slot used: the operator may start again, which empties all times first.
    g.flex().Select(1, 1, 5, 1);
    // No returns -1 and changes nothing.
    f.prompter.push(Prompter::Answer::No);
    QCOMPARE(admin.ArrangeExamTime(g.grid(), -1, -1, true), -1);
    QCOMPARE(f.prompter.calls.last().text, QStringLiteral("已完成编排,重新编排吗？"));
    QCOMPARE(f.prompter.calls.last().title, QStringLiteral("考试时间编排"));
    QCOMPARE(f.prompter.calls.last().buttons, Prompter::Buttons::YesNo);
    f.prompter.push(Prompter::Answer::Yes);
    // Yes empties every row's time first, then rows 1-5 go into slot 1, so rows 6-70 are left
    // without dates.
    QCOMPARE(admin.ArrangeExamTime(g.grid(), -1, -1, true), 5);
    QCOMPARE(ArrangeFixture::column(g.grid(), "考试日期"), times(5, kDay1) + times(65, ""));
}

void TestArrangement::sortByPreviousArrangement()
{
    ArrangeFixture f;
    // Two 2-seat rooms and two slots: six singles fill both rooms on the first day (four rows) and
    // room 01 on the second (two rows).
    f.addRooms({2, 2});
    addSlots(f, kTwoSlots);
    f.addExaminees(times(6, "0"));
    ExamAdmin admin(&f.conn);
    {
        BoundGrid g;
        g.bindBatch(f.conn, "B1");
        QCOMPARE(admin.AutoArrangeMixedTimeRoom(g.grid()), ArrangeOutcome::Done);
        // The arrangement is saved so the second grid reads it back from Reg.
        g.save();
    }
    BoundGrid g;
    g.bindBatch(f.conn, "B1");
    // Sorting by name in reverse scrambles the order that SortByPreviousArrangement has to
    // rebuild.
    g.grid().Sort("姓名 desc");
    admin.SortByPreviousArrangement(g.grid());
    // The rebuilt order runs by date, then room, then seat: day 1 room 01 seats 001-002, room 02
    // seats 001-002, then day 2 room 01.
    QCOMPARE(ArrangeFixture::column(g.grid(), "考点教室"), QStringList({"01", "01", "02", "02", "01", "01"}));
    QCOMPARE(ArrangeFixture::column(g.grid(), "座位号"), QStringList({"001", "002", "001", "002", "001", "002"}));
    QCOMPARE(ArrangeFixture::column(g.grid(), "考试日期"), times(4, kDay1) + times(2, kDay2));
}


void TestArrangement::excludedSeats_data()
{
    QTest::addColumn<QList<int>>("rooms");
    QTest::addColumn<QStringList>("excluded");  // 停用座位 per room ("null": none)
    QTest::addColumn<int>("examinees");
    QTest::addColumn<bool>("mixed");
    QTest::addColumn<QStringList>("room");
    QTest::addColumn<QStringList>("seat");
    QTest::addColumn<QString>("message");  // the last message; a refusal names the room

    // Room 01 has five seats with 3 and 5 stopped, leaving 001, 002 and 004; the other three
    // doubles take room 02 from 001.
    QTest::newRow("seats 3 and 5 stay empty")
        << QList<int>{5, 5} << QStringList{"3,5", "null"} << 6 << false << times(3, "01") + times(3, "02")
        << QStringList{"001", "002", "004", "001", "002", "003"} << kSuccess;
    // Room 01 has four seats; 2-3 are stopped and 9 lies above the count, so only 001 and 004 are
    // used, and the empty list in room 02 stops nothing.
    QTest::newRow("a range; a seat above the count is no loss")
        << QList<int>{4, 5} << QStringList{"2-3, 9", ""} << 3 << true << QStringList{"01", "01", "02"}
        << QStringList{"001", "004", "001"} << kSuccess;
    // Every seat of room 01 is stopped, so both rows go to room 02.
    QTest::newRow("a room with every seat empty is passed over")
        << QList<int>{2, 2} << QStringList{"1-2", "null"} << 2 << false << times(2, "02")
        << QStringList{"001", "002"} << kSuccess;
    // One of three seats is stopped, so capacity is 2 for 3 examinees: one short, and the mixed
    // run places no one.
    QTest::newRow("capacity counts without them")
        << QList<int>{3} << QStringList{"1"} << 3 << true << times(3, "") << times(3, "")
        << ArrangeRules::shortageText(1);
    // A backwards range is refused with an error that names the room and the list.
    QTest::newRow("a list that does not read is refused")
        << QList<int>{3} << QStringList{"3-1"} << 1 << true << times(1, "") << times(1, "")
        << QStringLiteral("试室“C1考点 01”的停用座位“3-1”不能接受");
}

void TestArrangement::excludedSeats()
{
    QFETCH(QList<int>, rooms);
    QFETCH(QStringList, excluded);
    QFETCH(int, examinees);
    QFETCH(bool, mixed);
    QFETCH(QStringList, room);
    QFETCH(QStringList, seat);
    QFETCH(QString, message);

    ArrangeFixture f;
    f.addRooms(rooms);
    // Each list goes to the room numbered i + 1 as two digits, "01", "02", …; the text "null"
    // stores a database null instead.
    for (int i = 0; i < excluded.size(); ++i)
        f.conn.execute(QStringLiteral("update Room set 停用座位=? where 试室号=?"),
                       {excluded.at(i) == u"null" ? QVariant() : QVariant(excluded.at(i)),
                        QStringLiteral("%1").arg(i + 1, 2, 10, QLatin1Char('0'))});
    addSlots(f, kOneSlot);
    // Every examinee is a double.
    f.addExaminees(times(examinees, "1"));
    ExamAdmin admin(&f.conn);
    BoundGrid g;
    g.bindBatch(f.conn, "B1");
    QString shown;
    try {
        // A result either comes as the last prompt or as a thrown KvoError; both are collected in
        // shown so one check covers each case.
        mixed ? admin.AutoArrangeMixedTimeRoom(g.grid()) : admin.AutoArrangeTimeRoom(g.grid());
        shown = f.prompter.calls.last().text;
    } catch (const KvoError &e) {
        shown = e.message();
    }
    // startsWith lets the refusal rows give only the start of a longer message.
    QVERIFY2(shown.startsWith(message), qPrintable(shown));
    QCOMPARE(ArrangeFixture::column(g.grid(), "考点教室"), room);
    QCOMPARE(ArrangeFixture::column(g.grid(), "座位号"), seat);
}

void TestArrangement::cancelledArrangementKeepsNothing_data()
{
    QTest::addColumn<bool>("mixed");
    QTest::newRow("non-mixed") << false;
    QTest::newRow("mixed") << true;
}

// Cancelled part-way through the progress, the window's rows are as saved.
void TestArrangement::cancelledArrangementKeepsNothing()
{
    QFETCH(bool, mixed);
    ArrangeFixture f;
    f.addRooms({2, 2, 2});
    addSlots(f, kTwoSlots);
    f.addExaminees(times(10, "0"));
    ExamAdmin admin(&f.conn);
    BoundGrid g;
    g.bindBatch(f.conn, "B1");
    // The second pass over the rooms is cancelled, after the first seated six.
    f.prompter.cancelProgressAt = 1;
    const int interval = Progress::interval();
    // An interval of 0 makes each pass report progress, so the cancel lands where counted; the old
    // interval is put back before the checks.
    Progress::setInterval(0);
    const ArrangeOutcome outcome = mixed ? admin.AutoArrangeMixedTimeRoom(g.grid()) : admin.AutoArrangeTimeRoom(g.grid());
    Progress::setInterval(interval);
    QCOMPARE(outcome, ArrangeOutcome::Cancelled);
    // Two reports: the first pass's and the cancelled one.
    QCOMPARE(f.prompter.progressReports, 2);
    // The six seated in the first pass are gone too.
    QCOMPARE(ArrangeFixture::column(g.grid(), "座位号"), times(10, ""));
    QCOMPARE(ArrangeFixture::column(g.grid(), "考试时间"), times(10, ""));
    QVERIFY(!g.grid().Modified());
    QVERIFY(!f.prompter.messages().contains(kSuccess));
}

QTEST_GUILESS_MAIN(TestArrangement)
#include "tst_arrangement.moc"
