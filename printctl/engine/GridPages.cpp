// Grids that do not suit one page width: column pages for a wide grid,
// side-by-side sections for a narrow one. Each block is copied into the
// control's working grid and printed by the table printer.

#include "Grid_p.h"

#include "PwMessage.h"

#include <cmath>

namespace pwgrid {

namespace {

// An inclusive range of source row or column indexes.
struct Span
{
    int32_t first;
    int32_t last;
};

float headerHeight(PagewrightGrid &g, int32_t lastHeaderRow)
{
    // Adds the heights of rows 0 to lastHeaderRow, clipped to the rows the grid has.
    float h = 0;
    for (int32_t r = 0; r <= lastHeaderRow && r < g.rows(); ++r)
        h += g.RowHeight(r);
    return h;
}

float titleHeight(Pagewright &pw, const TableTexts &texts, float total)
{
    // With no title there is nothing to reserve. Otherwise the space is the title's height at
    // tFontSize plus the tallest of the three subtitles. Each subtitle is measured in a third of
    // the total width.
    if (texts.title.isEmpty())
        return 0;
    float h = 0;
    for (const QString *s : {&texts.lefttitle, &texts.middletitle, &texts.righttitle}) {
        if (!s->isEmpty())
            h = std::max(h, pw.GetCellHeight(*s, true, total / 3));
    }
    return pw.GetTitleHeight(texts.tFontSize, true) + h;
}

} // namespace

// Builds the target from the source block [firstRow..lastRow]×[firstCol..lastCol]. Header rows
// 0..headerRows−1 are placed before it and fixed columns 0..fixedCols−1 to its left. Widths,
// heights, merge flags, alignments, texts and pictures are copied, with redraw off on both grids
// during the copy.
void CopySubGrid(PagewrightGrid &source, PagewrightGrid &target, int32_t firstRow, int32_t lastRow,
                 int32_t headerRows, int32_t firstCol, int32_t lastCol, int32_t fixedCols)
{
    const int32_t srcRows = source.rows();
    const int32_t srcCols = source.cols();
    // A last row or column below 0 means the source's last; 0 is row or
    // column 0, so that a block of the first column alone stays one column.
    firstRow = std::max(firstRow, 0);
    if (lastRow < 0 || lastRow > srcRows - 1)
        lastRow = srcRows - 1;
    firstCol = std::max(firstCol, 0);
    if (lastCol < 0 || lastCol > srcCols - 1)
        lastCol = srcCols - 1;
    // Header rows and fixed columns are only added when the block does not already start at 0, so
    // they are never copied twice.
    headerRows = firstRow == 0 ? 0 : std::max(headerRows, 0);
    fixedCols = firstCol == 0 ? 0 : std::max(fixedCols, 0);
    // A block left empty by these bounds gives an empty target.
    if (lastRow < firstRow || lastCol < firstCol) {
        target.setrows(0);
        target.setcols(0);
        return;
    }
    const int32_t rows = lastRow - firstRow + 1 + headerRows;
    const int32_t cols = lastCol - firstCol + 1 + fixedCols;
    const bool srcRedraw = source.Redraw();
    const bool tgtRedraw = target.Redraw();
    source.setRedraw(false);
    target.setRedraw(false);
    // The target is emptied before it is sized for the block.
    target.setrows(0);
    target.setcols(0);
    target.setrows(rows);
    target.setcols(cols);
    target.setFixedCols(std::min(source.FixedCols(), cols));
    target.setFixedRows(std::min(source.FixedRows(), rows));
    target.setMergeCells(source.MergeCells());
    target.setFontFixed(source.FontFixed());
    target.setFont(source.Font());

    // With fixedCols 1 and columns 4–6, colMap is [0, 4, 5, 6].
    std::vector<int32_t> colMap; // target column → source column
    for (int32_t c = 0; c < fixedCols; ++c)
        colMap.push_back(c);
    for (int32_t c = firstCol; c <= lastCol; ++c)
        colMap.push_back(c);
    std::vector<int32_t> rowMap;
    for (int32_t r = 0; r < headerRows; ++r)
        rowMap.push_back(r);
    for (int32_t r = firstRow; r <= lastRow; ++r)
        rowMap.push_back(r);

    for (size_t t = 0; t < colMap.size(); ++t) {
        const int32_t s = colMap[t];
        target.setMergeCol(int32_t(t), source.MergeCol(s));
        target.setcolwidth(int32_t(t), source.colwidth(s));
        target.setColAlignment(int32_t(t), source.ColAlignment(s));
    }
    for (size_t t = 0; t < rowMap.size(); ++t) {
        const int32_t s = rowMap[t];
        target.setMergeRow(int32_t(t), source.MergeRow(s));
        target.setRowHeight(int32_t(t), source.RowHeight(s));
    }
    for (size_t tr = 0; tr < rowMap.size(); ++tr) {
        for (size_t tc = 0; tc < colMap.size(); ++tc) {
            source.setRow(rowMap[tr]);
            source.setCol(colMap[tc]);
            target.setRow(int32_t(tr));
            target.setCol(int32_t(tc));
            target.setText(source.Text());
            target.setCellAlignment(source.CellAlignment());
            const QImage pic = source.CellPicture();
            // A picture is copied only when the source cell has one; its alignment is always
            // copied.
            if (!pic.isNull())
                target.setCellPicture(pic);
            target.setCellPictureAlignment(source.CellPictureAlignment());
        }
    }
    source.setRedraw(srcRedraw);
    target.setRedraw(tgtRedraw);
}

// Splits the body rows into row pages by height, and the other columns into column pages that each
// repeat the fixed columns. Each pair is copied into the working grid and printed. All column
// pages of one row page are printed before the next row page.
void GridPrinter::PrintGridByColumnPages(PagewrightGrid &g, const TableTexts &texts, int16_t alignment,
                                         const QString &border, int32_t fixedcols, bool mulline, bool Repfirstrow,
                                         int32_t fieldrows, bool mulpageresize)
{
    g.setRedraw(false);
    g.setRow(0);
    g.setCol(0);
    // h is the index of the last header row: fieldrows 2 gives 1.
    const int32_t h = (fieldrows <= 0 ? CountFieldRows(g) : fieldrows) - 1;
    float total = 0;
    std::vector<float> w = widths(g, false, total);
    const int32_t cols = int32_t(w.size());
    const int32_t rows = g.rows();
    fixedcols = std::clamp(fixedcols, 0, cols);
    float fixedW = 0;
    for (int32_t c = 0; c < fixedcols; ++c)
        fixedW += w[size_t(c)];
    const float headerH = headerHeight(g, h);
    const float titleH = titleHeight(pw, texts, total);
    const float startX = pw.CurrentX();
    const float startY = pw.CurrentY();
    const float pageH = pw.GetPrintHeight();
    const float pageW = pw.GetPrintWidth();

    std::vector<Span> rowPages;
    {
        float acc = titleH + headerH;
        int32_t first = h + 1;
        for (int32_t r = h + 1; r < rows; ++r) {
            // The first row page starts at startY, so it has less room than the pages after it.
            const float limit = rowPages.empty() ? pageH - startY : pageH;
            acc += g.RowHeight(r);
            // A row taller than a whole page stays alone on its page rather
            // than starting page after page.
            if (acc > limit && r > first) {
                rowPages.push_back({first, r - 1});
                first = r;
                // A later page starts with the header's height when the header is repeated, and
                // the title's height when reptitle is set.
                acc = (Repfirstrow ? headerH : 0) + (texts.reptitle ? titleH : 0);
                // The row that overflowed is added again as the first row of the new page.
                --r; // counted again on the new page
            }
        }
        rowPages.push_back({first, rows - 1});
    }
    // The fixed columns must fit beside startX, or nothing is printed.
    if (pageW - startX < fixedW) {
        pwMessage(QStringLiteral("程序在列分页打印过程中发现固定列的总宽度大于页面宽度,因此无法打印"),
                  QStringLiteral("提示信息"), PwMessage::Buttons::Ok, PwMessage::Icon::Critical);
        g.setRedraw(true);
        return;
    }
    // A column that cannot share a page with the fixed columns is narrowed to
    // what is left beside them.
    for (int32_t c = fixedcols; c < cols; ++c) {
        const float room = c == fixedcols ? pageW - fixedW - startX : pageW - fixedW;
        // A column too wide for any page beside the fixed columns is narrowed. Its width is also
        // written back to the source grid.
        if (fixedW + w[size_t(c)] > (c == fixedcols ? pageW - startX : pageW)) {
            w[size_t(c)] = room;
            g.setcolwidth(c, std::round(room));
        }
    }
    std::vector<Span> colPages;
    {
        float acc = fixedW;
        int32_t first = fixedcols;
        for (int32_t c = fixedcols; c < cols; ++c) {
            const float limit = colPages.empty() ? pageW - startX : pageW;
            acc += w[size_t(c)];
            if (acc > limit && c > first) {
                colPages.push_back({first, c - 1});
                first = c;
                acc = fixedW;
                --c;
            }
        }
        colPages.push_back({first, cols - 1});
    }

    // One working grid is reused for every block.
    PwMSHFlexGrid &block = workGrid(pw);
    for (size_t R = 0; R < rowPages.size(); ++R) {
        const bool withHeader = Repfirstrow || R == 0;
        for (size_t C = 0; C < colPages.size(); ++C) {
            CopySubGrid(g, block, rowPages[R].first, rowPages[R].last, withHeader ? h + 1 : 0, colPages[C].first,
                        colPages[C].last, fixedcols);
            TableTexts t = texts;
            // The title is kept only on the first row page unless reptitle is set. The bottom
            // texts are kept only on the last row page.
            if (!(texts.reptitle || R == 0))
                t.title.clear();
            if (R + 1 != rowPages.size())
                t.bl.clear(), t.bm.clear(), t.br.clear();
            PrintGridTable(block, t, alignment, Repfirstrow, border, mulline, withHeader ? h + 1 : 0, mulpageresize);
            if (C + 1 != colPages.size()) {
                pw.NewPage();
                // Column pages of the first row page restart at startY, and every column page
                // restarts at startX.
                if (R == 0)
                    pw.setCurrentY(startY);
                pw.setCurrentX(startX);
            }
        }
        if (R + 1 != rowPages.size())
            pw.NewPage();
    }
    g.setRedraw(true);
}

// Prints a narrow grid in sections: runs of rows placed side by side, colperpage per page, each sw
// wide.
void GridPrinter::PrintGridInSections(PagewrightGrid &g, const TableTexts &texts, const QString &border,
                                      bool mulline, bool Repfirstrow, int32_t fieldrows, int16_t colperpage,
                                      float colspace, bool autoresize, bool autoformat)
{
    g.setRedraw(false);
    g.setRow(0);
    g.setCol(0);
    const int32_t h = (fieldrows <= 0 ? CountFieldRows(g) : fieldrows) - 1;
    float total = 0;
    std::vector<float> w = widths(g, false, total);
    const int32_t rows = g.rows();
    const float startX = pw.CurrentX();
    const float startY = pw.CurrentY();
    const float pageH = pw.GetPrintHeight();
    const float pageW = pw.GetPrintWidth();
    // A pageW of 10000, startX of 0, colperpage of 2 and colspace of 200 give an sw of 4900.
    const float sw = (pageW - startX - float(colperpage - 1) * colspace) / float(colperpage);
    if (autoresize && total > 0) {
        // Every column is scaled by the same factor, so the total width matches sw. Row heights
        // are then measured again when autoformat is set.
        const float s = sw / total;
        total = 0;
        for (int32_t c = 0; c < g.cols(); ++c) {
            g.setcolwidth(c, std::round(g.colwidth(c) * s));
            total += std::max(g.colwidth(c), 0.0f);
        }
        if (autoformat) {
            pw.FormateMSHFLEXHeight(&g, mulline, int16_t(h + 1), true);
            total = 0;
            for (int32_t c = 0; c < g.cols(); ++c)
                total += std::max(g.colwidth(c), 0.0f);
        }
    }
    const float headerH = headerHeight(g, h);
    const float titleH = titleHeight(pw, texts, total);

    std::vector<Span> runs;
    {
        float acc = titleH + headerH;
        int32_t first = h + 1;
        for (int32_t r = h + 1; r < rows; ++r) {
            const int32_t k = int32_t(runs.size());
            // The first colperpage sections share the first page below startY.
            const float limit = k < colperpage ? pageH - startY : pageH;
            acc += g.RowHeight(r);
            if (acc > limit && r > first) {
                runs.push_back({first, r - 1});
                first = r;
                // Later sections on the first page keep room for the title. So does every section
                // when reptitle is set.
                acc = (Repfirstrow ? headerH : 0) + (k < colperpage - 1 || texts.reptitle ? titleH : 0);
                --r;
            }
        }
        runs.push_back({first, rows - 1});
    }

    PwMSHFlexGrid &block = workGrid(pw);
    float lastX = startX;
    const int32_t count = int32_t(runs.size());
    for (int32_t A = 1; A <= count; ++A) {
        // With colperpage 2, sections 1 and 2 take slots 0 and 1, and section 3 starts slot 0 of a
        // new page.
        const int32_t p = (A - 1) % colperpage;
        const bool firstPage = A <= colperpage;
        // Sections on later pages start at x = 0, not at startX.
        lastX = (firstPage ? startX : 0) + float(p) * (sw + colspace);
        pw.setCurrentX(lastX);
        const bool withHeader = A == 1 || Repfirstrow;
        CopySubGrid(g, block, runs[size_t(A - 1)].first, runs[size_t(A - 1)].last, withHeader ? h + 1 : 0, 0, -1, 0);
        TableTexts t = texts;
        if (!(firstPage || texts.reptitle))
            t.title.clear();
        if (A != count)
            t.bl.clear(), t.bm.clear(), t.br.clear();
        PrintGridTable(block, t, 0, Repfirstrow, border, mulline, withHeader ? h + 1 : 0, false);
        if (A != count) {
            // The next section goes back to the top of the same page. Once a page's slots are used
            // up, a new page begins.
            if (A % colperpage != 0)
                pw.setCurrentY(firstPage ? startY : 0);
            else
                pw.NewPage();
        }
    }
    // After the last section, x is set to that section's left edge, unless y is back at 0.
    if (pw.CurrentY() != 0)
        pw.setCurrentX(lastX);
    g.setRedraw(true);
}

} // namespace pwgrid
