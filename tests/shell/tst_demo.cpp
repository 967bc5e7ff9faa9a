// kvo-cli demo, small: every step of the operator's road leaves its result in
// the demonstration database, and the documents are written.

#include "CliProcess.h"
#include "TempServerDatabase.h"

#include "base/IdentityNumber.h"
#include "db/Connection.h"
#include "db/Statement.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

using Run = CliProcessRun;

// Every run goes through runKvoCli, whose result carries rc, out and err.
Run cli(const QStringList &args)
{
    return runKvoCli(args);
}

// On the database file DIR/Demo.KVO, or on the server database at server.
Run demo(const QString &dir, const QString &server = {})
{
    // With a server, --db and its address come before the command; without one, the demo writes
    // the file Demo.KVO into the folder.
    const QStringList onServer = server.isEmpty() ? QStringList() : QStringList{QStringLiteral("--db"), server};
    return cli(onServer + QStringList{QStringLiteral("demo"), dir, QStringLiteral("--small")});
}

// The first column of each result row, as text, in the order the query returns them.
QStringList column(Connection &c, const QString &sql)
{
    QStringList values;
    Statement q(c, sql);
    while (q.step())
        values << q.value(0).toString();
    return values;
}

// The names of the two batches, the first set on June days and the second on December days.
const QString kFirst = QStringLiteral("2026年上半年");
const QString kSecond = QStringLiteral("2026年下半年");

} // namespace

class TstDemo : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void identityNumbers();
    void everyExamineeArranged();
    void noSeatTwice();
    void slotsOfBothSessions();
    void placesOfTheFirstSessionChange();
    void numbersFromTheirRanges();
    void certificatesForPasses();
    void documentsWritten_data();
    void documentsWritten();
    void sameEveryRun();
    void sameOnAServer();
    void keepsAnExistingDatabase();
    void folderThatCannotBeMade();

private:
    // Reads one number from the database the demo made.
    int count(const QString &sql) { return m_db.scalar(sql).toInt(); }

    QTemporaryDir m_dir;
    Connection m_db;
};

// Builds the demonstration database once; every test after it reads the same file through m_db.
void TstDemo::initTestCase()
{
    QVERIFY(m_dir.isValid());
    const Run r = demo(m_dir.path());
    QVERIFY2(r.rc == 0, qPrintable(r.err + r.out));
    QVERIFY2(r.out.contains(QStringLiteral("演示完成")), qPrintable(r.out));
    m_db.setConnectionString(QStringLiteral("Data Source=") + m_dir.filePath(QStringLiteral("Demo.KVO")));
    m_db.open();
    // The small demo holds 40 examinees in the first batch and 30 in the second.
    QCOMPARE(count(QStringLiteral("select count(*) from Reg where 报名批次名称='2026年上半年'")), 40);
    QCOMPARE(count(QStringLiteral("select count(*) from Reg where 报名批次名称='2026年下半年'")), 30);
}

void TstDemo::identityNumbers()
{
    const QStringList ids = column(m_db, QStringLiteral("select 身份证号 from Reg"));
    // No identity number appears twice, because the set's size matches the list's.
    QCOMPARE(QSet<QString>(ids.begin(), ids.end()).size(), ids.size());
    for (const QString &id : ids)
        QVERIFY2(IdentityNumber::isValid(id), qPrintable(id));
    // The order digit tells the sex: odd for men.
    QCOMPARE(count(QStringLiteral("select count(*) from Reg where (cast(substr(身份证号,17,1) as integer) % 2 = 1)"
                                  " <> (性别 = '男')")),
             0);
    // Both kinds of examinee in both batches.
    QCOMPARE(count(QStringLiteral("select count(distinct 报名批次名称 || coalesce(会计基础,'0')) from Reg")), 4);
}

void TstDemo::everyExamineeArranged()
{
    // Coalescing to '' catches both null and empty fields, and any such field in any row fails the
    // test.
    QCOMPARE(count(QStringLiteral(
                 "select count(*) from Reg where coalesce(准考证号,'')='' or coalesce(考点编号,'')='' or "
                 "coalesce(考点名称,'')='' or coalesce(考点地址,'')='' or coalesce(考点教室,'')='' or "
                 "coalesce(座位号,'')='' or coalesce(考试日期,'')='' or coalesce(考试时间,'')=''")),
             0);
    // Each batch on its own days, each kind with its own end time.
    QCOMPARE(column(m_db, QStringLiteral("select distinct 报名批次名称||' '||substr(考试日期,1,7) from Reg order by 1")),
             (QStringList{kFirst + QStringLiteral(" 2026-06"), kSecond + QStringLiteral(" 2026-12")}));
    // Times read as "HH:MM-HH:MM", so characters 7–8 are the end hour: a 09 start must end at 10,
    // or at 11 for double-subject examinees; any other start ends at 15 or 16, e.g. "14:00-16:00".
    QCOMPARE(count(QStringLiteral("select count(*) from Reg where substr(考试时间,7,2) <> "
                                  "case when substr(考试时间,1,2)='09' then (case when 会计基础='1' then '11' else '10' end)"
                                  " else (case when 会计基础='1' then '16' else '15' end) end")),
             0);
}

// Grouping by the start alone (the first five characters of the time) puts single and double
// examinees of one slot together, so both kinds are held to distinct seats; seat numbers must also
// not exceed the room's size.
void TstDemo::noSeatTwice()
{
    // One examinee a seat in each slot (a slot: the day and the start time;
    // single and double-subject examinees end at different times).
    QCOMPARE(column(m_db, QStringLiteral("select 考试日期||考试时间||考点编号||考点教室||座位号 from Reg "
                                         "group by 考试日期, substr(考试时间,1,5), 考点编号, 考点教室, 座位号 "
                                         "having count(*) > 1")),
             QStringList());
    // Seats within their room's size.
    QCOMPARE(count(QStringLiteral("select count(*) from Reg r join Room m on m.考点编号=r.考点编号 and "
                                  "m.试室号=r.考点教室 where cast(r.座位号 as integer) > m.试室人数")),
             0);
}

// Eight slots are expected, two days of two sections for each of the two sessions, and every slot
// must have both end times.
void TstDemo::slotsOfBothSessions()
{
    // Both sessions' days stay in the time settings, two sections each.
    QCOMPARE(column(m_db, QStringLiteral("select format(考试日期,'yyyy-mm-dd')||' '||format(开始时间,'hh:mm') "
                                         "from [Time] order by 考试日期, 时段")),
             (QStringList{"2026-06-13 09:00", "2026-06-13 14:00", "2026-06-14 09:00", "2026-06-14 14:00",
                          "2026-12-12 09:00", "2026-12-12 14:00", "2026-12-13 09:00", "2026-12-13 14:00"}));
    QCOMPARE(count(QStringLiteral("select count(*) from [Time] where 单科结束时间 is null or 双科结束时间 is null")), 0);
}

// 重新安排 and 调换座位 of first-session examinees in the demonstration
// database (a copy: the other tests compare the file).
void TstDemo::placesOfTheFirstSessionChange()
{
    // Works on a copy, so m_db and the file the other tests compare stay as the demo left them.
    QTemporaryDir dir;
    const QString copy = dir.filePath(QStringLiteral("Demo.KVO"));
    QVERIFY(QFile::copy(m_dir.filePath(QStringLiteral("Demo.KVO")), copy));
    // The lowest exam number of each kind in the first batch picks one single-subject and one
    // double-subject examinee.
    const QString single = m_db.scalar(QStringLiteral("select min(准考证号) from Reg where 报名批次名称='2026年上半年' "
                                                      "and 会计基础<>'1'")).toString();
    const QString dbl = m_db.scalar(QStringLiteral("select min(准考证号) from Reg where 报名批次名称='2026年上半年' "
                                                   "and 会计基础='1'")).toString();
    QVERIFY(!single.isEmpty() && !dbl.isEmpty());

    const QStringList db{QStringLiteral("--db"), copy, QStringLiteral("seat")};
    const QStringList batch{QStringLiteral("--batch"), kFirst};
    // Moves the single-subject examinee to centre 0103, room 03, at the 14:00 slot of 2026-06-14;
    // the output names seat 001 and the end time 15:00.
    Run r = cli(db + QStringList{QStringLiteral("move")} + batch
                + QStringList{single, QStringLiteral("--centre"), QStringLiteral("0103"), QStringLiteral("--room"),
                              QStringLiteral("03"), QStringLiteral("--time"), QStringLiteral("2026-06-14 14:00")});
    QVERIFY2(r.rc == 0, qPrintable(r.err + r.out));
    QVERIFY2(r.out.contains(QStringLiteral("已安排到澄霁职业技术学院考点 03 试室 001 号座位，2026-06-14 14:00-15:00")),
             qPrintable(r.out));
    // The double-subject examinee takes that seat, each keeping its own end time.
    r = cli(db + QStringList{QStringLiteral("swap")} + batch + QStringList{single, dbl});
    QVERIFY2(r.rc == 0, qPrintable(r.err + r.out));

    Connection c;
    c.setConnectionString(QStringLiteral("Data Source=") + copy);
    c.open();
    // After the swap, the double-subject examinee holds 0103/03/001 but ends at 16:00, the end
    // time of its own kind.
    QCOMPARE(c.scalar(QStringLiteral("select 考点编号||' '||考点教室||' '||座位号||' '||考试日期||' '||考试时间 from Reg "
                                     "where 准考证号=?"),
                      {dbl})
                 .toString(),
             QStringLiteral("0103 03 001 2026-06-14 14:00-16:00"));
    // The second session's places are as they were.
    QCOMPARE(c.scalar(QStringLiteral("select group_concat(考点编号||考点教室||座位号||考试日期||考试时间, ';') from "
                                     "(select * from Reg where 报名批次名称=? order by ID)"),
                      {kSecond}),
             m_db.scalar(QStringLiteral("select group_concat(考点编号||考点教室||座位号||考试日期||考试时间, ';') from "
                                        "(select * from Reg where 报名批次名称=? order by ID)"),
                         {kSecond}));
}

void TstDemo::numbersFromTheirRanges()
{
    // There are 70 distinct numbers, one for each of the 40 + 30 examinees.
    QCOMPARE(count(QStringLiteral("select count(distinct 准考证号) from Reg")), 70);
    // Numbers starting with 202612 belong to double-subject examinees and to no one else.
    QCOMPARE(count(QStringLiteral("select count(*) from Reg where (会计基础='1') <> (准考证号 like '202612%')")), 0);
    // The ranges moved on past the numbers handed out.
    QCOMPARE(count(QStringLiteral("select count(*) from Num n where 开始考号 <= (select max(准考证号) from Reg where "
                                  "(会计基础='1') = (n.类型='双科'))")),
             0);
}

void TstDemo::certificatesForPasses()
{
    // The pass rule is 60 or more in 财经法规及会计职业道德 and, for examinees whose 报考类型 is not 单科, also 60
    // or more in 会计基础.
    const QString passes = QStringLiteral(
        "财经法规及会计职业道德 >= 60 and (报考类型 = '单科' or 会计基础 >= 60)");
    QVERIFY(count(QStringLiteral("select count(*) from Mark")) > 0);
    const int passing = count(QStringLiteral("select count(*) from MarkReg where 报名批次名称='2026年上半年' and ") + passes);
    // Some of the 40 examinees in the first batch pass, but not all of them.
    QVERIFY(passing > 0);
    QVERIFY(passing < 40);
    QCOMPARE(count(QStringLiteral("select count(*) from MarkReg where 报名批次名称='2026年上半年' and "
                                  "合格证书编号 is not null and 发证日期='2026-08-01' and ")
                   + passes),
             passing);
    // The distinct certificate numbers and the rows with any certificate field both equal the
    // passes, so only passing examinees hold certificates.
    QCOMPARE(count(QStringLiteral("select count(distinct 合格证书编号) from Reg")), passing);
    QCOMPARE(count(QStringLiteral("select count(*) from Reg where 合格证书编号 is not null or 发证日期 is not null")),
             passing);
}

void TstDemo::documentsWritten_data()
{
    QTest::addColumn<QString>("file");
    // Each batch has four documents in both .pdf and .rpf plus one .xlsx, making 18 rows; batch1
    // adds four more documents in both formats, for 26 rows in all.
    for (const char *stem : {"batch1", "batch2"}) {
        for (const char *doc : {"tickets", "signin1", "signin2", "doorlists"}) {
            for (const char *ext : {".pdf", ".rpf"}) {
                const QString f = QString::fromLatin1(stem) + QLatin1Char('-') + QLatin1String(doc) + QLatin1String(ext);
                QTest::newRow(qPrintable(f)) << f;
            }
        }
        QTest::newRow(stem) << QString::fromLatin1(stem) + QStringLiteral("-examsys.xlsx");
    }
    for (const char *doc : {"markview", "markslips", "cert1", "cert2"}) {
        for (const char *ext : {".pdf", ".rpf"}) {
            const QString f = QStringLiteral("batch1-") + QLatin1String(doc) + QLatin1String(ext);
            QTest::newRow(qPrintable(f)) << f;
        }
    }
}

void TstDemo::documentsWritten()
{
    QFETCH(QString, file);
    QFile f(m_dir.filePath(file));
    QVERIFY2(f.open(QIODevice::ReadOnly), qPrintable(file));
    // Every file must exceed 100 bytes; a PDF must begin with %PDF and an .xlsx with the zip
    // signature PK\x03\x04, while .rpf files get no header check.
    const QByteArray head = f.read(4);
    QVERIFY(f.size() > 100);
    if (file.endsWith(QLatin1String(".pdf")))
        QCOMPARE(head, QByteArray("%PDF"));
    if (file.endsWith(QLatin1String(".xlsx")))
        QCOMPARE(head, QByteArray("PK\x03\x04"));
}

namespace {

// The examinees of a demonstration database as the road left them.
QByteArray digest(const QString &connectionString)
{
    Connection c;
    c.setConnectionString(connectionString);
    c.open();
    QCryptographicHash h(QCryptographicHash::Sha1);
    // One SHA-1 is taken over the listed fields of every row in ID order; coalesce keeps a missing
    // certificate number from turning the whole concatenation null.
    for (const QString &v : column(c, QStringLiteral("select 身份证号||姓名||性别||准考证号||考点编号||考点教室||"
                                                     "座位号||考试日期||考试时间||coalesce(合格证书编号,'') "
                                                     "from Reg order by ID")))
        h.addData(v.toUtf8());
    return h.result();
}

} // namespace

void TstDemo::sameEveryRun()
{
    QTemporaryDir again;
    // A second run into a fresh folder must give the same examinees, places and certificate
    // numbers as the first.
    QVERIFY2(demo(again.path()).rc == 0, "second run");
    QCOMPARE(digest(QStringLiteral("Data Source=") + again.filePath(QStringLiteral("Demo.KVO"))),
             digest(QStringLiteral("Data Source=") + m_dir.filePath(QStringLiteral("Demo.KVO"))));
}

// The whole road with kvo-cli --db on a server database (import of the
// registration workbooks, numbers, arrangement, tickets and the other
// documents, marks, certificates) gives the examinees and the documents the
// file gives.
void TstDemo::sameOnAServer()
{
    // Skipped unless a test server is configured.
    if (!TempServerDatabase::available())
        QSKIP("no test server (KVO_TEST_PG)");
    TempServerDatabase server;
    QTemporaryDir dir;
    const Run r = demo(dir.path(), server.url);
    QVERIFY2(r.rc == 0, qPrintable(r.err + r.out));
    QCOMPARE(digest(server.url), digest(QStringLiteral("Data Source=") + m_dir.filePath(QStringLiteral("Demo.KVO"))));
    // The listed .rpf documents must match the file run byte for byte; the PDFs are not compared.
    for (const char *doc : {"batch1-tickets.rpf", "batch1-signin1.rpf", "batch1-signin2.rpf", "batch1-doorlists.rpf",
                            "batch1-markview.rpf", "batch1-markslips.rpf", "batch1-cert1.rpf", "batch2-tickets.rpf"}) {
        QFile onServer(dir.filePath(QString::fromLatin1(doc)));
        QFile onFile(m_dir.filePath(QString::fromLatin1(doc)));
        QVERIFY(onServer.open(QIODevice::ReadOnly) && onFile.open(QIODevice::ReadOnly));
        QVERIFY2(onServer.readAll() == onFile.readAll(), doc);
    }
}

void TstDemo::keepsAnExistingDatabase()
{
    const int before = count(QStringLiteral("select count(*) from Reg"));
    // A second demo into the folder that already holds Demo.KVO is refused with exit code 1, and
    // Reg keeps its row count.
    const Run r = demo(m_dir.path());
    QCOMPARE(r.rc, 1);
    QVERIFY2(r.err.contains(QStringLiteral("已存在")), qPrintable(r.err));
    QCOMPARE(count(QStringLiteral("select count(*) from Reg")), before);
}

void TstDemo::folderThatCannotBeMade()
{
    QTemporaryDir dir;
    QFile blocker(dir.filePath(QStringLiteral("file")));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // The target lies under a regular file, so the folder cannot be made and the run fails with
    // exit code 1.
    const Run r = demo(blocker.fileName() + QStringLiteral("/demo"));
    QCOMPARE(r.rc, 1);
    QVERIFY2(r.err.contains(QStringLiteral("无法建立文件夹")), qPrintable(r.err));
    // Afterwards the temporary folder holds only the blocking file, so the failed run left nothing
    // behind.
    QCOMPARE(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList{QStringLiteral("file")});
}

QTEST_GUILESS_MAIN(TstDemo)
#include "tst_demo.moc"
