// Faults an operator met: absurd seat counts (refused where they enter,
// counted in 64 bits where an old file still holds them) and exam numbers
// longer than a double holds.

#include "ArrangeFixture.h"

#include "base/KvoError.h"
#include "db/ColumnNames.h"
#include "db/ImportAndExport.h"

#include <QFile>
#include <QSignalSpy>
#include <QtTest>

namespace {

// Two different dates give two slots, so every capacity below is the rooms' positive seats counted
// twice, and a non-mixed run has a second slot to move the doubles into.
const QString kSlot1 = QStringLiteral("2026-01-10"), kSlot2 = QStringLiteral("2026-01-11");

// Rooms straight into the table, as a file written before the refusal holds them.
void addRawRooms(ArrangeFixture &f, const QList<qint64> &seats)
{
    // Room numbers are written as "01", "02", … in the order the seat counts are given; the
    // pre-increment starts them at 1.
    int i = 0;
    // The counts are 64-bit so values such as 3000000000, past the largest 32-bit int, go into the
    // table unchanged, as the entry checks in seatCountsRefusedOnEntry would not let them.
    for (qint64 s : seats)
        f.conn.execute(QStringLiteral("insert into Room (考点编号,考点名称,试室号,试室人数) values ('C1','C1考点',?,?)"),
                       {QStringLiteral("%1").arg(++i, 2, 10, QLatin1Char('0')), s});
}

} // namespace

class TestArrangeFaults : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { KVO_SKIP_WITHOUT_SERVER(); }
    void hugeAndNegativeRooms_data();
    void hugeAndNegativeRooms();
    void selectiveTimesWithAHugeRoom();
    void seatCountsRefusedOnEntry_data();
    void seatCountsRefusedOnEntry();
    void examNumbersLongerThanFifteenDigits();
    void rangeOfNonDigitsRefused_data();
    void rangeOfNonDigitsRefused();
};

void TestArrangeFaults::hugeAndNegativeRooms_data()
{
    QTest::addColumn<QList<qint64>>("seats");
    QTest::addColumn<bool>("mixed");
    QTest::addColumn<QStringList>("rooms");
    QTest::addColumn<QStringList>("seatNumbers");
    // The number that capacityText must print, worked as the sum of positive seat counts times the
    // two slots: 3000000000 × 2 = 6000000000, two such rooms 12000000000, and (3 + 3) × 2 = 12 for
    // the negative case.
    QTest::addColumn<QString>("capacity");
    const QStringList five = times(5, "01");
    // Non-mixed: the three singles take seats 001-003 of the first slot and the two doubles start
    // again at 001 in the second slot, still in room 01.
    QTest::newRow("three billion, non-mixed") << QList<qint64>{3000000000} << false << five
                                              << QStringList{"001", "002", "003", "001", "002"} << "6000000000";
    // Mixed: all five share room 01 in the first slot, so seat numbers run on from 001 to 005.
    QTest::newRow("three billion, mixed") << QList<qint64>{3000000000} << true << five << serials(1, 5)
                                          << "6000000000";
    QTest::newRow("two huge rooms") << QList<qint64>{3000000000, 3000000000} << true << five << serials(1, 5)
                                    << "12000000000";
    // A negative room seats nobody and adds nothing to the capacity.
    QTest::newRow("negative room") << QList<qint64>{-5, 3, 3} << true << QStringList{"02", "02", "02", "03", "03"}
                                   << QStringList{"001", "002", "003", "001", "002"} << "12";
}

void TestArrangeFaults::hugeAndNegativeRooms()
{
    QFETCH(QList<qint64>, seats);
    QFETCH(bool, mixed);
    QFETCH(QStringList, rooms);
    QFETCH(QStringList, seatNumbers);
    QFETCH(QString, capacity);

    ArrangeFixture f;
    addRawRooms(f, seats);
    f.addSlot(kSlot1, 1, "08:30", "10:00", "11:00");
    f.addSlot(kSlot2, 1, "08:30", "10:00", "11:00");
    // Three singles ("0") then two doubles ("1"), in 序号 order.
    f.addExaminees(times(3, "0") + times(2, "1"));
    ExamAdmin admin(&f.conn);
    // The capacity must be worked out without wrapping at 32 bits, or the huge rows would show a
    // negative or wrong total.
    QCOMPARE(admin.capacityText(), QStringLiteral("目前所设置的试室及考试时间可容纳%1人考试。").arg(capacity));
    BoundGrid g;
    g.bindBatch(f.conn, "B1");
    const ArrangeOutcome done = mixed ? admin.AutoArrangeMixedTimeRoom(g.grid()) : admin.AutoArrangeTimeRoom(g.grid());
    QCOMPARE(done, ArrangeOutcome::Done);
    QCOMPARE(ArrangeFixture::column(g.grid(), "考点教室"), rooms);
    QCOMPARE(ArrangeFixture::column(g.grid(), "座位号"), seatNumbers);
    // Every row has its time; the non-mixed run puts the doubles in the next pass over the rooms.
    QCOMPARE(ArrangeFixture::column(g.grid(), "考试日期"),
             mixed ? times(5, kSlot1) : times(3, kSlot1) + times(2, kSlot2));
}

void TestArrangeFaults::selectiveTimesWithAHugeRoom()
{
    ArrangeFixture f;
    addRawRooms(f, {3000000000});
    f.addSlot(kSlot1, 1, "08:30", "10:00", "11:00");
    f.addExaminees(times(4, "0"));
    ExamAdmin admin(&f.conn);
    BoundGrid g;
    g.bindBatch(f.conn, "B1");
    // Only rows 2 and 3 of column 1 are selected; the call returns 3, the last row it timed, and
    // rows 1 and 4 keep empty dates.
    g.flex().Select(2, 1, 3, 1);
    QCOMPARE(admin.ArrangeExamTime(g.grid(), -1, -1, true), 3);
    QCOMPARE(ArrangeFixture::column(g.grid(), "考试日期"), QStringList({"", kSlot1, kSlot1, ""}));
}

void TestArrangeFaults::seatCountsRefusedOnEntry_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("refused");
    // The boundary cases: 32767 is the most accepted and 32768 the first refused; 0 and an empty
    // cell pass, a negative count does not.
    QTest::newRow("three billion") << "3000000000" << true;
    QTest::newRow("one past the most") << "32768" << true;
    QTest::newRow("negative") << "-5" << true;
    QTest::newRow("the most") << "32767" << false;
    QTest::newRow("none") << "0" << false;
    QTest::newRow("empty") << "" << false;
}

void TestArrangeFaults::seatCountsRefusedOnEntry()
{
    QFETCH(QString, text);
    QFETCH(bool, refused);
    // A refusal message must name the room as the centre name, a space and the room number.
    const QString room = QStringLiteral("C1考点 01");

    // A cell edit in the room window.
    {
        ArrangeFixture f;
        f.addRooms({30});
        BoundGrid g;
        g.bindSettings(f.conn, SettingsKind::Room);
        const int col = g.grid().colIndex("试室人数");
        // Argument 2 of each editRefused signal carries the message shown to the operator.
        QSignalSpy refusals(&g.flex(), &FlexGrid::editRefused);
        // commitEdit returns whether the edit was accepted, so a refused text gives false and
        // exactly one signal.
        QCOMPARE(g.flex().commitEdit(1, col, text), !refused);
        QCOMPARE(refusals.size(), refused ? 1 : 0);
        if (refused) {
            const QString message = refusals.first().at(2).toString();
            QVERIFY2(message.contains(room) && message.contains(text), qPrintable(message));
            // A refused edit leaves the cell at the count it held before, 30.
            QCOMPARE(g.flex().TextMatrix(1, col), QStringLiteral("30"));
        }
    }
    // A room sheet import: the file is refused whole, naming the room.
    {
        ArrangeFixture f;
        const QString csv = f.dir.filePath("rooms.csv");
        QFile file(csv);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The second row is valid, so a count of 0 rows after a refusal shows the whole file is
        // dropped, not just the bad row.
        file.write(QStringLiteral("考点编号,考点名称,地址,试室号,试室人数\nC1,C1考点,地址,01,%1\nC1,C1考点,地址,02,30\n")
                       .arg(text)
                       .toUtf8());
        file.close();
        const ImportAndExport::FileImport done = ImportAndExport::importFile(f.conn, Table::Room, Fields::Room, csv);
        QCOMPARE(done.ok(), !refused);
        QCOMPARE(f.conn.scalar("select count(*) from Room").toInt(), refused ? 0 : 2);
        if (refused)
            QVERIFY2(done.error.contains(room) && done.error.contains(QStringLiteral("0到32767")),
                     qPrintable(done.error));
    }
}

void TestArrangeFaults::examNumbersLongerThanFifteenDigits()
{
    ArrangeFixture f;
    f.addExaminees(times(3, "0") + times(2, "1"));
    // Eighteen digits are more than a double keeps exactly, so the numbers can only come out right
    // if they are counted as digit strings.
    f.setRange("单科", "440000000000000001", "440000000000000099");
    // Twenty-two digits with leading zeros: the width must survive the carry from 099 to 100.
    f.setRange("双科", "0000000000000000000098", "0000000000000000000099");
    ExamAdmin admin(&f.conn);
    BoundGrid g;
    g.bindBatch(f.conn, "B1");
    QCOMPARE(admin.AutoGenerateExamNum(g.grid()), ArrangeOutcome::Done);
    // Singles take the single range in 序号 order (001, 002, 003) and the two doubles take 098 and
    // 099 of the double range.
    QCOMPARE(ArrangeFixture::column(g.grid(), Col::ExamNumber),
             QStringList({"440000000000000001", "440000000000000002", "440000000000000003",
                          "0000000000000000000098", "0000000000000000000099"}));
    // Each range's start moves past the numbers used: three singles from …001 leave …004, and the
    // doubles' 099 leaves …100.
    QCOMPARE(f.rangeStart("单科"), QStringLiteral("440000000000000004"));
    QCOMPARE(f.rangeStart("双科"), QStringLiteral("0000000000000000000100"));
    // Saving writes the numbers into Reg, where the next query reads them.
    g.save();

    // The next number after them is found by number, not by text.
    f.conn.execute("update Reg set 准考证号 = '99' where ID = 1");
    BoundGrid ranges;
    ranges.bindSettings(f.conn, SettingsKind::Num);
    QCOMPARE(admin.GetNextExamNum(ranges.grid(), "单科"), QStringLiteral("440000000000000004"));
}

void TestArrangeFaults::rangeOfNonDigitsRefused_data()
{
    QTest::addColumn<QString>("singleStart");
    QTest::addColumn<QString>("doubleEnd");
    QTest::addColumn<QString>("named");
    // named is the text the thrown message must contain: the range kind, the field and the value
    // as typed.
    QTest::newRow("letters") << "abc" << "500099" << "考号设置“单科”的开始考号“abc”";
    QTest::newRow("negative") << "-5" << "500099" << "考号设置“单科”的开始考号“-5”";
    // The single range is fine, but nothing moves while the double one is wrong.
    QTest::newRow("second range wrong") << "000001" << "5000x9" << "考号设置“双科”的结束考号“5000x9”";
}

void TestArrangeFaults::rangeOfNonDigitsRefused()
{
    QFETCH(QString, singleStart);
    QFETCH(QString, doubleEnd);
    QFETCH(QString, named);
    ArrangeFixture f;
    f.addExaminees(times(2, "0") + times(2, "1"));
    f.setRange("单科", singleStart, "000099");
    f.setRange("双科", "500001", doubleEnd);
    ExamAdmin admin(&f.conn);
    BoundGrid g;
    g.bindBatch(f.conn, "B1");
    try {
        admin.AutoGenerateExamNum(g.grid());
        // Reaching this line means AutoGenerateExamNum returned normally where it had to throw.
        QFAIL("a range that is not digits was used");
    } catch (const KvoError &e) {
        QVERIFY2(e.message().contains(named), qPrintable(e.message()));
    }
    // After the refusal no row has a number, even in the case whose single range is valid.
    QCOMPARE(ArrangeFixture::column(g.grid(), Col::ExamNumber), times(4, ""));
    QCOMPARE(f.rangeStart("单科"), singleStart);
    // The double range's start, 500001, is unchanged too, so neither range moved.
    QCOMPARE(f.rangeStart("双科"), QStringLiteral("500001"));
}

QTEST_MAIN(TestArrangeFaults)
#include "tst_arrangefaults.moc"
