#pragma once

#include "Pagewright.h"
#include "PwGrid.h"
#include "pagewright_test_export_p.h"

#include <QString>

#include <cstdint>
#include <vector>

// The grid operations that are not members of the control: merged runs, the
// field-row count, the table printer and its cell, block copies, column pages,
// sections and the copy of the second kind. They work through the control's
// public members only, so that the table printer draws exactly what a host
// calling CellOut would.
namespace pwgrid {

// Merge mode tests of "MergeCells" (values above 5 merge nothing).
inline bool mergesVertically(int16_t mode) { return mode == 1 || mode == 3 || mode == 4; }
inline bool mergesHorizontally(int16_t mode) { return mode == 1 || mode == 2 || mode == 4; }

// Runs of equal texts from (row, col); each returns the count and the run's
// total height or width through `total`, and keeps the grid's current cell.
PAGEWRIGHT_TEST_EXPORT int32_t MergedRowsDown(PagewrightGrid &g, int32_t row, int32_t col, int32_t fieldrows,
                                              float &total);
PAGEWRIGHT_TEST_EXPORT int32_t MergedRowsUp(PagewrightGrid &g, int32_t row, int32_t col, int32_t fieldrows,
                                            float &total);
PAGEWRIGHT_TEST_EXPORT int32_t MergedColsRight(PagewrightGrid &g, int32_t row, int32_t col, float &total);
PAGEWRIGHT_TEST_EXPORT int32_t MergedColsLeft(PagewrightGrid &g, int32_t row, int32_t col, float &total);
PAGEWRIGHT_TEST_EXPORT int16_t CountFieldRows(PagewrightGrid &g);

// A column's width for layout: "colwidth", or "cellwidth" for a default width.
float columnWidth(PagewrightGrid &g, int32_t col);

// 9 or 11 → 7 / 1, 10 → 6 / 0, 12 → 8 / 2 (right when the text is a number).
PAGEWRIGHT_TEST_EXPORT int16_t MapGeneralAlignment(const QString &text, int16_t code);

// lastRow / lastCol below 0: the source's last.
PAGEWRIGHT_TEST_EXPORT void CopySubGrid(PagewrightGrid &source, PagewrightGrid &target, int32_t firstRow,
                                        int32_t lastRow, int32_t headerRows, int32_t firstCol, int32_t lastCol,
                                        int32_t fixedCols);
PAGEWRIGHT_TEST_EXPORT void CopyVSFlexGrid(PwVSFlexGrid &source, PagewrightGrid &target, int32_t skip);

// Gives the control (and its output surface) a grid font; returns nothing,
// the caller remembers the old one with currentFont.
PwGridFont currentFont(Pagewright &pw);
void applyFont(Pagewright &pw, const PwGridFont &f);

// The control's working grids (mymshflexgrid for blocks, mshflex for copies of
// the second kind), made on first use and kept with the control.
PAGEWRIGHT_TEST_EXPORT PwMSHFlexGrid &workGrid(Pagewright &pw);
PAGEWRIGHT_TEST_EXPORT PwMSHFlexGrid &copyGrid(Pagewright &pw);
// Empties both when a document ends: the copy of a large table need not
// outlive the document it was printed in.
void releaseWorkGrids(Pagewright &pw);

struct TableTexts
{
    QString title;
    float tFontSize = 12;
    QString lefttitle, middletitle, righttitle, bl, bm, br;
    bool reptitle = false;
};

// The table printer every grid print ends in.
class PAGEWRIGHT_TEST_EXPORT GridPrinter
{
public:
    explicit GridPrinter(Pagewright &pw) : pw(pw) {}

    float PrintGridTable(PagewrightGrid &g, const TableTexts &texts, int16_t alignment, bool Repfirstrow,
                         const QString &border, bool mulline, int32_t fieldrows, bool fit);
    void GridCellOut(const QString &text, float width, int16_t halignment, const QString &border, float height,
                     bool mulline, int16_t valignment);
    void PrintGridByColumnPages(PagewrightGrid &g, const TableTexts &texts, int16_t alignment, const QString &border,
                                int32_t fixedcols, bool mulline, bool Repfirstrow, int32_t fieldrows,
                                bool mulpageresize);
    void PrintGridInSections(PagewrightGrid &g, const TableTexts &texts, const QString &border, bool mulline,
                             bool Repfirstrow, int32_t fieldrows, int16_t colperpage, float colspace,
                             bool autoresize, bool autoformat);
    float printStrips(PagewrightGrid &g, const QString &title, float tFontSize, int16_t alignment, bool autoresize,
                      bool mulline, float linespace, QString border, bool brokenline, bool isallmsflex,
                      bool leaveOutZero);

    // Widths of every column (−1 → "cellwidth" + 15 written back, below 20 → 0);
    // writeNarrow also sets a narrow column to 0 in the grid.
    std::vector<float> widths(PagewrightGrid &g, bool writeNarrow, float &total);

private:
    void printRow(PagewrightGrid &g, int32_t row, const std::vector<float> &w, float height, float x0,
                  const QString &border, bool mulline, bool header, int32_t fieldrows,
                  const std::vector<float> &headerHeights, bool firstOnPage);
    float subtitleHeight(const QString &a, const QString &b, const QString &c, float width);
    void threeTexts(float x0, float total, float height, const QString &a, const QString &b, const QString &c);

    Pagewright &pw;
};

} // namespace pwgrid
