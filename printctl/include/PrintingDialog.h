#pragma once

#include "pagewright_export.h"

#include <functional>

class QPrinter;

// The print and page setup dialogs go through replaceable hooks, as the
// library's messages do. The default hooks show Qt's dialogs when there is a
// screen and answer "cancelled" otherwise.
struct PwPrintRequest
{
    QPrinter *printer = nullptr; // the dialog may choose another paper, orientation or copies
    int maxPage = 0;             // pages offered: 1 … maxPage, all preset
    int fromPage = 0;            // the chosen range, filled when confirmed
    int toPage = 0;
};

using PwPrintDialogHook = std::function<bool(PwPrintRequest &)>;
// The page setup dialog: margins in millimetres, in and out (left, top, right, bottom).
using PwPageSetupHook = std::function<bool(QPrinter *printer, double margins[4])>;

PAGEWRIGHT_EXPORT PwPrintDialogHook pwSetPrintDialogHook(PwPrintDialogHook hook);
PAGEWRIGHT_EXPORT PwPageSetupHook pwSetPageSetupHook(PwPageSetupHook hook);
