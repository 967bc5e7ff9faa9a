// The two programs' command lines as an operator meets them: help anywhere,
// a wrong window name refused with the valid ones, no display explained,
// and kvo-cli printing nothing but its own output.

#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The outcome of one run; crashed is also set when the program did not end within the wait.
struct Run
{
    bool crashed;
    int rc;
    QString out;
    QString err;
};

// A run as root in a container: no display, no session's runtime folder.
Run run(const QString &program, const QStringList &args)
{
    // Starts from the test's own environment and removes the display and runtime-folder variables,
    // so the program sees no display.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_RUNTIME_DIR"})
        env.remove(QString::fromLatin1(name));
    QProcess p;
    p.setProcessEnvironment(env);
    // KVO_BIN_DIR is a path fixed at build time, and the program name is appended to it.
    p.start(QStringLiteral(KVO_BIN_DIR "/") + program, args);
    // A run still going after 60 seconds counts as crashed, with exit code -1 and no output.
    if (!p.waitForFinished(60000))
        return {true, -1, {}, {}};
    return {p.exitStatus() != QProcess::NormalExit, p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

} // namespace

class TstCommandLine : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void withoutDisplay_data();
    void withoutDisplay();
    void cliHelpIsPlain();
    void cliPrintsOnlyItsOwnOutput();
};

void TstCommandLine::withoutDisplay_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("rc");
    QTest::addColumn<QString>("out");  // expected in stdout
    QTest::addColumn<QString>("err");  // expected in stderr
    // Each row gives the arguments, the expected exit code, and text expected in stdout and in
    // stderr.
    QTest::newRow("help") << QStringList{QStringLiteral("--help")} << 0 << QStringLiteral("--open") << QString();
    QTest::newRow("version") << QStringList{QStringLiteral("--version")} << 0 << QStringLiteral("Examora")
                             << QString();
    QTest::newRow("unknown window") << QStringList{QStringLiteral("--open"), QStringLiteral("NoSuchForm")} << 2
                                    << QString() << QStringLiteral("“NoSuchForm”");
    // A name with a space is refused with exit code 2, and the message lists the valid window
    // names.
    QTest::newRow("valid windows listed") << QStringList{QStringLiteral("--open"), QStringLiteral("Cent Form")} << 2
                                          << QString() << QStringLiteral("CentForm, RoomForm, DateForm");
    // With no arguments the program needs a display, so it exits with 1 and its message mentions
    // xvfb-run.
    QTest::newRow("no display") << QStringList() << 1 << QString() << QStringLiteral("xvfb-run");
}

void TstCommandLine::withoutDisplay()
{
    QFETCH(QStringList, args);
    QFETCH(int, rc);
    QFETCH(QString, out);
    QFETCH(QString, err);
    const Run r = run(QStringLiteral("kvo"), args);
    QVERIFY2(!r.crashed, qPrintable(r.err));
    QCOMPARE(r.rc, rc);
    QVERIFY2(r.out.contains(out), qPrintable(r.out));
    QVERIFY2(r.err.contains(err), qPrintable(r.err));
    // Apart from the expected text, stderr must carry no messages from Qt's qt.qpa platform
    // category.
    QVERIFY2(!r.err.contains(QLatin1String("qt.qpa")), qPrintable(r.err));
}

void TstCommandLine::cliHelpIsPlain()
{
    const Run r = run(QStringLiteral("kvo-cli"), {QStringLiteral("--help")});
    QCOMPARE(r.rc, 0);
    // Help must end with a newline and state the default of 50.
    QVERIFY(r.out.endsWith(QLatin1Char('\n')));
    QVERIFY2(!r.out.contains(QLatin1String("the answer")), qPrintable(r.out));
    QVERIFY(r.out.contains(QLatin1String("(default 50)")));
}

void TstCommandLine::cliPrintsOnlyItsOwnOutput()
{
    QTemporaryDir dir;
    const QString db = dir.filePath(QStringLiteral("Data.KVO"));
    // Creates a database file in a temporary folder and then runs check on it; both runs must
    // leave stderr empty.
    const Run made = run(QStringLiteral("kvo-cli"), {QStringLiteral("new-db"), db});
    QCOMPARE(made.rc, 0);
    QCOMPARE(made.err, QString());
    const Run checked = run(QStringLiteral("kvo-cli"), {QStringLiteral("--db"), db, QStringLiteral("check")});
    QCOMPARE(checked.rc, 0);
    QCOMPARE(checked.err, QString());
    // Check's stdout must carry no QStandardPaths warnings.
    QVERIFY(!checked.out.contains(QLatin1String("QStandardPaths")));
}

QTEST_GUILESS_MAIN(TstCommandLine)
#include "tst_commandline.moc"
