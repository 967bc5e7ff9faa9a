// The PostgreSQL backend: the dialect translation, addresses, and — on the
// test server of scripts/with-postgres.sh (KVO_TEST_PG) — the server schema,
// statements, transactions and format() giving what the file gives.

#include "CliRun.h"
#include "TempDatabase.h"
#include "TempServerDatabase.h"

#include "db/Backup.h"
#include "db/DataFile.h"
#include "db/DbVerbs.h"
#include "db/DatasetCopy.h"
#include "db/DateTimeText.h"
#include "db/DeskLocks.h"
#include "db/ServerDatabase.h"
#include "db/SortExpression.h"
#include "db/SqlDialect.h"
#include "db/Statement.h"

#include <QtTest>

#include <atomic>
#include <memory>

// A fresh server database with the program's tables, and a second desk's
// connection to it.
struct TwoDesks
{
    TempServerDatabase db;
    Connection other;
    TwoDesks()
    {
        ServerDatabase::init(db.conn);
        other.setConnectionString(db.url);
        other.open();
    }
};

class TestServer : public QObject
{
    Q_OBJECT

    std::unique_ptr<TempServerDatabase> m_shared;

private Q_SLOTS:
    void cleanupTestCase() { m_shared.reset(); }

    void dialect_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("server");
        QTest::addColumn<int>("parameters");
        QTest::newRow("placeholders") << "update [Reg] set [准考证号] = ? where ID = ?"
                                      << R"(update "reg" set "准考证号" = $1 where ID = $2)" << 2;
        QTest::newRow("quoted text untouched") << "select '?[x]\"IS\" is ' || ? from Reg"
                                               << "select '?[x]\"IS\" is ' || $1 from Reg" << 1;
        QTest::newRow("doubled quote in text") << "select 'it''s ?', ?" << "select 'it''s ?', $1" << 1;
        QTest::newRow("comments untouched") << "select 1 -- what?\n, ? /* [a] ? */"
                                            << "select 1 -- what?\n, $1 /* [a] ? */" << 1;
        QTest::newRow("quoted names fold") << R"(select "Date".x from [Date])" << R"(select "date".x from "date")" << 0;
        QTest::newRow("format") << "select format(考试日期, 'yyyy年') from [Date]"
                                << R"(select kvo_format(考试日期, 'yyyy年') from "date")" << 0;
        QTest::newRow("a column named format") << "select format from t" << "select format from t" << 0;
        QTest::newRow("ifnull") << "select IFNULL (a, ?)" << "select coalesce (a, $1)" << 1;
        QTest::newRow("instr") << "select substr(t, 1, instr(t || '-', '-') - 1), instr from x"
                               << "select substr(t, 1, strpos(t || '-', '-') - 1), instr from x" << 0;
        QTest::newRow("random") << "select random() & 255, random from t" << "select kvo_random() & 255, random from t" << 0;
        QTest::newRow("is value") << "where a IS b and c is not ?"
                                  << "where a IS NOT DISTINCT FROM b and c IS DISTINCT FROM $1" << 1;
        QTest::newRow("rowid: a select item keeps its name")
            << "select rowid, r.rowid, rowid as k, min(rowid), (select rowid from Num) from Reg r"
            << R"(select kvo_key AS rowid, r.kvo_key AS rowid, kvo_key as k, min(kvo_key), (select kvo_key AS rowid from Num) from Reg r)"
            << 0;
        QTest::newRow("rowid: elsewhere the key")
            << "update Room set x = ? where _rowid_ = ? and rowid in (select rowid from Room order by rowid)"
            << "update Room set x = $1 where kvo_key = $2 and kvo_key in (select kvo_key AS rowid from Room order by kvo_key NULLS FIRST)"
            << 2;
        QTest::newRow("text order") << "order by [姓名] collate Pinyin desc, x COLLATE pinyin"
                                    << R"(order by "姓名" COLLATE kvo_pinyin desc NULLS LAST, x COLLATE kvo_pinyin NULLS FIRST)" << 0;
        QTest::newRow("other collation stays") << "order by x collate nocase" << "order by x collate nocase NULLS FIRST" << 0;
        QTest::newRow("nulls where the file puts them")
            << "select a from t group by a, b order by length(a) desc, b , c nulls last limit ?"
            << "select a from t group by a, b order by length(a) desc NULLS LAST, b NULLS FIRST , c nulls last limit $1" << 1;
        QTest::newRow("locking read") << "select a from [Num] order by rowid FOR UPDATE"
                                      << R"(select a from "num" order by kvo_key NULLS FIRST FOR UPDATE)" << 0;
        QTest::newRow("is null stays") << "where a is null or b IS NOT NULL or c is not true"
                                       << "where a is null or b IS NOT NULL or c is not true" << 0;
    }

    void dialect()
    {
        QFETCH(QString, sql);
        QFETCH(QString, server);
        QFETCH(int, parameters);
        const SqlDialect::Translated t = SqlDialect::toPostgres(sql);
        QCOMPARE(QString::fromUtf8(t.sql), server);
        QCOMPARE(t.parameters, parameters);
    }

    // A password in the address is refused before anything is sent, and the
    // message never repeats it.
    void passwordInAddressRefused()
    {
        Connection c;
        c.setConnectionString(QStringLiteral("postgresql://kaowu:s3cret@127.0.0.1:1/examora"));
        QVERIFY(c.isServer());
        try {
            c.open();
            QFAIL("opened");
        } catch (const DbError &e) {
            QVERIFY2(e.message().contains(QLatin1String(".pgpass")), qPrintable(e.message()));
            QVERIFY(!e.message().contains(QLatin1String("s3cret")));
        }
        QVERIFY(!c.isOpen());
        c.setConnectionString(QStringLiteral("postgresql://kaowu@127.0.0.1:1/examora?password=s3cret"));
        QVERIFY_THROWS_EXCEPTION(DbError, c.open());
        const DataFile::OpenResult r = DataFile::openProgramDatabase(c.connectionString());
        QVERIFY(!r.ok());
        QVERIFY(!r.error.contains(QLatin1String("s3cret")));
    }

    void unreachableServerNamed()
    {
        const DataFile::OpenResult r = DataFile::openProgramDatabase(QStringLiteral("postgresql://kvo@127.0.0.1:1/none"));
        QVERIFY(!r.ok());
        QVERIFY2(r.error.contains(QLatin1String("127.0.0.1:1/none")), qPrintable(r.error));
    }

    // check takes a server address too: its tables and row counts, or why
    // not (a password in the address refused and never repeated).
    void checkOnServer()
    {
        const CliRun refused = runCliVerb(registerDbVerbs, QStringLiteral("postgresql://kaowu:s3cret@127.0.0.1:1/examora"),
                                          {QStringLiteral("check")});
        QCOMPARE(refused.rc, 1);
        QVERIFY2(refused.err.contains(QLatin1String(".pgpass")), qPrintable(refused.err));
        QVERIFY(!QString(refused.out + refused.err).contains(QLatin1String("s3cret")));
        if (!TempServerDatabase::available())
            QSKIP("no test server (KVO_TEST_PG)");
        TempServerDatabase db;
        QCOMPARE(runCliVerb(registerDbVerbs, db.url, {QStringLiteral("check")}).rc, 1);  // no tables yet
        ServerDatabase::init(db.conn);
        const CliRun r = runCliVerb(registerDbVerbs, db.url, {QStringLiteral("check")});
        QCOMPARE(r.rc, 0);
        QVERIFY2(r.out.contains(QLatin1String("Num\t2")), qPrintable(r.out));
    }

    void initThenOpen()
    {
        if (!TempServerDatabase::available())
            QSKIP("no test server (KVO_TEST_PG)");
        TempServerDatabase db;
        DataFile::OpenResult before = DataFile::openProgramDatabase(db.url);
        QVERIFY(!before.ok());
        QVERIFY2(before.error.contains(QLatin1String("init")), qPrintable(before.error));

        ServerDatabase::init(db.conn);
        DataFile::OpenResult after = DataFile::openProgramDatabase(db.url);
        QVERIFY2(after.ok(), qPrintable(after.error));
        // The presets of the file are there too.
        QCOMPARE(after.connection->scalar(QStringLiteral("select count(*) from Num")).toInt(), 2);
        QCOMPARE(after.connection->scalar(QStringLiteral("select value from KvoSetting where name = ?"),
                                          {QStringLiteral("发证机关")}),
                 QVariant(QStringLiteral("澄霁市财政局")));

        // A second init changes nothing and names what is there.
        db.conn.execute(QStringLiteral("insert into Cent (考点编号) values (?)"), {QStringLiteral("01")});
        try {
            ServerDatabase::init(db.conn);
            QFAIL("second init accepted");
        } catch (const DbError &e) {
            QVERIFY2(e.message().contains(QLatin1String("reg")), qPrintable(e.message()));
        }
        QCOMPARE(db.conn.scalar(QStringLiteral("select count(*) from Cent")).toInt(), 1);

        // Not for a file.
        Connection file;
        file.setConnectionString(QStringLiteral("Data Source=/nonexistent/Data.KVO"));
        QVERIFY_THROWS_EXCEPTION(DbError, ServerDatabase::init(file));
    }

    // Bound values of every kind, the insert defaults and IDs, bracketed
    // names and IS comparisons, as on the file.
    void statements()
    {
        if (!TempServerDatabase::available())
            QSKIP("no test server (KVO_TEST_PG)");
        TempServerDatabase db;
        ServerDatabase::init(db.conn);
        Connection &c = db.conn;
        c.execute(QStringLiteral("update KvoDefault set value = ? where tbl = 'Reg' and col = ?"),
                  {QStringLiteral("2024春"), QStringLiteral("报名批次名称")});
        QCOMPARE(c.execute(QStringLiteral("insert into [Reg] (姓名, 序号, 发证日期, 会计基础) values (?, ?, ?, ?)"),
                           {QStringLiteral("张三"), 1.5, QDate(2024, 5, 1), QVariant()}),
                 1);
        c.execute(QStringLiteral("insert into Reg (姓名, ID) values (?, ?)"), {QStringLiteral("李四"), 7});
        c.execute(QStringLiteral("insert into Reg (姓名) values (?)"), {QStringLiteral("王五")});
        QCOMPARE(c.scalar(QStringLiteral("select string_agg(ID || ':' || 姓名 || ':' || 报名批次名称, ',' order by ID) from Reg")),
                 QVariant(QStringLiteral("1:张三:2024春,7:李四:2024春,8:王五:2024春")));
        QCOMPARE(c.scalar(QStringLiteral("select 序号 from Reg where ID = ?"), {1}), QVariant(1.5));
        QCOMPARE(c.scalar(QStringLiteral("select ID from Reg where 发证日期 = ?"), {QDate(2024, 5, 1)}), QVariant(1LL));
        QCOMPARE(c.scalar(QStringLiteral("select count(*) from Reg where 会计基础 is ?"), {QVariant()}), QVariant(3LL));
        QCOMPARE(c.scalar(QStringLiteral("select sum(ID) from Reg")), QVariant(16LL));
        QVERIFY(c.scalar(QStringLiteral("select 姓名 from Reg where ID = ?"), {99}).isNull());
        c.execute(QStringLiteral("insert into [Date] (考试日期, 时段) values (?, ?)"), {QStringLiteral("2024-06-01"), 1});
        QCOMPARE(c.scalar(QStringLiteral("select 时段 from Date")), QVariant(1LL));
        QCOMPARE(c.scalar(QStringLiteral("select ?"), {QByteArray("\0\1\xff", 3)}), QVariant(QByteArray("\0\1\xff", 3)));
        QCOMPARE(c.execute(QStringLiteral("delete from Reg where ID > ?"), {1}), 2);
        // Wrong SQL and a wrong number of values fail as DbError.
        QVERIFY_THROWS_EXCEPTION(DbError, c.execute(QStringLiteral("select nothing from nowhere")));
        QVERIFY_THROWS_EXCEPTION(DbError, c.execute(QStringLiteral("delete from Reg where ID = ?")));
        QVERIFY_THROWS_EXCEPTION(DbError, c.execute(QStringLiteral("delete from Reg; delete from Mark")));
        QCOMPARE(c.scalar(QStringLiteral("select count(*) from Reg")), QVariant(1LL));
    }

    void transactions()
    {
        if (!TempServerDatabase::available())
            QSKIP("no test server (KVO_TEST_PG)");
        TempServerDatabase db;
        ServerDatabase::init(db.conn);
        Connection &c = db.conn;
        const auto count = [&c] { return c.scalar(QStringLiteral("select count(*) from Cent")).toInt(); };
        {
            Transaction t(c);
            c.execute(QStringLiteral("insert into Cent (考点编号) values ('01')"));
        }  // left without commit
        QCOMPARE(count(), 0);
        {
            Transaction outer(c);
            c.execute(QStringLiteral("insert into Cent (考点编号) values ('01')"));
            {
                Transaction inner(c);
                c.execute(QStringLiteral("insert into Cent (考点编号) values ('02')"));
            }  // an inner rollback undoes the whole
            QVERIFY_THROWS_EXCEPTION(DbError, outer.commit());
        }
        QCOMPARE(count(), 0);
        {
            // A failed statement leaves the server's transaction unusable:
            // the commit says so and nothing is kept.
            Transaction t(c);
            c.execute(QStringLiteral("insert into Cent (考点编号) values ('01')"));
            QVERIFY_THROWS_EXCEPTION(DbError, c.execute(QStringLiteral("insert into Cent (试室数量) values ('many')")));
            QVERIFY_THROWS_EXCEPTION(DbError, t.commit());
        }
        QCOMPARE(count(), 0);
        {
            Transaction t(c);
            c.execute(QStringLiteral("insert into Cent (考点编号) values ('01')"));
            t.commit();
        }
        QCOMPARE(count(), 1);
        QVERIFY(!c.inTransaction());
    }

    void formatAsOnTheFile_data()
    {
        QTest::addColumn<QString>("stored");
        const QStringList values{QStringLiteral("2024-05-01"), QStringLiteral("2024-12-31 08:05:09"),
                                 QStringLiteral("08:30:00"), QStringLiteral("23:59:59"),
                                 QStringLiteral("2024-02-30"), QStringLiteral("not a date"), QStringLiteral("")};
        for (const QString &v : values)
            QTest::newRow(qPrintable(v.isEmpty() ? QStringLiteral("empty") : v)) << v;
    }

    // The server's format() gives exactly what the file's gives.
    void formatAsOnTheFile()
    {
        if (!TempServerDatabase::available())
            QSKIP("no test server (KVO_TEST_PG)");
        if (!m_shared) {
            m_shared = std::make_unique<TempServerDatabase>();  // one for all rows
            ServerDatabase::init(m_shared->conn);
        }
        TempServerDatabase *db = m_shared.get();
        QFETCH(QString, stored);
        const QStringList patterns{QStringLiteral("yyyy年mm月dd日"), QStringLiteral("yy-m-d"), QStringLiteral("hh:mm"),
                                   QStringLiteral("hh:nn:ss"), QStringLiteral("H时N分"), QStringLiteral("yyyymmdd hhmmss"),
                                   QStringLiteral("dd/mm hh:mm"), QStringLiteral("")};
        for (const QString &p : patterns)
            QCOMPARE(db->conn.scalar(QStringLiteral("select format(?, ?)"), {stored, p}).toString(),
                     DateTimeText::format(stored, p));
        QVERIFY(db->conn.scalar(QStringLiteral("select format(null, 'yyyy')")).isNull());
    }

    // 序号 written through MarkReg lands in Reg; other columns are refused.
    void markRegSerialWritable()
    {
        if (!TempServerDatabase::available())
            QSKIP("no test server (KVO_TEST_PG)");
        TempServerDatabase db;
        ServerDatabase::init(db.conn);
        Connection &c = db.conn;
        c.execute(QStringLiteral("insert into Reg (ID, 姓名, 准考证号, 会计基础) values (1, '张三', 'A1', '1'), (2, '李四', 'A2', '0')"));
        c.execute(QStringLiteral("insert into Mark (成绩批次名称, 准考证, 科目, 成绩) values ('M1', 'A1', '会计基础', 88)"));
        QCOMPARE(c.execute(QStringLiteral("update MarkReg set 序号 = ? where 准考证号 = ?"), {5, QStringLiteral("A1")}), 1);
        QCOMPARE(c.scalar(QStringLiteral("select 序号 from Reg where ID = 1")), QVariant(5.0));
        QVERIFY(c.scalar(QStringLiteral("select 序号 from Reg where ID = 2")).isNull());
        QCOMPARE(c.scalar(QStringLiteral("select 报考类型 || ':' || 会计基础 || ':' || 成绩批次名称 from MarkReg where 准考证号 = 'A1'")),
                 QVariant(QStringLiteral("双科:88:M1")));
        QVERIFY_THROWS_EXCEPTION(DbError, c.execute(QStringLiteral("update MarkReg set 姓名 = 'x'")));
        QCOMPARE(c.scalar(QStringLiteral("select count(*) from Reg where 姓名 = 'x'")), QVariant(0LL));
    }

    // File -> server -> new file gives the same rows (nulls, numbers, dates,
    // the defaults, the settings); a target with rows is kept unless
    // replace is given; a copy that fails half way leaves the target as it was.
    void copyRoundTrip()
    {
        if (!TempServerDatabase::available())
            QSKIP("no test server (KVO_TEST_PG)");
        TempDatabase file;
        file.conn.execute(QStringLiteral("insert into Reg (ID, 姓名, 报名批次名称, 准考证号, 序号, 发证日期) values "
                                         "(3, '张三', 'B1', 'A1', 1, '2024-05-01'), (5, '李四', null, 'A2', 2.5, null)"));
        // Texts that COPY's text format must escape, an empty text beside a
        // null, a number that only the full precision keeps.
        file.conn.execute(QStringLiteral("insert into Reg (ID, 姓名, 考点地址, 考点教室, 序号) values (9, ?, ?, ?, ?)"),
                          {QStringLiteral("王\t五\\N\n\r\\"), QStringLiteral("\\."), QString(""), 0.1 + 0.2});
        file.conn.execute(QStringLiteral("insert into Mark (成绩批次名称, 准考证, 科目, 成绩) values ('M', 'A1', '会计基础', 88.5)"));
        file.conn.execute(QStringLiteral("update KvoDefault set value = 'B9' where col = '报名批次名称'"));
        file.conn.execute(QStringLiteral("update KvoSetting set value = '某局'"));
        file.conn.close();

        TempServerDatabase server;  // empty: the copy makes the tables
        QString summary;
        QCOMPARE(DatasetCopy::copy(file.path, server.url, {}, &summary), QString());
        QVERIFY(summary.contains(QLatin1String("Reg\t3")));
        QCOMPARE(server.conn.scalar(QStringLiteral("select string_agg(ID || coalesce(报名批次名称, '-'), ',' order by ID) from Reg")),
                 QVariant(QStringLiteral("3B1,5-,9-")));
        QCOMPARE(server.conn.scalar(QStringLiteral("select 姓名 || '|' || 考点地址 || '|' || (考点教室 = '') from Reg where ID = 9")),
                 QVariant(QStringLiteral("王\t五\\N\n\r\\|\\.|true")));

        const QString back = file.dir.filePath(QStringLiteral("back.kvo"));
        QCOMPARE(DatasetCopy::copy(server.url, back, {}), QString());
        const auto dump = [](const QString &path) {
            Connection c;
            c.setConnectionString(QStringLiteral("Data Source=") + path);
            c.open();
            QStringList rows;
            for (const QString &t : {QStringLiteral("Reg"), QStringLiteral("Mark"), QStringLiteral("KvoDefault"),
                                     QStringLiteral("KvoSetting"), QStringLiteral("Num")}) {
                Statement st(c, QStringLiteral("select * from ") + t);
                while (st.step()) {
                    QStringList row;
                    for (int i = 0; i < st.columnCount(); ++i)
                        row << (st.value(i).isNull() ? QStringLiteral("<null>") : st.value(i).toString());
                    rows << t + QLatin1Char(':') + row.join(QLatin1Char('|'));
                }
            }
            return rows;
        };
        QCOMPARE(dump(back), dump(file.path));

        // Targets with rows are refused without replace and not touched.
        QVERIFY(DatasetCopy::copy(file.path, server.url, {}).contains(QLatin1String("--replace")));
        QVERIFY(DatasetCopy::copy(server.url, back, {}).contains(QLatin1String("--replace")));

        // A source row the server cannot hold (text in a whole-number
        // column) fails the copy; the server keeps its dataset.
        {
            Connection c;
            c.setConnectionString(QStringLiteral("Data Source=") + back);
            c.open();
            c.execute(QStringLiteral("delete from Reg"));
            c.execute(QStringLiteral("insert into Room (试室号, 试室人数) values ('101', '三十')"));
        }
        const QString failed = DatasetCopy::copy(back, server.url, {.replace = true});
        QVERIFY2(failed.contains(QStringLiteral("目标未改变")), qPrintable(failed));
        QCOMPARE(server.conn.scalar(QStringLiteral("select count(*) from Reg")), QVariant(3LL));
        QCOMPARE(server.conn.scalar(QStringLiteral("select count(*) from Room")), QVariant(0LL));

        // With replace, the whole dataset is replaced.
        {
            Connection c;
            c.setConnectionString(QStringLiteral("Data Source=") + back);
            c.open();
            c.execute(QStringLiteral("update Room set 试室人数 = 30"));
        }
        QCOMPARE(DatasetCopy::copy(back, server.url, {.replace = true}), QString());
        QCOMPARE(server.conn.scalar(QStringLiteral("select count(*) from Reg")), QVariant(0LL));
        QCOMPARE(server.conn.scalar(QStringLiteral("select 试室人数 from Room")), QVariant(30LL));
    }

    // The program's backup and restore work on a server database too: a
    // backup is a checked file; a restore replaces the dataset, and a file
    // that is no backup changes nothing.
    void backupAndRestoreOnServer()
    {
        if (!TempServerDatabase::available())
            QSKIP("no test server (KVO_TEST_PG)");
        TempServerDatabase server;
        ServerDatabase::init(server.conn);
        server.conn.execute(QStringLiteral("insert into Reg (姓名) values ('张三'), ('李四')"));
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("backup.kvo"));
        QCOMPARE(Backup::copyDatabase(server.url, file), QString());
        QCOMPARE(Backup::checkRestorable(file), QString());

        server.conn.execute(QStringLiteral("delete from Reg where 姓名 = '张三'"));
        const QString foreign = dir.filePath(QStringLiteral("foreign.kvo"));
        {
            QFile f(foreign);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("not a database");
        }
        QVERIFY(!Backup::restoreDatabase(foreign, server.url).isEmpty());
        QCOMPARE(server.conn.scalar(QStringLiteral("select count(*) from Reg")), QVariant(1LL));
        QCOMPARE(Backup::restoreDatabase(file, server.url), QString());
        QCOMPARE(server.conn.scalar(QStringLiteral("select string_agg(姓名, ',' order by ID) from Reg")),
                 QVariant(QStringLiteral("张三,李四")));
    }

    // The text order of the file (its Pinyin collation) and of the server
    // (the schema's ICU collation, through the dialect) put names, digits,
    // Latin letters and look-alike texts in the same order; numbers keep
    // their values.
    void textOrderAsOnTheFile()
    {
        if (!TempServerDatabase::available())
            QSKIP("no test server (KVO_TEST_PG)");
        const QStringList names{"张三", "李四", "王五", "安娜", "欧阳司马", "赵六", "陈七", "张三丰", "吕布", "绿", "重庆",
                                "长安", "A10", "A9", "a9", "B", "b", "2", "10", "01", "1", "", "Ｚ", "Z", "张 三",
                                "〇", "一", "乙", "𠀀", "ǖ", "u"};
        TempDatabase file;
        TempServerDatabase server;
        ServerDatabase::init(server.conn);
        for (Connection *c : {&file.conn, &server.conn}) {
            Transaction t(*c);
            for (int i = 0; i < names.size(); ++i)
                c->execute(QStringLiteral("insert into Reg (ID, 姓名, 序号) values (?, ?, ?)"),
                           {i + 1, names.at(i), (i % 7) * 1.5 - 4});
            // Empty values come first (last when descending) on both.
            c->execute(QStringLiteral("insert into Reg (ID, 姓名, 序号) values (99, null, null)"));
            t.commit();
        }
        const FieldList fields{{QStringLiteral("姓名"), FieldType::Text}, {QStringLiteral("序号"), FieldType::Real},
                               {QStringLiteral("ID"), FieldType::Integer}};
        for (const QString &order : {QStringLiteral("姓名"), QStringLiteral("姓名 desc, ID"), QStringLiteral("序号 desc, 姓名")}) {
            const QString sql = QStringLiteral("select 姓名 from Reg order by ") + checkedSortExpression(order, fields);
            const auto column = [&sql](Connection &c) {
                QStringList out;
                Statement st(c, sql);
                while (st.step())
                    out << (st.value(0).isNull() ? QStringLiteral("<null>") : st.value(0).toString());
                return out;
            };
            const QStringList onFile = column(file.conn);
            QCOMPARE(column(server.conn), onFile);
            if (order == u"姓名")
                QVERIFY2(onFile.indexOf(u"安娜") < onFile.indexOf(u"李四") && onFile.indexOf(u"2") < onFile.indexOf(u"10"),
                         qPrintable(onFile.join(u' ')));
        }
    }

    void desksTakeTurns_data()
    {
        QTest::addColumn<bool>("server");
        QTest::addColumn<QString>("lock");
        QTest::newRow("file: numbers") << false << "rows";
        QTest::newRow("server: numbers") << true << "rows";
        QTest::newRow("server: new IDs") << true << "ids";
        QTest::newRow("server: arrangement") << true << "arrangement";
    }

    // A desk that takes a lock another desk holds goes on only after the
    // other's commit, and then reads what the other wrote: a number range
    // is never handed out twice. On the file the write transaction is the
    // lock.
    void desksTakeTurns()
    {
        QFETCH(bool, server);
        QFETCH(QString, lock);
        if (server && !TempServerDatabase::available())
            QSKIP("no test server (KVO_TEST_PG)");
        std::unique_ptr<TempDatabase> file;
        std::unique_ptr<TempServerDatabase> db;
        QString place;
        if (server) {
            db = std::make_unique<TempServerDatabase>();
            ServerDatabase::init(db->conn);
            place = db->url;
        } else {
            file = std::make_unique<TempDatabase>();
            place = QStringLiteral("Data Source=") + file->path;
        }
        Connection desk[2];
        for (Connection &c : desk) {
            c.setConnectionString(place);
            c.open();
        }
        desk[0].execute(QStringLiteral("update Num set 开始考号 = '0001'"));
        const auto take = [&lock](Connection &c) {
            if (lock == u"rows")
                DeskLocks::lockRows(c, QStringLiteral("select 开始考号 from Num"));
            else if (lock == u"ids")
                DeskLocks::lockIds(c, QStringLiteral("[Reg]"));
            else
                DeskLocks::lockArrangement(c);
        };
        Transaction first(desk[0]);
        take(desk[0]);
        std::atomic<bool> firstDone = false;
        bool secondWaited = false;
        QString secondStart, secondError;
        std::thread second([&] {
            try {
                Transaction t(desk[1]);
                take(desk[1]);
                secondWaited = firstDone;
                secondStart = desk[1].scalar(QStringLiteral("select 开始考号 from Num limit 1")).toString();
                t.commit();
            } catch (const DbError &e) {
                secondError = e.message();
            }
        });
        QTest::qWait(300);  // the second desk is waiting now
        desk[0].execute(QStringLiteral("update Num set 开始考号 = '0101'"));
        firstDone = true;
        first.commit();
        second.join();
        QCOMPARE(secondError, QString());
        QVERIFY(secondWaited);
        QCOMPARE(secondStart, QStringLiteral("0101"));
    }

    // A desk that waits too long for another's turn is told so in Chinese
    // and keeps nothing of its own transaction.
    void waitThatRunsOutSaysSo()
    {
        if (!TempServerDatabase::available())
            QSKIP("no test server (KVO_TEST_PG)");
        TwoDesks desks;
        TempServerDatabase &db = desks.db;
        Connection &other = desks.other;
        Transaction holding(db.conn);
        DeskLocks::lockArrangement(db.conn);
        DeskLocks::setWaitSeconds(1);
        try {
            Transaction t(other);
            other.execute(QStringLiteral("insert into Cent (考点编号) values ('01')"));
            DeskLocks::lockArrangement(other);
            QFAIL("no wait");
        } catch (const DbError &e) {
            QVERIFY2(e.message().startsWith(QStringLiteral("另一台电脑正在进行考场编排")), qPrintable(e.message()));
        }
        DeskLocks::setWaitSeconds(120);
        holding.commit();
        QCOMPARE(other.scalar(QStringLiteral("select count(*) from Cent")), QVariant(0LL));
        QVERIFY(!other.inTransaction());
    }

    // Two desks adding registrations at the same moment: the second waits
    // for the first's commit and never gets the same ID.
    void simultaneousInsertsGetDistinctIds()
    {
        if (!TempServerDatabase::available())
            QSKIP("no test server (KVO_TEST_PG)");
        TwoDesks desks;
        TempServerDatabase &db = desks.db;
        Connection &other = desks.other;

        const QString secondError = secondWhileFirstOpen(
            db.conn, [&] { db.conn.execute(QStringLiteral("insert into Reg (姓名) values ('甲')")); },
            [&] {
                Transaction t(other);
                other.execute(QStringLiteral("insert into Reg (姓名) values ('乙')"));
                t.commit();
            });
        QCOMPARE(secondError, QString());
        QCOMPARE(db.conn.scalar(QStringLiteral("select string_agg(ID || 姓名, ',' order by ID) from Reg")),
                 QVariant(QStringLiteral("1甲,2乙")));
    }
};

QTEST_GUILESS_MAIN(TestServer)
#include "tst_server.moc"
