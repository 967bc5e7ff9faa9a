// kvo-cli report dump / pdf / png on a small report file.

#include "CliProcess.h"
#include "ReportFile.h"

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

// Runs the command-line tool on one report written in initTestCase and checks its output, the
// files it writes and its exit codes.
class TstReportCli : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // Set once in initTestCase and shared by every slot; errors puts it in place of @.
    QString m_report;

    using Run = CliProcessRun;

    Run cli(const QStringList &args)
    {
        // Every call goes through the report subcommand, with the given arguments after it.
        return runKvoCli(QStringList{QStringLiteral("report")} + args, 60000);
    }

private Q_SLOTS:
    void initTestCase()
    {
        ReportContent c;
        c.pageCount = 2;
        // Page 0 holds only the page parameters: paper, orientation and four margins of 850 twips.
        c.pages[0] = QStringLiteral("\t\tpapersize\t9\t\torientation\t1\t\tleftmargin\t850\t\ttopmargin\t850"
                                    "\t\tbottommargin\t850\t\trightmargin\t850");
        c.pages[1] = QStringLiteral("\t\tf\t宋体\t\ts\t12\t\tx\t0\t\ty\t0\t\tt\t准考证\t\tl\t0\t500\t3000\t500");
        // Page 2 ends in empty records, and the dump's last line shows that they are left out.
        c.pages[2] = QStringLiteral("\t\tt\t第二页\t\t\t\t");
        m_report = m_dir.filePath(QStringLiteral("a.rpf"));
        QVERIFY(ReportFile::write(m_report, c));
    }

    void dump()
    {
        const Run r = cli({QStringLiteral("dump"), m_report});
        QCOMPARE(r.rc, 0);
        const QStringList lines = r.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // The dump starts with the two counts, then a page marker, then each record as its fields
        // joined by |.
        QCOMPARE(lines.mid(0, 4), (QStringList{QStringLiteral("pageCount 2"), QStringLiteral("pictureCount 0"),
                                               QStringLiteral("page 0"), QStringLiteral("papersize|9")}));
        QVERIFY(lines.contains(QStringLiteral("t|准考证")));
        QVERIFY(lines.contains(QStringLiteral("l|0|500|3000|500")));
        QCOMPARE(lines.last(), QStringLiteral("t|第二页"));
    }

    void pdfAndPng()
    {
        const QString pdf = m_dir.filePath(QStringLiteral("a.pdf"));
        // --from 2 exports from the second page on; only the exit code and the PDF signature are
        // checked.
        QCOMPARE(cli({QStringLiteral("pdf"), m_report, pdf, QStringLiteral("--from"), QStringLiteral("2")}).rc, 0);
        QFile f(pdf);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QVERIFY(f.readAll().startsWith("%PDF"));

        const QString png = m_dir.filePath(QStringLiteral("a.png"));
        QCOMPARE(cli({QStringLiteral("png"), m_report, QStringLiteral("1"), png, QStringLiteral("--zoom"),
                      QStringLiteral("50")})
                     .rc,
                 0);
        // At 30 twips a pixel the line's row is (850 + 500) / 30 = 45, and x 60 is 1800 twips,
        // inside the line's run from 850 to 3850, so that pixel must be black.
        const QImage img(png);
        // At zoom 50 the width is half the full-size one: 11906 / 15 is 793 in integers, plus 1
        // gives 794, and halving gives 397.
        QCOMPARE(img.width(), (11906 / 15 + 1) / 2);
        // The line at y = 850 + 500 twips, from x = 850.
        QCOMPARE(qGray(img.pixel(60, (850 + 500) / 30)), 0);
    }

    void errors_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("rc");
        // Across these rows, 2 marks a bad command or option and 1 a command that could not be
        // carried out on this report.
        QTest::newRow("unknown") << QStringList{QStringLiteral("print")} << 2;
        // The report has two pages, so page 3 does not exist.
        QTest::newRow("page beyond") << QStringList{QStringLiteral("png"), QStringLiteral("@"), QStringLiteral("3"),
                                                    QStringLiteral("x.png")}
                                     << 1;
        QTest::newRow("bad option") << QStringList{QStringLiteral("pdf"), QStringLiteral("@"), QStringLiteral("x.pdf"),
                                                   QStringLiteral("--page"), QStringLiteral("1")}
                                    << 2;
        // --to 7 goes past the report's two pages.
        QTest::newRow("range") << QStringList{QStringLiteral("pdf"), QStringLiteral("@"), QStringLiteral("x.pdf"),
                                              QStringLiteral("--to"), QStringLiteral("7")}
                               << 1;
        // The test's own source file serves as a file that is not a report.
        QTest::newRow("not a report") << QStringList{QStringLiteral("dump"), QStringLiteral(__FILE__)} << 1;
        // Read without end before: only regular files are read.
        QTest::newRow("a device") << QStringList{QStringLiteral("dump"), QStringLiteral("/dev/zero")} << 1;
    }

    void errors()
    {
        QFETCH(QStringList, args);
        QFETCH(int, rc);
        // @ stands for the report written in initTestCase.
        args.replaceInStrings(QStringLiteral("@"), m_report);
        const Run r = cli(args);
        QCOMPARE(r.rc, rc);
        // Each failure, whatever its code, writes something to standard error.
        QVERIFY(!r.err.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TstReportCli)
#include "tst_report_cli.moc"
