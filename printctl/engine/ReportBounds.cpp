#include "ReportBounds_p.h"

#include "ReportFile.h"
#include "Records.h"

#include <QBuffer>
#include <QImageReader>

#include <algorithm>
#include <cmath>

namespace {

// The entry's bytes as a reader sees them; the store keeps one zero byte after
// the picture file, which some readers refuse.
QByteArray pictureFile(const QByteArray &entry)
{
    return entry.endsWith('\0') ? entry.chopped(1) : entry;
}

QSize headerSize(const QByteArray &file, bool *known)
{
    QByteArray bytes = file;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    *known = reader.canRead();
    return *known ? reader.size() : QSize();
}

} // namespace

qint64 pwPicturePixels(const QByteArray &entry)
{
    if (entry.isEmpty())
        return 0;
    bool known = false;
    QSize size = headerSize(entry, &known);
    if (!known)
        size = headerSize(pictureFile(entry), &known);
    if (!known)
        return 0;
    if (!size.isValid())
        return PwReportBounds::MaxPicturePixels;
    return qint64(size.width()) * size.height();
}

QImage pwLoadPicture(const QByteArray &entry)
{
    if (pwPicturePixels(entry) > PwReportBounds::MaxPicturePixels)
        return {};
    QImage img;
    if (!img.loadFromData(entry))
        img.loadFromData(pictureFile(entry));
    return img;
}

namespace {

bool isCode(QStringView code, QStringView shortCode, QStringView longCode = {})
{
    return code.compare(shortCode, Qt::CaseInsensitive) == 0
           || (!longCode.isEmpty() && code.compare(longCode, Qt::CaseInsensitive) == 0);
}

// The leading number of field i (0 = the code) of a record.
double field(QStringView record, int i)
{
    qsizetype start = 0;
    for (; i > 0; --i) {
        start = record.indexOf(u'\t', start);
        if (start < 0)
            return 0;
        ++start;
    }
    return pw::parseSingle(record.sliced(start));
}

} // namespace

bool pwCheckReportCost(const ReportContent &c, QString *why)
{
    using namespace PwReportBounds;
    QList<qint64> pixels(c.pictures.size(), -1); // measured on first use
    // Carried from page to page, never below an ordinary size: a page may
    // start from the control's own font.
    double fontSize = 12;
    for (int page = 0; page < c.pages.size(); ++page) {
        fontSize = std::max(fontSize, 12.0);
        double work = 0;
        qint64 picturePixels = 0;
        pw::forEachRecord(c.pages[page], [&](QStringView record) {
            work += 1;
            const qsizetype tab = record.indexOf(u'\t');
            const QStringView code = record.left(tab < 0 ? record.size() : tab);
            if (isCode(code, u"s", u"fontsize")) {
                fontSize = std::clamp(field(record, 1), 0.0, 10000.0);
            } else if (isCode(code, u"t", u"linetextout")) {
                // Letters past some 48 points are drawn as outlines, not from
                // the glyph cache: they weigh by their area.
                work += double(record.size() - tab) * (fontSize / 48) * (fontSize / 48);
            } else if (isCode(code, u"filledboxout")) {
                // Up to 20 records' worth for a box over a whole sheet.
                const auto span = [](double a, double b) {
                    return std::min(std::fabs(std::clamp(a, -1e5, 1e5) - std::clamp(b, -1e5, 1e5)), 24000.0);
                };
                work += 20 * span(field(record, 1), field(record, 3)) * span(field(record, 2), field(record, 4))
                        / (11906.0 * 16838.0);
            } else if (isCode(code, u"p", u"mypictureout")) {
                const int32_t index = pw::parseLong(record.sliced(tab + 1));
                if (index < 1 || index >= c.pictures.size())
                    return;
                if (pixels[index] < 0)
                    pixels[index] = pwPicturePixels(c.pictures[index]);
                picturePixels += pixels[index];
            }
        });
        if (work > MaxPageRecords) {
            *why = QStringLiteral("第%1页的绘制量相当于%2条记录,超过%3条的上限")
                       .arg(page)
                       .arg(qint64(work))
                       .arg(MaxPageRecords);
            return false;
        }
        if (picturePixels > MaxPagePicturePixels) {
            *why = QStringLiteral("第%1页的图片共%2万像素,超过%3万像素的上限")
                       .arg(page)
                       .arg(picturePixels / 10000)
                       .arg(MaxPagePicturePixels / 10000);
            return false;
        }
    }
    for (int i = 1; i < c.pictures.size(); ++i) {
        const qint64 n = pixels[i] < 0 ? pwPicturePixels(c.pictures[i]) : pixels[i];
        if (n > MaxPicturePixels) {
            *why = QStringLiteral("第%1张图片有%2万像素,超过%3万像素的上限")
                       .arg(i)
                       .arg(n / 10000)
                       .arg(MaxPicturePixels / 10000);
            return false;
        }
    }
    return true;
}
