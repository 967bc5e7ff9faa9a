// Record strips: one strip per data row, the grid's heading row over each,
// with an optional gap and dashed cutting line, ready to be cut apart.

#include "Grid_p.h"

#include <cmath>

namespace pwgrid {

float GridPrinter::printStrips(PagewrightGrid &g, const QString &title, float tFontSize, int16_t alignment,
                               bool autoresize, bool mulline, float linespace, QString border, bool brokenline,
                               bool isallmsflex, bool leaveOutZero)
{
    // An empty grid prints nothing and returns 0. Widths stay local: defaults are measured but not
    // written back, no column is hidden as narrow, and autoresize scales only the list.
    const int32_t rows = g.rows();
    const int32_t cols = g.cols();
    if (rows <= 0 || cols <= 0)
        return 0;
    // Any border string not exactly four characters long falls back to all four sides.
    if (border.size() != 4)
        border = QStringLiteral("1111");
    // Only "\r\n" pairs are removed, in the grid itself; a lone line feed stays.
    const QString crlf = QStringLiteral("\r\n");
    for (int32_t r = 0; r < rows; ++r) {
        for (int32_t c = 0; c < cols; ++c) {
            const QString t = g.TextMatrix(r, c);
            if (t.contains(crlf))
                g.setTextMatrix(r, c, QString(t).remove(crlf));
        }
    }
    std::vector<QString> headings(static_cast<size_t>(cols));
    std::vector<float> w(static_cast<size_t>(cols));
    float total = 0;
    for (int32_t c = 0; c < cols; ++c) {
        // Row 0 supplies the heading texts printed over every strip.
        headings[size_t(c)] = g.TextMatrix(0, c);
        float cw = g.colwidth(c);
        if (cw == -1) {
            g.setCol(c);
            cw = g.cellwidth() + 15;
        }
        w[size_t(c)] = cw;
        total += cw;
    }
    const PwGridFont oldFont = currentFont(pw);
    applyFont(pw, g.Font());

    float left = pw.CurrentX();
    if (autoresize && total > 0) {
        const float s = (pw.GetPrintWidth() - left) / total;
        total = 0;
        for (float &cw : w)
            total += cw *= s;
    }
    if (alignment == 2)
        left = (pw.GetPrintWidth() - total) / 2;
    else if (alignment == 1)
        left = pw.GetPrintWidth() - total;
    if (!title.isEmpty())
        pw.TitleOut(title, tFontSize, 2);

    // th is the unit of linespace, the gap between strips. oneLine is a single-line cell height
    // including the top and bottom cell margins.
    const float th = pw.TextHeight(QStringLiteral("测试"));
    const float oneLine = float(pw.TopCellMargin()) + float(pw.BottomCellMargin())
                          + pw.TextHeight(QStringLiteral("这是测试"));
    // A column is left out of a strip of the second kind when the row has
    // nothing in it.
    const auto shown = [&](int32_t row, int32_t c) {
        if (!leaveOutZero)
            return true;
        const QString t = g.TextMatrix(row, c);
        // A cell reading exactly "0" counts as empty.
        return !(t.isEmpty() || t == QLatin1String("0"));
    };
    const auto recordHeight = [&](int32_t row, bool heading) {
        // With isallmsflex, heights come from the grid's row heights, and every heading uses row
        // 0. Otherwise a strip is one line high, or with mulline the tallest shown cell measured
        // at its width, which is 0 when no column is shown.
        if (isallmsflex)
            return g.RowHeight(heading ? 0 : row);
        float h = oneLine;
        if (mulline) {
            h = 0;
            for (int32_t c = 0; c < cols; ++c) {
                if (shown(row, c))
                    h = std::max(h, pw.GetCellHeight(heading ? headings[size_t(c)] : g.TextMatrix(row, c), true,
                                                     w[size_t(c)]));
            }
        }
        return h;
    };
    // The full heading height tests shown against row 0 itself, and it is the heading height used
    // in every page check.
    const float hHAll = recordHeight(0, true);

    pw.setCurrentX(left);
    int16_t page = pw.CurrentPage();
    // Strips start at row 1, so a one-row grid prints only the title.
    for (int32_t i = 1; i < rows; ++i) {
        pw.setCurrentX(left);
        if (pw.CurrentPage() != page) {
            page = pw.CurrentPage();
            if (!title.isEmpty()) {
                pw.TitleOut(title, tFontSize, 2);
                pw.setCurrentX(left);
            }
        }
        // The heading strip of the second kind measures only the columns it shows.
        const float hH = leaveOutZero && mulline && !isallmsflex
                             ? [&] {
                                   float h = 0;
                                   for (int32_t c = 0; c < cols; ++c)
                                       if (shown(i, c))
                                           h = std::max(h, pw.GetCellHeight(headings[size_t(c)], true, w[size_t(c)]));
                                   return h;
                               }()
                             : hHAll;
        for (int32_t c = 0; c < cols; ++c) {
            // Heading cells are centred both ways (codes 2 and 2).
            if (shown(i, c))
                GridCellOut(headings[size_t(c)], w[size_t(c)], 2, border, hH, mulline, 2);
        }
        pw.NewCellRow(hH);
        const float rH = recordHeight(i, false);
        pw.setCurrentX(left);
        for (int32_t c = 0; c < cols; ++c) {
            if (!shown(i, c))
                continue;
            g.setRow(i);
            g.setCol(c);
            const int16_t a = g.CellAlignment();
            GridCellOut(g.TextMatrix(i, c), w[size_t(c)], pw.GetMshfHAlignment(a), border, rH, mulline,
                        pw.GetMshfVAlignment(a));
        }
        // The last strip gets no gap and no cutting line.
        if (i == rows - 1) {
            pw.NewCellRow(rH);
            break;
        }
        if (brokenline) {
            const int16_t oldWidth = pw.DrawWidth();
            const int32_t oldStyle = pw.DrawStyle();
            pw.setDrawWidth(1);
            pw.setDrawStyle(1);
            const float y = pw.CurrentY() + rH + linespace * th / 2;
            pw.LineOut(left, y, left + total, y);
            pw.setDrawWidth(oldWidth);
            pw.setDrawStyle(oldStyle);
        }
        pw.NewCellRow(rH + linespace * th);
        // A strip is never split from its heading: when the next one does not
        // fit whole, it starts the next page.
        if (pw.CheckNewPage(recordHeight(i + 1, false) + hHAll + linespace * th))
            pw.NewPage();
    }
    applyFont(pw, oldFont);
    return total;
}

} // namespace pwgrid

using namespace pwgrid;

float Pagewright::PrintMshflexgridGZ1(PagewrightGrid *objtoprint, const QString &title, float tFontSize,
                                      int16_t alignment, bool Repfirstrow, bool autoresize, bool mulline,
                                      float linespace, const QString &border, bool brokenline, bool isallmsflex)
{
    Q_UNUSED(Repfirstrow) // every strip carries its heading anyway
    if (!objtoprint)
        return 0;
    // Every column is shown in each strip.
    return GridPrinter(*this).printStrips(*objtoprint, title, tFontSize, alignment, autoresize, mulline, linespace,
                                          border, brokenline, isallmsflex, false);
}

float Pagewright::PrintMshflexgridGZ2(PagewrightGrid *objtoprint, const QString &title, float tFontSize,
                                      int16_t alignment, bool autoresize, bool mulline, float linespace,
                                      const QString &border, bool brokenline, bool isallmsflex)
{
    if (!objtoprint)
        return 0;
    // Columns empty or "0" in a row are left out of that strip, headings included.
    return GridPrinter(*this).printStrips(*objtoprint, title, tFontSize, alignment, autoresize, mulline, linespace,
                                          border, brokenline, isallmsflex, true);
}
