// The template download, backup and restore of the database file.

#include "RegMarkFixture.h"

#include "arrange/ExamAdmin.h"
#include "db/Backup.h"
#include "base/Prompter.h"

#include <QTest>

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
