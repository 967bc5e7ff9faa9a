#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

struct ReportContent;

// What a report file may cost to read and draw. Real documents stay far
// below (a page of a sign-in table holds some 600 records in 11 KB, a whole
// document a few MB); a file past a bound is refused as damaged rather than
// allowed to take gigabytes and minutes.
namespace PwReportBounds {
constexpr qint64 MaxFileBytes = qint64(128) << 20;
constexpr qint64 MaxContentBytes = qint64(128) << 20;
constexpr qint64 MaxPageBytes = qint64(2) << 20;
constexpr int MaxPictures = 65536;
// A page may cost what drawing this many ordinary records costs; large
// letters and filled boxes weigh more (pwCheckReportCost).
constexpr int MaxPageRecords = 20000;
// 128 MB decoded, the most Qt's image readers allocate by default.
constexpr qint64 MaxPicturePixels = qint64(32) << 20;
constexpr qint64 MaxPagePicturePixels = qint64(64) << 20;
} // namespace PwReportBounds

// The pixels of a picture entry as its header tells them, without decoding
// it: 0 when no image reader knows the bytes (such an entry draws nothing),
// MaxPicturePixels when a reader knows them but not the size.
qint64 pwPicturePixels(const QByteArray &entry);

// A picture entry decoded (with or without its trailing zero byte); a null
// image when it is not a picture or is larger than MaxPicturePixels.
QImage pwLoadPicture(const QByteArray &entry);

// Checks every page of a decoded report against the bounds: its drawing work
// in records' worth and the pixels of the pictures its records draw, then
// each picture's size. False,
// with the operator's description in *why, for the first page past a bound.
bool pwCheckReportCost(const ReportContent &content, QString *why);
