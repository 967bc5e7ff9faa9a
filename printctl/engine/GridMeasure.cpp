// Grid measuring: row heights and column widths from the texts, merged runs
// and the field-row count.
//
// Measuring stays linear in the cells: whether a cell belongs to a merged run
// is told from its neighbours, and a run is only walked when the walk then
// continues after it.

#include "Grid_p.h"

#include <QObject>

#include <cmath>

namespace pwgrid {

namespace {

// Row runs are not counted in modes 0, 2 or above 5. Column runs are not counted in modes 0, 3 or
// above 5.
bool mergeCountsRows(int16_t mode) { return !(mode == 0 || mode == 2 || mode > 5); }
bool mergeCountsCols(int16_t mode) { return !(mode == 0 || mode == 3 || mode > 5); }

// The run of equal texts down (step 1) or up (step −1) a column from (row,
// col), stopping once `most` rows are counted. A field-row cell stays in the
// field rows, another cell below them.
int32_t rowsRun(PagewrightGrid &g, int32_t row, int32_t col, int32_t fieldrows, float &total, int step,
                int32_t most)
{
    // total is zeroed first, so a cell outside the grid reports 0 rows and 0 height.
    total = 0;
    if (row < 0 || row >= g.rows() || col < 0 || col >= g.cols())
        return 0;
    const QString t = g.TextMatrix(row, col);
    total = g.RowHeight(row);
    // An empty text, or a mode that does not merge rows, is a run of one: the cell's own height.
    if (t.isEmpty() || !mergeCountsRows(g.MergeCells()))
        return 1;
    const bool field = row < fieldrows;
    // Going down, the walk stops at fieldrows−1 for a field cell or at the last row otherwise.
    // Going up, it stops at row 0 or at fieldrows. With fieldrows 2, a walk up from row 5 stops at
    // row 2, so a body run never reaches into the header.
    const int32_t end = step > 0 ? (field ? fieldrows - 1 : g.rows() - 1) : (field ? 0 : std::max(fieldrows, 0));
    int32_t n = 1;
    // A `most` of 2 only asks whether the neighbour continues the run.
    for (int32_t r = row + step; (step > 0 ? r <= end : r >= end) && n < most && g.TextMatrix(r, col) == t;
         r += step, ++n)
        total += g.RowHeight(r);
    return n;
}

int32_t colsRun(PagewrightGrid &g, int32_t row, int32_t col, float &total, int step, int32_t most)
{
    total = 0;
    if (row < 0 || row >= g.rows() || col < 0 || col >= g.cols())
        return 0;
    // The current cell is put back afterwards, so callers that step with setRow/setCol keep their
    // place.
    const int32_t oldRow = g.Row();
    const int32_t oldCol = g.Col();
    const QString t = g.TextMatrix(row, col);
    total = columnWidth(g, col);
    int32_t n = 1;
    if (!t.isEmpty() && mergeCountsCols(g.MergeCells())) {
        // Unlike row runs, column runs have no field-row bound: they stop only at the grid edge,
        // at a different text or at `most`.
        for (int32_t c = col + step; c >= 0 && c < g.cols() && n < most && g.TextMatrix(row, c) == t; c += step, ++n)
            total += columnWidth(g, c);
    }
    g.setRow(oldRow);
    g.setCol(oldCol);
    return n;
}

// Passing this as `most` means the run is not capped.
constexpr int32_t Whole = INT32_MAX;

// Writes a height or width and writes it again 15 twips larger when the grid
// rounded it down.
void writeHeight(PagewrightGrid &g, int32_t row, float h)
{
    // If 250 is written but 240 reads back, 265 is written instead.
    g.setRowHeight(row, h);
    if (g.RowHeight(row) < h)
        g.setRowHeight(row, h + 15);
}

void writeWidth(PagewrightGrid &g, int32_t col, float w)
{
    g.setcolwidth(col, w);
    if (g.colwidth(col) < w)
        g.setcolwidth(col, w + 15);
}

// Every formatter skips a null grid or one with no rows or no columns.
bool usable(PagewrightGrid *g) { return g && g->rows() > 0 && g->cols() > 0; }

// The common frame: redraw off and the grid's font on the control while
// measuring, both given back afterwards.
class FontFrame
{
public:
    // The control's font is captured before the grid's font is applied. The destructor puts the
    // font back first and then turns redraw on again.
    FontFrame(Pagewright &pw, PagewrightGrid &g)
        : m_pw(pw), m_g(g), m_old(currentFont(pw))
    {
        g.setRedraw(false);
        applyFont(pw, g.Font());
    }
    ~FontFrame()
    {
        applyFont(m_pw, m_old);
        m_g.setRedraw(true);
    }

private:
    Pagewright &m_pw;
    PagewrightGrid &m_g;
    PwGridFont m_old;
};

// Holds the control's two working grids.
class WorkGrids : public QObject
{
public:
    using QObject::QObject;
    PwMSHFlexGrid mymshflexgrid;
    PwMSHFlexGrid mshflex;
};

// Returns the existing child if there is one; otherwise it creates one with pw as its Qt parent,
// so it lives as long as pw and is reused between calls.
WorkGrids &workGrids(Pagewright &pw)
{
    for (QObject *child : pw.children()) {
        if (auto *w = dynamic_cast<WorkGrids *>(child))
            return *w;
    }
    return *new WorkGrids(&pw);
}

} // namespace

int32_t MergedRowsDown(PagewrightGrid &g, int32_t row, int32_t col, int32_t fieldrows, float &total)
{
    return rowsRun(g, row, col, fieldrows, total, 1, Whole);
}

int32_t MergedRowsUp(PagewrightGrid &g, int32_t row, int32_t col, int32_t fieldrows, float &total)
{
    return rowsRun(g, row, col, fieldrows, total, -1, Whole);
}

int32_t MergedColsRight(PagewrightGrid &g, int32_t row, int32_t col, float &total)
{
    return colsRun(g, row, col, total, 1, Whole);
}

int32_t MergedColsLeft(PagewrightGrid &g, int32_t row, int32_t col, float &total)
{
    return colsRun(g, row, col, total, -1, Whole);
}

// Only columns with a merge flag and a non-empty top text are looked at. Each counts the rows
// below that equal row 0, and the longest count plus one is returned. If rows 0–2 of such a column
// read the same, the result is 3. With no vertical merging, or no such column, the result is 1.
int16_t CountFieldRows(PagewrightGrid &g)
{
    int32_t most = 0;
    const bool vertical = mergesVertically(g.MergeCells());
    for (int32_t c = 0; c < g.cols() && vertical; ++c) {
        const QString t = g.TextMatrix(0, c);
        if (t.isEmpty() || !g.MergeCol(c))
            continue;
        int32_t n = 0;
        // Stops at the last row: a column equal all the way down is not more
        // field rows than the grid has.
        for (int32_t r = 1; r < g.rows() && g.TextMatrix(r, c) == t; ++r)
            ++n;
        most = std::max(most, n);
    }
    // Capped so the result fits in int16_t.
    return int16_t(std::min<int32_t>(1 + most, INT16_MAX));
}

float columnWidth(PagewrightGrid &g, int32_t col)
{
    const float w = g.colwidth(col);
    // A width of -1 is read through the grid's current column instead. The grid's current column
    // is then restored.
    if (w != -1)
        return w;
    const int32_t oldCol = g.Col();
    g.setCol(col);
    const float cw = g.cellwidth();
    g.setCol(oldCol);
    return cw;
}

PwGridFont currentFont(Pagewright &pw)
{
    PwGridFont f;
    f.name = pw.FontName();
    f.size = pw.FontSize();
    f.bold = pw.FontBold();
    f.italic = pw.Fontitalic();
    f.underline = pw.FontUnderline();
    f.strikethrough = pw.FontStrikethru();
    f.weight = int16_t(pw.FontWeight());
    return f;
}

void applyFont(Pagewright &pw, const PwGridFont &f)
{
    pw.setFontName(f.name);
    pw.setFontSize(f.size);
    pw.setFontitalic(f.italic);
    pw.setFontUnderline(f.underline);
    pw.setFontStrikethru(f.strikethrough);
    pw.setFontWeight(f.weight);
    // Weight is set before bold, and bold is set only when it differs from the current value.
    if (pw.FontBold() != f.bold)
        pw.setFontBold(f.bold);
}

PwMSHFlexGrid &workGrid(Pagewright &pw) { return workGrids(pw).mymshflexgrid; }
PwMSHFlexGrid &copyGrid(Pagewright &pw) { return workGrids(pw).mshflex; }

// Only the contents are cleared; the grid objects stay as children for later calls.
void releaseWorkGrids(Pagewright &pw)
{
    for (QObject *child : pw.children()) {
        if (auto *w = dynamic_cast<WorkGrids *>(child)) {
            w->mymshflexgrid.Clear();
            w->mshflex.Clear();
        }
    }
}

} // namespace pwgrid

using namespace pwgrid;

void Pagewright::FormateMSHFLEXHeight(PagewrightGrid *obj, bool mulline, int16_t fieldrows, bool includefieldrow)
{
    if (!usable(obj))
        return;
    PagewrightGrid &g = *obj;
    FontFrame frame(*this, g);
    // A fieldrows below 1 is worked out from the grid.
    if (fieldrows < 1)
        fieldrows = CountFieldRows(g);
    const int32_t rows = g.rows();
    const int32_t cols = g.cols();
    const int32_t first = includefieldrow ? 0 : fieldrows;
    const float oneLine = GetHeightByLine(1);
    // Every row from `first` is first reset to one line, so rows only grow from that height.
    for (int32_t r = first; r < rows; ++r)
        writeHeight(g, r, oneLine);
    // Without mulline only the field rows are measured. For example, fieldrows 2 measures rows 0
    // and 1, and the body rows keep one line.
    const int32_t last = mulline ? rows - 1 : std::min<int32_t>(fieldrows - 1, rows - 1);
    const int16_t mode = g.MergeCells();
    const bool vModeOn = mergesVertically(mode);
    const bool hModeOn = mergesHorizontally(mode);

    bool mergePass = false;
    for (int32_t r = first; r <= last; ++r) {
        // Field rows are always measured as multi-line.
        const bool m = r < fieldrows ? true : mulline;
        const bool hRow = hModeOn && g.MergeRow(r);
        for (int32_t k = 0; k < cols; ++k) {
            g.setRow(r);
            g.setCol(k);
            const float w = columnWidth(g, k);
            if (w == 0)
                continue;
            const QString t = g.TextMatrix(r, k);
            if (vModeOn && g.MergeCol(k)) {
                const float need = GetCellHeight(t, m, w);
                // A 5-twip tolerance keeps rows that already nearly fit.
                if (need - 5 <= g.RowHeight(r))
                    continue;
                float h = 0;
                // If the cell above or below holds the same text, the cell belongs to a vertical
                // run. It is left for the second pass, which measures the run as a whole.
                if (rowsRun(g, r, k, fieldrows, h, 1, 2) > 1 || rowsRun(g, r, k, fieldrows, h, -1, 2) > 1) {
                    mergePass = true;
                    continue;
                }
            }
            float need = 0;
            if (hRow) {
                float runWidth = 0;
                // In a merged row, the text is measured over the width of the whole run to the
                // right. The run's remaining columns are then skipped; the max guards against a
                // run of 0.
                const int32_t n = MergedColsRight(g, r, k, runWidth);
                need = GetCellHeight(t, m, runWidth);
                k += std::max(n, 1) - 1;
            } else {
                need = GetCellHeight(t, m, w);
            }
            if (g.RowHeight(r) < need)
                writeHeight(g, r, need);
        }
    }

    // The second pass runs only when a cell was deferred.
    if (!mergePass || !vModeOn)
        return;
    for (int32_t k = 0; k < cols; ++k) {
        if (!g.MergeCol(k))
            continue;
        const float w = columnWidth(g, k);
        for (int32_t r = first; r <= last;) {
            g.setRow(r);
            g.setCol(k);
            const bool m = r < fieldrows ? true : mulline;
            const float need = GetCellHeight(g.TextMatrix(r, k), m, w) - 5;
            float total = 0;
            // Only cells that overflow their row look for a run. The run's combined height is
            // compared with what the text needs.
            const int32_t n = need > g.RowHeight(r) ? MergedRowsDown(g, r, k, fieldrows, total) : 1;
            if (n <= 1) {
                ++r;
                continue;
            }
            if (need > total) {
                // The shortfall goes to the run's first row. With a need of 900 and three rows of
                // 250 (750), the first row becomes 400.
                writeHeight(g, r, g.RowHeight(r) + need - total);
            } else if (cols == 1) {
                // One column: rows of the block that the text does not need are closed.
                for (int32_t cur = r; cur < r + n && total - g.RowHeight(cur) > need; ++cur) {
                    total -= g.RowHeight(cur);
                    g.setRowHeight(cur, 0);
                }
            }
            // The whole block is skipped, so each run is handled once.
            r += n;
        }
    }
}

void Pagewright::FormateMSHFLEXHeightFix(PagewrightGrid *obj, float fixheight, int16_t fieldrows,
                                         bool includefieldrow)
{
    if (!usable(obj))
        return;
    PagewrightGrid &g = *obj;
    FontFrame frame(*this, g);
    if (fieldrows < 1)
        fieldrows = CountFieldRows(g);
    // Every row from the first is set to fixheight, whatever its text.
    for (int32_t r = includefieldrow ? 0 : fieldrows; r < g.rows(); ++r)
        writeHeight(g, r, fixheight);
}

void Pagewright::FormateMSHFLEXWidthNotMerge(PagewrightGrid *obj, bool includefieldrows, int16_t fieldrows,
                                             bool mulline)
{
    if (!usable(obj))
        return;
    PagewrightGrid &g = *obj;
    FontFrame frame(*this, g);
    if (fieldrows < 1)
        fieldrows = CountFieldRows(g);
    const int32_t first = includefieldrows ? 0 : fieldrows;
    for (int32_t k = 0; k < g.cols(); ++k) {
        float w = 0;
        for (int32_t r = first; r < g.rows(); ++r) {
            g.setRow(r);
            g.setCol(k);
            const bool m = r < fieldrows ? true : mulline;
            // Each column takes the widest rounded width that its texts need at their current row
            // heights.
            w = std::max(w, std::round(GetCellWidthByHeight(g.TextMatrix(r, k), g.RowHeight(r), m)));
        }
        writeWidth(g, k, w);
    }
}

void Pagewright::FormateMSHFLEXWidth(PagewrightGrid *obj, bool includefixed, int16_t fieldrows, bool mulline)
{
    if (!usable(obj))
        return;
    PagewrightGrid &g = *obj;
    {
        // Hidden columns go for good: every column right of one moves left.
        int32_t k = 0;
        // k is not advanced after a removal, so the column moved into place is checked too. A
        // hidden last column is simply cut off by setcols.
        while (k <= g.cols() - 1) {
            if (g.colwidth(k) != 0) {
                ++k;
                continue;
            }
            for (int32_t c = k; c + 1 < g.cols(); ++c) {
                g.setcolwidth(c, g.colwidth(c + 1));
                g.setMergeCol(c, g.MergeCol(c + 1));
                for (int32_t r = 0; r < g.rows(); ++r) {
                    g.setTextMatrix(r, c, g.TextMatrix(r, c + 1));
                    g.setRow(r);
                    g.setCol(c + 1);
                    // Alignment is per cell, so it is read and written through the current cell.
                    const int16_t a = g.CellAlignment();
                    g.setCol(c);
                    g.setCellAlignment(a);
                }
            }
            g.setcols(g.cols() - 1);
        }
        // If every column was hidden, nothing is left to format.
        if (!usable(obj))
            return;
    }
    const int16_t mode = g.MergeCells();
    // Without merging, the simpler per-column measure is used.
    if (mode == 0) {
        FormateMSHFLEXWidthNotMerge(obj, includefixed, fieldrows, mulline);
        return;
    }
    FontFrame frame(*this, g);
    if (fieldrows < 1)
        fieldrows = CountFieldRows(g);
    const int32_t first = includefixed ? 0 : fieldrows;
    const int32_t rows = g.rows();
    const int32_t cols = g.cols();
    const bool vModeOn = mergesVertically(mode);
    const bool hModeOn = mergesHorizontally(mode);
    bool hPass = false;
    for (int32_t k = 0; k < cols; ++k) {
        float most = 0;
        const bool vCol = vModeOn && g.MergeCol(k);
        for (int32_t r = first; r < rows;) {
            g.setRow(r);
            g.setCol(k);
            const bool m = r < fieldrows ? true : mulline;
            const QString t = g.TextMatrix(r, k);
            float total = 0;
            // A vertical run is measured against its combined height. Its rows are then skipped.
            const int32_t n = vCol ? MergedRowsDown(g, r, k, fieldrows, total) : 1;
            if (n > 1) {
                most = std::max(most, GetCellWidthByHeight(t, total, m));
                r += n;
                continue;
            }
            // A cell that has an equal neighbour in a merged row is left for the pass over
            // horizontal runs.
            if (hModeOn && g.MergeRow(r)
                && (colsRun(g, r, k, total, -1, 2) > 1 || colsRun(g, r, k, total, 1, 2) > 1)) {
                hPass = true;
                ++r;
                continue;
            }
            most = std::max(most, GetCellWidthByHeight(t, g.RowHeight(r), m));
            ++r;
        }
        writeWidth(g, k, most);
    }
    if (!hPass || !hModeOn)
        return;
    for (int32_t r = first; r < rows; ++r) {
        if (!g.MergeRow(r))
            continue;
        const bool m = r < fieldrows ? true : mulline;
        for (int32_t k = 0; k < cols;) {
            g.setRow(r);
            g.setCol(k);
            const float need = GetCellWidthByHeight(g.TextMatrix(r, k), g.RowHeight(r), m);
            // A cell that already fits its own column needs no run.
            if (need <= g.colwidth(k)) {
                ++k;
                continue;
            }
            float total = 0;
            const int32_t n = MergedColsRight(g, r, k, total);
            // Only the run's first column is widened, by the shortfall. A need of 2000 over two
            // 800-wide columns makes the first one 1200.
            if (n > 1 && need > total)
                writeWidth(g, k, g.colwidth(k) + need - total);
            k += std::max(n, 1);
        }
    }
}

void Pagewright::VSFlexFormateHeight(PagewrightGrid *obj, bool mulline, bool includefieldrow)
{
    // The grid's fixed rows serve as the field rows, capped to int16_t.
    if (obj)
        FormateMSHFLEXHeight(obj, mulline, int16_t(std::min<int32_t>(obj->FixedRows(), INT16_MAX)), includefieldrow);
}

void Pagewright::VSFlexFormateHeightFix(PagewrightGrid *obj, float fixheight, bool includefieldrow)
{
    if (obj)
        FormateMSHFLEXHeightFix(obj, fixheight, int16_t(std::min<int32_t>(obj->FixedRows(), INT16_MAX)),
                                includefieldrow);
}

void Pagewright::VSFlexFormateWidth(PagewrightGrid *obj, bool includefixed, bool mulline)
{
    if (obj)
        FormateMSHFLEXWidth(obj, includefixed, int16_t(std::min<int32_t>(obj->FixedRows(), INT16_MAX)), mulline);
}
