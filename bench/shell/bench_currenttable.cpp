// "打印当前表格" on a registration window as the operator runs it: the
// menu command through the main window's wiring, the preview window and the
// print control, on an arranged batch of 100,000 rows (beyond the page
// limit) and of 20,000 rows (within it). For each: the time from the command
// to the preview's first page or to the refusal, the longest time the window
// answered no events, the pages, and the peak memory.
// Prints figures; run offscreen: QT_QPA_PLATFORM=offscreen bench_currenttable [rows]
// Without rows it runs itself once for each size, so each has its own peak.

#include "BenchDatabase.h"
#include "BenchSupport.h"
#include "base/CommandNames.h"
#include "base/Prompter.h"
#include "db/Common.h"
#include "db/Connection.h"
#include "db/DataFile.h"
#include "grid/FlexGrid.h"
#include "shell/MainForm.h"
#include "windows/PrintPreview.h"
#include "windows/RegForm.h"

#include "arrange/ExamAdmin.h"

#include "Pagewright.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>

#include <cstdio>

namespace {

void fill(const QString &path, int rows)
{
    fillDatabase(path, [&](Connection &c) {
        const QString sql = QStringLiteral(
            "insert into Reg(报名批次名称,序号,准考证号,身份证号,姓名,性别,会计基础,财经法规与会计职业道德,报名点名称,"
            "考点编号,考点名称,考点地址,考点教室,座位号,考试日期,考试时间) values(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
        for (int i = 0; i < rows; ++i) {
            const int room = i / 30;
            c.execute(sql, {QStringLiteral("甲"), double(i + 1), QStringLiteral("%1").arg(100000000 + i),
                            QStringLiteral("44010619900101%1").arg(i % 10000, 4, 10, QLatin1Char('0')),
                            QStringLiteral("考生%1").arg(i), i % 2 ? QStringLiteral("男") : QStringLiteral("女"),
                            i % 3 ? QStringLiteral("1") : QStringLiteral("0"), QStringLiteral("1"),
                            QStringLiteral("报名点%1").arg(i % 40), QStringLiteral("%1").arg(room / 40 % 12, 2, 10, QLatin1Char('0')),
                            QStringLiteral("第%1中学").arg(room / 40 % 12 + 1), QStringLiteral("人民路%1号").arg(room / 40 % 12 + 100),
                            QStringLiteral("%1").arg(room % 40 + 1, 3, 10, QLatin1Char('0')),
                            QStringLiteral("%1").arg(i % 30 + 1, 2, 10, QLatin1Char('0')),
                            QStringLiteral("2026-05-%1").arg(1 + room / 480 % 3, 2, 10, QLatin1Char('0')),
                            QStringLiteral("09:00-10:30")});
        }
    });
}

double ms(const QElapsedTimer &t)
{
    return double(t.nsecsElapsed()) / 1e6;
}

int runOne(int rows)
{
    QTextStream out(stdout);
    ScriptedPrompter prompter;
    PrompterGuard guard(&prompter);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Data.KVO"));
    DataFile::writeFreshDatabase(path);
    fill(path, rows);

    MainForm form;
    form.startUp(path);
    form.show();
    auto *w = new RegForm;
    w->setWindowTitle(QStringLiteral("甲 报名管理"));
    w->BindBatchGrid();
    form.addDataWindow(w);
    QApplication::processEvents();
    const double before = peakRssMb();

    // The window answers events only where the command lets them run; a
    // timer that should tick every 10 ms shows the longest pause.
    QElapsedTimer clock;
    double lastTick = 0;
    double longestStall = 0;
    QTimer ticker;
    ticker.setInterval(10);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        const double now = ms(clock);
        longestStall = std::max(longestStall, now - lastTick);
        lastTick = now;
    });
    Pagewright &myp = *form.ExamAdmin1().myp;
    double firstPage = -1;
    QObject::connect(&myp, &Pagewright::NewPageEvent, [&] {
        if (firstPage < 0 && myp.GetPages() == 2)
            firstPage = ms(clock);
    });
    ticker.start();
    const double cpu0 = cpuMs();
    clock.start();
    form.runCommand(Cmd::PrintCurrentTable);
    // The preview draws its first page as soon as the window runs again.
    QApplication::processEvents();
    const double done = ms(clock);
    const double cpu = cpuMs() - cpu0;
    longestStall = std::max(longestStall, done - lastTick);
    ticker.stop();

    const QStringList said = prompter.messages();
    QString preview = QStringLiteral("not shown");
    for (QWidget *top : QApplication::topLevelWidgets()) {
        if (qobject_cast<PrintPreview *>(top) && top->isVisible())
            preview = QStringLiteral("“%1”").arg(top->windowTitle());
    }
    out << "registration window of " << rows << " rows (" << w->Grid1()->cols() - 1 << " columns):\n";
    out << "  command to its end (the preview's first page): " << qRound(done) << " ms, " << qRound(cpu)
        << " ms processor";
    if (firstPage >= 0)
        out << "; page 1 recorded after " << qRound(firstPage) << " ms";
    out << "\n  pages: " << myp.GetPages() << ", preview " << preview << "\n";
    if (!said.isEmpty())
        out << "  told: " << said.join(QStringLiteral(" | ")).replace(u'\r', u' ') << "\n";
    out << "  longest time the window answered no events: " << qRound(longestStall) << " ms\n";
    out << "  peak memory: " << qRound(before) << " MB with the window open, " << qRound(peakRssMb())
        << " MB after the command\n";
    out.flush();
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (argc > 1) {
        QApplication app(argc, argv);
        return runOne(std::max(1, QByteArray(argv[1]).toInt()));
    }
    // Each size in a process of its own, so that each peak is its own.
    QCoreApplication app(argc, argv);
    for (const char *rows : {"100000", "20000"}) {
        QProcess p;
        p.setProcessChannelMode(QProcess::ForwardedChannels);
        p.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(rows)});
        p.waitForFinished(-1);
        if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
            return 1;
    }
    return 0;
}
