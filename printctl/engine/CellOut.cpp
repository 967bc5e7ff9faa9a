// CellOut: a bordered cell with its text broken into lines, shrunk to fit
// when asked, and split over pages when it does not fit.

#include "Pagewright_p.h"
#include "Cell_p.h"

#include <cmath>

namespace {

// Drawing tolerance: a width from GetCellWidth never breaks its own text.
constexpr float BreakTolerance = 5;

// std::nearbyint follows the current rounding mode, which by default sends ties to the even
// neighbour, e.g. 2.5 → 2 and 3.5 → 4.
int roundEven(float v)
{
    return int(std::nearbyint(v));
}

// The style and width of one cell, passed unchanged to every piece when a cell is split over
// pages.
struct CellBox
{
    int16_t halignment;
    float width;
    int16_t valignment;
    QString border;
    bool mulline;
};

// DrawCell: one cell piece at the current position; returns its bottom y.
float drawCell(PagewrightPrivate *d, const CellBox &box, float height, const QStringList &lines)
{
    Pagewright *q = d->q;
    const float x = d->currentX;
    const float y = d->currentY;
    const int16_t savedWidth = d->drawWidth;
    // Only the first four border characters count. Equal widths draw one box; otherwise each side
    // is drawn alone, in the sides order left, top, right, bottom, which matches the order of w.
    const QString mask = box.border.size() > 4 ? box.border.left(4) : box.border;
    const std::array<int, 4> w = pwBorderWidths(mask);
    if (w[0] == w[1] && w[1] == w[2] && w[2] == w[3]) {
        if (w[0] > 0) {
            q->setDrawWidth(int16_t(w[0]));
            q->BoxOut(x, y, x + box.width, y + height, 0);
        }
    } else {
        const float sides[4][4] = {{x, y, x, y + height},
                                   {x, y, x + box.width, y},
                                   {x + box.width, y, x + box.width, y + height},
                                   {x, y + height, x + box.width, y + height}};
        for (int i = 0; i < 4; ++i) {
            if (w[i] == 0)
                continue;
            q->setDrawWidth(int16_t(w[i]));
            q->LineOut(sides[i][0], sides[i][1], sides[i][2], sides[i][3]);
        }
    }
    d->currentY = y + float(d->topCellMargin);

    const int n = int(lines.size());
    // A single empty line draws only the frame.
    if (!(n == 1 && lines[0].isEmpty())) {
        const float th = d->lineHeight();
        const float space = d->cellRowSpace;
        const bool middle = box.valignment == PwVAlign::Middle;
        const bool bottom = box.valignment == PwVAlign::Bottom;
        // A cell that is not multiline shows its first line only, even when the break produced
        // more.
        const int shown = box.mulline && n > 1 ? n : 1;
        float top;
        if (shown > 1) {
            // A block of n lines with n-1 gaps of th·space; e.g. n=3, th=200 and space=0.5 give
            // 800, so Middle in a cell 1000 high starts at y+100.
            const float text = float(n) * th + float(n - 1) * th * space;
            top = middle ? y + (height - text) / 2
                  : bottom ? y + height - float(d->bottomCellMargin) - text
                           : y + float(d->topCellMargin);
        } else {
            top = middle ? y + (height - th) / 2
                  : bottom ? y + height - th - float(d->bottomCellMargin)
                           : y + float(d->topCellMargin);
        }
        for (int i = 0; i < shown; ++i) {
            const QString &line = lines[i];
            if (line.isEmpty())
                continue;
            const float tw = d->textWidth(line);
            // Centre ignores the cell margins; Left adds the left margin; any other value aligns
            // right, inside the right margin.
            d->currentX = box.halignment == PwAlign::Center ? x + (box.width - tw) / 2
                          : box.halignment == PwAlign::Left ? x + float(d->leftCellMargin)
                                                : x + box.width - tw - float(d->rightCellMargin);
            d->currentY = top + float(i) * th * (1 + space);
            d->drawTextLine(line);
        }
    }
    // Leaves the position at the cell's top right, so the next cell continues the same row.
    d->currentY = y;
    d->currentX = x + box.width;
    q->setDrawWidth(savedWidth);
    return y + height;
}

// Page splitting: pieces down to the bottom margin, each framed, the rest on
// the next pages.
float splitCell(PagewrightPrivate *d, const CellBox &box, float h, QStringList lines)
{
    Pagewright *q = d->q;
    // Empty lines are added until their height reaches h, up to PwMaxCellLines, so the split
    // pieces cover the requested height.
    while (q->GetHeightByLine(int16_t(lines.size())) < h && lines.size() < PwMaxCellLines)
        lines.append(QString());
    const float x0 = d->currentX;
    // The height left on the page below currentY, inside the top and bottom margins.
    const auto available = [d] { return d->scaleHeight - d->currentY - float(d->topMargin) - float(d->bottomMargin); };
    float a = available();
    int m = q->GetLineSByHeight(a);
    // When not even one line fits, the cell starts on a new page, in the same column.
    if (m == 0) {
        q->NewPage();
        d->currentX = x0;
        a = available();
        m = q->GetLineSByHeight(a);
    }
    const int n = int(lines.size());
    float bottom = d->currentY;
    for (int done = 0; done < n;) {
        // A page too short for even one line would start page after page:
        // the rest of the cell is drawn whole on this page instead.
        if (m >= n - done || m == 0) {
            const QStringList rest = lines.mid(done);
            bottom = drawCell(d, box, q->GetHeightByLine(int16_t(rest.size())), rest);
            break;
        }
        // A full piece takes the whole remaining height a, not just its lines' height, so its
        // frame reaches the bottom margin.
        drawCell(d, box, a, lines.mid(done, m));
        q->NewPage();
        d->currentX = x0;
        done += m;
        a = available();
        m = q->GetLineSByHeight(a);
    }
    // The result is the bottom of the last piece, and x is left at the cell's right edge on the
    // last page.
    d->currentX = x0 + box.width;
    return bottom;
}

} // namespace

float Pagewright::CellOut(const QString &strout, float cellwidth, int16_t halignment, const QString &border,
                          float cellheight, bool mulline, int16_t valignment, bool myoverflow, float mysmallfontsize,
                          bool isMorePageprint)
{
    const float savedSize = FontSize();
    const QString text = pwCellText(strout, mulline);

    // A text without CR that fits the cell's inner width whole is one line
    // for GetCellHeight and for the break alike: neither walks it again.
    bool oneLine = false;
    // A width of 0 means the width is taken from the text, so there is no inner width to check
    // against.
    if (cellwidth != 0 && !text.contains(u'\r')) {
        d->measure.setFont(d->out->font());
        oneLine = d->measure.width(text) <= cellwidth - float(d->leftCellMargin) - float(d->rightCellMargin);
    }

    // The font shrinks one point at a time, never below mysmallfontsize, while the needed height
    // exceeds cellheight, and, for a cell that is not multiline, while the width exceeds
    // cellwidth; e.g. from 12 with limit 9 it stops at 9 even if the text still does not fit. Each
    // shrink clears oneLine, so the text is broken again at the new size.
    if (mysmallfontsize > 0) {
        int needed = roundEven(oneLine ? GetHeightByLine(1) : GetCellHeight(text, mulline, cellwidth));
        while (FontSize() > mysmallfontsize && cellheight != 0 && cellheight < float(needed)) {
            setFontSize(FontSize() - 1);
            oneLine = false;
            needed = roundEven(GetCellHeight(text, mulline, cellwidth));
        }
        if (!mulline) {
            int neededWidth = roundEven(GetCellWidth(text, true));
            while (FontSize() > mysmallfontsize && cellwidth != 0 && cellwidth < float(neededWidth)) {
                setFontSize(FontSize() - 1);
                oneLine = false;
                neededWidth = roundEven(GetCellWidth(text, true));
            }
        }
    }
    if (cellwidth == 0)
        cellwidth = GetCellWidth(text, true);

    d->measure.setFont(d->out->font());
    // E.g. cellwidth 1000 with margins of 50 each gives 905 for the break.
    const float available = cellwidth + BreakTolerance - float(d->leftCellMargin) - float(d->rightCellMargin);
    QStringList lines = oneLine ? QStringList{text} : pwBreakCellLines(text, available, d->measure);

    // A border that is not exactly four characters long is replaced by all four sides.
    const CellBox box{halignment, cellwidth, valignment, border.size() == 4 ? border : QStringLiteral("1111"),
                      mulline};
    float h;
    // A height of 0 is derived: from the line count for a multiline cell, and otherwise one line
    // plus the top and bottom margins.
    if (cellheight == 0) {
        h = mulline ? GetHeightByLine(int16_t(lines.size()))
                    : float(d->topCellMargin) + d->lineHeight() + float(d->bottomCellMargin);
    } else {
        h = cellheight;
        // A fixed height without overflow keeps only the lines that fit, and at least one.
        if (mulline && !myoverflow && cellheight < GetHeightByLine(int16_t(lines.size())))
            lines = lines.mid(0, std::max<int>(1, GetLineSByHeight(cellheight)));
    }

    // The split is used only when isMorePageprint is set and CheckNewPage(h) returns true. The
    // font size shrunk above is then restored to its value before the call.
    const float bottom = isMorePageprint && CheckNewPage(h) ? splitCell(d.get(), box, h, lines)
                                                            : drawCell(d.get(), box, h, lines);
    setFontSize(savedSize);
    return bottom;
}
