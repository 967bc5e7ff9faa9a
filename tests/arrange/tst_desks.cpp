// Desks at the same moment: two kvo-cli processes numbering, arranging or
// giving certificate numbers to different batches of one database, started
// while a third connection holds the turn so that both wait and then run
// against each other. Exam and certificate numbers are never handed out
// twice; a continued arrangement of the second desk starts where the first
// desk's ended. On the file and (the server run) on a server.

#include "ArrangeFixture.h"

#include "db/DeskLocks.h"

#include <QProcess>

class TestDesks : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { KVO_SKIP_WITHOUT_SERVER(); }

    void twoDesksAtOnce_data()
    {
        QTest::addColumn<QString>("verb");
        QTest::newRow("numbers") << "numbers";
        QTest::newRow("continued arrangement") << "arrange";
        QTest::newRow("certificate numbers") << "certnums";
    }

    void twoDesksAtOnce()
    {
        QFETCH(QString, verb);
        const bool numbers = verb == u"numbers";
        const bool certificates = verb == u"certnums";
        ArrangeFixture f;
        QStringList flags;
        for (int i = 0; i < 40; ++i)
            flags << (i % 3 == 0 ? QStringLiteral("1") : QStringLiteral("0"));
        f.addExaminees(flags, QStringLiteral("B1"));
        f.addExaminees(flags, QStringLiteral("B2"));
        f.setRange(QStringLiteral("单科"), QStringLiteral("000001"), QStringLiteral("000999"));
        f.setRange(QStringLiteral("双科"), QStringLiteral("500001"), QStringLiteral("500999"));
        f.addRooms({10, 10, 10, 10, 10, 10, 10, 10, 10, 10});
        f.addSlot(QStringLiteral("2026-12-19"), 1, QStringLiteral("08:30"), QStringLiteral("09:30"), QStringLiteral("10:30"));
        if (certificates) {
            // Everyone has an exam number and passes both subjects.
            Transaction t(f.conn);
            f.conn.execute(QStringLiteral("update Reg set 准考证号 = 'E' || ID"));
            for (const QString &ticket : f.TempDatabase::column(QStringLiteral("select 准考证号 from Reg order by ID"))) {
                TestRows::addMark(f.conn, QStringLiteral("M1"), ticket, QStringLiteral("会计基础"), 80);
                TestRows::addMark(f.conn, QStringLiteral("M1"), ticket, QStringLiteral("财经法规与会计职业道德"), 75);
            }
            f.conn.execute(QStringLiteral("update CertNum set 开始编号 = ?, 结束编号 = ?"),
                           {QStringLiteral("0001"), QStringLiteral("0999")});
            t.commit();
        }

        QProcess desk[2];
        {
            // The turn is taken here first: both desks start and wait for it.
            Transaction hold(f.conn);
            if (numbers)
                DeskLocks::lockRows(f.conn, QStringLiteral("select 开始考号 from Num"));
            else if (certificates)
                DeskLocks::lockRows(f.conn, QStringLiteral("select 开始编号 from CertNum"));
            else
                DeskLocks::lockArrangement(f.conn);
            for (int i = 0; i < 2; ++i) {
                QStringList args{QStringLiteral("--db"), f.path, verb,
                                 certificates ? QStringLiteral("--reg-batch") : QStringLiteral("--batch"),
                                 QStringLiteral("B%1").arg(i + 1)};
                if (!numbers && !certificates)
                    args << QStringLiteral("--rows") << QStringLiteral("1-40") << QStringLiteral("--rooms")
                         << QStringLiteral("--continue");
                desk[i].start(QStringLiteral(KVO_BIN_DIR "/kvo-cli"), args);
                QVERIFY(desk[i].waitForStarted());
            }
            QTest::qWait(1000);
            hold.commit();
        }
        for (QProcess &p : desk) {
            QVERIFY(p.state() == QProcess::NotRunning || p.waitForFinished(60000));
            QVERIFY2(p.exitCode() == 0, p.readAllStandardError().constData());
        }

        if (numbers) {
            QCOMPARE(f.conn.scalar(QStringLiteral("select count(distinct 准考证号) || '/' || count(准考证号) from Reg")),
                     QVariant(QStringLiteral("80/80")));
            // The ranges moved past every number of both batches.
            QCOMPARE(f.rangeStart(QStringLiteral("单科")), QStringLiteral("000053"));
            QCOMPARE(f.rangeStart(QStringLiteral("双科")), QStringLiteral("500029"));
        } else if (certificates) {
            QCOMPARE(f.conn.scalar(QStringLiteral("select count(distinct 合格证书编号) || '/' || count(合格证书编号) from Reg")),
                     QVariant(QStringLiteral("80/80")));
            QCOMPARE(f.conn.scalar(QStringLiteral("select 开始编号 from CertNum")).toString(), QStringLiteral("0081"));
        } else {
            // Four rooms each, none shared.
            QCOMPARE(f.conn.scalar(QStringLiteral("select count(distinct 考点教室) from Reg")).toInt(), 8);
        }
    }
};

QTEST_GUILESS_MAIN(TestDesks)
#include "tst_desks.moc"
