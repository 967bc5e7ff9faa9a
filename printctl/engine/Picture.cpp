// Pictures: loading picture files, the picture store of the document (BMP
// files, one entry per distinct picture), the "p" record and its replay, and
// the picture members of the control (PictureNameOut, CellOutPicture,
// CellOutPictureName).
//
// Every conversion happens in memory: no temporary file is written, so two
// controls at once or a read-only current folder cannot get in each other's
// way.

#include "Pagewright_p.h"
#include "Picture_p.h"
#include "PwMessage.h"
#include "Records.h"
#include "ReportBounds_p.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QLoggingCategory>
#include <QPainter>

#include <dlfcn.h>

#include <algorithm>

Q_DECLARE_LOGGING_CATEGORY(lcPagewrightEngine)

namespace {

constexpr double TwipsPerPixel = 1440.0 / 96.0;
// Decoded pictures kept by the cache: enough for the pictures of a page and
// a logo or photo repeated on every page, never more than this memory.
constexpr int CacheSlots = 16;
constexpr qint64 CacheBytes = qint64(96) << 20;

// A BMP holds no alpha: transparent parts are laid on white paper first.
QImage flattened(const QImage &img)
{
    if (img.hasAlphaChannel()) {
        QImage onWhite(img.size(), QImage::Format_RGB32);
        onWhite.setDotsPerMeterX(img.dotsPerMeterX());
        onWhite.setDotsPerMeterY(img.dotsPerMeterY());
        onWhite.fill(Qt::white);
        QPainter p(&onWhite);
        p.drawImage(0, 0, img);
        return onWhite;
    }
    switch (img.format()) {
    case QImage::Format_Mono:
    case QImage::Format_Indexed8:
    case QImage::Format_RGB32:
        return img;
    default:
        return img.convertToFormat(QImage::Format_RGB32);
    }
}

void drawImage(PagewrightPrivate *d, const QImage &img, float x, float y, float width, float height)
{
    const float z = d->z();
    d->out->picture(img, QRectF(d->devX(x), d->devY(y), width * z, height * z));
}

// The store index of entry: an existing one with the very same bytes, or a
// new one appended.
int32_t storeIndex(PagewrightPrivate *d, const QByteArray &entry)
{
    d->pictures.resize(qsizetype(d->pictureCount) + 1);
    for (int32_t i = 1; i <= d->pictureCount; ++i) {
        if (d->pictures[i] == entry)
            return i;
    }
    d->pictures.append(entry);
    return ++d->pictureCount;
}

// Where an unstretched picture goes along one side of a cell that starts at
// `start`, `length` long with margins `before` and `after`: centred on the
// whole cell, after the first margin or before the last one. A picture longer
// than the inner length starts after the first margin and is cut to it.
void placeAlong(float *pos, float *size, float start, float length, float before, float after, bool centred,
                bool atStart)
{
    const float inner = length - before - after;
    if (inner < *size) {
        *pos = start + before;
        *size = inner;
    } else {
        *pos = centred ? start + (length - *size) / 2 : atStart ? start + before : start + length - *size - after;
    }
}

} // namespace

QByteArray pwPictureEntry(const QImage &img)
{
    if (img.isNull())
        return {};
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "BMP");
    if (!writer.write(flattened(img)))
        return {};
    buffer.close();
    bytes.append('\0');
    return bytes;
}

QSizeF pwPictureTwips(const QImage &img)
{
    return {img.width() * TwipsPerPixel, img.height() * TwipsPerPixel};
}

QString pwLibraryFolder()
{
    Dl_info info{};
    if (dladdr(reinterpret_cast<const void *>(&pwLibraryFolder), &info) == 0 || !info.dli_fname)
        return {};
    return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absolutePath();
}

QString pwFindPictureFile(const QString &name)
{
    if (name.isEmpty())
        return {};
    if (QFileInfo(name).isFile())
        return name;
    // A name from another installation may separate its folders with "\\".
    const QString fileName = name.mid(std::max(name.lastIndexOf(u'/'), name.lastIndexOf(u'\\')) + 1);
    const QString folder = pwLibraryFolder();
    if (fileName.isEmpty() || folder.isEmpty())
        return {};
    const QString inLibrary = folder + QLatin1Char('/') + fileName;
    return QFileInfo(inLibrary).isFile() ? inLibrary : QString();
}

QImage pwLoadPictureFile(const QString &path)
{
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    if (size.isValid() && qint64(size.width()) * size.height() > PwReportBounds::MaxPicturePixels)
        return {};
    QImage img = reader.read();
    if (img.isNull())
        qCInfo(lcPagewrightEngine) << "picture" << path << "not loaded:" << reader.errorString();
    return img;
}

void pwRecordPicture(PagewrightPrivate *d, const QImage &img, float x, float y, float width, float height)
{
    if (img.isNull())
        return;
    // A picture no report could hold again is treated as one that does not load.
    if (qint64(img.width()) * img.height() > PwReportBounds::MaxPicturePixels) {
        qCInfo(lcPagewrightEngine) << "picture of" << img.size() << "pixels not drawn: too large";
        return;
    }
    const QSizeF own = pwPictureTwips(img);
    if (width == 0)
        width = float(own.width());
    if (height == 0)
        height = float(own.height());
    // Stored only where a record can refer to it: a report shown or a page
    // replayed draws the picture but keeps nothing.
    if (d->keepsRecords()) {
        const QByteArray entry = pwPictureEntry(img);
        if (entry.isEmpty())
            return;
        const int32_t index = storeIndex(d, entry);
        const QString fields[6] = {QStringLiteral("p"), pw::formatLong(index), pw::formatSingle(x),
                                   pw::formatSingle(y), pw::formatSingle(width), pw::formatSingle(height)};
        d->write(fields, 6);
    }
    if (!d->recordOnly())
        drawImage(d, flattened(img), x, y, width, height);
}

void pwReplayPicture(PagewrightPrivate *d, int32_t index, float x, float y, float width, float height)
{
    QString why;
    if (index < 1 || index >= d->pictures.size() || index > d->pictureCount) {
        why = QStringLiteral("图片库中没有第%1张图片").arg(index);
    } else {
        const QImage img = d->pictureCache.image(index, d->pictures[index]);
        if (!img.isNull()) {
            drawImage(d, img, x, y, width, height);
            return;
        }
        why = QStringLiteral("第%1张图片的数据不是可以读取的图片").arg(index);
    }
    qCInfo(lcPagewrightEngine) << "picture not drawn:" << why;
    // A paint event or an export must not stop for a question: only the page
    // picture being shown and the printer tell the operator.
    if (d->out == &d->pagePicture || d->printing)
        pwMessage(QStringLiteral("输出图片失败") + why);
}

QImage PwPictureCache::image(int32_t index, const QByteArray &entry)
{
    for (qsizetype i = 0; i < m_slots.size(); ++i) {
        if (m_slots[i].index == index && m_slots[i].entry.isSharedWith(entry)) {
            m_slots.move(i, m_slots.size() - 1);
            return m_slots.constLast().image;
        }
    }
    ++m_decodes;
    const QImage img = pwLoadPicture(entry);
    m_slots.append({index, entry, img});
    m_bytes += img.sizeInBytes();
    // The newest image stays even when it alone is over the limit.
    while (m_slots.size() > 1 && (m_slots.size() > CacheSlots || m_bytes > CacheBytes)) {
        m_bytes -= m_slots.constFirst().image.sizeInBytes();
        m_slots.removeFirst();
    }
    return img;
}

void PwPictureCache::clear()
{
    m_slots.clear();
    m_bytes = 0;
}

void Pagewright::PictureNameOut(const QString &picturename, float X, float Y, float width1, float height1,
                                bool center)
{
    Q_UNUSED(center); // has never had an effect
    const QString path = pwFindPictureFile(picturename);
    if (path.isEmpty()) {
        pwMessage(QStringLiteral("图片文件 ") + picturename + QStringLiteral(" 不存在"));
        return;
    }
    pwRecordPicture(d.get(), pwLoadPictureFile(path), X, Y, width1, height1);
}

float Pagewright::CellOutPicture(const QImage &pic, float cellwidth, int16_t halignment, const QString &border,
                                 float cellheight, int16_t valign, bool autoresize)
{
    if (pic.isNull())
        return 0;
    const QSizeF own = pwPictureTwips(pic);
    float pw = float(own.width());
    float ph = float(own.height());
    const float lm = d->leftCellMargin, rm = d->rightCellMargin, tm = d->topCellMargin, bm = d->bottomCellMargin;
    if (cellwidth == 0)
        cellwidth = lm + pw + rm;
    if (cellheight == 0)
        cellheight = tm + ph + bm;
    const float x = d->currentX;
    const float y = d->currentY;
    float px = x + lm, py = y + tm;
    if (autoresize) {
        pw = cellwidth - lm - rm;
        ph = cellheight - tm - bm;
    } else {
        placeAlong(&py, &ph, y, cellheight, tm, bm, valign == PwVAlign::Middle, valign == PwVAlign::Top);
        placeAlong(&px, &pw, x, cellwidth, lm, rm, halignment == PwAlign::Center, halignment == PwAlign::Left);
    }
    // A size of 0 would mean the picture's own size to the store's record.
    if (pw > 0 && ph > 0)
        pwRecordPicture(d.get(), pic, px, py, pw, ph);
    // The border alone: an empty cell of the same size, never split over pages.
    // A mask of another length is cut to four characters or drawn as none.
    const QString mask = border.size() > 4 ? border.left(4) : border.size() < 4 ? QStringLiteral("0000") : border;
    d->currentX = x;
    d->currentY = y;
    return CellOut(QString(), cellwidth, halignment, mask, cellheight, true, valign, true, -1, false);
}

float Pagewright::CellOutPictureName(const QString &picname, float cellwidth, int16_t halignment,
                                     const QString &border, float cellheight, int16_t valign, bool autoresize)
{
    const QString path = pwFindPictureFile(picname);
    if (path.isEmpty())
        return 0;
    const QImage pic = pwLoadPictureFile(path);
    if (pic.isNull())
        return 0;
    return CellOutPicture(pic, cellwidth, halignment, border, cellheight, valign, autoresize);
}
