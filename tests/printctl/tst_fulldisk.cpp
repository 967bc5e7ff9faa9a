// Files written onto a full disk: the failure is reported and an older file
// of that name stays as it was, with no temporary file left behind. The full
// disk is a small tmpfs, so the test needs root and skips without it.

#include "Pagewright.h"
#include "PwMessage.h"
#include "ReportFile.h"

#include "FullDisk.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include <unistd.h>

namespace {

enum class Writer { SaveReport, SavePdf, CliPdf, CliPng };

// Runs the program to completion and returns its exit code, or -1 when it did not end normally
// (crashed or was killed). Its error output is forwarded to the test's own stderr, and the wait is
// capped at 60000 ms.
int run(const QString &program, const QStringList &args)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(program, args);
    p.waitForFinished(60000);
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

} // namespace

class TstFullDisk : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // Created in initTestCase and released in cleanupTestCase, once every row has run.
    std::unique_ptr<FullDisk> m_full;
    QString m_disk;
    QString m_report;
    // Set only after the mount is known to exist, so cleanup does nothing when the whole case was
    // skipped.
    bool m_mounted = false;

    QString onDisk(const QString &name) const { return m_disk + QLatin1Char('/') + name; }

private Q_SLOTS:
    void initTestCase()
    {
        m_full = std::make_unique<FullDisk>();
        // A skip in initTestCase skips every test function of the case, including all rows of
        // olderFileKept.
        if (!m_full->isMounted())
            QSKIP("a full disk needs a tmpfs mount, which needs root");
        m_disk = m_full->path();
        m_mounted = true;

        ReportContent c;
        c.pageCount = 2;
        c.pages[0] = QStringLiteral("\t\tpapersize\t9\t\torientation\t1\t\tleftmargin\t850\t\ttopmargin\t850");
        c.pages[1] = QStringLiteral("\t\tf\t宋体\t\ts\t12\t\tt\t准考证\t\tl\t0\t500\t3000\t500");
        c.pages[2] = QStringLiteral("\t\tt\t第二页");
        // The report is written into the ordinary temporary directory, not onto the small disk, so
        // the fill never affects reading it back.
        m_report = m_dir.filePath(QStringLiteral("a.rpf"));
        QVERIFY(ReportFile::write(m_report, c));
    }

    void cleanupTestCase() { m_full.reset(); }

    // Runs after each row and removes every file, hidden ones too, including the fill file. Each
    // row therefore fills an empty disk afresh.
    void cleanup()
    {
        if (!m_mounted)
            return;
        QDir disk(m_disk);
        for (const QString &name : disk.entryList(QDir::Files | QDir::Hidden))
            disk.remove(name);
    }

    void olderFileKept_data()
    {
        QTest::addColumn<Writer>("writer");
        QTest::addColumn<QString>("name");
        QTest::newRow("SaveReport (print --rpf)") << Writer::SaveReport << QStringLiteral("old.rpf");
        QTest::newRow("SavePdf (print --pdf)") << Writer::SavePdf << QStringLiteral("old.pdf");
        QTest::newRow("report pdf") << Writer::CliPdf << QStringLiteral("old.pdf");
        QTest::newRow("report png") << Writer::CliPng << QStringLiteral("old.png");
    }

    void olderFileKept()
    {
        QFETCH(Writer, writer);
        QFETCH(QString, name);
        const QString target = onDisk(name);
        const QByteArray older = "the older file, which must survive";
        {
            // The older file is written before the fill so that it has room. The scope closes it
            // before fill() uses up the rest of the space.
            QFile f(target);
            QVERIFY(f.open(QIODevice::WriteOnly));
            QCOMPARE(f.write(older), older.size());
        }
        m_full->fill();

        bool ok = true;
        QStringList messages;
        // Catches each message raised in this process and answers Ok, so that no message waits for
        // a user. The previous hook is put back after the switch.
        const PwMessageHook previous = pwSetMessageHook([&messages](const PwMessage &m) {
            messages.append(m.text);
            return PwMessage::Answer::Ok;
        });
        const QString cli = QStringLiteral(KVO_BIN_DIR "/kvo-cli");
        switch (writer) {
        case Writer::SaveReport:
        case Writer::SavePdf: {
            Pagewright pw;
            QVERIFY(pw.OpenReport(m_report));
            ok = writer == Writer::SaveReport ? pw.SaveReport(target) : pw.SavePdf(target);
            // Only the in-process writers go through the hook; the command-line runs are separate
            // processes, so their messages are not counted.
            QCOMPARE(messages.size(), 1);
            break;
        }
        case Writer::CliPdf:
            ok = run(cli, {QStringLiteral("report"), QStringLiteral("pdf"), m_report, target}) == 0;
            break;
        case Writer::CliPng:
            ok = run(cli, {QStringLiteral("report"), QStringLiteral("png"), m_report, QStringLiteral("1"), target})
                 == 0;
            break;
        }
        pwSetMessageHook(previous);

        // Failure shows as false from a member, or as a nonzero or -1 result from run().
        QVERIFY(!ok);
        QFile f(target);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), older);
        // Any temporary file next to the target would show in this list, hidden or not. The
        // expected order relies on entryList's default sorting by name, where "fill" comes before
        // "old.*".
        QCOMPARE(QDir(m_disk).entryList(QDir::Files | QDir::Hidden),
                 (QStringList{QStringLiteral("fill"), name}));
    }
};

QTEST_MAIN(TstFullDisk)
#include "tst_fulldisk.moc"
