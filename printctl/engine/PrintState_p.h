#pragma once

struct PwPrintJob;

// The print job: printing mode (IsrealPrintt) and the job while one runs.
struct PwPrintState
{
    bool printing = false;
    PwPrintJob *printJob = nullptr;
};
