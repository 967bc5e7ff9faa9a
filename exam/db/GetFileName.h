#pragma once

#include "base/Prompter.h"

#include <QList>
#include <QString>
#include <QStringList>

// Module GetFileName: the file dialogs of import, templates, backup and
// restore, asked through the Prompter so that logic never opens a dialog.
namespace GetFileName {

using Filter = QList<Prompter::FileFilter>;

// Open dialog "打开 " for several spreadsheets. The full names chosen, or a
// list holding one blank (" ") when cancelled.
QStringList ChooseSpreadsheets();

// Open dialog for one existing file: title "打开" with filter, or "打开 "
// with "所有文件 (*.*)" when filter is empty. The full name, " " when cancelled.
QString ChooseFile(const Filter &filter = {});

// Save dialog "保存" with filter (all files when empty). The name, "" when cancelled.
QString ChooseSaveFile(const Filter &filter = {});

// The filters the dialogs offer.
Filter spreadsheetFilter();
Filter allFilesFilter();
// "KVO files(*.KVO)" for "*.KVO".
Filter backupFilter();
// For an extension with its dot: ".xls" gives "xls files(*.xls)" for "*.xls".
Filter extensionFilter(const QString &typeName);

} // namespace GetFileName
