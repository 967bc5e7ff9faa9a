#pragma once

#include "DocumentState_p.h"
#include "DrawingState_p.h"
#include "Pagewright.h"
#include "Picture_p.h"
#include "PreviewState_p.h"
#include "PrintState_p.h"
#include "Surface_p.h"
#include "TextMeasure_p.h"

#include <QString>

#include <cstdint>

// The state behind Pagewright, in parts: the document, the drawing state
// (with what the records last said), the preview and the print job. The
// members below work across the parts.
namespace pw {
class RecordLine;
}

class PagewrightPrivate : public PwDocumentState,
                          public PwDrawingState,
                          public PwRecordedState,
                          public PwPreviewState,
                          public PwPrintState
{
public:
    explicit PagewrightPrivate(Pagewright *q);

    Pagewright *q;

    // -- surfaces --------------------------------------------------------------
    PwSurface *out = &pagePicture;  // the output surface: page picture or printer
    PwTextMeasure measure;          // the reference device of TextWidth/TextHeight
    PwPictureCache pictureCache;    // decoded pictures of the store (engine/Picture.cpp)
    // True when a drawing call on the current page only records: the output is
    // the page picture of a page being recorded. Otherwise the picture is first
    // brought up to date, so that direct drawing lands on the right picture.
    bool recordOnly();
    // Draws the current page's records onto the page picture if it lags behind.
    void catchUpPicture();
    // MyShowPage's drawing of a page onto a surface, as a preview with the
    // margin marks or as printed.
    void drawShownPage(int16_t page, PwSurface *onto, bool marks);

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
    void write(QStringView code, QStringView value);
    void write(const pw::RecordLine &line);
    // The page text records go to, or null when the current page has no slot.
    QString *recordPage();
    // The page-limit note, once records reach the last page.
    void notePageLimit();
    void recordStateChanges();
    // d, c, m, w change records of the shapes (withColor false: d, m, w of points).
    void recordShapeState(bool withColor);
    void saveDrawingState();
    void restoreDrawingState();
    static void copyFont(const PwFont &from, std::optional<PwFont> &to);
    void setLastToCurrent();

    // The drawing of the shapes, without recording (engine/Drawing.cpp): the
    // members record and then draw through these, the replay only draws.
    void drawLine(float left, float top, float right, float bottom);
    void drawBox(float left, float top, float right, float bottom, int32_t color, bool filled);
    void drawCircle(float x, float y, float radius, int32_t color, float start, float end, float aspect);
    void drawDot(float x, float y, int32_t color);

    // The sheet of a paper code (engine/PrintingPaper.cpp): false, and nothing
    // changed, for a code that names no known paper.
    bool setSheet(int16_t paper);
    void setSheetOrientation(int16_t orientation);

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
    // Lines of a prepared text (CR ends a piece) broken at limit, at most 3000.
    int16_t linesOfText(QStringView text, float limit);

    // Text helpers of TextOut and TitleOut.
    void drawTextLine(const QString &text);
    void wrapTextLine(const QString &text, int16_t alignment);
    void titleLineOut(const QString &text, float tFontSize, int16_t alignment);

    // -- preview window (engine/Preview*.cpp) -------------------------------------
    void createPreview();
    void setIndicator(const QString &text);      // Text1
    void setPagePictureVisible(bool visible);     // shows or hides `p`, repaints it
    void setScrollBarsVisible(bool visible);      // v1 and h1
    void setBusy(bool busy);                      // the control's busy mouse pointer
    void showCurrentPage();                       // ShowCurrentPage
    void updateNavigationButtons();               // UpdateNavigationButtons
    void redisplayCurrentPage();                  // RedisplayCurrentPage
    void layoutWindow();                          // the window layout rules
    // The record loop of the replay (engine/Replay.cpp): draws page text
    // `page` onto `out`. Run it inside a PwReplayScope; it shows no message.
    void replayRecords(int16_t page);
    // Gives the control the paper, orientation and margins the parameter page
    // (page 0) records, as showing that page does.
    void applyParameterPage();

    // -- printing (engine/Printing*.cpp) -----------------------------------------
    // While printing, after a text line is output with its top at devTop (twips
    // of the sheet): a line that ends below the sheet aborts the job with the
    // message of the text-off-the-sheet case, shown while printing mode is
    // still on. The one message of a replay, and only of the printer's.
    // Returns true when it aborted.
    bool abortIfTextOffSheet(float devTop, float lineHeight);
    // DrawWidth as the output surface takes it: times printlinetimes on the printer.
    int16_t surfaceDrawWidth() const;

    // -- properties the host keeps (engine/Properties.cpp) -------------------------
    // The values of a new control, set through the setters in their order.
    void initProperties();
    // Tells the host that the property under bag key `key` was set, unless
    // quietMarks is above 0 (a document's own page being applied).
    void markChanged(const char *key);
    template<class T, class V>
    void setMarked(T &property, const V &v, const char *key)
    {
        property = v;
        markChanged(key);
    }
    int quietMarks = 0;
};
