// Records 2,000 pages of 80 text lines (8 Chinese characters) and 40 lines and
// boxes each, and draws the same content with a plain QPainter onto a QImage
// (the floor) in the same run.
#include "BenchContent.h"
#include "Pagewright.h"
#include "PwFont_p.h"
#include "PwMessage.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QStringEncoder>

#include <cstdio>

namespace {

// 2,000 pages reach the document's last page, which triggers the page-limit messages counted in
// main.
constexpr int Pages = 2000;
constexpr int Lines = 80;
constexpr int Shapes = 40;
// At 180 twips per line, the 80 lines span y = 0 to 14,220 twips.
constexpr float Step = 180; // twips between text lines

// Returns the number after key in /proc/self/status; for example, "VmRSS:  12345 kB" gives 12345.
// Returns -1 if the file cannot be opened or no line starts with key.
long rssKb(const char *key)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : f.readAll().split('\n')) {
        if (line.startsWith(key))
            return line.mid(int(qstrlen(key))).trimmed().split(' ').value(0).toLong();
    }
    return -1;
}

// Only the drawing is timed: the image and font are set up before the timer starts. One 794 × 1123
// image is painted white again for each page.
double floorRun(const QStringList &phrases)
{
    QImage img(794, 1123, QImage::Format_RGB32);
    // 3,780 dots per meter is about 96 dpi, the same rate that px assumes.
    img.setDotsPerMeterX(3780);
    img.setDotsPerMeterY(3780);
    PwFont font;
    QElapsedTimer t;
    t.start();
    // Converts twips to pixels at 96 dpi (1,440 twips per inch), so 850 twips is about 56.7
    // pixels.
    const double px = 96.0 / 1440.0;
    for (int p = 0; p < Pages; ++p) {
        QPainter painter(&img);
        painter.fillRect(img.rect(), Qt::white);
        painter.setFont(pwQFont(font, 12));
        painter.setPen(Qt::black);
        // drawText takes a baseline point, so adding the ascent puts the top of each line at its y
        // offset.
        const qreal ascent = painter.fontMetrics().ascent();
        for (int i = 0; i < Lines; ++i) {
            // Odd lines start 3,000 twips further right. The 850-twip offset on both axes is not
            // in the coordinates recorded below.
            painter.drawText(QPointF((850 + (i % 2) * 3000) * px, (850 + i * Step) * px + ascent),
                             phrases[(p + i) % phrases.size()]);
        }
        for (int i = 0; i < Shapes; ++i) {
            // Shapes are spaced 360 twips apart: even ones are boxes 300 twips tall, odd ones are
            // lines.
            const float y = 850 + i * 360;
            if (i % 2)
                painter.drawLine(QLineF(850 * px, y * px, 10000 * px, y * px));
            else
                painter.drawRect(QRectF(QPointF(6000 * px, y * px), QPointF(9000 * px, (y + 300) * px)).normalized());
        }
    }
    return t.nsecsElapsed() / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // Five hundred 8-character phrases, used cyclically; the index (p + i) % 500 shifts by one
    // phrase on each page.
    const QStringList phrases = benchPhrases(500, 8);
    // Page 2000 is the last page a document holds: each record there brings
    // the page-limit message, counted here instead of shown.
    int messages = 0;
    pwSetMessageHook([&](const PwMessage &) {
        ++messages;
        return PwMessage::Answer::Ok;
    });

    const double floorMs = floorRun(phrases);

    // Sampled after the floor run, so the growth counts only the recording.
    const long rssBefore = rssKb("VmRSS:");
    Pagewright pw;
    QElapsedTimer t;
    t.start();
    pw.NewDoc();
    for (int p = 0; p < Pages; ++p) {
        pw.NewPage();
        for (int i = 0; i < Lines; ++i) {
            pw.setCurrentX(float((i % 2) * 3000));
            pw.setCurrentY(i * Step);
            pw.TextOut(phrases[(p + i) % phrases.size()]);
        }
        for (int i = 0; i < Shapes; ++i) {
            const float y = i * 360;
            if (i % 2)
                pw.LineOut(0, y, 9150, y);
            else
                pw.BoxOut(5150, y, 8150, y + 300);
        }
    }
    const double recordMs = t.nsecsElapsed() / 1e6;
    const long rssAfter = rssKb("VmRSS:");

    // Totals each page's text length in UTF-16 units and its GB18030 byte count; the in-memory
    // figure below takes 2 bytes per unit.
    qint64 chars = 0, gbBytes = 0;
    QStringEncoder gb("GB18030");
    for (int p = 1; p <= Pages; ++p) {
        const QString text = pw.pageText(int16_t(p));
        chars += text.size();
        gbBytes += QByteArray(gb(text)).size();
    }

    std::printf("bench_pagewright_records: %d pages, %d text lines and %d shapes each\n", Pages, Lines, Shapes);
    std::printf("  floor (plain QPainter on QImage): %8.1f ms\n", floorMs);
    std::printf("  Pagewright record + draw:         %8.1f ms  (%.2fx the floor, target <= 1.5x)\n", recordMs,
                recordMs / floorMs);
    std::printf("  page text per page: %.0f characters, %.0f bytes GB18030, %.0f bytes in memory (target <= 2048)\n",
                double(chars) / Pages, double(gbBytes) / Pages, 2.0 * double(chars) / Pages);
    // VmHWM is the process's peak resident size, not the growth during recording.
    std::printf("  memory: RSS grew by %.1f MB while recording, peak RSS %.1f MB (target < 300 MB)\n",
                (rssAfter - rssBefore) / 1024.0, rssKb("VmHWM:") / 1024.0);
    std::printf("  page-limit messages on page 2000: %d\n", messages);
    return 0;
}
