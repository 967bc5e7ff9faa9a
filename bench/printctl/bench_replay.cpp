// Replays ticket pages into the preview at zoom 100 and exports a 2,000-page
// document to PDF, each against drawing the same content straight with a
// QPainter (onto a 96-dpi image, into a PDF).
#include "bench_replay_ticket.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImage>
#include <QPdfWriter>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// Pages sets the size of the PDF export. Shown is how many pages the per-page timings average
// over.
constexpr int Pages = 2000;
constexpr int Shown = 200;

double straightImages(const QStringList &phrases)
{
    // 3780 dots per metre is about 96 dpi, so 794 × 1123 pixels is an A4 page (210 × 297 mm) at
    // that resolution.
    QImage img(794, 1123, QImage::Format_RGB32);
    img.setDotsPerMeterX(3780);
    img.setDotsPerMeterY(3780);
    QElapsedTimer t;
    t.start();
    for (int p = 1; p <= Shown; ++p) {
        img.fill(Qt::white);
        // The painter lives for one iteration only, so each page's painting ends before the image
        // is filled white again.
        QPainter painter(&img);
        // A twip is 1/1440 inch, so 96/1440 gives pixels per twip. The 850-twip left and top
        // offsets are added to every item. For example, x1 = 900 lands at (850 + 900) × 96/1440 ≈
        // 116.7 px.
        benchDrawStraight(painter, benchTicketPage(p, phrases), 96.0 / 1440.0, 850, 850);
    }
    // The result is the mean milliseconds per page over the Shown pages.
    return t.nsecsElapsed() / 1e6 / Shown;
}

double straightPdf(const QString &file, const QStringList &phrases)
{
    QElapsedTimer t;
    t.start();
    QPdfWriter writer(file);
    writer.setResolution(600);
    // With zero margins the device origin is the paper corner, and only the 850-twip offsets place
    // the content.
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
    QPainter painter(&writer);
    for (int p = 1; p <= Pages; ++p) {
        // The writer already holds a first page when painting begins, so newPage is called only
        // between pages.
        if (p > 1)
            writer.newPage();
        benchDrawStraight(painter, benchTicketPage(p, phrases), 600.0 / 1440.0, 850, 850);
    }
    // Ending the painter finishes the file inside the timed span, and the file size is read later
    // from disk.
    painter.end();
    return t.nsecsElapsed() / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // Same arguments that benchBuildTickets passes to benchPhrases, for the straight drawing.
    const QStringList phrases = benchPhrases(500, 8);
    Pagewright pw;
    // The document is built before any timer starts, so building is not measured.
    benchBuildTickets(pw, Pages);

    const double floorPage = straightImages(phrases);
    QElapsedTimer t;
    t.start();
    for (int p = 1; p <= Shown; ++p)
        pw.MyShowPage(int16_t(p));
    const double replayPage = t.nsecsElapsed() / 1e6 / Shown;

    // The temporary directory keeps both PDFs until main returns, so their sizes can still be read
    // below.
    QTemporaryDir dir;
    const QString straight = dir.filePath(QStringLiteral("straight.pdf"));
    const QString replayed = dir.filePath(QStringLiteral("replayed.pdf"));
    const double floorPdf = straightPdf(straight, phrases);
    t.restart();
    pw.SavePdf(replayed);
    const double replayPdf = t.nsecsElapsed() / 1e6;
    const double straightMb = QFileInfo(straight).size() / 1048576.0;
    const double replayedMb = QFileInfo(replayed).size() / 1048576.0;

    std::printf("bench_replay: ticket pages, 4 tickets of 17 texts and 9 shapes each\n");
    std::printf("  one page straight onto a 96-dpi image:  %6.2f ms\n", floorPage);
    std::printf("  one page replayed into the preview (zoom 100): %6.2f ms  (target < 5 ms)\n", replayPage);
    std::printf("  %d pages straight into a PDF: %8.1f ms, %.1f MB\n", Pages, floorPdf, straightMb);
    // Both ratios divide the replayed figure by the straight one. For example, 1200 ms against 800
    // ms prints 1.50x.
    std::printf("  %d pages replayed into a PDF: %8.1f ms, %.1f MB  (%.2fx time, %.2fx size, targets <= 1.5x)\n",
                Pages, replayPdf, replayedMb, replayPdf / floorPdf, replayedMb / straightMb);
    return 0;
}
