// A 10,000-row × 20-column grid with two merged header rows and merged data
// columns: measuring (FormateMSHFLEXHeight + FormateMSHFLEXWidth, also on half
// the rows) and printing to PDF, next to the floor of drawing the same cells
// straight onto a PDF with QPainter in the same run.
#include "BenchSupport.h"

#include "Pagewright.h"
#include "PwFont_p.h"
#include "PwGrid.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>

namespace {

constexpr int Rows = 10000;
constexpr int Cols = 20;

void fillGrid(PwMSHFlexGrid &g, int rows)
{
    g.setrows(rows + 2);
    g.setcols(Cols);
    g.setFixedRows(2);
    g.setMergeCells(PagewrightGrid::MergeFree);
    g.setMergeRow(0, true);
    for (int c = 0; c < Cols; ++c) {
        g.setMergeCol(c, c < 3);
        g.setTextMatrix(0, c, c < 3 ? QStringLiteral("考场安排") : QStringLiteral("科目成绩"));
        g.setTextMatrix(1, c, c < 3 ? QStringLiteral("考场安排") : QStringLiteral("科目%1").arg(c));
    }
    for (int r = 0; r < rows; ++r) {
        g.setTextMatrix(r + 2, 0, QStringLiteral("第%1考场").arg(r / 30 + 1));
        g.setTextMatrix(r + 2, 1, QStringLiteral("2026-06-%1").arg(r / 300 % 28 + 1));
        g.setTextMatrix(r + 2, 2, r % 60 < 30 ? QStringLiteral("上午") : QStringLiteral("下午"));
        for (int c = 3; c < Cols; ++c)
            g.setTextMatrix(r + 2, c, c == 3 ? QStringLiteral("考生%1").arg(r) : QString::number((r * 7 + c) % 100));
    }
}

// The floor: what a Qt programmer would write to put the same table on the
// same pages straight onto a PDF, at the resolution our PDFs use, with the pen
// ours draws lines with (one device pixel, round ends) and one font set once.
// The same layout: rows cut into pages by their heights (the title on the
// first page, the header rows on every page), the columns into column pages
// by their widths, and a run of equal texts in a merging column or header row
// drawn as one box with one text.
struct Page
{
    float width;
    float height;
    float left;
    float top;
    float titleHeight;
};

double floorRun(const QString &file, const PwMSHFlexGrid &g, const Page &page, int &pages)
{
    constexpr int Resolution = 600;
    const double perTwip = Resolution / 1440.0;
    QElapsedTimer t;
    t.start();
    QPdfWriter pdf(file);
    pdf.setResolution(Resolution);
    pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
    QPainter painter(&pdf);
    painter.setPen(QPen(Qt::black, 1, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    const QFont cellFont = pwQFont(PwFont(), 9);
    QFont titleFont = pwQFont(PwFont(), 12);
    titleFont.setBold(true);
    painter.setFont(cellFont);

    const int rows = g.rows();
    const float headerH = g.RowHeight(0) + g.RowHeight(1);
    std::vector<std::pair<int, int>> rowPages;
    float acc = page.titleHeight + headerH;
    for (int r = 2, first = 2; r < rows; ++r) {
        acc += g.RowHeight(r);
        if (acc > page.height && r > first) {
            rowPages.emplace_back(first, r - 1);
            first = r;
            acc = headerH + g.RowHeight(r);
        }
        if (r == rows - 1)
            rowPages.emplace_back(first, r);
    }
    std::vector<std::pair<int, int>> colPages;
    acc = 0;
    for (int c = 0, first = 0; c < Cols; ++c) {
        acc += g.colwidth(c);
        if (acc > page.width && c > first) {
            colPages.emplace_back(first, c - 1);
            first = c;
            acc = g.colwidth(c);
        }
        if (c == Cols - 1)
            colPages.emplace_back(first, c);
    }

    // One block: the header rows and rows first…last of columns from…to.
    const auto block = [&](int first, int last, int from, int to, float y) {
        std::vector<int> shown{0, 1};
        for (int r = first; r <= last; ++r)
            shown.push_back(r);
        for (size_t i = 0; i < shown.size(); ++i) {
            const int r = shown[i];
            float x = page.left;
            for (int c = from; c <= to; ++c) {
                const QString text = g.TextMatrix(r, c);
                const float w = g.colwidth(c);
                const bool below = i > 0 && g.MergeCol(c) && (r < 2 || i > 2) && g.TextMatrix(shown[i - 1], c) == text;
                const bool right = c > from && g.MergeRow(r) && g.TextMatrix(r, c - 1) == text;
                if (!below && !right) {
                    float h = g.RowHeight(r);
                    for (size_t j = i + 1; g.MergeCol(c) && j < shown.size() && (j < 2 || i >= 2)
                         && g.TextMatrix(shown[j], c) == text; ++j)
                        h += g.RowHeight(shown[j]);
                    float wide = w;
                    for (int k = c + 1; g.MergeRow(r) && k <= to && g.TextMatrix(r, k) == text; ++k)
                        wide += g.colwidth(k);
                    painter.drawRect(QRectF(x * perTwip, y * perTwip, wide * perTwip, h * perTwip));
                    painter.drawText(QPointF(x + 50, y + 180) * perTwip, text);
                }
                x += w;
            }
            y += g.RowHeight(r);
        }
    };
    pages = 0;
    for (size_t R = 0; R < rowPages.size(); ++R) {
        for (const auto &[from, to] : colPages) {
            if (pages++ > 0)
                pdf.newPage();
            float y = page.top;
            if (R == 0) {
                painter.setFont(titleFont);
                painter.drawText(QPointF(page.left + 4000, y + 240) * perTwip, QStringLiteral("成绩表"));
                painter.setFont(cellFont);
                y += page.titleHeight;
            }
            block(rowPages[R].first, rowPages[R].second, from, to, y);
        }
    }
    painter.end();
    return double(t.nsecsElapsed()) / 1e6;
}

// Wall-clock and processor time of one step, in milliseconds.
struct Took
{
    double wall = 0;
    double cpu = 0;
};

Took timed(const std::function<void()> &step)
{
    QElapsedTimer t;
    const double cpu0 = cpuMs();
    t.start();
    step();
    return {double(t.nsecsElapsed()) / 1e6, cpuMs() - cpu0};
}

// Measuring a grid of the given data rows, to show that it grows with the cells.
Took measure(int rows)
{
    PwMSHFlexGrid g;
    fillGrid(g, rows);
    Pagewright pw;
    pw.setFontSize(9);
    return timed([&] {
        pw.FormateMSHFLEXHeight(&g, false, 2);
        pw.FormateMSHFLEXWidth(&g, true, 2, false);
    });
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QTemporaryDir dir;
    const Took half = measure(Rows / 2);
    PwMSHFlexGrid g;
    fillGrid(g, Rows);

    Pagewright pw;
    pw.setFontSize(9);
    const Took measuring = timed([&] {
        pw.FormateMSHFLEXHeight(&g, false, 2);
        pw.FormateMSHFLEXWidth(&g, true, 2, false);
    });
    const Took recording = timed([&] {
        pw.NewDoc();
        pw.NewPage();
        pw.PrintMshflexgrid(&g, QStringLiteral("成绩表"));
        pw.EndDoc();
    });
    const Took pdf = timed([&] { pw.SavePdf(dir.filePath(QStringLiteral("grid.pdf"))); });
    const int pages = pw.GetPages();
    const Page page{pw.GetPrintWidth(), pw.GetPrintHeight(), float(pw.LeftMargin()), float(pw.TopMargin()),
                    pw.GetTitleHeight(12, true)};
    int floorPages = 0;
    Took floor;
    floor.cpu = cpuMs();
    floor.wall = floorRun(dir.filePath(QStringLiteral("floor.pdf")), g, page, floorPages);
    floor.cpu = cpuMs() - floor.cpu;

    std::printf("bench_gridprint: %d rows x %d columns, 2 merged header rows, 3 merged data columns, %d pages\n", Rows,
                Cols, pages);
    std::printf("                                    wall ms    processor ms\n");
    const auto line = [](const char *what, const Took &t) {
        std::printf("  %-32s %9.1f %12.1f\n", what, t.wall, t.cpu);
    };
    line("measuring (height + width)", measuring);
    std::printf("  (measuring half the rows: %.1f ms processor, %.2f of the whole)\n", half.cpu,
                half.cpu / measuring.cpu);
    line("printing (recording)", recording);
    line("printing (PDF of the pages)", pdf);
    line("floor (QPainter to PDF)", floor);
    std::printf("  (the floor drew %d pages)\n", floorPages);
    std::printf("  ours / floor: %.2f (processor time of recording + PDF against the floor's)\n",
                (recording.cpu + pdf.cpu) / floor.cpu);
    std::printf("  peak memory: %.1f MB\n", peakRssMb());
    return 0;
}
