// libFuzzer target of the record replay: the bytes are an inner content (as in
// fuzz_content); one the reader accepts is opened in a control and its first
// pages drawn onto an image and into a PDF. Whatever the records say, drawing
// ends without a crash and within what the reader's bounds allow.

#include "Pagewright.h"
#include "PwMessage.h"
#include "ReportFile.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace {

// In memory where there is a tmpfs: every run writes a report (and syncs it).
QString scratch(const char *name)
{
    const QDir dir = QDir(QStringLiteral("/dev/shm")).exists() ? QDir(QStringLiteral("/dev/shm")) : QDir::temp();
    return dir.filePath(
        QStringLiteral("fuzz_replay-%1-%2").arg(QCoreApplication::applicationPid()).arg(QLatin1String(name)));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication app(*argc, *argv);
    pwSetMessageHook([](const PwMessage &) { return PwMessage::Answer::No; });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray inner(reinterpret_cast<const char *>(data), qsizetype(size));
    const ReportReadResult r = ReportFile::parseInner(inner);
    if (!r.ok)
        return 0;
    const QString file = scratch("report.rpf");
    if (!ReportFile::write(file, r.content))
        return 0;
    Pagewright pw;
    if (pw.OpenReport(file)) {
        // A quarter of the screen's size keeps each run short.
        QImage img(200, 290, QImage::Format_RGB32);
        img.setDotsPerMeterX(945);
        img.setDotsPerMeterY(945);
        const int last = std::min<int>(pw.GetPages(), 3);
        for (int page = 1; page <= last; ++page) {
            img.fill(Qt::white);
            QPainter painter(&img);
            pw.paintPage(int16_t(page), painter);
        }
        if (last >= 1)
            pw.SavePdf(scratch("report.pdf"), 1, int16_t(last));
    }
    return 0;
}
