#pragma once

#include "Pagewright.h"
#include "PwFont_p.h"
#include "Surface_p.h"
#include "TextMeasure_p.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <array>
#include <cstdint>
#include <optional>

class PwPreview;
struct PwPrintJob;

// The document and drawing state behind Pagewright.
class PagewrightPrivate
{
public:
    explicit PagewrightPrivate(Pagewright *q);

    Pagewright *q;

    // -- document --------------------------------------------------------------
    std::array<QString, PwPageSlots> pages; // 0 is the parameter page
    int32_t pageCount = 0;
    int16_t currentPage = 0;
    bool recording = false;
    bool reportMode = false;
    bool printing = false; // IsrealPrintt
    QList<QByteArray> pictures{QByteArray()}; // index 0 stays empty
    int32_t pictureCount = 0;
    QString reportFileName;

    // -- current drawing state -------------------------------------------------
    float currentX = 0;
    float currentY = 0;
    PwFont font;
    int32_t foreColor = 0;
    int32_t drawStyle = 0;
    int32_t drawMode = 13;
    int16_t drawWidth = 1;
    int16_t leftMargin = 850, topMargin = 850, rightMargin = 850, bottomMargin = 850;
    int16_t leftCellMargin = 50, rightCellMargin = 50, topCellMargin = 50, bottomCellMargin = 50;
    float rowSpace = 1.0f;
    float cellRowSpace = 0.2f;
    float printLineTimes = 3.0f;

    // -- other properties ------------------------------------------------------
    bool numberMulline = false;
    bool dateMulline = true;
    float fontSizeMin = 7.0f;
    QString footerFontName = QStringLiteral("楷体_GB2312");
    int16_t footerFontSize = 9;
    int16_t zoom = 100;
    bool toolBarVisible = true;
    int16_t paperSize = PwPaper::A4;
    int16_t orientation = PwOrientation::Portrait;
    float scaleWidth = 11906;  // A4, twips
    float scaleHeight = 16838;

    // -- last-recorded state (-1 position: not yet recorded) ----------------------
    struct Recorded
    {
        float x = -1;
        float y = -1;
        PwFont font;
        int32_t color = 0;
        int32_t drawStyle = 0;
        int32_t drawMode = 13;
        int16_t drawWidth = 1;
        bool known = true; // false: nothing is known, the next text records its whole state
    } last;

    // -- drawing-state snapshot (SaveDrawingState / RestoreDrawingState) ----------
    struct Snapshot
    {
        std::optional<PwFont> font;
        int16_t drawWidth = 1;
        int32_t drawStyle = 0;
        int32_t drawMode = 13;
        int32_t foreColor = 0;
        int16_t leftCellMargin = 50, rightCellMargin = 50, topCellMargin = 50, bottomCellMargin = 50;
        float rowSpace = 1.0f;
        float cellRowSpace = 0.2f;
        float printLineTimes = 3.0f;
    } snapshot;

    // -- surfaces --------------------------------------------------------------
    PwSurface pagePicture;          // the page picture `p`
    PwSurface *out = &pagePicture;  // the output surface: page picture or printer
    PwTextMeasure measure;          // the reference device of TextWidth/TextHeight
    // While a document is recorded the hidden page picture is not drawn on:
    // the page's records draw it when somebody looks at it (catchUpPicture).
    bool pictureBehind = false;
    // True when a drawing call on the current page only records: the output is
    // the page picture of a page being recorded. Otherwise the picture is first
    // brought up to date, so that direct drawing lands on the right picture.
    bool recordOnly();
    // Draws the current page's records onto the page picture if it lags behind.
    void catchUpPicture();

    // Zoom factor for device coordinates: the zoom on the page picture, 1 on the printer.
    float z() const { return printing ? 1.0f : pwZoomFactor(zoom); }
    float devX(float x) const { return pwDevice(leftMargin, x, z()); }
    float devY(float y) const { return pwDevice(topMargin, y, z()); }

    // -- recording -------------------------------------------------------------
    // Appends a record (fields[0] is the short code) to the current page, as
    // MyWrite does after its name mapping.
    void write(const QString *fields, int count);
    // False while replaying or showing a report: records are neither kept nor
    // worth formatting.
    bool keepsRecords() const { return recording && !reportMode; }
    void write(const QString &code, const QString &value);
    void recordStateChanges();
    // d, c, m, w change records of the shapes (withColor false: d, m, w of points).
    void recordShapeState(bool withColor);
    void saveDrawingState();
    void restoreDrawingState();
    static void copyFont(const PwFont &from, std::optional<PwFont> &to);
    void setLastToCurrent();

    // Applies the current font / pen to the output surface.
    void applyFontToSurface();
    void applyPenToSurface();

    // Dots per inch of the printer, for TwipsToPixel (engine/Drawing.cpp).
    int printerResolution() const;

    // Text measuring with the output surface's font.
    float textWidth(QStringView s);
    float textHeight(QStringView s);
    float lineHeight(); // TextHeight("测试")

    // Cell text measuring (layout/Measure.cpp): text kept on one line, and the
    // lines one CR-free piece takes in `limit` twips with the measure's font.
    bool isUnbreakable(const QString &text) const;
    int linesInWidth(QStringView piece, float limit);

    // Text helpers of TextOut and TitleOut.
    void drawTextLine(const QString &text);
    void wrapTextLine(const QString &text, int16_t alignment);
    void titleLineOut(const QString &text, float tFontSize, int16_t alignment);

    // -- preview window (engine/Preview*.cpp) -------------------------------------
    // The toolbar, the viewport and the page picture's widget; children of q,
    // created by createPreview() from the constructor.
    PwPreview *preview = nullptr;
    void createPreview();
    void setIndicator(const QString &text);      // Text1
    void setPagePictureVisible(bool visible);     // shows or hides `p`, repaints it
    void setScrollBarsVisible(bool visible);      // v1 and h1
    void setBusy(bool busy);                      // the control's busy mouse pointer
    void showCurrentPage();                       // ShowCurrentPage
    void updateNavigationButtons();               // UpdateNavigationButtons
    void redisplayCurrentPage();                  // RedisplayCurrentPage
    void layoutWindow();                          // the window layout rules
    // The record loop of the replay: draws page text `page` onto `out`.
    void replayRecords(int16_t page);

    // -- printing (engine/Printing*.cpp) -----------------------------------------
    PwPrintJob *printJob = nullptr; // the job while printing
    // While printing, after a text line is output with its top at devTop (twips
    // of the sheet): a line that ends below the sheet aborts the job with the
    // message of the text-off-the-sheet case. Returns true when it aborted.
    bool abortIfTextOffSheet(float devTop, float lineHeight);
    // DrawWidth as the output surface takes it: times printlinetimes on the printer.
    int16_t surfaceDrawWidth() const;
};
