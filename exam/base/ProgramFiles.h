#pragma once

#include <QString>

// The files that come with the program: the shipped database (the pattern of
// every new Data.KVO), the spreadsheet import templates and the translations.
//
// One rule finds them: first beside the running program (a build folder, a
// copy of the program folder), then in the installation's data folder,
// <prefix>/share/examora, found from the program's own folder as
// bin/../share/examora (the relative path comes from the install layout, so
// the installed tree can be moved as a whole).
namespace ProgramFiles {

// The folder of the running program.
QString programFolder();

// <program folder>/<the installed bin-to-data path>, e.g. /usr/bin/../share/examora.
QString sharedFolder();

// The first of programFolder()/name and sharedFolder()/name that exists;
// programFolder()/name when neither does (a message then names the place
// the file was looked for first).
QString find(const QString &name);

// Whether name is found only in the shared folder: the program runs installed.
bool foundInSharedFolder(const QString &name);

} // namespace ProgramFiles
