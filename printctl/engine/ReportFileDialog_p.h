#pragma once

#include "ReportFileDialog.h"

// Whether real dialogs can be shown (a widget application on a real screen).
bool pwHasScreen();
