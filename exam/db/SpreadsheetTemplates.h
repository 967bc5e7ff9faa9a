#pragma once

#include <QList>
#include <QString>

// The import column list of every table that can be imported, and the
// template files that come with the program: one per table whose window
// offers "下载导入模板", named after the table followed by "Template", without
// extension ("RegTemplate", "[Date]Template"), an Excel 97-2003 workbook
// (the import format, saved by the download as .xls) holding the header row. The build writes them beside the program
// (kvo-spreadsheet-templates <bin folder>).
struct SpreadsheetImportList
{
    QString tableName;   // the grid's TableName: "Reg", "[Date]", ...
    QString columnList;  // given to the import (and to the window's Init)
    bool hasTemplate;    // whether the window offers the template download
};

// Every table of the import command, in the order of the settings menu.
const QList<SpreadsheetImportList> &spreadsheetImportLists();
// The list of a table (brackets and letter case ignored), nullptr for none.
const SpreadsheetImportList *spreadsheetImportList(const QString &tableName);

// "Reg" -> "RegTemplate", "[Date]" -> "[Date]Template".
QString spreadsheetTemplateName(const QString &tableName);

// Writes every template into `folder`. False with a message on failure.
bool writeSpreadsheetTemplates(const QString &folder, QString *error = nullptr);
