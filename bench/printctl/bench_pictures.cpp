// A 500-page document with the same photo (a JPEG of about 200 KB) on every
// page and a different picture of about 50 KB on each page: how the picture
// store holds them, saving and reopening the report against zlib alone on
// the same bytes, and showing a picture page in the preview at zoom 100.
#include "BenchZlib.h"
#include "Pagewright.h"
#include "PagewrightTest_p.h"
#include "ReportFile.h"

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int Pages = 500;

// A photo-like picture: soft shapes and fine noise, as a JPEG of about
// `target` bytes.
QByteArray photoJpeg(qsizetype target)
{
    QImage img(720, 540, QImage::Format_RGB32);
    QRandomGenerator rng(7);
    for (int y = 0; y < img.height(); ++y) {
        for (int x = 0; x < img.width(); ++x) {
            const int n = int(rng.bounded(60));
            img.setPixel(x, y, qRgb((x * 255 / 720 + n) % 256, (y * 255 / 540 + n / 2) % 256, (x + y + n) % 256));
        }
    }
    QByteArray best;
    for (int quality = 98; quality >= 20; quality -= 2) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        img.save(&buffer, "JPEG", quality);
        best = bytes;
        if (bytes.size() <= target)
            break;
    }
    return best;
}

// A picture of its own for each page: 130 × 130 pixels of noise, a PNG of
// about 50 KB.
QImage pagePicture(int page)
{
    QImage img(130, 130, QImage::Format_RGB32);
    QRandomGenerator rng{quint32(page)};
    for (int y = 0; y < img.height(); ++y) {
        for (int x = 0; x < img.width(); ++x)
            img.setPixel(x, y, rng.generate() | 0xff000000u);
    }
    return img;
}

// The value below which `share` of the figures lie (0.5: the median).
double quantile(std::vector<double> v, double share)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[size_t(double(v.size() - 1) * share)];
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QTemporaryDir dir;
    const QString photo = dir.filePath(QStringLiteral("photo.jpg"));
    {
        QFile f(photo);
        f.open(QIODevice::WriteOnly);
        f.write(photoJpeg(200 * 1024));
    }
    qint64 pictureFiles = 0;
    QStringList names;
    for (int p = 1; p <= Pages; ++p) {
        names << dir.filePath(QStringLiteral("page%1.png").arg(p));
        pagePicture(p).save(names.last(), "PNG");
        pictureFiles += QFileInfo(names.last()).size();
    }

    Pagewright pw;
    QElapsedTimer t;
    t.start();
    pw.NewDoc();
    for (int p = 1; p <= Pages; ++p) {
        pw.NewPage();
        pw.TextOut(QStringLiteral("第%1页").arg(p));
        pw.PictureNameOut(photo, 0, 600, 7200, 5400);
        pw.PictureNameOut(names[p - 1], 0, 6300);
    }
    pw.EndDoc();
    const double buildMs = t.nsecsElapsed() / 1e6;

    PagewrightPrivate *d = PagewrightTestAccess::d(pw);
    qint64 stored = 0;
    for (int i = 1; i <= pw.pictureCount(); ++i)
        stored += d->pictures[i].size();
    std::printf("bench_pictures: %d pages, photo %.0f KB (JPEG), page pictures %.0f KB each on average (PNG)\n",
                Pages, QFileInfo(photo).size() / 1024.0, pictureFiles / 1024.0 / Pages);
    std::printf("  built in %.0f ms; picture store: %d entries (photo once + %d page pictures), %.1f MB of BMP\n",
                buildMs, pw.pictureCount(), pw.pictureCount() - 1, stored / 1048576.0);
    std::printf("  photo entry %.0f KB, page picture entry %.0f KB\n", d->pictures[1].size() / 1024.0,
                d->pictures[2].size() / 1024.0);

    ReportContent content;
    content.pageCount = pw.GetPages();
    for (int i = 0; i < ReportContent::PageSlots; ++i)
        content.pages[i] = pw.pageText(int16_t(i));
    content.pictures = d->pictures.mid(0, pw.pictureCount() + 1);
    const QByteArray inner = ReportFile::innerContent(content);
    double floorMs = 1e9;
    for (int i = 0; i < 3; ++i)
        floorMs = std::min(floorMs, benchZlibAlone(inner));
    const QString file = dir.filePath(QStringLiteral("pictures.rpf"));
    double saveMs = 1e9, openMs = 1e9;
    Pagewright reader;
    for (int i = 0; i < 3; ++i) {
        t.restart();
        pw.SaveReport(file);
        saveMs = std::min(saveMs, t.nsecsElapsed() / 1e6);
        t.restart();
        reader.OpenReport(file);
        openMs = std::min(openMs, t.nsecsElapsed() / 1e6);
    }
    std::printf("  report: inner content %.1f MB, file %.1f MB; reopened with %d pictures\n",
                inner.size() / 1048576.0, QFileInfo(file).size() / 1048576.0, reader.pictureCount());
    std::printf("  zlib compress + uncompress alone: %8.1f ms\n", floorMs);
    std::printf("  SaveReport %.1f ms + OpenReport %.1f ms = %8.1f ms  (%.2fx zlib alone, target <= 2x)\n", saveMs,
                openMs, saveMs + openMs, (saveMs + openMs) / floorMs);

    // The preview at zoom 100: each page shown for the first time (its own
    // picture decoded, the photo already known), then shown again.
    reader.setZoom(100);
    PagewrightPrivate *rd = PagewrightTestAccess::d(reader);
    const int decodesBefore = rd->pictureCache.decodes();
    std::vector<double> first, again;
    for (int p = 1; p <= Pages; ++p) {
        t.restart();
        reader.MyShowPage(int16_t(p));
        first.push_back(t.nsecsElapsed() / 1e6);
        t.restart();
        reader.MyShowPage(int16_t(p));
        again.push_back(t.nsecsElapsed() / 1e6);
    }
    const int decodes = rd->pictureCache.decodes() - decodesBefore;
    std::printf("  preview at zoom 100, page first shown: median %.2f ms, 95%% within %.2f ms, slowest %.2f ms"
                " (target < 10 ms)\n",
                quantile(first, 0.5), quantile(first, 0.95), quantile(first, 1));
    std::printf("  preview at zoom 100, page shown again: median %.2f ms, 95%% within %.2f ms, slowest %.2f ms\n",
                quantile(again, 0.5), quantile(again, 0.95), quantile(again, 1));
    std::printf("  pictures decoded showing %d pages twice: %d (each once; page 1's on opening)\n", Pages, decodes);
    return 0;
}
