// The template download, backup and restore of the database file.

#include "RegMarkFixture.h"

#include "arrange/ExamAdmin.h"
#include "db/Backup.h"
#include "base/Prompter.h"

#include <QProcess>
#include <QTest>

#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A folder nobody may write, not even root (who ignores file modes): a small
// tmpfs remounted read-only when running as root, otherwise a folder and
// files without write permission.
class SealedFolder
{
public:
    SealedFolder() : m_path(m_dir.filePath(QStringLiteral("sealed")))
    {
        QDir().mkdir(m_path);
        if (geteuid() == 0)
            m_mounted = QProcess::execute(QStringLiteral("mount"), {"-t", "tmpfs", "-o", "size=8m", "tmpfs", m_path}) == 0;
    }
    ~SealedFolder()
    {
        if (m_mounted)
            QProcess::execute(QStringLiteral("umount"), {m_path});
        else
            ::chmod(QFile::encodeName(m_path).constData(), 0755);
    }
    bool usable() const { return m_mounted || geteuid() != 0; }
    QString file(const QString &name) const { return m_path + QLatin1Char('/') + name; }
    QStringList files() const { return QDir(m_path).entryList(QDir::Files); }
    bool seal()
    {
        if (m_mounted)
            return QProcess::execute(QStringLiteral("mount"), {"-o", "remount,ro", m_path}) == 0;
        for (const QString &f : files())
            ::chmod(QFile::encodeName(file(f)).constData(), 0444);
        return ::chmod(QFile::encodeName(m_path).constData(), 0555) == 0;
    }

private:
    QTemporaryDir m_dir;
    QString m_path;
    bool m_mounted = false;
};

QByteArray bytesOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<none>");
}

mode_t modeOf(const QString &path)
{
    struct stat st;
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
}

} // namespace

class TstBackup : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The save dialog's name gets the extension unless it has it in any case;
    // an existing file is replaced only after Yes, No asks again, Cancel gives up.
    void downloadNaming_data()
    {
        QTest::addColumn<QStringList>("names");           // answers of the save dialogs
        QTest::addColumn<QList<int>>("answers");          // answers of the overwrite question
        QTest::addColumn<QString>("written");             // "" when nothing is written
        QTest::addColumn<QString>("lastMessage");
        QTest::newRow("extension added") << QStringList{"a"} << QList<int>{} << "a.xls" << "已成功保存！";
        QTest::newRow("any case kept") << QStringList{"A.XLS"} << QList<int>{} << "A.XLS" << "已成功保存！";
        QTest::newRow("overwrite yes") << QStringList{"old"} << QList<int>{int(Prompter::Answer::Yes)} << "old.xls"
                                       << "已成功保存！";
        QTest::newRow("no asks again") << QStringList{"old", "b"} << QList<int>{int(Prompter::Answer::No)} << "b.xls"
                                       << "已成功保存！";
        QTest::newRow("overwrite cancel") << QStringList{"old"} << QList<int>{int(Prompter::Answer::Cancel)} << ""
                                          << "保存失败！";
        QTest::newRow("dialog cancelled") << QStringList{""} << QList<int>{} << "" << "保存失败！";
    }
    void downloadNaming()
    {
        QFETCH(QStringList, names);
        QFETCH(QList<int>, answers);
        QFETCH(QString, written);
        QFETCH(QString, lastMessage);
        RegMarkFixture f;
        const QString source = f.file(QStringLiteral("RegTemplate"));
        QFile s(source);
        QVERIFY(s.open(QIODevice::WriteOnly));
        s.write("template");
        s.close();
        QFile old(f.file(QStringLiteral("old.xls")));
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.close();

        ScriptedPrompter p;
        PrompterGuard guard(&p);
        for (int i = 0; i < names.size(); ++i) {
            p.pushSaveFile(names.at(i).isEmpty() ? QString() : f.file(names.at(i)));
            if (i < answers.size())
                p.push(Prompter::Answer(answers.at(i)));
        }
        ExamAdmin admin(&f.conn);
        QCOMPARE(admin.Download(source, QStringLiteral(".xls")), !written.isEmpty());
        QCOMPARE(p.messages().last(), lastMessage);
        QCOMPARE(p.calls.first().filters, QList<Prompter::FileFilter>({{"xls files(*.xls)", "*.xls"}}));
        QCOMPARE(p.calls.first().title, QStringLiteral("保存"));
        if (!written.isEmpty()) {
            QFile w(f.file(written));
            QVERIFY(w.open(QIODevice::ReadOnly));
            QCOMPARE(w.readAll(), QByteArray("template"));
        }
        QCOMPARE(p.messages().count(QStringLiteral("文件已存在，覆盖吗？")), answers.size());
    }

    // A restore writes a backup first, then puts the chosen backup in place:
    // the rows of the time of the backup come back.
    void backupThenRestore()
    {
        RegMarkFixture f;
        f.addRegs(QStringLiteral("b"), {"甲", "乙"});
        ScriptedPrompter p;
        PrompterGuard guard(&p);
        ExamAdmin admin(&f.conn);
        const QString backup = f.file(QStringLiteral("first.KVO"));
        f.conn.close();
        p.pushSaveFile(f.file(QStringLiteral("first")));
        QVERIFY(admin.DataBackup());
        f.conn.open();
        f.conn.execute(QStringLiteral("delete from Reg"));
        f.conn.close();

        p.clear();
        p.push(Prompter::Answer::Ok);
        p.pushSaveFile(f.file(QStringLiteral("second.kvo")));
        p.push(Prompter::Answer::Ok);
        p.pushFiles({backup});
        QVERIFY(admin.DataRestore());
        QCOMPARE(p.messages(), QStringList({"为了安全，需要先备份才能还原，你确定备份吗？", "已成功保存！",
                                            "现在可以还原了，点“确定”后选择你要还原的数据文件。", "还原成功！"}));
        QVERIFY(QFile::exists(f.file(QStringLiteral("second.kvo"))));
        f.conn.open();
        QCOMPARE(f.count(QStringLiteral("Reg")), 2);
        admin.OpenArrangementCursors();
    }

    // A foreign, damaged or truncated file is refused and Data.KVO stays as it
    // was; a cancelled backup cancels the restore.
    void restoreRefuses_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("text") << QByteArray("not a database at all");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("foreign sqlite") << QByteArray("sqlite");  // built below
        QTest::newRow("truncated") << QByteArray("truncated");    // built below
    }
    void restoreRefuses()
    {
        QFETCH(QByteArray, content);
        RegMarkFixture f;
        f.addRegs(QStringLiteral("b"), {"甲"});
        f.conn.close();
        const QByteArray before = f.bytes();
        const QString chosen = f.file(QStringLiteral("chosen.KVO"));
        if (content == "sqlite") {
            Connection other;
            QFile(chosen).open(QIODevice::WriteOnly);
            other.setConnectionString(QStringLiteral("Data Source=") + chosen);
            other.open();
            other.execute(QStringLiteral("create table t(x)"));
            other.close();
        } else {
            QFile c(chosen);
            QVERIFY(c.open(QIODevice::WriteOnly));
            c.write(content == "truncated" ? before.left(before.size() / 2) : content);
        }
        ScriptedPrompter p;
        PrompterGuard guard(&p);
        p.push(Prompter::Answer::Ok);
        p.pushSaveFile(f.file(QStringLiteral("safety")));
        p.push(Prompter::Answer::Ok);
        p.pushFiles({chosen});
        ExamAdmin admin(&f.conn);
        QVERIFY(!admin.DataRestore());
        QVERIFY(p.messages().last().startsWith(QStringLiteral("还原失败！")));
        QCOMPARE(f.bytes(), before);

        p.clear();
        p.push(Prompter::Answer::Ok);
        p.pushSaveFile(QString());
        QVERIFY(!admin.DataRestore());
        QCOMPARE(p.messages().last(), QStringLiteral("很抱歉，由于备份失败不能继续执行还原操作！"));
        QCOMPARE(f.bytes(), before);
    }

    // A backup on a read-only medium is checked and restored with the rows
    // it holds, and neither it nor anything beside it changes: also one in
    // WAL mode with rows still in its -wal file, and one copied in the middle
    // of a transaction, whose hot journal takes the half-written rows back.
    void readOnlyBackup_data()
    {
        QTest::addColumn<QString>("journal");  // the file beside the backup
        QTest::newRow("none") << "";
        QTest::newRow("WAL with rows") << "-wal";
        QTest::newRow("hot journal") << "-journal";
    }
    void readOnlyBackup()
    {
        QFETCH(QString, journal);
        SealedFolder sealed;
        if (!sealed.usable())
            QSKIP("needs a read-only mount (as root) or an unprivileged user");
        RegMarkFixture f;
        f.conn.close();
        const QString made = f.file(QStringLiteral("made.KVO"));
        DataFile::writeFreshDatabase(made);
        {
            Connection c;
            c.setConnectionString(QStringLiteral("Data Source=") + made);
            c.open();
            if (journal == u"-wal") {
                c.execute(QStringLiteral("PRAGMA journal_mode = WAL"));
                sqlite3_db_config(c.handle(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
            }
            c.execute(QStringLiteral("INSERT INTO Reg (姓名) VALUES ('甲'), ('乙'), ('丙')"));
            if (journal == u"-journal") {
                // A small cache spills the transaction's pages into the file.
                c.execute(QStringLiteral("PRAGMA cache_size = 2"));
                const QByteArray committed = bytesOf(made);
                Transaction t(c);
                for (int i = 0; i < 300; ++i)
                    c.execute(QStringLiteral("INSERT INTO Reg (姓名) VALUES (?)"), {QString(200, QLatin1Char('x'))});
                QVERIFY(QFile::copy(made + journal, sealed.file(QStringLiteral("b.KVO")) + journal));
                QVERIFY(QFile::copy(made, sealed.file(QStringLiteral("b.KVO"))));
                QVERIFY(bytesOf(made) != committed);  // half-written rows are in the file
            }
        }
        const QString backup = sealed.file(QStringLiteral("b.KVO"));
        if (journal != u"-journal") {
            QVERIFY(QFile::copy(made, backup));
            if (!journal.isEmpty())
                QVERIFY(QFile::copy(made + journal, backup + journal));
        }
        QVERIFY(sealed.seal());
        const QStringList files = sealed.files();
        const QByteArray main = bytesOf(backup);
        const QByteArray beside = bytesOf(backup + journal);

        DataFile::OpenResult r = Backup::openForReading(backup);
        QVERIFY2(r.ok(), qPrintable(r.error));
        QCOMPARE(r.connection->scalar(QStringLiteral("select count(*) from Reg")).toInt(), 3);
        r = {};
        QCOMPARE(Backup::restoreDatabase(backup, f.path), QString());
        f.conn.open();
        QCOMPARE(f.count(QStringLiteral("Reg")), 3);
        QCOMPARE(f.conn.scalar(QStringLiteral("PRAGMA journal_mode")).toString(), QStringLiteral("delete"));
        QCOMPARE(bytesOf(backup), main);
        QCOMPARE(bytesOf(backup + journal), beside);
        QCOMPARE(sealed.files(), files);
    }

    // Backups and restores keep the mode of the file they replace; a new
    // backup gets the mode of any new file, not a temporary file's 0600.
    void modesKept()
    {
        const mode_t umaskBefore = ::umask(022);
        RegMarkFixture f;
        f.conn.close();
        QCOMPARE(::chmod(QFile::encodeName(f.path).constData(), 0640), 0);
        const QString fresh = f.file(QStringLiteral("fresh.KVO"));
        const QString old = f.file(QStringLiteral("old.KVO"));
        QCOMPARE(Backup::copyDatabase(f.path, fresh), QString());
        QCOMPARE(Backup::copyDatabase(f.path, old), QString());
        QCOMPARE(::chmod(QFile::encodeName(old).constData(), 0604), 0);
        QCOMPARE(Backup::copyDatabase(f.path, old), QString());
        QCOMPARE(Backup::restoreDatabase(fresh, f.path), QString());
        ::umask(umaskBefore);
        QCOMPARE(modeOf(fresh), mode_t(0644));
        QCOMPARE(modeOf(old), mode_t(0604));
        QCOMPARE(modeOf(f.path), mode_t(0640));
    }

    // The consistent copy (command line) is itself a sound database of this kind.
    void copyDatabaseIsRestorable()
    {
        RegMarkFixture f;
        f.addRegs(QStringLiteral("b"), {"甲"});
        const QString copy = f.file(QStringLiteral("copy.KVO"));
        QCOMPARE(Backup::copyDatabase(f.path, copy), QString());  // while the connection is open
        QCOMPARE(Backup::checkRestorable(copy), QString());
        QVERIFY(!Backup::copyDatabase(f.file(QStringLiteral("missing.KVO")), copy).isEmpty());
        QCOMPARE(Backup::checkRestorable(copy), QString());
    }
};

QTEST_GUILESS_MAIN(TstBackup)
#include "tst_backup.moc"
