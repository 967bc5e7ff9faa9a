#pragma once

#include "PrintingDialog.h"

// Ask through the current hooks (the defaults when none is installed).
bool pwShowPrintDialog(PwPrintRequest &request);
bool pwShowPageSetup(QPrinter *printer, double margins[4]);
