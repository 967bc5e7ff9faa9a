// Switching between two registration windows of 100,000 rows each and
// filtering one of them with three conditions, as the operator does it
// (menus rebuilt, batch default issued, status line counted, grid redrawn).
// Prints figures; run offscreen: QT_QPA_PLATFORM=offscreen bench_shell [rows]

#include "BenchDatabase.h"
#include "BenchSupport.h"
#include "db/Common.h"
#include "db/Connection.h"
#include "db/DataFile.h"
#include "db/RecordSet.h"
#include "grid/ExamGrid.h"
#include "windows/FilterForm.h"
#include "grid/FlexGrid.h"
#include "windows/RegForm.h"
#include "shell/MainForm.h"
#include "base/Prompter.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTextStream>

#include <cstdio>
#include <sys/resource.h>

namespace {

// Both batches get rows rows each, so the table holds twice rows. 身份证号 repeats every 10,000 rows,
// 考点编号 cycles 00–11, and 考试日期 cycles days 01–03.
void fill(const QString &path, int rows)
{
    fillDatabase(path, [&](Connection &c) {
        const QString sql = QStringLiteral(
            "insert into Reg(报名批次名称,序号,准考证号,身份证号,姓名,性别,会计基础,财经法规与会计职业道德,报名点名称,"
            "考点编号,考试日期) values(?,?,?,?,?,?,?,?,?,?,?)");
        for (const QString &batch : {QStringLiteral("甲"), QStringLiteral("乙")}) {
            for (int i = 0; i < rows; ++i) {
                c.execute(sql, {batch, double(i + 1), QStringLiteral("%1").arg(100000000 + i), QStringLiteral("44010619900101%1").arg(i % 10000, 4, 10, QLatin1Char('0')),
                                QStringLiteral("考生%1").arg(i), i % 2 ? QStringLiteral("男") : QStringLiteral("女"),
                                i % 3 ? QStringLiteral("1") : QStringLiteral("0"), QStringLiteral("1"),
                                QStringLiteral("报名点%1").arg(i % 40), QStringLiteral("%1").arg(i % 12, 2, 10, QLatin1Char('0')),
                                QStringLiteral("2026-05-%1").arg(1 + i % 3, 2, 10, QLatin1Char('0'))});
            }
        }
    });
}

double ms(QElapsedTimer &t)
{
    return t.nsecsElapsed() / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rows = argc > 1 ? QByteArray(argv[1]).toInt() : 100000;
    QTextStream out(stdout);

    ScriptedPrompter prompter;
    PrompterGuard guard(&prompter);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Data.KVO"));
    DataFile::writeFreshDatabase(path);
    QElapsedTimer t;
    // The fill is timed on its own and printed, apart from the window figures.
    t.start();
    fill(path, rows);
    out << "rows per batch: " << rows << "  (database filled in " << ms(t) << " ms)\n";

    MainForm form;
    form.startUp(path);
    // Showing the form and processing events first keeps start-up painting out of the open
    // timings.
    form.show();
    QApplication::processEvents();

    // Each open times binding, adding and the events that follow. The printed count is the grid's
    // rows less one.
    auto open = [&](const QString &batch) {
        auto *w = new RegForm;
        w->setWindowTitle(batch + QStringLiteral(" 报名管理"));
        QElapsedTimer o;
        o.start();
        w->BindBatchGrid();
        form.addDataWindow(w);
        QApplication::processEvents();
        out << "open " << batch << ": " << ms(o) << " ms, " << w->Grid1()->rows() - 1 << " rows\n";
        return w;
    };
    RegForm *a = open(QStringLiteral("甲"));
    RegForm *b = open(QStringLiteral("乙"));

    double worst = 0;
    // Five rounds over both windows give ten switches, and only the slowest is kept. processEvents
    // inside the timing counts the redraw the switch queues.
    for (int i = 0; i < 5; ++i) {
        for (RegForm *w : {a, b}) {
            QElapsedTimer s;
            s.start();
            form.activate(w);
            QApplication::processEvents();
            worst = std::max(worst, ms(s));
        }
    }
    out << "switch between the windows (worst of 10): " << worst << " ms\n";

    // Window a is made active first, so the Filter command and its dialog work on batch 甲.
    form.activate(a);
    form.runCommand(QStringLiteral("Filter"));
    FilterForm *d = form.filterForm();
    d->Combo1(0)->setCurrentText(QStringLiteral("会计基础"));
    d->Combo2(0)->setCurrentText(QStringLiteral("等于"));
    d->Text1(0)->setText(QStringLiteral("1"));
    d->Combo3(0)->setCurrentText(QStringLiteral("并且"));
    // setCurrentText does not emit activated, so the signal is raised by hand for the form to
    // react as to a choice.
    Q_EMIT d->Combo3(0)->activated(1);
    d->Combo1(1)->setCurrentText(QStringLiteral("姓名"));
    // With 并且 between them, all three conditions must hold. Row i = 29 passes: 29%3 = 2 gives 会计基础
    // "1" and date 2026-05-03, and 考生29 contains 9. Only rows with i%3 = 2 pass the first and
    // third conditions.
    d->Combo2(1)->setCurrentText(QStringLiteral("包含"));
    d->Text1(1)->setText(QStringLiteral("9"));
    d->Combo3(1)->setCurrentText(QStringLiteral("并且"));
    Q_EMIT d->Combo3(1)->activated(1);
    d->Combo1(2)->setCurrentText(QStringLiteral("考试日期"));
    d->Combo2(2)->setCurrentText(QStringLiteral("不等于"));
    d->Text1(2)->setText(QStringLiteral("2026-05-02"));
    t.restart();
    // Applying the filter and the events it queues are timed together.
    d->Command1_Click();
    QApplication::processEvents();
    out << "three-condition filter " << d->filterText() << ": " << ms(t) << " ms, " << a->Grid1()->rows() - 1
        << " rows shown\n";
    t.restart();
    // Cancelling is timed the same way; the printed row count shows what the grid holds
    // afterwards.
    form.runCommand(QStringLiteral("CancelFilter"));
    QApplication::processEvents();
    out << "cancel filter: " << ms(t) << " ms, " << a->Grid1()->rows() - 1 << " rows shown\n";
    // Any question or notice the scripted prompter answered during the run is printed here.
    if (!prompter.messages().isEmpty())
        out << "messages: " << prompter.messages().join(QStringLiteral(" | ")) << "\n";
    // This is the process's peak resident memory over the whole run, both windows included.
    out << "peak memory: " << qRound(peakRssMb()) << " MB\n";
    out.flush();
    // The windows hold no changes; nothing is asked on the way out.
    return 0;
}
