// The exam table grid over a registration batch of 100,000 rows: Init, Sort by
// two keys, AddRows(1000), Paste of a 1,000 x 5 block, Save; then the same
// with a view attached (opening, scrolling), and the whole-table renumbering.
//   bench_grid [rows]

#include "BenchSupport.h"
#include "TempDatabase.h"
#include "db/Connection.h"
#include "grid/ExamGrid.h"
#include "grid/FlexGrid.h"
#include "windows/FlexGridView.h"
#include "grid/GridClipboard.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QScrollBar>

#include <sys/resource.h>

#include <cstdio>
#include <functional>

namespace {

// Seventeen bracketed column names are passed to Init as the grid's field list, which is the "17
// grid columns" that main prints.
const QString kRegFields = QStringLiteral(
    "[ID],[准考证号],[身份证号],[姓名],[性别],[考点编号],[考点名称],[考点地址],[考点教室],[座位号],[考试日期],"
    "[考试时间],[会计基础],[财经法规与会计职业道德],[行政区划编号],[团体编号],[报名点名称]");
// fill writes this batch name into every row, and Init binds it as the only parameter of its
// filter, so the grid loads all n rows.
const QString kBatch = QStringLiteral("2024年第一批");

// Runs f once and prints its wall time in seconds after a label padded to 44 columns. Flushing
// after each line makes each result appear as soon as its step ends.
void step(const char *what, const std::function<void()> &f)
{
    QElapsedTimer t;
    t.start();
    f();
    std::printf("  %-44s %8.3f s\n", what, double(t.nsecsElapsed()) / 1e9);
    std::fflush(stdout);
}

// All inserts share one Transaction, committed after the loop. Values come from i: for i = 12345
// the row gets ID and sequence 12346, ticket "112345", ID-number suffix "2345", site K9, room "26"
// and seat "016". Names repeat every 5,000 rows, so the two-key sort has ties for its second key
// to order.
void fill(Connection &c, int n)
{
    Transaction t(c);
    const QString sql = QStringLiteral(
        "insert into Reg(ID,报名批次名称,序号,准考证号,身份证号,姓名,性别,会计基础,财经法规与会计职业道德,"
        "报名点名称,考点编号,考点名称,考点地址,考点教室,座位号,考试日期,考试时间,行政区划编号,团体编号) "
        "values(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
    for (int i = 0; i < n; ++i) {
        c.execute(sql, {i + 1, kBatch, i + 1, QStringLiteral("%1").arg(100000 + i, 6, 10, QLatin1Char('0')),
                        QStringLiteral("44010619900101%1").arg(i % 10000, 4, 10, QLatin1Char('0')),
                        QStringLiteral("考生%1").arg(i % 5000), i % 2 ? QStringLiteral("男") : QStringLiteral("女"),
                        QString::number(i % 2), QStringLiteral("1"), QStringLiteral("报名点%1").arg(i % 30),
                        QStringLiteral("K%1").arg(i % 12), QStringLiteral("考点%1").arg(i % 12),
                        QStringLiteral("某市某路%1号").arg(i % 12), QStringLiteral("%1").arg(i % 40 + 1, 2, 10, QLatin1Char('0')),
                        QStringLiteral("%1").arg(i % 30 + 1, 3, 10, QLatin1Char('0')), QStringLiteral("2024-05-01"),
                        QStringLiteral("08:30-10:30"), QStringLiteral("440106"), QStringLiteral("G01")});
    }
    t.commit();
}

// Builds text of rows lines, each ended by CRLF, with cells separated by tabs. Each cell's text is
// a fixed prefix plus "r-c", so every pasted cell names its own source position.
QString block(int rows, int cols)
{
    QString s;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            // A tab goes only between cells, never before the first column.
            if (c)
                s += QLatin1Char('\t');
            s += QStringLiteral("粘贴%1-%2").arg(r).arg(c);
        }
        s += QStringLiteral("\r\n");
    }
    return s;
}

// Runs the shared sequence of steps, with view null for the headless run. The order matters: Init
// loads the rows, the paste target is taken after AddRows, selecting rows 20000 to 20999 needs at
// least 21,000 rows, and Undo and Redo act on that deletion.
void operations(ExamGrid &eg, FlexGrid &g, Connection &c, FlexGridView *view)
{
    step("Init", [&] {
        eg.Init(&g, &c, QStringLiteral("Reg"), kRegFields, QStringLiteral("[报名批次名称]=?"), {kBatch});
    });
    // With a view only: shows it and scrolls to the end, then to the middle. Events are processed
    // after each step so that the work they trigger falls inside the timing.
    if (view) {
        step("show and scroll to the end", [&] {
            view->show();
            QApplication::processEvents();
            view->verticalScrollBar()->setValue(view->verticalScrollBar()->maximum());
            QApplication::processEvents();
            view->verticalScrollBar()->setValue(view->verticalScrollBar()->maximum() / 2);
            QApplication::processEvents();
        });
    }
    step("Sort by two keys (names by pinyin)", [&] { eg.Sort(QStringLiteral("姓名 Asc,准考证号 Desc")); });
    step("every cell read once (TextMatrix)", [&] {
        // Row 0 and column 0 are skipped. The total length n feeds the check below, so every read
        // has a result that is used.
        qsizetype n = 0;
        for (int r = 1; r < g.rows(); ++r)
            for (int col = 1; col < g.cols(); ++col)
                n += g.TextMatrix(r, col).size();
        if (n == 0)
            std::printf("no text\n");
    });
    step("Caculate (status line count)", [&] { eg.Caculate(QStringLiteral("会计基础"), QStringLiteral("1")); });
    step("AddRows(1000)", [&] { eg.AddRows(1000); });
    const int at = g.rows() / 2;
    step("Paste of 1,000 x 5", [&] {
        g.Select(at, 2);
        GridClipboard::setText(block(1000, 5));
        eg.Paste();
    });
    // The block starts at row at, column 2, so its 1,000 × 5 cells end at row at+999, column 6,
    // which must hold the cell text for r = 999, c = 4.
    if (g.TextMatrix(at + 999, 6) != QStringLiteral("粘贴999-4"))
        std::printf("  (the pasted block is not where it belongs)\n");
    step("Save", [&] { eg.Save(); });
    step("EditCurrent and QuitEdit", [&] {
        eg.EditCurrent();
        eg.QuitEdit();
    });
    step("DeleteRows of 1,000 selected rows", [&] {
        // Selects the 1,000 rows 20000 to 20999 in column 1.
        g.Select(20000, 1, 20999, 1);
        eg.DeleteRows();
    });
    step("Undo and Redo of that removal", [&] {
        eg.Undo();
        eg.Redo();
    });
    step("CancelChanged", [&] { eg.CancelChanged(); });
}

} // namespace

int main(int argc, char **argv)
{
    // Falls back to the offscreen platform unless one is already set, so the view run works
    // without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // std::atoi gives 0 for a non-numeric argument; without an argument there are 100,000 rows.
    const int n = argc > 1 ? std::atoi(argv[1]) : 100000;
    TempDatabase db;
    Connection &c = db.conn;
    std::printf("bench_grid: %d registration rows, 17 grid columns\n", n);
    step("(fill the table)", [&] { fill(c, n); });

    std::printf("headless:\n");
    {
        FlexGrid g;
        ExamGrid eg;
        operations(eg, g, c, nullptr);
        // The whole-table renumbering steps run only in the headless block, after the shared
        // sequence.
        step("RandomizeRows (whole table, then sort)", [&] { eg.RandomizeRows(QStringLiteral("序号")); });
        step("AutoIncrement (whole table)", [&] { eg.AutoIncrement(QStringLiteral("序号"), eg.SortExpr()); });
    }
    std::printf("with a view attached:\n");
    {
        // g is declared before view, so the view is destroyed first, while the grid it was given
        // still exists.
        FlexGrid g;
        FlexGridView view;
        view.resize(1200, 800);
        view.setGrid(&g);
        ExamGrid eg;
        operations(eg, g, c, &view);
    }
    // Reports the peak for the whole process, covering the fill, the headless run and the view run
    // together.
    std::printf("peak memory: %.1f MB\n", peakRssMb());
    return 0;
}
