// Rooms and slots generated from the settings, capacity, the slot cursors' texts.

#include "ArrangeFixture.h"

#include "db/RecordSet.h"

#include <QtTest>

// Exercises ExamAdmin's setup of rooms and exam slots, each test on a fresh ArrangeFixture
// database. Rows are inserted directly with SQL or fixture helpers. Where a grid is involved, a
// BoundGrid is bound to a settings table (Room, Time or Num) and one ExamAdmin method is called on
// it. The results are read back as grid columns, or as database scalars once g.save() has written
// the grid. Capacity, slot counting and the slot cursors are read straight from the database
// through ExamAdmin, with no grid at all.
class TestRoomsSlots : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { KVO_SKIP_WITHOUT_SERVER(); }
    void initRoomNumbersPerCentre();
    void setNumInRoomFillsSelection();
    void initTimeTakesFirstSections();
    void capacity();
    void slotCursorTexts();
};

void TestRoomsSlots::initRoomNumbersPerCentre()
{
    ArrangeFixture f;
    // A file's number column also holds what an operator typed there as text; a
    // server's holds numbers only, and a negative count is as good as none.
    const QVariant bad = f.onServer() ? QVariant(-2) : QVariant(QStringLiteral("abc"));
    // C1 asks for 3 rooms and C2 for 2, which should give 5 rows. BAD (a bad count) and NUL (a
    // null count) must contribute no rows at all.
    f.conn.execute(QStringLiteral("insert into Cent (考点编号,考点名称,地址,试室数量) values "
                                  "('C1','一中','路1',3),('BAD','坏','路2',?),('NUL','空','路3',null),"
                                  "('C2','二中','路4',2)"),
                   {bad});
    ExamAdmin admin(&f.conn);
    BoundGrid g;
    g.bindSettings(f.conn, SettingsKind::Room);
    // Twice: the second run replaces the rows instead of appending.
    for (int run = 0; run < 2; ++run) {
        admin.InitRoom(g.grid());
        // Room numbers restart at 01 for each centre and are padded to two digits. The centres BAD
        // and NUL leave no trace between C1's and C2's rows.
        QCOMPARE(ArrangeFixture::column(g.grid(), "试室号"), QStringList({"01", "02", "03", "01", "02"}));
        QCOMPARE(ArrangeFixture::column(g.grid(), "考点编号"), QStringList({"C1", "C1", "C1", "C2", "C2"}));
        QCOMPARE(ArrangeFixture::column(g.grid(), "地址"), QStringList({"路1", "路1", "路1", "路4", "路4"}));
        QCOMPARE(ArrangeFixture::column(g.grid(), "试室人数"), times(5, ""));
        QVERIFY(g.grid().Modified());
    }
    g.save();
    // A count of 5 rather than 10 proves that the second InitRoom replaced the first run's rows
    // before saving.
    QCOMPARE(f.conn.scalar("select count(*) from Room").toInt(), 5);
}

void TestRoomsSlots::setNumInRoomFillsSelection()
{
    ArrangeFixture f;
    f.addRooms({0, 0, 0, 0});
    ExamAdmin admin(&f.conn);
    BoundGrid g;
    g.bindSettings(f.conn, SettingsKind::Room);
    // A selection from row 3 up to row 2 covers the second and third rooms. The first and fourth
    // rooms keep their 0.
    g.flex().Select(3, 1, 2, 1);  // drawn upwards
    admin.SetNumInRoom(g.grid(), 40);
    QCOMPARE(ArrangeFixture::column(g.grid(), "试室人数"), QStringList({"0", "40", "40", "0"}));
}

void TestRoomsSlots::initTimeTakesFirstSections()
{
    ArrangeFixture f;
    // The first date asks for 3 sections and the second for 1, so 3 + 1 = 4 rows. The date with a
    // null section count yields no rows.
    f.conn.execute(QStringLiteral("insert into [Date] (考试日期,时段) values ('2026-01-10',3),('2026-01-11',1),"
                                  "('2026-01-12',null)"));
    f.conn.execute(QStringLiteral("insert into [Sect] (时段,开始时间,单科结束时间,双科结束时间) values "
                                  "(1,'08:30:00','10:00:00','11:00:00'),(2,'13:30:00','15:00:00','16:00:00')"));
    ExamAdmin admin(&f.conn);
    BoundGrid g;
    g.bindSettings(f.conn, SettingsKind::Time);
    admin.InitTime(g.grid());
    ExamGrid &grid = g.grid();
    QCOMPARE(ArrangeFixture::column(grid, "考试日期"),
             QStringList({"2026-01-10", "2026-01-10", "2026-01-10", "2026-01-11"}));
    // The third section of the first date does not exist: the count stays, the times are empty.
    QCOMPARE(ArrangeFixture::column(grid, "时段"), QStringList({"1", "2", "3", "1"}));
    QCOMPARE(ArrangeFixture::column(grid, "开始时间"), QStringList({"08:30:00", "13:30:00", "", "08:30:00"}));
    QCOMPARE(ArrangeFixture::column(grid, "单科结束时间"), QStringList({"10:00:00", "15:00:00", "", "10:00:00"}));
    QCOMPARE(ArrangeFixture::column(grid, "双科结束时间"), QStringList({"11:00:00", "16:00:00", "", "11:00:00"}));
    g.save();
    // Only 3 of the 4 saved rows count, because the row without a start time is not a slot (see
    // capacity()).
    QCOMPARE(admin.TimeCount(), 3);
}

void TestRoomsSlots::capacity()
{
    ArrangeFixture f;
    ExamAdmin admin(&f.conn);
    QCOMPARE(admin.RoomCapacity(), 0);
    QCOMPARE(admin.capacityText(), QStringLiteral("目前所设置的试室及考试时间可容纳0人考试。"));
    f.addRooms({30, 30});
    // Room 09 has a null capacity and adds nothing, so the capacity stays 30 + 30 = 60.
    f.conn.execute(QStringLiteral("insert into Room (试室号,试室人数) values ('09',null)"));
    f.addSlot("2026-01-10", 1, "08:30", "10:00", "11:00");
    f.addSlot("2026-01-10", 2, "", "15:00", "16:00");  // no start time: not a slot
    f.addSlot("2026-01-11", 1, "08:30", "10:00", "11:00");
    QCOMPARE(admin.RoomCapacity(), 60);
    QCOMPARE(admin.TimeCount(), 2);
    // The text shows seat capacity times slots: 60 × 2 = 120.
    QCOMPARE(admin.capacityText(), QStringLiteral("目前所设置的试室及考试时间可容纳120人考试。"));
}

void TestRoomsSlots::slotCursorTexts()
{
    ArrangeFixture f;
    f.addSlot("2026-01-11", 1, "08:30", "10:00", "11:00");
    f.addSlot("2026-01-10", 2, "13:30", "", "16:00");
    f.addSlot("2026-01-10", 1, "08:00", "09:30", "10:30");
    ExamAdmin admin(&f.conn);
    // The Db cursor gives double-subject times and the Sg cursor single-subject times, both over
    // the same slot rows.
    RecordSet &db = *admin.DbTimeRecordSet;
    RecordSet &sg = *admin.SgTimeRecordSet;
    QCOMPARE(db.fieldNames(), QStringList({"考试日期", "考试时间", "双科结束时间"}));
    QCOMPARE(admin.RoomRecordSet->fieldNames(), QStringList({"考点编号", "考点名称", "考点地址", "考点教室", "试室人数", "停用座位"}));
    QStringList dbTexts, sgTexts;
    // Both cursors are advanced in step and only db's eof ends the loop, so they must hold the
    // same number of rows.
    for (db.moveFirst(), sg.moveFirst(); !db.eof(); db.moveNext(), sg.moveNext()) {
        dbTexts << db.value(0).toString() + ' ' + db.value(1).toString();
        sgTexts << sg.value(0).toString() + ' ' + sg.value(1).toString();
    }
    // Rows come back ordered by date, then start time, not in insertion order. Each text is
    // "start-end", using the double-subject end time.
    QCOMPARE(dbTexts, QStringList({"2026-01-10 08:00-10:30", "2026-01-10 13:30-16:00", "2026-01-11 08:30-11:00"}));
    // A slot with no single-subject end time is still listed, and its text ends in "13:30-".
    QCOMPARE(sgTexts, QStringList({"2026-01-10 08:00-09:30", "2026-01-10 13:30-", "2026-01-11 08:30-10:00"}));
}

QTEST_GUILESS_MAIN(TestRoomsSlots)
#include "tst_roomsslots.moc"
