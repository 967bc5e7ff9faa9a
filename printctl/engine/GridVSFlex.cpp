// Printing a grid of the second kind: copied into the control's working
// grid (check boxes as characters, general alignments made left or right)
// and printed by the first kind's printer.

#include "Grid_p.h"

#include "PwMessage.h"

#include "NumberDate_p.h"

namespace pwgrid {

int16_t MapGeneralAlignment(const QString &text, int16_t code)
{
    // Example: for a text pwIsNumber accepts, code 12 gives 8, which maps to horizontal 1 and
    // vertical 3. For a text it rejects, code 12 gives 2, which maps to horizontal 0 and vertical
    // 3.
    if (code < 9 || code > 12)
        return code;
    const bool numeric = pwIsNumber(text);
    switch (code) {
    case 10: return numeric ? 6 : 0;
    case 12: return numeric ? 8 : 2;
    default: return numeric ? 7 : 1;
    }
}

void CopyVSFlexGrid(PwVSFlexGrid &source, PagewrightGrid &target, int32_t skip)
{
    // Emptying the target first leaves nothing of an earlier copy.
    target.setrows(0);
    target.setcols(0);
    const int32_t rows = source.rows();
    const int32_t cols = source.cols();
    target.setrows(rows);
    // The first skip columns are left out, and every later column index shifts left by skip.
    target.setcols(std::max(cols - skip, 0));
    // Redraw of both grids is off during the copy and put back afterwards; the source's setting is
    // restored as -1 or 0.
    const bool sourceRedraw = source.RedrawSetting() != 0;
    const bool targetRedraw = target.Redraw();
    source.setRedrawSetting(0);
    target.setRedraw(false);
    const int32_t fixedCols = source.FixedCols() - skip;
    // Fixed columns shrink by the number skipped, down to 0.
    target.setFixedCols(fixedCols < 1 ? 0 : fixedCols);
    target.setFixedRows(source.FixedRows());
    const int16_t mode = source.MergeCells();
    // Merge modes 5 to 7 become 0.
    target.setMergeCells(mode >= 5 && mode <= 7 ? 0 : mode);
    target.setFontFixed(source.Font());
    target.setFont(source.Font());
    for (int32_t c = skip; c < cols; ++c) {
        target.setMergeCol(c - skip, source.MergeCol(c));
        target.setcolwidth(c - skip, source.colwidth(c));
        // Column alignments are mapped with a single space as the text, since a column has no one
        // text to test.
        target.setColAlignment(c - skip, MapGeneralAlignment(QStringLiteral(" "), source.ColAlignment(c)));
    }
    for (int32_t r = 0; r < rows; ++r) {
        target.setMergeRow(r, source.MergeRow(r));
        target.setRowHeight(r, source.RowHeight(r));
    }
    const int32_t fixedRows = source.FixedRows();
    for (int32_t r = 0; r < rows; ++r) {
        for (int32_t c = skip; c < cols; ++c) {
            source.setRow(r);
            source.setCol(c);
            target.setRow(r);
            target.setCol(c - skip);
            QString text = source.Text();
            // States 1 and 3 prepend one mark and 2 and 4 the other; any other state leaves the
            // text as is.
            switch (source.CellChecked()) {
            case 1: case 3: text.prepend(QStringLiteral("■")); break;
            case 2: case 4: text.prepend(QStringLiteral("□")); break;
            default: break;
            }
            target.setText(text);
            int16_t code = source.CellAlignment();
            // Alignment 9 defers to the column's fixed alignment in header rows and to its data
            // alignment below. The result is then mapped with the cell's copied text.
            if (code == 9)
                code = r < fixedRows ? source.ColAlignmentFixed(c) : source.ColAlignment(c);
            target.setCellAlignment(MapGeneralAlignment(target.Text(), code));
            const QImage pic = source.CellPicture();
            if (!pic.isNull())
                target.setCellPicture(pic);
            target.setCellPictureAlignment(source.CellPictureAlignment());
            // Only a font the copy would not answer anyway is kept with the cell.
            if (const PwGridFont font = source.CellFont(); !(font == target.CellFont()))
                target.setCellFont(font);
        }
    }
    target.setRedraw(targetRedraw);
    source.setRedrawSetting(sourceRedraw ? -1 : 0);
}

} // namespace pwgrid

using namespace pwgrid;

float Pagewright::VSFlexPrint(PagewrightGrid *objtoprint, const QString &title, float tFontSize, int16_t alignment,
                              bool Repfirstrow, bool autoresize, bool mulline, const QString &myborder,
                              bool mulpage, bool mulpageresize, int16_t colperpage, float colspace,
                              const QString &lefttitle, const QString &middletitle, const QString &righttitle,
                              const QString &bl, const QString &bm, const QString &br, int16_t ignoreleftcols,
                              bool autoformat, bool reptitle)
{
    // Only a grid of the second kind can be copied; anything else gets a message and returns 0.
    auto *source = dynamic_cast<PwVSFlexGrid *>(objtoprint);
    if (!source) {
        pwMessage(QStringLiteral("要打印的控件不是VSFlexGrid控件,不能调用PrintVSFlex函数打印"));
        return 0;
    }
    // The working copy belongs to the control and is emptied before each use.
    PwMSHFlexGrid &copy = copyGrid(*this);
    copy.Clear();
    const int32_t skip = ignoreleftcols > 0 ? ignoreleftcols : 0;
    // Every column left out: nothing to print, and no empty table either.
    if (skip >= source->cols())
        return 0;
    // The error is cleared first, so only a failure during this copy stops the print.
    source->clearError();
    CopyVSFlexGrid(*source, copy, skip);
    // A grid that failed during the copy is the caller's to look at (its
    // error() stays set); nothing of the table is printed.
    if (source->error() || copy.error())
        return 0;
    // The copy is printed by the first kind's entry, with every option passed on.
    return PrintMshflexgrid(&copy, title, tFontSize, alignment, Repfirstrow, autoresize, mulline, myborder, mulpage,
                            mulpageresize, colperpage, colspace, lefttitle, middletitle, righttitle, bl, bm, br,
                            autoformat, reptitle);
}
