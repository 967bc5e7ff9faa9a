// Row sets on a PostgreSQL server (KVO_TEST_PG, see scripts/with-postgres.sh):
// the columns the program sees, writing back through tables and the MarkReg
// view, and two desks saving at once — a save never overwrites a row another
// desk changed since it was read, and the refused edits stay pending.

#include "TempServerDatabase.h"
#include "TestRows.h"

#include "db/DataFile.h"
#include "db/RecordSet.h"
#include "db/ServerDatabase.h"

#include <QtTest>

class TestServerRowSets : public QObject
{
    Q_OBJECT

    std::unique_ptr<TempServerDatabase> m_db;

    // A second desk on the same database.
    std::unique_ptr<Connection> desk()
    {
        auto c = std::make_unique<Connection>();
        c->setConnectionString(m_db->url);
        c->open();
        return c;
    }

    QString names()
    {
        return m_db->conn.scalar(QStringLiteral("select string_agg(ID || 姓名 || coalesce(考点教室, ''), ',' order by ID) from Reg"))
            .toString();
    }

private Q_SLOTS:
    void init()
    {
        if (!TempServerDatabase::available())
            QSKIP("no test server (KVO_TEST_PG)");
        m_db = std::make_unique<TempServerDatabase>();
        ServerDatabase::init(m_db->conn);
        QList<TestRows::RegRow> rows;
        const QStringList people{QStringLiteral("张三"), QStringLiteral("李四"), QStringLiteral("王五"),
                                 QStringLiteral("赵六"), QStringLiteral("孙七"), QStringLiteral("周八"),
                                 QStringLiteral("吴九"), QStringLiteral("郑十")};
        for (int i = 0; i < people.size(); ++i)
            rows.append({.id = i + 1, .batch = QStringLiteral("B1"), .ticket = QStringLiteral("A%1").arg(i + 1),
                         .name = people[i], .basics = QStringLiteral("1")});
        TestRows::addRegs(m_db->conn, rows);
    }
    void cleanup() { m_db.reset(); }

    // The key and version never show; types are the file's (a date column
    // reads as a date); edits, new rows and removals are written in one
    // save, new rows get their ID and the current default from the server.
    void tableRowSet()
    {
        m_db->conn.execute(QStringLiteral("update KvoDefault set value = 'B9' where tbl = 'Reg' and col = '报名批次名称'"));
        m_db->conn.execute(QStringLiteral("update Reg set 发证日期 = '2024-05-01' where ID = 1"));
        RecordSet rs;
        rs.open(m_db->conn, QStringLiteral("select * from Reg where ID <= ? order by ID"), {}, {3});
        QVERIFY(rs.isUpdatable());
        QCOMPARE(rs.fieldCount(), 21);
        QCOMPARE(rs.fieldNames().first(), QStringLiteral("ID"));
        QCOMPARE(rs.fieldIndex(QStringLiteral("kvo_key")), -1);
        QCOMPARE(rs.fields().at(rs.fieldIndex(QStringLiteral("发证日期"))).type, FieldType::DateTime);
        QCOMPARE(rs.fields().at(rs.fieldIndex(QStringLiteral("序号"))).type, FieldType::Real);
        QCOMPARE(rs.fields().at(0).type, FieldType::Integer);
        QCOMPARE(rs.fields().at(0).table, QStringLiteral("Reg"));
        QCOMPARE(rs.value(QStringLiteral("发证日期")), QVariant(QDate(2024, 5, 1)));
        QCOMPARE(rs.value(0), QVariant(1LL));

        rs.setValue(QStringLiteral("考点教室"), QStringLiteral("101"));
        rs.setValue(QStringLiteral("序号"), 2.5);
        rs.moveNext();
        rs.deleteCurrent();
        rs.addNew();
        rs.setValue(QStringLiteral("姓名"), QStringLiteral("新人"));
        QCOMPARE(rs.value(QStringLiteral("报名批次名称")), QVariant(QStringLiteral("B9")));
        rs.updateBatch();
        QVERIFY(!rs.hasPendingChanges());
        QCOMPARE(rs.value(0), QVariant(9LL));  // the server's next ID, read back
        QCOMPARE(names(), QStringLiteral("1张三101,3王五,4赵六,5孙七,6周八,7吴九,8郑十,9新人"));
        QCOMPARE(m_db->conn.scalar(QStringLiteral("select 序号 from Reg where ID = 1")), QVariant(2.5));

        // The saved rows carry their new versions: they save again.
        rs.moveFirst();
        rs.setValue(QStringLiteral("考点教室"), QStringLiteral("102"));
        rs.moveLast();
        rs.setValue(QStringLiteral("考点教室"), QStringLiteral("103"));
        rs.updateBatch();
        QCOMPARE(names(), QStringLiteral("1张三102,3王五,4赵六,5孙七,6周八,7吴九,8郑十,9新人103"));

        // Immediate mode writes as the cursor leaves the row.
        RecordSet im;
        im.open(m_db->conn, QStringLiteral("select 姓名, 考点教室 from Reg where ID = 3"), RecordSet::UpdateMode::Immediate);
        im.setValue(1, QStringLiteral("201"));
        im.moveNext();
        QVERIFY(names().contains(QStringLiteral("3王五201")));

        // Rows of a join or a computation are read-only.
        RecordSet joined;
        joined.open(m_db->conn, QStringLiteral("select count(*) as n, sum(ID) as s from Reg"));
        QVERIFY(!joined.isUpdatable());
        QCOMPARE(joined.value(0), QVariant(8LL));
        QCOMPARE(joined.value(1), QVariant(qlonglong(1 + 3 + 4 + 5 + 6 + 7 + 8 + 9)));
        QVERIFY_THROWS_EXCEPTION(DbError, joined.setValue(0, 1));
    }

    // MarkReg: the registration's own columns (序号 among them) are written
    // to Reg; the computed ones are refused.
    void markRegRowSet()
    {
        m_db->conn.execute(QStringLiteral("insert into Mark (成绩批次名称, 准考证, 科目, 成绩) values ('M1', 'A1', '会计基础', 88)"));
        RecordSet rs;
        rs.open(m_db->conn, QStringLiteral("select * from MarkReg order by 准考证号"));
        QVERIFY(rs.isUpdatable());
        QCOMPARE(rs.fieldIndex(QStringLiteral("kvo_version")), -1);
        QCOMPARE(rs.value(QStringLiteral("会计基础")), QVariant(88.0));
        QCOMPARE(rs.value(QStringLiteral("成绩批次名称")), QVariant(QStringLiteral("M1")));
        QCOMPARE(rs.fields().at(rs.fieldIndex(QStringLiteral("序号"))).table, QStringLiteral("Reg"));
        QVERIFY(rs.fields().at(rs.fieldIndex(QStringLiteral("报考类型"))).table.isEmpty());
        QVERIFY_THROWS_EXCEPTION(DbError, rs.setValue(QStringLiteral("报考类型"), QStringLiteral("单科")));
        QVERIFY_THROWS_EXCEPTION(DbError, rs.setValue(QStringLiteral("会计基础"), 1));
        for (int p = 0; p < rs.recordCount(); ++p)
            rs.setValueAt(p, rs.fieldIndex(QStringLiteral("序号")), p + 10);
        rs.updateBatch();
        QCOMPARE(m_db->conn.scalar(QStringLiteral("select string_agg(序号::text, ',' order by ID) from Reg")),
                 QVariant(QStringLiteral("10,11,12,13,14,15,16,17")));
    }

    // The second desk saves while the first desk's save of the same row is
    // still open: it waits, then finds the row changed and writes nothing.
    void simultaneousSavesOfOneRow()
    {
        auto other = desk();
        RecordSet a, b;
        a.open(m_db->conn, QStringLiteral("select * from Reg order by ID"));
        b.open(*other, QStringLiteral("select * from Reg order by ID"));
        const int room = a.fieldIndex(QStringLiteral("考点教室"));
        a.setValueAt(0, room, QStringLiteral("甲"));
        b.setValueAt(0, room, QStringLiteral("乙"));
        b.setValueAt(1, room, QStringLiteral("乙"));

        // a's save is written inside the open transaction, not yet committed.
        const QString refusal = secondWhileFirstOpen(m_db->conn, [&] { a.updateBatch(); }, [&] { b.updateBatch(); });
        QVERIFY2(refusal.contains(QStringLiteral("第 1 行（准考证号 A1，姓名 张三）已被修改")), qPrintable(refusal));
        QCOMPARE(names().section(QLatin1Char(','), 0, 1), QStringLiteral("1张三甲,2李四"));
        QVERIFY(b.hasPendingChanges());
    }

    // A database of an earlier schema (no row keys) is refused at opening, saying what to do.
    void earlierSchemaRefused()
    {
        m_db->conn.execute(QStringLiteral("alter table Reg drop column kvo_key cascade"));
        const DataFile::OpenResult r = DataFile::openProgramDatabase(m_db->url);
        QVERIFY(!r.ok());
        QVERIFY2(r.error.contains(QLatin1String("kvo-cli copy")), qPrintable(r.error));
    }

    void concurrentSaves_data()
    {
        QTest::addColumn<QList<int>>("first");   // IDs the first desk edits (and saves first)
        QTest::addColumn<QList<int>>("second");  // IDs the second desk edits
        QTest::addColumn<bool>("secondRemoves"); // the second desk's first row is removed instead
        QTest::addColumn<bool>("firstRemoves");  // the first desk removes its rows instead
        QTest::addColumn<QString>("refusal");    // "" when the second save succeeds
        QTest::newRow("same row") << QList<int>{2} << QList<int>{2} << false << false
                                  << QStringLiteral("第 2 行（准考证号 A2，姓名 李四）已被修改");
        QTest::newRow("different rows") << QList<int>{2} << QList<int>{3} << false << false << QString();
        QTest::newRow("removing a changed row") << QList<int>{5} << QList<int>{5} << true << false
                                                << QStringLiteral("准考证号 A5，姓名 孙七）已被修改");
        QTest::newRow("changing a removed row") << QList<int>{4} << QList<int>{4} << false << true
                                                << QStringLiteral("第 4 行（准考证号 A4，姓名 赵六）已被删除");
        QTest::newRow("many rows: a few, then the count")
            << QList<int>{1, 2, 3, 4, 5, 6, 7} << QList<int>{1, 2, 3, 4, 5, 6, 7, 8} << false << false
            << QStringLiteral("第 5 行（准考证号 A5，姓名 孙七）已被修改，等7行");
    }

    void concurrentSaves()
    {
        QFETCH(QList<int>, first);
        QFETCH(QList<int>, second);
        QFETCH(bool, secondRemoves);
        QFETCH(bool, firstRemoves);
        QFETCH(QString, refusal);
        auto other = desk();
        const QString sql = QStringLiteral("select * from Reg order by ID");
        RecordSet a, b;
        a.open(m_db->conn, sql);
        b.open(*other, sql);  // both read before either saves

        const int room = a.fieldIndex(QStringLiteral("考点教室"));
        for (const int id : first) {
            if (firstRemoves)
                a.deleteAt(id - 1 - (first.indexOf(id)));
            else
                a.setValueAt(id - 1, room, QStringLiteral("甲"));
        }
        for (const int id : second)
            b.setValueAt(id - 1, room, QStringLiteral("乙"));
        if (secondRemoves)
            b.deleteAt(second.first() - 1);
        a.updateBatch();
        const QString afterFirst = names();

        if (refusal.isEmpty()) {
            b.updateBatch();
            QVERIFY(!b.hasPendingChanges());
            QCOMPARE(m_db->conn.scalar(QStringLiteral("select count(*) from Reg where 考点教室 = '甲'")).toInt(), first.size());
            QCOMPARE(m_db->conn.scalar(QStringLiteral("select count(*) from Reg where 考点教室 = '乙'")).toInt(), second.size());
            return;
        }
        try {
            b.updateBatch();
            QFAIL("the second save overwrote the first");
        } catch (const DbError &e) {
            QVERIFY2(e.message().contains(refusal), qPrintable(e.message()));
            QVERIFY2(e.message().contains(QStringLiteral("未作任何更改")), qPrintable(e.message()));
        }
        // Nothing of the second desk was written, and nothing of its edits is lost.
        QCOMPARE(names(), afterFirst);
        QVERIFY(b.hasPendingChanges());
        const int kept = secondRemoves ? second.size() - 1 : second.size();
        int pending = 0;
        for (int p = 0; p < b.recordCount(); ++p)
            if (b.valueAt(p, room).toString() == QStringLiteral("乙"))
                ++pending;
        QCOMPARE(pending, kept);
        QCOMPARE(b.recordCount(), secondRemoves ? 7 : 8);
    }
};

QTEST_GUILESS_MAIN(TestServerRowSets)
#include "tst_serverrowsets.moc"
