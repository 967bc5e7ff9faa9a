#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// Writes a small Excel 97-2003 workbook (.xls, BIFF8 in a compound file) with
// one sheet "sheet1" of text cells in the text format "@" and fitted column
// widths. Made for the import templates, which the operator saves as .xls
// and fills in: a number typed under "身份证号" stays the digits typed.
// The workbook must stay small (under about 60 KB).
bool writeXlsTextSheet(const QString &fileName, const QList<QStringList> &rows, QString *error = nullptr);
