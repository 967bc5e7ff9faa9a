#pragma once

#include "pagewright_export.h"

#include <QString>

#include <functional>

// The file dialogs of the library (open and save a report file, save a PDF)
// go through one replaceable hook, as its messages do: a host may route them
// into its own dialogs and a test answers them. The default hook shows a file
// dialog when there is a screen and answers "" (cancelled) otherwise.
struct PwFileRequest
{
    enum class Kind { Open, Save };

    Kind kind = Kind::Open;
    QString title;
    QString filter;   // "报表文件(*.rpf)|*.rpf"
    QString fileName; // proposed name
};

using PwFileDialogHook = std::function<QString(const PwFileRequest &)>;

// Installs hook (an empty function restores the default) and returns the one it replaces.
PAGEWRIGHT_EXPORT PwFileDialogHook pwSetFileDialogHook(PwFileDialogHook hook);

// Asks through the current hook; "" when cancelled.
PAGEWRIGHT_EXPORT QString pwChooseFile(const PwFileRequest &request);
