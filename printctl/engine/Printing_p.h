#pragma once

#include "PwCalibration.h"
#include "Surface_p.h"
#include "pagewright_test_export_p.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QString>
#include <QTransform>

#include <optional>

class QPrinter;
class PagewrightPrivate;

// A print job under way: the printer, its painter once the first sheet is
// started, and the output surface that draws on it.
struct PwPrintJob
{
    QPrinter *printer = nullptr;
    QPainter painter;
    PwSurface surface;
    bool started = false;
    // The calibration of the printer, applied to every sheet as the
    // painter's transform; identity for a printer printing with the fixed shift.
    QTransform calibration;
};

// The transform of a calibration on a device of dpiX × dpiY dots per inch;
// none for a calibration no printer can mean (a scale that is not positive,
// a value that is not finite), which prints with the fixed shift instead.
PAGEWRIGHT_TEST_EXPORT std::optional<QTransform> pwCalibrationTransform(const PwCalibration &c, double dpiX,
                                                                        double dpiY);

// Sheet size in twips of a paper size code in an orientation (1 portrait,
// 2 landscape); false for a code that names no known paper.
bool pwSheetSize(int paperSize, int orientation, float *widthTw, float *heightTw);

// The document's paper and orientation as Qt names them.
QPageSize pwPageSizeOf(const PagewrightPrivate *d);
QPageLayout::Orientation pwQtOrientation(int orientation);

// What the operator is told when a document has been saved as a PDF file.
QString pwPdfSavedText();
