// The program's own files written onto a full disk: the .xls workbook the
// build and the export write, and the backup copy. The failure is reported
// and an older file of that name stays as it was. The full disk is a small
// tmpfs, so the test needs root and skips without it.

#include "db/Backup.h"
#include "db/SpreadsheetXlsWriter.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

namespace {

int run(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    p.waitForFinished(60000);
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

} // namespace

class TstFullDiskFiles : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_disk;
    bool m_mounted = false;

private Q_SLOTS:
    void initTestCase()
    {
        if (geteuid() != 0)
            QSKIP("a full disk needs a tmpfs mount, which needs root");
        m_disk = m_dir.filePath(QStringLiteral("disk"));
        QVERIFY(QDir().mkpath(m_disk));
        if (run(QStringLiteral("mount"), {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                                          QStringLiteral("size=400k"), QStringLiteral("tmpfs"), m_disk})
            != 0)
            QSKIP("tmpfs cannot be mounted here");
        m_mounted = true;
    }

    void cleanupTestCase()
    {
        if (m_mounted)
            run(QStringLiteral("umount"), {m_disk});
    }

    void olderFileKept_data()
    {
        QTest::addColumn<bool>("backup");
        QTest::newRow("workbook (.xls)") << false;
        QTest::newRow("backup copy") << true;
    }

    void olderFileKept()
    {
        QFETCH(bool, backup);
        const QString target = m_disk + QStringLiteral("/old.file");
        const QByteArray older = "the older file, which must survive";
        {
            QFile f(target);
            QVERIFY(f.open(QIODevice::WriteOnly));
            QCOMPARE(f.write(older), older.size());
        }
        // A source of some size outside the full disk, for the copy.
        const QString source = m_dir.filePath(QStringLiteral("source.KVO"));
        {
            QFile f(source);
            QVERIFY(f.open(QIODevice::WriteOnly));
            QVERIFY(f.write(QByteArray(64 * 1024, 'k')) > 0);
        }
        {
            QFile fill(m_disk + QStringLiteral("/fill"));
            QVERIFY(fill.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
            const QByteArray block(4096, 'x');
            while (fill.write(block) == block.size()) {
            }
        }

        bool ok = true;
        if (backup) {
            ok = Backup::copyFile(source, target).isEmpty();
        } else {
            QString error;
            ok = writeXlsTextSheet(target, {{QStringLiteral("姓名")}, {QStringLiteral("甲")}}, &error);
            QVERIFY(ok || !error.isEmpty());
        }
        QVERIFY(!ok);
        QFile f(target);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), older);
        QCOMPARE(QDir(m_disk).entryList(QDir::Files | QDir::Hidden), (QStringList{QStringLiteral("fill"), QStringLiteral("old.file")}));
        QFile::remove(m_disk + QStringLiteral("/fill"));
    }
};

QTEST_GUILESS_MAIN(TstFullDiskFiles)
#include "tst_fulldiskfiles.moc"
