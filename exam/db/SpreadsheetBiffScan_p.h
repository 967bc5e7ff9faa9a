#pragma once

#include <QString>

// What FreeXL does not tell about an Excel 97-2003 workbook: whether it is
// encrypted (a FILEPASS record) and the first merged range of a sheet. Read
// straight from the compound file's "Workbook" stream.
struct BiffFacts
{
    bool readable = false;  // a compound file with a workbook stream was found
    bool encrypted = false;
    QString mergedRange;    // "A2:B3", "" when the sheet merges nothing
};

// `sheetName` is matched without regard to letter case.
BiffFacts scanBiffWorkbook(const QString &fileName, const QString &sheetName);
