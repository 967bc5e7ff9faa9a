// A 10,000-row × 20-column grid with two merged header rows and merged data
// columns: measuring (FormateMSHFLEXHeight + FormateMSHFLEXWidth) and printing
// to PDF, next to the floor of drawing the same cells straight onto a PDF
// with QPainter in the same run.
#include "BenchSupport.h"

#include "Pagewright.h"
#include "PwFont_p.h"
#include "PwGrid.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

#include <cstdio>

namespace {

constexpr int Rows = 10000;
constexpr int Cols = 20;

void fillGrid(PwMSHFlexGrid &g)
{
    g.setrows(Rows + 2);
    g.setcols(Cols);
    g.setFixedRows(2);
    g.setMergeCells(PagewrightGrid::MergeFree);
    g.setMergeRow(0, true);
    for (int c = 0; c < Cols; ++c) {
        g.setMergeCol(c, c < 3);
        g.setTextMatrix(0, c, c < 3 ? QStringLiteral("考场安排") : QStringLiteral("科目成绩"));
        g.setTextMatrix(1, c, c < 3 ? QStringLiteral("考场安排") : QStringLiteral("科目%1").arg(c));
    }
    for (int r = 0; r < Rows; ++r) {
        g.setTextMatrix(r + 2, 0, QStringLiteral("第%1考场").arg(r / 30 + 1));
        g.setTextMatrix(r + 2, 1, QStringLiteral("2026-06-%1").arg(r / 300 % 28 + 1));
        g.setTextMatrix(r + 2, 2, r % 60 < 30 ? QStringLiteral("上午") : QStringLiteral("下午"));
        for (int c = 3; c < Cols; ++c)
            g.setTextMatrix(r + 2, c, c == 3 ? QStringLiteral("考生%1").arg(r) : QString::number((r * 7 + c) % 100));
    }
}

// The floor: every cell as a box and a line of text, the same pages and cells.
double floorRun(const QString &file, int pages, const PwMSHFlexGrid &g)
{
    QElapsedTimer t;
    t.start();
    QPdfWriter pdf(file);
    pdf.setPageSize(QPageSize(QPageSize::A4));
    pdf.setResolution(1440);
    QPainter painter(&pdf);
    painter.setFont(pwQFont(PwFont(), 9));
    const int perPage = (Rows + pages - 1) / pages;
    for (int p = 0; p < pages; ++p) {
        if (p > 0)
            pdf.newPage();
        int y = 0;
        for (int r = p * perPage; r < std::min(Rows + 2, (p + 1) * perPage); ++r) {
            int x = 0;
            for (int c = 0; c < Cols; ++c) {
                const int w = int(g.colwidth(c));
                painter.drawRect(x, y, w, int(g.RowHeight(r)));
                painter.drawText(x + 50, y + 200, g.TextMatrix(r, c));
                x += w;
            }
            y += int(g.RowHeight(r));
        }
    }
    painter.end();
    return double(t.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QTemporaryDir dir;
    PwMSHFlexGrid g;
    fillGrid(g);

    Pagewright pw;
    pw.setFontSize(9);
    QElapsedTimer t;
    t.start();
    pw.FormateMSHFLEXHeight(&g, false, 2);
    pw.FormateMSHFLEXWidth(&g, true, 2, false);
    const double measureMs = double(t.nsecsElapsed()) / 1e6;

    t.restart();
    pw.NewDoc();
    pw.NewPage();
    pw.PrintMshflexgrid(&g, QStringLiteral("成绩表"));
    pw.EndDoc();
    const double recordMs = double(t.nsecsElapsed()) / 1e6;
    t.restart();
    pw.SavePdf(dir.filePath(QStringLiteral("grid.pdf")));
    const double pdfMs = double(t.nsecsElapsed()) / 1e6;
    const int pages = pw.GetPages();
    const double floorMs = floorRun(dir.filePath(QStringLiteral("floor.pdf")), pages, g);

    std::printf("bench_gridprint: %d rows x %d columns, 2 merged header rows, 3 merged data columns, %d pages\n", Rows,
                Cols, pages);
    std::printf("  measuring (height + width): %9.1f ms\n", measureMs);
    std::printf("  printing (recording):       %9.1f ms\n", recordMs);
    std::printf("  printing (PDF of the pages):%9.1f ms\n", pdfMs);
    std::printf("  floor (QPainter to PDF):    %9.1f ms   ratio %.2f\n", floorMs, (recordMs + pdfMs) / floorMs);
    std::printf("  peak memory:                %9.1f MB\n", peakRssMb());
    return 0;
}
