// The installed programs: `cmake --install` into a fresh prefix puts every
// file where a Debian desktop looks for it, and the installed programs find
// the shipped database and the import templates from their own folder.

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

struct Run
{
    int rc;
    QString out;
    QString err;
};

class TstInstall : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void filesInPlace_data();
    void filesInPlace();
    void libraryAndHeaders();
    void firstRunGetsTheShippedDatabase();
    void firstRunWithoutADataFolder();
    void templatesFound_data();
    void templatesFound();
    void programStarts();

private:
    Run installed(const QString &program, const QStringList &args, const QString &dataHome = {});
    QString prefix(const QString &path) const { return m_prefix.filePath(path); }

    QTemporaryDir m_prefix;
    QTemporaryDir m_home;
    QTemporaryDir m_work;
};

void TstInstall::initTestCase()
{
    QVERIFY(m_prefix.isValid() && m_home.isValid() && m_work.isValid());
    QProcess p;
    p.start(QStringLiteral(KVO_CMAKE_COMMAND),
            {QStringLiteral("--install"), QStringLiteral(KVO_BUILD_DIR), QStringLiteral("--prefix"), m_prefix.path()});
    QVERIFY(p.waitForFinished(120000));
    QVERIFY2(p.exitCode() == 0, p.readAllStandardError().constData());
}

Run TstInstall::installed(const QString &program, const QStringList &args, const QString &dataHome)
{
    // As a user of the installed program: their own data folder, nothing of the build on the paths.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_DATA_HOME"), dataHome.isEmpty() ? m_home.path() : dataHome);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.remove(QStringLiteral("LD_LIBRARY_PATH"));
    QProcess p;
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(m_work.path());
    p.start(prefix(QStringLiteral("bin/")) + program, args);
    if (!p.waitForFinished(60000))
        return {-1, {}, QStringLiteral("timed out")};
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

void TstInstall::filesInPlace_data()
{
    QTest::addColumn<QString>("path");
    for (const char *path : {"bin/kvo", "bin/kvo-cli", "share/examora/Data.KVO", "share/examora/RegTemplate",
                             "share/examora/[Date]Template", "share/examora/translations/qtbase_zh_CN.qm",
                             "share/applications/examora.desktop", "share/icons/hicolor/scalable/apps/examora.svg",
                             "include/pagewright/Pagewright.h"})
        QTest::newRow(path) << QString::fromLatin1(path);
}

void TstInstall::filesInPlace()
{
    QFETCH(QString, path);
    QVERIFY2(QFileInfo(prefix(path)).isFile(), qPrintable(path));
    QVERIFY(QFileInfo(prefix(path)).size() > 0);
}

void TstInstall::libraryAndHeaders()
{
    QStringList found;
    QDirIterator it(m_prefix.path(), {QStringLiteral("libpagewright.so*"), QStringLiteral("PagewrightConfig.cmake")},
                    QDir::Files | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        found << QFileInfo(it.next()).fileName();
    QVERIFY2(found.contains(QStringLiteral("libpagewright.so.0")), qPrintable(found.join(u' ')));
    QVERIFY2(found.contains(QStringLiteral("PagewrightConfig.cmake")), qPrintable(found.join(u' ')));
    // Nothing of the build's tools or tests.
    QCOMPARE(QDir(prefix(QStringLiteral("bin"))).entryList(QDir::Files | QDir::NoDotAndDotDot),
             (QStringList{QStringLiteral("kvo"), QStringLiteral("kvo-cli")}));
}

void TstInstall::firstRunGetsTheShippedDatabase()
{
    const QString userDb = m_home.filePath(QStringLiteral("examora/Data.KVO"));
    QVERIFY(!QFileInfo::exists(userDb));
    // A verb that needs the database: the user's copy is made from the shipped one.
    const Run r = installed(QStringLiteral("kvo-cli"), {QStringLiteral("authority")});
    QVERIFY2(r.rc == 0, qPrintable(r.err));
    QCOMPARE(r.out.trimmed(), QStringLiteral("澄霁市财政局"));
    QVERIFY(QFileInfo(userDb).isFile());
    QVERIFY(QFileInfo(userDb).isWritable());
    // It is the user's: a change stays there, the shipped file is not touched.
    const QByteArray shipped = [&] {
        QFile f(prefix(QStringLiteral("share/examora/Data.KVO")));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    QCOMPARE(installed(QStringLiteral("kvo-cli"), {QStringLiteral("authority"), QStringLiteral("甲市财政局")}).rc, 0);
    QCOMPARE(installed(QStringLiteral("kvo-cli"), {QStringLiteral("authority")}).out.trimmed(), QStringLiteral("甲市财政局"));
    QFile f(prefix(QStringLiteral("share/examora/Data.KVO")));
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), shipped);
    const Run check = installed(QStringLiteral("kvo-cli"), {QStringLiteral("check")});
    QVERIFY2(check.rc == 0 && check.out.contains(userDb), qPrintable(check.out + check.err));
}

void TstInstall::firstRunWithoutADataFolder()
{
    // The data folder cannot be made (a file stands in its way): the verb
    // says which copy failed and leaves nothing behind.
    const QString blocker = m_work.filePath(QStringLiteral("not-a-folder"));
    QFile f(blocker);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.close();
    const Run r = installed(QStringLiteral("kvo-cli"), {QStringLiteral("authority")}, blocker + QStringLiteral("/data"));
    QCOMPARE(r.rc, 1);
    QVERIFY2(r.err.contains(QStringLiteral("share/examora/Data.KVO")) && r.err.contains(QStringLiteral("not-a-folder/data")),
             qPrintable(r.err));
    QCOMPARE(QFileInfo(blocker).size(), 0);
}

void TstInstall::templatesFound_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("file");
    QTest::newRow("reg") << "reg" << "RegTemplate";
    QTest::newRow("date") << "date" << "[Date]Template";
}

void TstInstall::templatesFound()
{
    QFETCH(QString, table);
    QFETCH(QString, file);
    const QString out = m_work.filePath(table + QStringLiteral(".xls"));
    const Run r = installed(QStringLiteral("kvo-cli"), {QStringLiteral("template"), table, out});
    QVERIFY2(r.rc == 0, qPrintable(r.err));
    QFile written(out);
    QFile shipped(prefix(QStringLiteral("share/examora/")) + file);
    QVERIFY(written.open(QIODevice::ReadOnly) && shipped.open(QIODevice::ReadOnly));
    QCOMPARE(written.readAll(), shipped.readAll());
}

void TstInstall::programStarts()
{
    // The window program on the user's database, with its library found from bin/.
    const QString shot = m_work.filePath(QStringLiteral("main.png"));
    const Run r = installed(QStringLiteral("kvo"), {QStringLiteral("--screenshot"), shot});
    QVERIFY2(r.rc == 0, qPrintable(r.err));
    QVERIFY(QFileInfo(shot).size() > 0);
}

} // namespace

QTEST_GUILESS_MAIN(TstInstall)
#include "tst_install.moc"
