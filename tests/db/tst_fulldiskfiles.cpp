// The program's own files written onto a full disk: the .xls workbook the
// build and the export write, and the backup copy. The failure is reported
// and an older file of that name stays as it was. The full disk is a small
// tmpfs, so the test needs root and skips without it.

#include "db/Backup.h"
#include "db/SpreadsheetXlsWriter.h"

#include "FullDisk.h"

#include <memory>

#include <QTest>

class TstFullDiskFiles : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    std::unique_ptr<FullDisk> m_full;
    QString m_disk;

private Q_SLOTS:
    void initTestCase()
    {
        m_full = std::make_unique<FullDisk>();
        if (!m_full->isMounted())
            QSKIP("a full disk needs a tmpfs mount, which needs root");
        m_disk = m_full->path();
    }

    void cleanupTestCase() { m_full.reset(); }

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
        m_full->fill();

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
