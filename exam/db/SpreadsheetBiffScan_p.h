#pragma once

#include <QString>

// What FreeXL does not tell about an Excel 97-2003 workbook, read straight
// from the compound file's "Workbook" stream before FreeXL sees the file:
// whether it is encrypted (a FILEPASS record), the first merged range of a
// sheet, and whether the file is sound enough to hand to FreeXL at all.
// FreeXL follows sector chains without a bound and trusts lengths inside
// records, so a damaged file must be refused here: every chain it will follow
// is walked at most as many steps as the file has sectors, every record and
// every string it will decode must lie inside its record.
struct BiffFacts
{
    bool readable = false;  // a compound file with a workbook stream was found
    bool encrypted = false;
    bool tooLarge = false;  // larger than kMaxBiffFile: not read at all
    QString damage;         // why the file is refused, "" when it is sound
    QString mergedRange;    // "A2:B3", "" when the sheet merges nothing
};

// FreeXL holds the whole sheet in memory, and the scan the whole file: a
// workbook of this format with a full 65,536-row sheet stays far below.
constexpr qint64 kMaxBiffFile = qint64(256) << 20;

// `sheetName` is matched without regard to letter case.
BiffFacts scanBiffWorkbook(const QString &fileName, const QString &sheetName);
