#include "BoundedCell.h"

#include "Pagewright.h"

float boundedCellOut(Pagewright &p, const QString &text, float width, int16_t halignment, const QString &border,
                     float height)
{
    // Without the bottom margin the control's own shrinking and cutting
    // measure against the cell's edge; a top-aligned cell draws no differently.
    const int16_t bottomMargin = p.BottomCellMargin();
    p.setBottomCellMargin(0);
    const float bottom = p.CellOut(text, width, halignment, border, height, true, PwVAlign::Top, false, p.FontSizeMin());
    p.setBottomCellMargin(bottomMargin);
    return bottom;
}
