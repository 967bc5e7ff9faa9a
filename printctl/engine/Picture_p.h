#pragma once

#include "pagewright_test_export_p.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QSizeF>
#include <QString>

#include <cstdint>

class PagewrightPrivate;

// The bytes the picture store keeps for an image: a BMP file, which report
// files of every installation hold and read, followed by one zero byte.
// Converted in memory; transparent parts become white (a BMP has no alpha).
// Empty for a null image.
PAGEWRIGHT_TEST_EXPORT QByteArray pwPictureEntry(const QImage &img);

// An image's own size in twips, at 96 pixels per inch: at zoom 100 the
// preview shows it pixel for pixel.
PAGEWRIGHT_TEST_EXPORT QSizeF pwPictureTwips(const QImage &img);

// The folder that holds the Pagewright library file itself.
PAGEWRIGHT_TEST_EXPORT QString pwLibraryFolder();

// The file a picture name stands for: the name itself when such a file
// exists, otherwise the same file name in the library's folder; empty when
// neither exists.
PAGEWRIGHT_TEST_EXPORT QString pwFindPictureFile(const QString &name);

// A picture file loaded (turned as its EXIF data says); null when it is not
// a picture or is larger than a report may hold.
PAGEWRIGHT_TEST_EXPORT QImage pwLoadPictureFile(const QString &path);

// RecordPicture: stores img in the picture store (identical pictures share
// one entry), records a "p" record and draws it. A width or height of 0 is
// the picture's own size. Nothing happens for a null image.
void pwRecordPicture(PagewrightPrivate *d, const QImage &img, float x, float y, float width, float height);

// ReplayPicture: draws store entry `index` into the rectangle at (x, y) of
// width × height twips on the output surface. When the entry is missing or
// broken, the preview's page picture and the printer tell the operator;
// other replays (paint events, exports) only skip it.
void pwReplayPicture(PagewrightPrivate *d, int32_t index, float x, float y, float width, float height);

// Decoded pictures of the store, a few at a time: a page shown, repainted or
// printed decodes each of its pictures once, and a picture drawn on every
// page (a logo, a photo) once for all of them. An entry is known by its
// index and its very bytes, so a new document or an opened report never sees
// the images of the old one.
class PAGEWRIGHT_TEST_EXPORT PwPictureCache
{
public:
    // The image of store entry `index` holding `entry`; null when the bytes
    // are no picture (remembered too: a broken entry is not decoded again).
    QImage image(int32_t index, const QByteArray &entry);
    void clear();
    // Number of decodes so far, for the tests and benchmarks.
    int decodes() const { return m_decodes; }

private:
    struct Slot
    {
        int32_t index;
        QByteArray entry;
        QImage image;
    };
    QList<Slot> m_slots; // the most recently used last
    qint64 m_bytes = 0;
    int m_decodes = 0;
};
