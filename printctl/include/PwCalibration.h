#pragma once

#include <functional>
#include <optional>

class QPrinter;

// How one printer feeds pre-printed stock, measured on a calibration page:
// everything printed moves dxMm to the right and dyMm down, after being
// stretched by sx across and sy down from the top-left corner of what the
// printer can print. A job on a calibrated printer prints with it in place of
// the fixed shift of every other printer (PwFixedShift); the preview, PDF
// files (SavePdf) and page images never change.
struct PwCalibration
{
    double dxMm = 0;
    double dyMm = 0;
    double sx = 1;
    double sy = 1;

    bool operator==(const PwCalibration &) const = default;
};

// The shift of a printer without a calibration: 100 twips left, 250 twips up.
inline constexpr PwCalibration PwFixedShift{-100 * 25.4 / 1440, -250 * 25.4 / 1440, 1, 1};

// The host's calibration of the printer a job is about to print on (the one
// chosen in the print dialog, a file-writing printer too); std::nullopt when
// that printer has none. A lookup that gives one for a PDF printer thereby
// asks for the calibration on that file.
using PwCalibrationLookup = std::function<std::optional<PwCalibration>(const QPrinter &printer)>;
