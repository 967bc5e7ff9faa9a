#pragma once

#include "PwTypes.h"
#include "pagewright_export.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>

// A finished document as a report file (*.rpf) holds it: the page texts,
// the page count and the picture store.
struct PAGEWRIGHT_EXPORT ReportContent
{
    static constexpr int PageSlots = PwPageSlots;

    int32_t pageCount = 0;
    QStringList pages = QStringList(PageSlots, QString()); // 0 = parameter page
    // Index 0 exists and stays empty; 1..pictureCount hold picture file bytes
    // followed by one zero byte, as the picture store keeps them.
    QList<QByteArray> pictures = QList<QByteArray>(1);

    int32_t pictureCount() const { return pictures.isEmpty() ? 0 : int32_t(pictures.size()) - 1; }
};

struct PAGEWRIGHT_EXPORT ReportReadResult
{
    bool ok = false;
    QString error; // the operator's description of what is wrong with the file
    ReportContent content;
};

// The report file format: a 32-bit little-endian length n of the inner content,
// then the inner content as one zlib stream. Inner content: pictureCount,
// pageCount, PwPageSlots (2001) page texts (16-bit byte count + GB18030 bytes), then, when
// there are pictures, the picture entries 0..pictureCount (16-bit number of
// dimensions, per dimension a 32-bit element count and lower bound, the bytes).
//
// A page whose text needs 65,536 bytes or more cannot carry its length in 16
// bits. The table then holds the page cut after its last whole record that
// fits (so older readers show most of it), and the whole page follows the
// picture entries in a trailer: "PWLP", a 32-bit count, and per page its
// 32-bit index, 32-bit byte count and bytes.
//
// Reading trusts nothing in the file: every count is checked against the bytes
// that are really there, and any inconsistency is an error, never a crash.
// Nor may a file cost more than a real document: read() takes only regular
// files, and a file or content over 128 MB, a page over 2 MB or with more
// drawing than 20,000 ordinary records, a picture over 32 M pixels, a page
// drawing more than 64 M picture pixels or more than 65,536 pictures are
// refused as damaged.
class PAGEWRIGHT_EXPORT ReportFile
{
public:
    static QByteArray innerContent(const ReportContent &content);
    static ReportReadResult parseInner(const QByteArray &inner);

    // The whole file: length header and compressed inner content.
    static QByteArray encode(const ReportContent &content);
    static ReportReadResult decode(const QByteArray &fileBytes);

    // Writes atomically: on failure an existing file is left as it was.
    static bool write(const QString &path, const ReportContent &content, QString *error = nullptr);
    static ReportReadResult read(const QString &path);

    static QByteArray encodePageText(const QString &text);
    static bool decodePageText(const QByteArray &bytes, QString *text);
};
