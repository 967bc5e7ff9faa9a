/*
 * Locates shipped files by checking beside the program before the installation's data folder.
 */
#include "ProgramFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#ifndef KVO_DATA_FROM_BIN
#define KVO_DATA_FROM_BIN "../share/examora"
#endif

namespace ProgramFiles {

QString programFolder()
{
    return QCoreApplication::applicationDirPath();
}

QString sharedFolder()
{
    // cleanPath folds the relative part: /usr/bin plus /../share/examora becomes
    // /usr/share/examora.
    return QDir::cleanPath(programFolder() + QStringLiteral("/" KVO_DATA_FROM_BIN));
}

bool foundInSharedFolder(const QString &name)
{
    // True only when the file is absent beside the program and present in the shared folder.
    return !QFileInfo::exists(programFolder() + QLatin1Char('/') + name)
           && QFileInfo::exists(sharedFolder() + QLatin1Char('/') + name);
}

QString find(const QString &name)
{
    return foundInSharedFolder(name) ? sharedFolder() + QLatin1Char('/') + name
                                     : programFolder() + QLatin1Char('/') + name;
}

} // namespace ProgramFiles
