#pragma once

#include "pagewright_export.h"

#include <QImage>
#include <QString>

#include <cstdint>
#include <vector>

// The grids that grid measuring and printing work on.
//
// PagewrightGrid is what Pagewright reads and writes of a grid, member by
// member under the grid's own property names ("rows", "TextMatrix",
// "RowHeight", "colwidth", "MergeCells", …). A host whose table lives
// elsewhere implements it; PwMSHFlexGrid is a complete in-memory grid (the
// control's own working grids are of that class) and PwVSFlexGrid the second
// kind, with check boxes, general alignments and per-cell fonts:
//
//     PwMSHFlexGrid g(3, 2);                 // 3 rows, 2 columns
//     g.setFixedRows(1);
//     g.setTextMatrix(0, 0, "姓名");
//     g.setMergeCells(PagewrightGrid::MergeFree);
//     pw.FormateMSHFLEXHeight(&g);
//     pw.PrintMshflexgrid(&g, "名单");
//
// Lengths are twips. Like a real grid, the in-memory grids keep a written
// width or height rounded down to whole pixels (15 twips); a column width of
// −1 is the default width, which "cellwidth" answers for the current cell.
//
// A failed access (a row or column outside the grid) changes nothing, reads
// a default, and leaves the grid's error set until clearError(); the grid
// operations tell from it whether a step failed.

// A grid's font: what CopyFont copies.
struct PwGridFont
{
    QString name = QStringLiteral("宋体");
    float size = 9;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikethrough = false;
    int16_t charset = 134;
    int16_t weight = 400;

    bool operator==(const PwGridFont &) const = default;
};

class PAGEWRIGHT_EXPORT PagewrightGrid
{
public:
    // "MergeCells": 0 never, 1 free, 2 rows only, 3 columns only, 4 both.
    enum MergeMode : int16_t { MergeNever = 0, MergeFree = 1, MergeRestrictRows = 2, MergeRestrictColumns = 3,
                               MergeRestrictAll = 4 };

    virtual ~PagewrightGrid();

    virtual int32_t rows() const = 0;
    virtual void setrows(int32_t n) = 0;
    virtual int32_t cols() const = 0;
    virtual void setcols(int32_t n) = 0;
    // The current cell, which "Text", "CellAlignment", "cellwidth" and the
    // cell's picture and font refer to.
    virtual int32_t Row() const = 0;
    virtual void setRow(int32_t r) = 0;
    virtual int32_t Col() const = 0;
    virtual void setCol(int32_t c) = 0;
    virtual QString Text() const = 0;
    virtual void setText(const QString &t) = 0;
    virtual QString TextMatrix(int32_t row, int32_t col) const = 0;
    virtual void setTextMatrix(int32_t row, int32_t col, const QString &t) = 0;
    virtual float RowHeight(int32_t row) const = 0;
    virtual void setRowHeight(int32_t row, float h) = 0;
    virtual float colwidth(int32_t col) const = 0;
    virtual void setcolwidth(int32_t col, float w) = 0;
    virtual float cellwidth() const = 0;
    virtual int16_t MergeCells() const = 0;
    virtual void setMergeCells(int16_t mode) = 0;
    virtual bool MergeCol(int32_t col) const = 0;
    virtual void setMergeCol(int32_t col, bool on) = 0;
    virtual bool MergeRow(int32_t row) const = 0;
    virtual void setMergeRow(int32_t row, bool on) = 0;
    // Alignment codes 0–8: left, centre, right, each top, middle, bottom; 9 general.
    virtual int16_t CellAlignment() const = 0;
    virtual void setCellAlignment(int16_t a) = 0;
    virtual int16_t ColAlignment(int32_t col) const = 0;
    virtual void setColAlignment(int32_t col, int16_t a) = 0;
    virtual PwGridFont Font() const = 0;
    virtual void setFont(const PwGridFont &f) = 0;
    virtual PwGridFont FontFixed() const = 0; // the fixed cells' font
    virtual void setFontFixed(const PwGridFont &f) = 0;
    virtual int32_t FixedRows() const = 0;
    virtual void setFixedRows(int32_t n) = 0;
    virtual int32_t FixedCols() const = 0;
    virtual void setFixedCols(int32_t n) = 0;
    virtual QImage CellPicture() const = 0;
    virtual void setCellPicture(const QImage &pic) = 0;
    virtual int16_t CellPictureAlignment() const = 0;
    virtual void setCellPictureAlignment(int16_t a) = 0;
    // The current cell's own font settings.
    virtual PwGridFont CellFont() const = 0;
    virtual void setCellFont(const PwGridFont &f) = 0;
    virtual bool Redraw() const = 0;
    virtual void setRedraw(bool on) = 0;

    // True after an access failed; cleared by clearError().
    virtual bool error() const = 0;
    virtual void clearError() = 0;
};

// The first kind: an in-memory hierarchical grid.
class PAGEWRIGHT_EXPORT PwMSHFlexGrid : public PagewrightGrid
{
public:
    static constexpr float DefaultRowHeight = 240; // 16 pixels
    static constexpr float DefaultColWidth = 960;  // answered by "cellwidth" for a width of −1

    explicit PwMSHFlexGrid(int32_t rows = 0, int32_t cols = 0);
    ~PwMSHFlexGrid() override;

    int32_t rows() const override;
    void setrows(int32_t n) override;
    int32_t cols() const override;
    void setcols(int32_t n) override;
    int32_t Row() const override;
    void setRow(int32_t r) override;
    int32_t Col() const override;
    void setCol(int32_t c) override;
    QString Text() const override;
    void setText(const QString &t) override;
    QString TextMatrix(int32_t row, int32_t col) const override;
    void setTextMatrix(int32_t row, int32_t col, const QString &t) override;
    float RowHeight(int32_t row) const override;
    void setRowHeight(int32_t row, float h) override;
    float colwidth(int32_t col) const override;
    void setcolwidth(int32_t col, float w) override;
    float cellwidth() const override;
    int16_t MergeCells() const override;
    void setMergeCells(int16_t mode) override;
    bool MergeCol(int32_t col) const override;
    void setMergeCol(int32_t col, bool on) override;
    bool MergeRow(int32_t row) const override;
    void setMergeRow(int32_t row, bool on) override;
    int16_t CellAlignment() const override;
    void setCellAlignment(int16_t a) override;
    int16_t ColAlignment(int32_t col) const override;
    void setColAlignment(int32_t col, int16_t a) override;
    PwGridFont Font() const override;
    void setFont(const PwGridFont &f) override;
    PwGridFont FontFixed() const override;
    void setFontFixed(const PwGridFont &f) override;
    int32_t FixedRows() const override;
    void setFixedRows(int32_t n) override;
    int32_t FixedCols() const override;
    void setFixedCols(int32_t n) override;
    QImage CellPicture() const override;
    void setCellPicture(const QImage &pic) override;
    int16_t CellPictureAlignment() const override;
    void setCellPictureAlignment(int16_t a) override;
    PwGridFont CellFont() const override;
    void setCellFont(const PwGridFont &f) override;
    bool Redraw() const override;
    void setRedraw(bool on) override;
    bool error() const override;
    void clearError() override;

    // Empties the grid: no rows, no columns, default settings.
    void Clear();

protected:
    // A cell is kept small, for grids of many thousand rows; the rare picture
    // or font of its own lives beside the cells.
    struct Cell
    {
        QString text;
        int32_t extra = -1; // index into m_extras, or −1
        int16_t alignment = 9;
        int16_t pictureAlignment = 0;
        int8_t checked = 0; // the second kind's check state
    };
    struct CellExtra
    {
        QImage picture;
        PwGridFont font;
        bool ownFont = false;
    };
    CellExtra &extraOf(Cell &cell);
    const CellExtra *extraOf(const Cell &cell) const;
    // The current cell, or nullptr (and the error set) when it lies outside.
    Cell *current();
    const Cell *current() const;
    const Cell *at(int32_t row, int32_t col) const;
    Cell *at(int32_t row, int32_t col);
    bool checkRow(int32_t row) const;
    bool checkCol(int32_t col) const;
    void fail() const { m_error = true; }

    int32_t m_rows = 0;
    int32_t m_cols = 0;
    int32_t m_row = 0;
    int32_t m_col = 0;
    int32_t m_fixedRows = 0;
    int32_t m_fixedCols = 0;
    int16_t m_mergeCells = 0;
    bool m_redraw = true;
    mutable bool m_error = false;
    PwGridFont m_font;
    PwGridFont m_fixedFont;
    std::vector<Cell> m_cells; // row by row
    std::vector<CellExtra> m_extras;
    std::vector<float> m_rowHeights;
    std::vector<bool> m_mergeRow;
    std::vector<float> m_colWidths;
    std::vector<bool> m_mergeCol;
    std::vector<int16_t> m_colAlignment;
    std::vector<int16_t> m_colAlignmentFixed;

private:
    void resize(int32_t rows, int32_t cols);
};

// The second kind: check boxes, general alignments (9 general, 10 general
// top, 11 general middle, 12 general bottom), an alignment of the fixed rows
// per column, and a redraw setting that is a number (0 off).
class PAGEWRIGHT_EXPORT PwVSFlexGrid : public PwMSHFlexGrid
{
public:
    explicit PwVSFlexGrid(int32_t rows = 0, int32_t cols = 0);
    ~PwVSFlexGrid() override;

    // Check state of the current cell: 0 none, 1 checked, 2 unchecked,
    // 3 checked, 4 unchecked (grey box), 5 greyed.
    int16_t CellChecked() const;
    void setCellChecked(int16_t state);
    int16_t ColAlignmentFixed(int32_t col) const;
    void setColAlignmentFixed(int32_t col, int16_t a);
    int32_t RedrawSetting() const;
    void setRedrawSetting(int32_t v);

    bool Redraw() const override;
    void setRedraw(bool on) override;

private:
    int32_t m_redrawSetting = -1;
};
