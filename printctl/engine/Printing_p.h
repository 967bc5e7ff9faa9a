#pragma once

#include "Surface_p.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QString>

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
};

// Sheet size in twips of a paper size code in an orientation (1 portrait,
// 2 landscape); false for a code that names no known paper.
bool pwSheetSize(int paperSize, int orientation, float *widthTw, float *heightTw);

// The document's paper and orientation as Qt names them.
QPageSize pwPageSizeOf(const PagewrightPrivate *d);
QPageLayout::Orientation pwQtOrientation(int orientation);

// What the operator is told when a document has been saved as a PDF file.
QString pwPdfSavedText();
