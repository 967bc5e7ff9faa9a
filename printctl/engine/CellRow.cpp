// Runs of one-character boxes and the step to the next row of cells.

#include "Pagewright_p.h"
#include "Cell_p.h"

// Each box gets one character of the fitted text. When ColsOrRows is 0 there is one box per
// character, so "ABC" gives 3 boxes.
void Pagewright::CellColOut(const QString &strout, float cellwidth, float cellheight, int16_t ColsOrRows,
                            bool HSplit, int16_t halignment, int16_t valignment, bool hasouterborder,
                            bool hasinnerborder, float mysmallfontsize, bool myoverflow, bool fillorcutleft)
{
    const int n = ColsOrRows != 0 ? ColsOrRows : int(strout.size());
    if (n <= 0)
        return;
    const QString text = pwFitColumnText(strout, n, fillorcutleft);
    const float x = d->currentX;
    // With HSplit the boxes sit side by side and share the width; otherwise they are stacked and
    // share the height.
    const float boxWidth = HSplit ? cellwidth / float(n) : cellwidth;
    const float boxHeight = HSplit ? cellheight : cellheight / float(n);
    for (int k = 0; k < n; ++k) {
        const QString border = pwColumnBoxBorder(HSplit, k, n, hasouterborder, hasinnerborder);
        CellOut(text.mid(k, 1), boxWidth, halignment, border, boxHeight, false, valignment, myoverflow,
                mysmallfontsize, true);
        // Stacked boxes go back to the starting x and move down by one box height.
        if (!HSplit) {
            d->currentX = x;
            d->currentY += boxHeight;
        }
    }
}

void Pagewright::NewCellRow(float Tspace)
{
    // A row is the top and bottom cell margins plus one text line. y advances only when
    // IsNewpage(r) reports false, and a nonzero Tspace replaces r as the step.
    const float r = float(d->topCellMargin) + d->lineHeight() + float(d->bottomCellMargin);
    if (!IsNewpage(r))
        d->currentY += Tspace != 0 ? Tspace : r;
    d->currentX = 0;
    IsNewpage(r);
}
