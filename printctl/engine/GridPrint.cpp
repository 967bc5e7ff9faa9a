// Grid printing: the entry member, the table printer every grid print ends
// in, the cell of a grid, and the grid's alignment codes.

#include "Grid_p.h"

#include "NumberDate_p.h"

#include <cmath>

namespace pwgrid {

// Example: a width of -1 with a cellwidth of 1000 becomes 1015 in the list and in the grid. A
// stored width of 15 gives 0 in the list, and the grid keeps 15 unless writeNarrow is set. A
// negative column count gives an empty list and a total of 0.
std::vector<float> GridPrinter::widths(PagewrightGrid &g, bool writeNarrow, float &total)
{
    const int32_t cols = g.cols();
    std::vector<float> w(size_t(std::max(cols, 0)), 0.0f);
    total = 0;
    for (int32_t c = 0; c < cols; ++c) {
        float cw = g.colwidth(c);
        if (cw == -1) {
            // setCol comes first because cellwidth answers for the grid's current column.
            g.setCol(c);
            cw = g.cellwidth() + 15;
            g.setcolwidth(c, cw);
        }
        // A column narrower than 20 twips is hidden: no space, nothing printed.
        if (cw < 20) {
            cw = 0;
            if (writeNarrow)
                g.setcolwidth(c, 0);
        }
        w[size_t(c)] = cw;
        total += cw;
    }
    return w;
}

void GridPrinter::GridCellOut(const QString &text, float width, int16_t halignment, const QString &border,
                              float height, bool mulline, int16_t valignment)
{
    // A zero-width column never reaches CellOut, so a hidden column prints nothing and takes no
    // room in the row.
    if (width <= 0)
        return;
    const QString t = text.trimmed();
    // The number and date tests use the trimmed text, but the untrimmed text is what gets printed.
    // Only a text that starts with a digit is tested as a date. A number or a date is kept on one
    // line unless the NumberMulline or DateMulline switch allows wrapping.
    if (!t.isEmpty()) {
        if (!pw.NumberMulline() && pwIsNumber(t))
            mulline = false;
        else if (!pw.DateMulline() && t.front().isDigit() && pwIsDate(t))
            mulline = false;
    }
    pw.CellOut(text, width, halignment, border, height, mulline, valignment, true, pw.FontSizeMin(), true);
}

float GridPrinter::subtitleHeight(const QString &a, const QString &b, const QString &c, float width)
{
    float h = 0;
    for (const QString *s : {&a, &b, &c}) {
        if (!s->isEmpty())
            h = std::max(h, pw.GetCellHeight(*s, true, width));
    }
    return h;
}

void GridPrinter::threeTexts(float x0, float total, float height, const QString &a, const QString &b,
                             const QString &c)
{
    // Each text gets a third of the table width and no border. The alignment codes are 0, 2 and 1
    // in that order. In PrintGridTable, 2 centres the whole table and 1 right-aligns it.
    pw.setCurrentX(x0);
    pw.CellOut(a, total / 3, 0, QStringLiteral("0000"), height, true, -1, false, -1, true);
    pw.CellOut(b, total / 3, 2, QStringLiteral("0000"), height, true, -1, false, -1, true);
    pw.CellOut(c, total / 3, 1, QStringLiteral("0000"), height, true, -1, false, -1, true);
    pw.NewCellRow(height);
}

// One header or data row. Merged cells follow the grid's merge switches; in
// data rows a vertical block never runs past the page bottom and starts
// afresh on the first row of a page.
void GridPrinter::printRow(PagewrightGrid &g, int32_t row, const std::vector<float> &w, float height, float x0,
                           const QString &border, bool mulline, bool header, int32_t fieldrows,
                           const std::vector<float> &headerHeights, bool firstOnPage)
{
    const int16_t mode = g.MergeCells();
    const bool vMode = mergesVertically(mode);
    const bool hRow = mergesHorizontally(mode) && g.MergeRow(row);
    const int32_t cols = int32_t(w.size());
    const int32_t rows = g.rows();
    for (int32_t k = 0; k < cols; ++k) {
        const QString t = g.TextMatrix(row, k);
        float cw = w[size_t(k)];
        float h = height;
        int32_t drawCol = k;
        bool drawn = false;
        // Vertical merging applies only when the mode and MergeCol both allow it and the text is
        // non-empty. In the header it also needs more than one header row to merge across.
        if (vMode && g.MergeCol(k) && !t.isEmpty() && (!header || fieldrows > 1)) {
            // A cell equal to the one above is already covered by the taller cell drawn at the
            // start of its run, so only X moves on. In data rows, the first data row (row ==
            // fieldrows) and the first row on a page always start a new run. A block cut by a page
            // break is therefore drawn again on the next page.
            const bool continues = header ? row > 0 && g.TextMatrix(row - 1, k) == t
                                          : !firstOnPage && row > fieldrows && g.TextMatrix(row - 1, k) == t;
            if (continues) {
                pw.setCurrentX(pw.CurrentX() + cw);
                continue;
            }
            // n counts the rows of the run. A header run adds stored header heights up to the last
            // header row. A data run stops before the first row that CheckNewPage reports would
            // not fit. Example: three data rows reading "A" at 300 each give one cell 900 high.
            int32_t n = 1;
            if (header) {
                for (int32_t r = row + 1; r < fieldrows && g.TextMatrix(r, k) == t; ++r, ++n)
                    h += headerHeights[size_t(r)];
            } else {
                for (int32_t r = row + 1; r < rows && g.TextMatrix(r, k) == t && !pw.CheckNewPage(h + g.RowHeight(r));
                     ++r, ++n)
                    h += g.RowHeight(r);
            }
            // Only a real vertical run (n above 1) blocks horizontal merging, so a single cell can
            // still widen across its neighbours.
            drawn = n > 1;
        }
        // Following columns with the same text are swallowed and their widths added. k jumps to
        // drawCol afterwards, so those columns are not printed again. Example: widths 1000, 0 and
        // 800 with equal text give one cell 1800 wide.
        if (!drawn && hRow && !t.isEmpty()) {
            while (drawCol + 1 < cols && g.TextMatrix(row, drawCol + 1) == t) {
                ++drawCol;
                cw += w[size_t(drawCol)];
            }
        }
        // Alignment and picture are read from drawCol, the last column of a horizontal run.
        g.setRow(row);
        g.setCol(drawCol);
        const int16_t a = g.CellAlignment();
        const QImage picture = cw > 0 ? g.CellPicture() : QImage();
        if (!picture.isNull()) {
            // The picture lies under the cell's text, in its own alignment.
            const float x = pw.CurrentX();
            const int16_t pa = g.CellPictureAlignment();
            pw.CellOutPicture(picture, cw, pw.GetMshfHAlignment(pa), QStringLiteral("0000"), h,
                              pw.GetMshfVAlignment(pa), false);
            // X is put back so the text lands in the same cell space, over the picture.
            pw.setCurrentX(x);
        }
        GridCellOut(t, cw, pw.GetMshfHAlignment(a), border, h, mulline, pw.GetMshfVAlignment(a));
        k = drawCol;
    }
}

float GridPrinter::PrintGridTable(PagewrightGrid &g, const TableTexts &texts, int16_t alignment, bool Repfirstrow,
                                  const QString &border, bool mulline, int32_t fieldrows, bool fit)
{
    // Redraw stays off for the whole print and is turned on at the end. The return value is the
    // table's total width.
    g.setRedraw(false);
    g.setRow(0);
    g.setCol(0);
    float x0 = pw.CurrentX();
    const float printable = pw.GetPrintWidth();
    float total = 0;
    std::vector<float> w = widths(g, false, total);
    // Example: printable 10000, x0 1000 and total 6000 give s = 1.5, so a 2000 column becomes
    // 3000. The grid's widths are rounded when written back, and total is summed from those
    // rounded values.
    if (fit && total > 0) {
        const float s = (printable - x0) / total;
        total = 0;
        for (size_t c = 0; c < w.size(); ++c) {
            w[c] *= s;
            g.setcolwidth(int32_t(c), std::round(g.colwidth(int32_t(c)) * s));
            total += g.colwidth(int32_t(c));
        }
    }
    // Example: printable 10000 and total 8000 with alignment 2 give x0 = 1000. Any code other than
    // 1 or 2 keeps the starting X.
    if (alignment == 2)
        x0 = (printable - total) / 2;
    else if (alignment == 1)
        x0 = printable - total;
    // A non-positive fieldrows is counted from the grid. The count is capped at the row count, so
    // the header never reads past the last row.
    if (fieldrows <= 0)
        fieldrows = CountFieldRows(g);
    const int32_t rows = g.rows();
    fieldrows = std::min(fieldrows, rows);

    // headerH is the sum of all header row heights. It places the first data row just below the
    // whole header, even when merged header cells are drawn taller.
    std::vector<float> headerHeights(size_t(std::max(fieldrows, 0)));
    float headerH = 0;
    for (int32_t r = 0; r < fieldrows; ++r)
        headerH += headerHeights[size_t(r)] = g.RowHeight(r);
    const PwGridFont dataFont = g.Font();
    const PwGridFont fixedFont = g.FontFixed();
    // Data rows use the grid font and header rows the fixed font. The data font is put back after
    // each header.
    applyFont(pw, dataFont);

    // The top subtitles are measured only when there is a title, since they are printed only with
    // it.
    const float tH = texts.title.isEmpty() ? 0
                                           : subtitleHeight(texts.lefttitle, texts.middletitle, texts.righttitle,
                                                            total / 3);
    const float bH = subtitleHeight(texts.bl, texts.bm, texts.br, total / 3);
    // The room asked for before the first row covers the title, every header row and one text line
    // together.
    pw.IsNewpage(pw.GetTitleHeight(texts.tFontSize, true) + headerH + pw.GetHeightByLine(1));

    int16_t page = pw.CurrentPage();
    bool firstOnPage = true;
    for (int32_t i = 0; i < rows; ++i) {
        pw.setCurrentX(x0);
        // A page change is noticed by comparing CurrentPage with the page of the previous row. On
        // a new page, the title repeats when reptitle is set, the header repeats when Repfirstrow
        // is set, and vertical merges restart.
        if (i == 0 || pw.CurrentPage() != page) {
            page = pw.CurrentPage();
            firstOnPage = true;
            if (!texts.title.isEmpty() && (texts.reptitle || i == 0)) {
                pw.TitleOut(texts.title, texts.tFontSize, 2);
                if (tH > 0)
                    threeTexts(x0, total, tH, texts.lefttitle, texts.middletitle, texts.righttitle);
            }
            pw.setCurrentX(x0);
            const float y0 = pw.CurrentY();
            if ((Repfirstrow || i == 0) && fieldrows > 0) {
                applyFont(pw, fixedFont);
                for (int32_t k = 0; k < fieldrows; ++k) {
                    printRow(g, k, w, headerHeights[size_t(k)], x0, border, true, true, fieldrows, headerHeights,
                             false);
                    pw.NewCellRow(headerHeights[size_t(k)]);
                    pw.setCurrentX(x0);
                }
                applyFont(pw, dataFont);
                pw.setCurrentX(x0);
                // Y is set from y0 plus the summed header heights, not left wherever the last
                // header cell put it.
                pw.setCurrentY(y0 + headerH);
            }
            // On the first pass the header rows were just printed, so the loop jumps to the first
            // data row. A grid with only header rows ends here, and with fieldrows 0 the loop goes
            // on from row 0.
            if (i == 0) {
                i = fieldrows;
                if (i >= rows)
                    break;
            }
        }
        printRow(g, i, w, g.RowHeight(i), x0, border, mulline, false, fieldrows, headerHeights, firstOnPage);
        firstOnPage = false;
        pw.setCurrentY(pw.CurrentY() + g.RowHeight(i));
        // The next row's height is offered to IsNewpage before that row is placed; no check
        // follows the last row.
        if (i < rows - 1)
            pw.IsNewpage(g.RowHeight(i + 1));
    }
    g.setRedraw(true);
    // The bottom texts print once, after all rows, with the same room check a row gets.
    if (!texts.bl.isEmpty() || !texts.bm.isEmpty() || !texts.br.isEmpty()) {
        pw.IsNewpage(bH);
        threeTexts(x0, total, bH, texts.bl, texts.bm, texts.br);
    }
    // X is reset to 0 on return, not to the X the table started from.
    pw.setCurrentX(0);
    return total;
}

} // namespace pwgrid

using namespace pwgrid;

int16_t Pagewright::GetMshfHAlignment(int16_t ttt)
{
    // Example: code 7 gives 1 and code 4 gives 2; codes outside 3 to 8 give 0.
    switch (ttt) {
    case 3: case 4: case 5: return 2;
    case 6: case 7: case 8: return 1;
    default: return 0;
    }
}

int16_t Pagewright::GetMshfVAlignment(int16_t ttt)
{
    // Codes 0 to 8 cycle through 1, 2 and 3 as code % 3 + 1, so 4 gives 2 and 8 gives 3. Code 9
    // gives 1, and anything outside 0 to 9 gives 0.
    if (ttt < 0 || ttt > 9)
        return 0;
    if (ttt == 9)
        return 1;
    return int16_t(ttt % 3 + 1);
}

float Pagewright::PrintMshflexgrid(PagewrightGrid *objtoprint, const QString &title, float tFontSize,
                                   int16_t alignment, bool Repfirstrow, bool autoresize, bool mulline,
                                   const QString &myborder, bool mulpage, bool mulpageresize, int16_t colperpage,
                                   float colspace, const QString &lefttitle, const QString &middletitle,
                                   const QString &righttitle, const QString &bl, const QString &bm,
                                   const QString &br, bool autoformat, bool reptitle)
{
    // A null grid returns 0. Sections also return 0; a single table or column pages return the
    // total width. The control's font and the grid's redraw are restored before returning.
    if (!objtoprint)
        return 0;
    PagewrightGrid &g = *objtoprint;
    GridPrinter printer(*this);
    const PwGridFont oldFont = currentFont(*this);
    g.setRedraw(false);
    applyFont(*this, g.Font());
    g.setRow(0);
    g.setCol(0);
    const float x0 = CurrentX();

    // Line feeds and tabs are removed from every cell, and the change is written into the grid
    // itself.
    for (int32_t r = 0; r < g.rows(); ++r) {
        for (int32_t c = 0; c < g.cols(); ++c) {
            const QString t = g.TextMatrix(r, c);
            if (t.contains(QLatin1Char('\n')) || t.contains(QLatin1Char('\t')))
                g.setTextMatrix(r, c, QString(t).remove(QLatin1Char('\n')).remove(QLatin1Char('\t')));
        }
    }
    // The header rows are the grid's fixed rows, or are counted when it has none. fr is the same
    // count clamped to 16 bits for the format calls.
    int32_t fieldrows = g.FixedRows();
    if (fieldrows < 1)
        fieldrows = CountFieldRows(g);
    const int16_t fr = int16_t(std::min<int32_t>(fieldrows, INT16_MAX));
    const int32_t fixedcols = g.FixedCols();

    // Negative widths count as 0 in this sum.
    const auto sumWidths = [&g] {
        float t = 0;
        for (int32_t c = 0; c < g.cols(); ++c)
            t += std::max(g.colwidth(c), 0.0f);
        return t;
    };
    float total = 0;
    // Only the write-back matters here: default and narrow widths are stored in the grid so
    // sumWidths reads real numbers, and the returned list is dropped.
    printer.widths(g, true, total);
    const float printable = GetPrintWidth();
    if (autoformat) {
        FormateMSHFLEXHeight(&g, false, fr, true);
        FormateMSHFLEXWidth(&g, true, fr, mulline);
        total = sumWidths();
        // When the table is too wide and wrapping is allowed, row heights are fixed at 2 lines,
        // then 3, up to 8, running the width pass each time. The loop stops at the first line
        // count whose total fits. Heights are then formatted once more from the contents.
        if (printable - x0 <= total && mulline) {
            for (int16_t n = 2; n <= 8; ++n) {
                FormateMSHFLEXHeightFix(&g, GetHeightByLine(n), fr, true);
                FormateMSHFLEXWidth(&g, true, fr, mulline);
                total = sumWidths();
                if (total <= printable - x0)
                    break;
            }
            FormateMSHFLEXHeight(&g, mulline, fr, true);
        }
    }
    TableTexts texts{title, tFontSize, lefttitle, middletitle, righttitle, bl, bm, br, reptitle};
    float result = total;
    // More than one column group per page goes to PrintGridInSections, which does its own
    // printing.
    if (colperpage > 1) {
        printer.PrintGridInSections(g, texts, myborder, mulline, Repfirstrow, fieldrows, colperpage, colspace,
                                    autoresize, autoformat);
        result = 0;
    } else {
        bool print = true;
        // Example: a room of 9000 and a total of 12000 give s = 0.75, so a 4000 column becomes
        // 3000. After a shrink with autoformat and mulline, widths are formatted and scaled again.
        // Heights are redone only if that second scale also shrinks.
        if (autoresize && total > 0) {
            const auto scale = [&g, &sumWidths](float s) {
                for (int32_t c = 0; c < g.cols(); ++c)
                    g.setcolwidth(c, std::round(g.colwidth(c) * s));
                return sumWidths();
            };
            float s = (printable - x0) / total;
            total = scale(s);
            if (autoformat) {
                FormateMSHFLEXHeight(&g, mulline, fr, true);
                if (s < 1 && mulline) {
                    FormateMSHFLEXWidth(&g, true, fr, true);
                    total = sumWidths();
                    s = total > 0 ? (printable - x0) / total : 1;
                    total = scale(s);
                    if (s < 1)
                        FormateMSHFLEXHeight(&g, mulline, fr, true);
                }
            }
        } else if (!autoresize && printable - x0 < total && mulpage) {
            printer.PrintGridByColumnPages(g, texts, alignment, myborder, fixedcols, mulline, Repfirstrow, fieldrows,
                                           mulpageresize);
            print = false;
        }
        if (print)
            result = printer.PrintGridTable(g, texts, alignment, Repfirstrow, myborder, mulline, fieldrows, false);
    }
    applyFont(*this, oldFont);
    g.setRedraw(true);
    return result;
}
