// The database dialog and the per-user choice behind it: what is stored
// (never a password), the connection test, the password file entry, and the
// main window switching to another database.

#include "ShellFixture.h"

#include "base/CommandNames.h"
#include "db/DatabaseChoice.h"
#include "db/ServerDatabase.h"
#include "windows/DatabaseDialog.h"
#include "windows/SettingsForm.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QtTest>

#include <sys/stat.h>

// An empty password file of the test's own for a while (the test server's
// stays untouched); the one before comes back at the end.
class OwnPasswordFile
{
public:
    OwnPasswordFile() : m_before(qgetenv("PGPASSFILE"))
    {
        const QString path = QDir::home().filePath(QStringLiteral("pgpass"));
        QFile::remove(path);
        qputenv("PGPASSFILE", QFile::encodeName(path));
    }
    ~OwnPasswordFile()
    {
        if (m_before.isEmpty())
            qunsetenv("PGPASSFILE");
        else
            qputenv("PGPASSFILE", m_before);
    }

private:
    QByteArray m_before;
};

class TestDatabaseDialog : public QObject
{
    Q_OBJECT

    // The test server's password (scripts/with-postgres.sh keeps it in the
    // file PGPASSFILE names); the tests write their own password file.
    QString m_serverPassword;

    static QString readAll(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

private Q_SLOTS:
    void initTestCase()
    {
        KVO_SKIP_WITHOUT_SERVER();
        useTemporaryHome();
        const QString serverFile = qEnvironmentVariable("PGPASSFILE");
        if (!serverFile.isEmpty())
            m_serverPassword = readAll(serverFile).trimmed().section(QLatin1Char(':'), 4);
    }

    void init() { QFile::remove(DatabaseChoice::settingsFile()); }

    void choiceKept_data()
    {
        QTest::addColumn<bool>("server");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        QTest::newRow("default file") << false << "" << "";
        QTest::newRow("another file") << false << "other.kvo" << "other.kvo";
        // An unreachable server: the failed test asks, and Yes keeps it.
        QTest::newRow("server") << true << " postgresql://kaowu@127.0.0.1:1/examora " << "postgresql://kaowu@127.0.0.1:1/examora";
    }

    // OK stores what was chosen; a new dialog shows it again.
    void choiceKept()
    {
        KVO_FILE_ONLY();
        QFETCH(bool, server);
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        TempDatabase other;
        const auto resolved = [&other](QString s) {
            return s.endsWith(u".kvo") ? other.file(s) : s;
        };
        if (!server && !typed.isEmpty())
            QFile::copy(other.path, other.file(typed));
        ScriptedPrompter prompter;
        PrompterGuard guard(&prompter);
        DatabaseDialog d(QString{});
        QVERIFY(d.FileOption->isChecked());
        (server ? d.ServerOption : d.FileOption)->setChecked(true);
        (server ? d.Address : d.FilePath)->setText(resolved(typed));
        QVERIFY(d.apply());
        QCOMPARE(prompter.messages().size(), server ? 1 : 0);
        QCOMPARE(DatabaseChoice::stored(), resolved(stored));
        QCOMPARE(DatabaseChoice::atStart(QString()), resolved(stored));
        QCOMPARE(DatabaseChoice::atStart(QStringLiteral("x.kvo")), QStringLiteral("x.kvo"));

        DatabaseDialog again(DatabaseChoice::stored());
        QCOMPARE(again.ServerOption->isChecked(), server);
        QCOMPARE(again.place(), resolved(stored));
    }

    // Whatever goes wrong, the choice before stays: a refused failed test,
    // an address that is no address, a password in the address.
    void refusedChoiceKeepsTheOld_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("message");
        QTest::newRow("unreachable, answer No") << "postgresql://kaowu@127.0.0.1:1/examora" << "仍然选用";
        QTest::newRow("not an address") << "server/examora" << "postgresql://";
        QTest::newRow("password in address") << "postgresql://kaowu:s3cret@127.0.0.1:1/examora" << ".pgpass";
    }

    void refusedChoiceKeepsTheOld()
    {
        QFETCH(QString, address);
        QFETCH(QString, message);
        TempDatabase before;
        DatabaseChoice::store(before.path);
        ScriptedPrompter prompter;
        prompter.push(Prompter::Answer::No);
        PrompterGuard guard(&prompter);
        DatabaseDialog d(before.path);
        d.ServerOption->setChecked(true);
        d.Address->setText(address);
        QVERIFY(!d.apply());
        QVERIFY2(prompter.messages().join(u'\n').contains(message), qPrintable(prompter.messages().join(u'\n')));
        QCOMPARE(DatabaseChoice::stored(), before.path);
        QVERIFY(!readAll(DatabaseChoice::settingsFile()).contains(QLatin1String("s3cret")));
    }

    void testConnection()
    {
        KVO_FILE_ONLY();
        TempDatabase db;
        DatabaseDialog d(QString{});
        d.FilePath->setText(db.file(QStringLiteral("missing.kvo")));
        QVERIFY(!d.testConnection().isEmpty());
        QVERIFY2(d.Result->text().startsWith(QStringLiteral("连接失败")) && d.Result->text().contains(u"missing.kvo"),
                 qPrintable(d.Result->text()));
        d.FilePath->setText(db.path);
        QCOMPARE(d.testConnection(), QString());
        QVERIFY(d.Result->text().startsWith(QStringLiteral("连接成功")));
        // Switching the kind of place forgets the last outcome.
        d.ServerOption->setChecked(true);
        QCOMPARE(d.Result->text(), QString());
        QVERIFY(!d.FilePath->isEnabled());
    }

    // The typed password goes into the password file (mode 0600, older
    // entry for the same server replaced, others kept), never into the
    // settings; ":" and "\" are escaped as libpq reads them.
    void passwordFileEntry()
    {
        OwnPasswordFile own;
        const QString pgpass = DatabaseChoice::passwordFile();
        {
            QFile f(pgpass);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("# mine\nother:5432:*:kvo:keep\n127.0.0.1:1:examora:kaowu:old\n");
            f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup);
        }
        ScriptedPrompter prompter;
        prompter.push(Prompter::Answer::Yes);  // keep the unreachable server
        PrompterGuard guard(&prompter);
        DatabaseDialog d(QString{});
        d.ServerOption->setChecked(true);
        d.Address->setText(QStringLiteral("postgresql://kaowu@127.0.0.1:1/examora"));
        d.Password->setText(QStringLiteral("n:e\\w"));
        d.SavePassword->setChecked(true);
        QVERIFY(d.apply());
        QCOMPARE(readAll(pgpass), QStringLiteral("# mine\nother:5432:*:kvo:keep\n127.0.0.1:1:examora:kaowu:n\\:e\\\\w\n"));
        struct stat st;
        QCOMPARE(::stat(QFile::encodeName(pgpass).constData(), &st), 0);
        QCOMPARE(st.st_mode & 0777, 0600u);
        QVERIFY(d.Password->text().isEmpty());
        QVERIFY(!readAll(DatabaseChoice::settingsFile()).contains(QLatin1String("n:e")));

        // No user in the address: nothing to file the password under.
        QVERIFY(!DatabaseChoice::savePassword(QStringLiteral("postgresql://127.0.0.1/examora"), QStringLiteral("x")).isEmpty());
        QVERIFY(!DatabaseChoice::savePassword(QStringLiteral("postgresql://u@h/d"), QStringLiteral("a\nb")).isEmpty());
    }

    // A server without the password file: the test fails until the right
    // password is typed; OK puts it into the password file, and from then on
    // the server opens without it. A database without the program's tables
    // says how to make them.
    void serverConnection()
    {
        if (!TempServerDatabase::available() || m_serverPassword.isEmpty())
            QSKIP("no test server (KVO_TEST_PG)");
        TempServerDatabase db;
        OwnPasswordFile own;
        ScriptedPrompter prompter;
        PrompterGuard guard(&prompter);
        DatabaseDialog d(QString{});
        d.ServerOption->setChecked(true);
        d.Address->setText(db.url);
        QVERIFY(!d.testConnection().isEmpty());
        d.Password->setText(QStringLiteral("wrong"));
        QVERIFY(!d.testConnection().isEmpty());
        QVERIFY(!d.Result->text().contains(QLatin1String("wrong")));
        d.Password->setText(m_serverPassword);
        QVERIFY2(d.testConnection().contains(QLatin1String("init")), qPrintable(d.Result->text()));
        ServerDatabase::init(db.conn);
        QCOMPARE(d.testConnection(), QString());
        QVERIFY(!DatabaseChoice::test(db.url).isEmpty());  // the password is not kept anywhere yet

        d.SavePassword->setChecked(true);
        QVERIFY(d.apply());
        QCOMPARE(DatabaseChoice::stored(), db.url);
        QCOMPARE(DatabaseChoice::test(db.url), QString());
        QVERIFY(!readAll(DatabaseChoice::settingsFile()).contains(m_serverPassword));
    }

    // The main window moves to another database: its settings windows come
    // back on the new one; a database that cannot be opened leaves the old.
    void switchDatabase()
    {
        ShellFixture f;
        TempDatabase other;
        other.conn.execute(QStringLiteral("insert into Cent (考点编号, 考点名称) values ('09', '别处')"));
        other.conn.close();
        f.form->runCommand(Cmd::Cent);
        QVERIFY(f.form->settingsForm(SettingsKind::Cent));

        QVERIFY(!f.form->switchDatabase(other.file(QStringLiteral("missing.kvo"))));
        QVERIFY(f.prompter.messages().last().contains(DatabaseChoice::shown(f.db.path)));
        QCOMPARE(f.form->AppConnection().connectionString(), f.db.conn.connectionString());
        QCOMPARE(f.form->databasePlace(), f.db.path);

        QVERIFY(f.form->switchDatabase(other.path));
        QCOMPARE(f.form->databasePlace(), other.path);
        QCOMPARE(f.form->AppConnection().scalar(QStringLiteral("select 考点名称 from Cent")), QVariant(QStringLiteral("别处")));
        DataWindow *cent = f.form->settingsForm(SettingsKind::Cent);
        QVERIFY(cent);
        QCOMPARE(cent->ExamGrid1().RS->recordCount(), 1);
        QVERIFY(f.form->isCommandWired(Cmd::ChooseDatabase));
    }
};

QTEST_MAIN(TestDatabaseDialog)
#include "tst_databasedialog.moc"
