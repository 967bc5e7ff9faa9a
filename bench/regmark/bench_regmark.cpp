// A registration batch of 100,000 rows in its window: opening it, the status
// line on a cursor move, sorting by a column, shuffling, saving with
// renumbering. Prints milliseconds.

#include "BenchDatabase.h"
#include "db/Connection.h"
#include "db/DataFile.h"
#include "grid/ExamGrid.h"
#include "grid/FlexGrid.h"
#include "windows/RegForm.h"
#include "shell/RegMarkCommands.h"
#include "shell/MainForm.h"
#include "base/Prompter.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTextStream>

#include <cstdio>

namespace {

// Each row gets ID and 序号 both equal to i+1, and a 身份证号 of "1101011990" plus i padded to eight
// digits (i = 42 gives "110101199000000042"). The name is drawn from five, and 报名点 runs 0 to 19.
void fill(const QString &path, int rows)
{
    fillDatabase(path, [&](Connection &c) {
        const QStringList names{QStringLiteral("张伟"), QStringLiteral("王芳"), QStringLiteral("李娜"),
                                QStringLiteral("刘洋"), QStringLiteral("陈静")};
        // The fixed seed makes every run insert the same names, genders and flags.
        QRandomGenerator gen(7);
        for (int i = 0; i < rows; ++i)
            c.execute(QStringLiteral("insert into Reg(ID,报名批次名称,序号,身份证号,姓名,性别,会计基础,财经法规与会计职业道德,报名点名称) "
                                     "values(?,?,?,?,?,?,?,'1',?)"),
                      {i + 1, QStringLiteral("2026春"), i + 1, QStringLiteral("1101011990%1").arg(i, 8, 10, QLatin1Char('0')),
                       names.at(gen.bounded(names.size())), gen.bounded(2) ? QStringLiteral("男") : QStringLiteral("女"),
                       gen.bounded(3) ? QStringLiteral("1") : QStringLiteral("0"),
                       QStringLiteral("报名点%1").arg(gen.bounded(20))});
    });
}

} // namespace

int main(int argc, char **argv)
{
    // An already set platform is kept; otherwise the windows run offscreen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The optional first argument sets the row count; the default is 100,000.
    const int rows = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 100000;
    QTextStream out(stdout);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Data.KVO"));
    DataFile::writeFreshDatabase(path);
    fill(path, rows);

    ScriptedPrompter prompter;  // answers every question with its default
    PrompterGuard guard(&prompter);
    MainForm form;
    form.startUp(path);
    wireRegMarkCommands(form);

    QElapsedTimer t;
    const auto ms = [&t] { return t.nsecsElapsed() / 1e6; };
    out << "registration batch of " << rows << " rows\n";

    // The open time covers creating the window, binding its grid and adding it to the main form.
    t.start();
    auto *w = new RegForm;
    w->setWindowTitle(QStringLiteral("2026春 报名管理"));
    w->BindBatchGrid();
    form.addDataWindow(w);
    out << "  open window (read, order by 序号, first count): " << ms() << " ms\n";

    FlexGrid *g = w->Grid1();
    const int moves = 2000;
    QRandomGenerator gen(11);
    t.start();
    for (int i = 0; i < moves; ++i)
        g->setRow(1 + gen.bounded(rows));
    // The mean per move is the whole span divided by the 2000 moves.
    out << "  status line on a cursor move: " << ms() / moves << " ms (mean of " << moves << ")\n";
    // The printed status text is the one left by the last timed move.
    out << "    " << form.statusText() << "\n";

    t.start();
    // The column index is looked up by name on ExamGrid1 and handed to the FlexGrid as a header
    // click.
    g->headerClicked(w->ExamGrid1().colIndex(QStringLiteral("姓名")));
    out << "  sort by a column header: " << ms() << " ms\n";

    t.start();
    w->RandomizeRows_Click();
    out << "  shuffle (乱序): " << ms() << " ms\n";

    t.start();
    // Save runs after the shuffle, so the renumbering of 序号 covers rows in shuffled order.
    w->Save();
    out << "  save with renumbering of 序号: " << ms() << " ms\n";
    out.flush();
    return 0;
}
