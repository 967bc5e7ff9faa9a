/*
 * Keeps the state of two grid controls in memory. PwMSHFlexGrid stores cells row by row in one
 * vector, plus per-row and per-column vectors sized by resize(), and a current cell (m_row,
 * m_col). Text, CellAlignment, CellPicture, CellFont and the other cell properties act on that
 * current cell, while TextMatrix and the indexed accessors name their row or column directly.
 * Every out-of-range index goes through checkRow or checkCol, which call fail(); the getter then
 * returns zero or empty, and the setter changes nothing. Pictures and a cell's own font live in
 * the side vector m_extras, which a cell reaches by index once one is first written. PwVSFlexGrid
 * adds check states, fixed-row column alignment and a numeric redraw setting that its Redraw
 * follows.
 */
#include "PwGrid.h"

#include <cmath>

namespace {

// A grid keeps lengths in whole pixels of 15 twips, rounded down.
float toPixels(float twips)
{
    // Negative values such as the -1 of a default width pass through unchanged. Others round down
    // to a multiple of 15: 100 → 6.67 → 6 → 90, and 29.9 → 15.
    return twips < 0 ? twips : std::floor(twips / 15.0f) * 15.0f;
}

} // namespace

PagewrightGrid::~PagewrightGrid() = default;

PwMSHFlexGrid::PwMSHFlexGrid(int32_t rows, int32_t cols)
{
    // Negative counts become 0 here, whereas setrows and setcols refuse them through fail().
    resize(std::max(rows, 0), std::max(cols, 0));
}

PwMSHFlexGrid::~PwMSHFlexGrid() = default;

void PwMSHFlexGrid::resize(int32_t rows, int32_t cols)
{
    // The stride changes with the column count, so a new vector is built and the overlapping
    // top-left block is moved in. For 3×4 → 2×5, rows 0–1 and columns 0–3 move, from r·4+c to
    // r·5+c, and every other cell starts default.
    std::vector<Cell> cells(size_t(rows) * size_t(cols));
    for (int32_t r = 0; r < std::min(rows, m_rows); ++r)
        for (int32_t c = 0; c < std::min(cols, m_cols); ++c)
            cells[size_t(r) * size_t(cols) + size_t(c)] = std::move(m_cells[size_t(r) * size_t(m_cols) + size_t(c)]);
    m_cells = std::move(cells);
    // The per-row and per-column vectors keep their entries and append defaults: DefaultRowHeight,
    // width -1 (the default width), alignment 9, merge off.
    m_rowHeights.resize(size_t(rows), DefaultRowHeight);
    m_mergeRow.resize(size_t(rows), false);
    m_colWidths.resize(size_t(cols), -1);
    m_mergeCol.resize(size_t(cols), false);
    m_colAlignment.resize(size_t(cols), 9);
    m_colAlignmentFixed.resize(size_t(cols), 9);
    m_rows = rows;
    m_cols = cols;
    // The current cell is pulled into the new bounds. With no rows or columns it becomes 0, and
    // current() then fails, since there is no such cell.
    m_row = std::clamp(m_row, 0, std::max(rows - 1, 0));
    m_col = std::clamp(m_col, 0, std::max(cols - 1, 0));
}

void PwMSHFlexGrid::Clear()
{
    // Clear leaves the fonts and the redraw flag as they are; sizes, fixed counts, merge mode and
    // the error flag all go back to zero.
    m_rows = m_cols = 0;
    // Swapped out rather than cleared, so that the memory of a large grid goes.
    std::vector<Cell>().swap(m_cells);
    std::vector<CellExtra>().swap(m_extras);
    m_rowHeights.clear();
    m_mergeRow.clear();
    m_colWidths.clear();
    m_mergeCol.clear();
    m_colAlignment.clear();
    m_colAlignmentFixed.clear();
    m_row = m_col = m_fixedRows = m_fixedCols = 0;
    m_mergeCells = 0;
    m_error = false;
}

// Rows are valid in [0, m_rows). Every row-indexed accessor relies on this check to call fail()
// and refuse.
bool PwMSHFlexGrid::checkRow(int32_t row) const
{
    if (row >= 0 && row < m_rows)
        return true;
    fail();
    return false;
}

bool PwMSHFlexGrid::checkCol(int32_t col) const
{
    if (col >= 0 && col < m_cols)
        return true;
    fail();
    return false;
}

const PwMSHFlexGrid::Cell *PwMSHFlexGrid::at(int32_t row, int32_t col) const
{
    // The row is checked first, so a bad row calls fail() once and skips the column check. The
    // returned pointer is into m_cells and is invalid after the next resize.
    if (!checkRow(row) || !checkCol(col))
        return nullptr;
    return &m_cells[size_t(row) * size_t(m_cols) + size_t(col)];
}

PwMSHFlexGrid::Cell *PwMSHFlexGrid::at(int32_t row, int32_t col)
{
    // Goes through the const overload so that the bounds logic exists once.
    return const_cast<Cell *>(std::as_const(*this).at(row, col));
}

PwMSHFlexGrid::CellExtra &PwMSHFlexGrid::extraOf(Cell &cell)
{
    // The first request makes the cell's extra and stores its index. emplace_back can reallocate
    // m_extras, so a reference taken earlier from this function must not be kept across a call.
    if (cell.extra < 0) {
        cell.extra = int32_t(m_extras.size());
        m_extras.emplace_back();
    }
    return m_extras[size_t(cell.extra)];
}

const PwMSHFlexGrid::CellExtra *PwMSHFlexGrid::extraOf(const Cell &cell) const
{
    // Unlike the non-const overload, this never creates an extra; a cell without one gives null.
    return cell.extra < 0 ? nullptr : &m_extras[size_t(cell.extra)];
}

const PwMSHFlexGrid::Cell *PwMSHFlexGrid::current() const { return at(m_row, m_col); }
PwMSHFlexGrid::Cell *PwMSHFlexGrid::current() { return at(m_row, m_col); }

int32_t PwMSHFlexGrid::rows() const { return m_rows; }
void PwMSHFlexGrid::setrows(int32_t n)
{
    // A negative count fails without resizing; 0 is accepted and empties the grid.
    if (n < 0)
        return fail();
    resize(n, m_cols);
}
int32_t PwMSHFlexGrid::cols() const { return m_cols; }
void PwMSHFlexGrid::setcols(int32_t n)
{
    if (n < 0)
        return fail();
    resize(m_rows, n);
}
int32_t PwMSHFlexGrid::Row() const { return m_row; }
void PwMSHFlexGrid::setRow(int32_t r)
{
    // An out-of-range row leaves the current row where it was.
    if (checkRow(r))
        m_row = r;
}
int32_t PwMSHFlexGrid::Col() const { return m_col; }
void PwMSHFlexGrid::setCol(int32_t c)
{
    if (checkCol(c))
        m_col = c;
}
QString PwMSHFlexGrid::Text() const
{
    const Cell *cell = current();
    return cell ? cell->text : QString();
}
void PwMSHFlexGrid::setText(const QString &t)
{
    if (Cell *cell = current())
        cell->text = t;
}
QString PwMSHFlexGrid::TextMatrix(int32_t row, int32_t col) const
{
    const Cell *cell = at(row, col);
    return cell ? cell->text : QString();
}
void PwMSHFlexGrid::setTextMatrix(int32_t row, int32_t col, const QString &t)
{
    if (Cell *cell = at(row, col))
        cell->text = t;
}
float PwMSHFlexGrid::RowHeight(int32_t row) const
{
    return checkRow(row) ? m_rowHeights[size_t(row)] : 0;
}
void PwMSHFlexGrid::setRowHeight(int32_t row, float h)
{
    // A negative height goes back to DefaultRowHeight; any other is rounded down to 15 twips, e.g.
    // 250 → 240.
    if (checkRow(row))
        m_rowHeights[size_t(row)] = h < 0 ? DefaultRowHeight : toPixels(h);
}
float PwMSHFlexGrid::colwidth(int32_t col) const
{
    return checkCol(col) ? m_colWidths[size_t(col)] : 0;
}
void PwMSHFlexGrid::setcolwidth(int32_t col, float w)
{
    // A negative width stores -1, the default, which cellwidth reports as DefaultColWidth - 15.
    if (checkCol(col))
        m_colWidths[size_t(col)] = w < 0 ? -1 : toPixels(w);
}
float PwMSHFlexGrid::cellwidth() const
{
    if (!checkCol(m_col))
        return 0;
    const float w = m_colWidths[size_t(m_col)];
    // The default width less the grid line the real grid takes off a cell.
    return w < 0 ? DefaultColWidth - 15 : w;
}
int16_t PwMSHFlexGrid::MergeCells() const { return m_mergeCells; }
// Stored as given, with no range check.
void PwMSHFlexGrid::setMergeCells(int16_t mode) { m_mergeCells = mode; }
// An out-of-range column calls fail() in checkCol, and the && gives false.
bool PwMSHFlexGrid::MergeCol(int32_t col) const { return checkCol(col) && m_mergeCol[size_t(col)]; }
void PwMSHFlexGrid::setMergeCol(int32_t col, bool on)
{
    if (checkCol(col))
        m_mergeCol[size_t(col)] = on;
}
bool PwMSHFlexGrid::MergeRow(int32_t row) const { return checkRow(row) && m_mergeRow[size_t(row)]; }
void PwMSHFlexGrid::setMergeRow(int32_t row, bool on)
{
    if (checkRow(row))
        m_mergeRow[size_t(row)] = on;
}
int16_t PwMSHFlexGrid::CellAlignment() const
{
    const Cell *cell = current();
    return cell ? cell->alignment : 0;
}
void PwMSHFlexGrid::setCellAlignment(int16_t a)
{
    if (Cell *cell = current())
        cell->alignment = a;
}
int16_t PwMSHFlexGrid::ColAlignment(int32_t col) const
{
    return checkCol(col) ? m_colAlignment[size_t(col)] : 0;
}
void PwMSHFlexGrid::setColAlignment(int32_t col, int16_t a)
{
    if (checkCol(col))
        m_colAlignment[size_t(col)] = a;
}
PwGridFont PwMSHFlexGrid::Font() const { return m_font; }
void PwMSHFlexGrid::setFont(const PwGridFont &f) { m_font = f; }
PwGridFont PwMSHFlexGrid::FontFixed() const { return m_fixedFont; }
void PwMSHFlexGrid::setFontFixed(const PwGridFont &f) { m_fixedFont = f; }
int32_t PwMSHFlexGrid::FixedRows() const { return m_fixedRows; }
void PwMSHFlexGrid::setFixedRows(int32_t n)
{
    // Only negatives are refused; the count is not compared with rows().
    if (n < 0)
        return fail();
    m_fixedRows = n;
}
int32_t PwMSHFlexGrid::FixedCols() const { return m_fixedCols; }
void PwMSHFlexGrid::setFixedCols(int32_t n)
{
    if (n < 0)
        return fail();
    m_fixedCols = n;
}
QImage PwMSHFlexGrid::CellPicture() const
{
    const Cell *cell = current();
    const CellExtra *extra = cell ? extraOf(*cell) : nullptr;
    return extra ? extra->picture : QImage();
}
void PwMSHFlexGrid::setCellPicture(const QImage &pic)
{
    Cell *cell = current();
    // A null picture on a cell without an extra allocates nothing. On a cell that has one, it
    // replaces the picture.
    if (cell && (cell->extra >= 0 || !pic.isNull()))
        extraOf(*cell).picture = pic;
}
int16_t PwMSHFlexGrid::CellPictureAlignment() const
{
    const Cell *cell = current();
    return cell ? cell->pictureAlignment : 0;
}
void PwMSHFlexGrid::setCellPictureAlignment(int16_t a)
{
    if (Cell *cell = current())
        cell->pictureAlignment = a;
}
PwGridFont PwMSHFlexGrid::CellFont() const
{
    const Cell *cell = current();
    // A cell's own font wins. Otherwise a cell in a fixed row or column gets FontFixed: with
    // FixedRows 1 and FixedCols 0, row 0 gets FontFixed and row 2 gets Font.
    if (!cell)
        return m_font;
    if (const CellExtra *extra = extraOf(*cell); extra && extra->ownFont)
        return extra->font;
    return m_row < m_fixedRows || m_col < m_fixedCols ? m_fixedFont : m_font;
}
void PwMSHFlexGrid::setCellFont(const PwGridFont &f)
{
    if (Cell *cell = current()) {
        // Nothing here clears ownFont, so once a cell's font is set, later setFont calls no longer
        // reach that cell.
        CellExtra &extra = extraOf(*cell);
        extra.font = f;
        extra.ownFont = true;
    }
}
bool PwMSHFlexGrid::Redraw() const { return m_redraw; }
// The first kind keeps Redraw as a plain flag; the second kind overrides both sides below.
void PwMSHFlexGrid::setRedraw(bool on) { m_redraw = on; }
bool PwMSHFlexGrid::error() const { return m_error; }
void PwMSHFlexGrid::clearError() { m_error = false; }

// -- the second kind ------------------------------------------------------------------

PwVSFlexGrid::PwVSFlexGrid(int32_t rows, int32_t cols)
    : PwMSHFlexGrid(rows, cols)
{
}

PwVSFlexGrid::~PwVSFlexGrid() = default;

int16_t PwVSFlexGrid::CellChecked() const
{
    const Cell *cell = current();
    return cell ? cell->checked : 0;
}
void PwVSFlexGrid::setCellChecked(int16_t state)
{
    // The range 0–5 is checked before the current cell, so a bad state fails even when the cell
    // exists. The stored value is narrowed to int8_t.
    if (state < 0 || state > 5)
        return fail();
    if (Cell *cell = current())
        cell->checked = int8_t(state);
}
int16_t PwVSFlexGrid::ColAlignmentFixed(int32_t col) const
{
    return checkCol(col) ? m_colAlignmentFixed[size_t(col)] : 0;
}
void PwVSFlexGrid::setColAlignmentFixed(int32_t col, int16_t a)
{
    if (checkCol(col))
        m_colAlignmentFixed[size_t(col)] = a;
}
int32_t PwVSFlexGrid::RedrawSetting() const { return m_redrawSetting; }
void PwVSFlexGrid::setRedrawSetting(int32_t v)
{
    // Any non-zero setting turns m_redraw on. setRedraw maps true to -1 and false to 0, so the
    // setting and the flag stay in step either way.
    m_redrawSetting = v;
    m_redraw = v != 0;
}
bool PwVSFlexGrid::Redraw() const { return m_redrawSetting != 0; }
void PwVSFlexGrid::setRedraw(bool on) { setRedrawSetting(on ? -1 : 0); }
