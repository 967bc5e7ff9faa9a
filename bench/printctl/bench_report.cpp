// Saves a 2,000-page ticket document as a report file and opens it again,
// against zlib compressing and decompressing the same inner content alone.
#include "BenchZlib.h"
#include "ReportFile.h"
#include "bench_replay_ticket.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>

namespace {

constexpr int Pages = 2000;

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    Pagewright pw;
    benchBuildTickets(pw, Pages);

    ReportContent content;
    // The content carries the page count and the text of every page slot, not only the pages in
    // use.
    content.pageCount = pw.GetPages();
    for (int i = 0; i < ReportContent::PageSlots; ++i)
        content.pages[i] = pw.pageText(int16_t(i));
    // The same serialized bytes feed the zlib-alone floor, so both sides work on equal input.
    const QByteArray inner = ReportFile::innerContent(content);
    qint64 packed = 0;
    double floorMs = 1e9;
    // The best of three runs is kept; benchZlibAlone also writes the compressed size into packed.
    for (int i = 0; i < 3; ++i)
        floorMs = std::min(floorMs, benchZlibAlone(inner, &packed));

    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("tickets.rpf"));
    double saveMs = 1e9, openMs = 1e9;
    // A separate Pagewright opens the file, so reading never touches the document that was saved.
    Pagewright reader;
    for (int i = 0; i < 3; ++i) {
        QElapsedTimer t;
        t.start();
        // Each round overwrites the same file, and the save and open times are each kept at their
        // best of three.
        pw.SaveReport(file);
        saveMs = std::min(saveMs, t.nsecsElapsed() / 1e6);
        t.restart();
        reader.OpenReport(file);
        openMs = std::min(openMs, t.nsecsElapsed() / 1e6);
    }

    std::printf("bench_report: %d ticket pages, inner content %.1f MB, file %.1f MB (zlib alone %.1f MB)\n", Pages,
                inner.size() / 1048576.0, QFileInfo(file).size() / 1048576.0, packed / 1048576.0);
    std::printf("  zlib compress + uncompress alone: %8.1f ms\n", floorMs);
    // The ratio compares the saved-plus-opened total with the floor. For example, 300 + 150 ms
    // against 300 ms gives 1.50x.
    std::printf("  SaveReport %.1f ms + OpenReport %.1f ms = %8.1f ms  (%.2fx zlib alone, target <= 1.5x)\n", saveMs,
                openMs, saveMs + openMs, (saveMs + openMs) / floorMs);
    // The reopened page count shows whether the open read the whole document.
    std::printf("  reopened: %d pages\n", reader.GetPages());
    return 0;
}
