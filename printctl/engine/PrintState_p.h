#pragma once

#include "PwCalibration.h"

struct PwPrintJob;

// The print job: printing mode (IsrealPrintt) and the job while one runs.
struct PwPrintState
{
    bool printing = false;
    PwPrintJob *printJob = nullptr;
    // The host's calibrations of printers (Pagewright::setCalibrationLookup).
    PwCalibrationLookup calibrationLookup;
};
