#pragma once

#include "PwCalibration.h"
#include "PwTypes.h"
#include "pagewright_export.h"

#include <QImage>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <cstdint>
#include <memory>

class QPainter;
class QPrinter;
class PagewrightGrid; // grid access of grid measuring and printing (declared with that code)
class PwPropertyBag; // PropertyBag.h
class PagewrightPrivate;

// The print and preview control. A host builds a document between NewDoc and
// EndDoc; every drawing call is recorded as a text record into the current
// page and drawn on the page picture at once. The recorded pages are replayed
// for the preview, the printer, PDF and PNG (paintPage) and saved as report
// files.
//
// Lengths are twips (1440 per inch) relative to the printable area's top-left
// corner. Single = float, Integer = int16_t, Long = int32_t. Colours are
// 0x00BBGGRR values (negative values name system colours). Paper codes,
// orientations and alignments have names in PwTypes.h (PwPaper, PwOrientation,
// PwAlign, PwVAlign).
//
// The members follow the order of the control's automation interface. Where
// each group is defined:
//   engine/Pagewright.cpp, PagewrightDoc.cpp  document, records, properties
//   engine/Drawing.cpp, engine/Text.cpp       shapes, text, titles, units
//   engine/Measure.cpp                        cell text measuring
//   engine/Cell*.cpp                          cells and rows (CellOut, CellColOut, NewCellRow, ...)
//   engine/Preview*.cpp                       preview, replay, zoom, toolbar
//   engine/Printing*.cpp                      printing, page setup
//   engine/ReportFile*.cpp                    report files
//   engine/Header*.cpp / Picture*.cpp         headers, footers, pictures
//   engine/Grid*.cpp                          grid measuring and printing
class PAGEWRIGHT_EXPORT Pagewright : public QWidget
{
    Q_OBJECT

public:
    explicit Pagewright(QWidget *parent = nullptr);
    ~Pagewright() override;

    // -- interface members, in the control's order --------------------------
    void About(); // properties
    // cells (engine/Cell*.cpp)
    void CellColOut(const QString &strout, float cellwidth, float cellheight, int16_t ColsOrRows = 0,
                    bool HSplit = true, int16_t halignment = PwAlign::Center, int16_t valignment = PwVAlign::Middle,
                    bool hasouterborder = true, bool hasinnerborder = true, float mysmallfontsize = -1,
                    bool myoverflow = false, bool fillorcutleft = true);
    int16_t BottomCellMargin() const;
    void setBottomCellMargin(int16_t v);
    int16_t BottomMargin() const;
    void setBottomMargin(int16_t v);
    // cells (engine/Cell*.cpp)
    float CellOut(const QString &strout, float cellwidth = 0, int16_t halignment = PwAlign::Center,
                  const QString &border = QStringLiteral("1111"), float cellheight = 0, bool mulline = true,
                  int16_t valignment = PwVAlign::Middle, bool myoverflow = true, float mysmallfontsize = -1,
                  bool isMorePageprint = true);
    // A picture in a cell (engine/Picture.cpp): a width or height of 0 is the
    // picture's own size (96 pixels per inch) plus the cell margins; the
    // picture is stretched to the inner area (autoresize) or aligned in it.
    // Returns the cell's bottom y; 0, drawing nothing, for an empty picture or
    // (CellOutPictureName) a file that is neither there nor in the library's
    // folder, or that does not load.
    float CellOutPicture(const QImage &pic, float cellwidth = 0, int16_t halignment = PwAlign::Center,
                         const QString &border = QStringLiteral("1111"), float cellheight = 0,
                         int16_t valign = PwVAlign::Middle, bool autoresize = true);
    float CellOutPictureName(const QString &picname, float cellwidth = 0, int16_t halignment = PwAlign::Center,
                             const QString &border = QStringLiteral("1111"), float cellheight = 0,
                             int16_t valign = PwVAlign::Middle, bool autoresize = true);
    // drawing (engine/Drawing.cpp)
    void CircleOut(float X, float Y, float bradius, int32_t mycolor = 0, float startx = 0, float endx = 0,
                   float aspect = 1.0f);
    // document (engine/PagewrightDoc.cpp)
    void ClearDoc();
    // units (engine/Drawing.cpp)
    float CmToTwips(float cm);
    // document
    void setCurrentPage(int16_t page);
    int16_t CurrentPage() const;
    // properties (engine/Pagewright.cpp)
    void setDateMulline(bool v);
    bool DateMulline() const;
    int32_t DrawMode() const;
    void setDrawMode(int32_t v);
    QString FooterFontName() const;
    void setFooterFontName(const QString &v);
    int16_t FooterFontSize() const;
    void setFooterFontSize(int16_t v);
    // measuring (engine/Measure.cpp)
    float GetCellWidthByHeight(const QString &str, float myh, bool mulline = true);
    // Fills mys with the pieces (mys[0] is the first piece) and returns their number.
    int16_t GetStringLines(const QString &str, QStringList &mys);
    // report files (engine/ReportFile*.cpp)
    bool OpenReport(const QString &filename);
    bool SaveReport(const QString &filen, const QString &themm = QString());
    // preview (engine/Preview*.cpp)
    void MyShowPage(int16_t thelw);
    // records (engine/PagewrightDoc.cpp)
    void MyWrite(const QString &s1 = QString(), const QString &s2 = QString(), const QString &s3 = QString(),
                 const QString &s4 = QString(), const QString &s5 = QString(), const QString &s6 = QString(),
                 const QString &s7 = QString(), const QString &s8 = QString());
    void MyWritePageCS();
    // properties
    void setNumberMulline(bool v);
    bool NumberMulline() const;
    bool FontBold() const;
    void setFontBold(bool v);
    bool Fontitalic() const;
    void setFontitalic(bool v);
    QString FontName() const;
    void setFontName(const QString &v);
    float FontSize() const;
    void setFontSize(float v);
    float FontSizeMin() const;
    void setFontSizeMin(float v);
    float FontWeight() const;
    void setFontWeight(float v);
    // grid measuring (engine/Grid*.cpp)
    void FormateMSHFLEXHeight(PagewrightGrid *obj, bool mulline = true, int16_t fieldrows = 0,
                              bool includefieldrow = true);
    void FormateMSHFLEXHeightFix(PagewrightGrid *obj, float fixheight, int16_t fieldrows = 0,
                                 bool includefieldrow = true);
    void FormateMSHFLEXWidthNotMerge(PagewrightGrid *obj, bool includefieldrows = true, int16_t fieldrows = 0,
                                     bool mulline = true);
    void FormateMSHFLEXWidth(PagewrightGrid *obj, bool includefixed = true, int16_t fieldrows = 0,
                             bool mulline = true);
    // measuring (engine/Measure.cpp)
    float GetCellHeight(const QString &str, bool mulline = false, float cellwidth = 0);
    float GetCellWidth(const QString &strout, bool mulline = true);
    // document
    int16_t GetCurrentPage() const;
    // measuring
    float GetHeightByLine(int16_t lines);
    int16_t GetLineS(const QString &str, float cellwidth = 0, bool mulline = true);
    int16_t GetLineSByHeight(float myh);
    // document
    int16_t GetPages() const;
    // drawing and text (engine/Drawing.cpp, engine/Text.cpp)
    float GetPrintHeight();
    float GetPrintWidth();
    float GetTitleHeight(float tFontSize = 12, bool includeblankline = false);
    float GetTitleWidth(const QString &str, float tFontSize = 12);
    // printing mode (engine/PagewrightDoc.cpp; set by engine/Printing*.cpp)
    bool IsrealPrintt() const;
    // units
    float MmtoTwips(float mm);
    // document
    void setCurrentX(float v);
    float CurrentX() const;
    void setCurrentY(float v);
    float CurrentY() const;
    // drawing
    void DotOut(float X, float Y, int32_t Color);
    // properties
    int32_t DrawStyle() const;
    void setDrawStyle(int32_t v);
    // preview (engine/Preview*.cpp)
    void setZoom(int16_t v);
    int16_t Zoom() const;
    // properties
    int16_t DrawWidth() const;
    void setDrawWidth(int16_t v);
    // document
    void EndDoc();
    // drawing
    void FilledBoxOut(float Left, float Top, float Right, float Bottom, int32_t Color);
    // properties
    bool FontStrikethru() const;
    void setFontStrikethru(bool v);
    bool FontUnderline() const;
    void setFontUnderline(bool v);
    // headers and footers (engine/Header*.cpp)
    void FooterOut(const QString &strLeft, const QString &strCenter, const QString &strRight);
    // properties
    int32_t ForeColor() const;
    void setForeColor(int32_t v);
    // grid printing (engine/Grid*.cpp)
    int16_t GetMshfHAlignment(int16_t ttt);
    // headers and footers
    void HeaderOut(const QString &strLeft, const QString &strCenter, const QString &strRight);
    // rows and page checks (engine/Text.cpp)
    bool IsNewpage(float theheight = 0);
    bool CheckNewPage(float theheight = 0);
    // properties
    int16_t leftcellmargin() const;
    void setleftcellmargin(int16_t v);
    int16_t LeftMargin() const;
    void setLeftMargin(int16_t v);
    // drawing
    void LineOut(float Left, float Top, float Right, float Bottom);
    // grid printing (engine/Grid*.cpp)
    float PrintMshflexgrid(PagewrightGrid *objtoprint, const QString &title = QString(), float tFontSize = 12,
                           int16_t alignment = 0, bool Repfirstrow = true, bool autoresize = false,
                           bool mulline = false, const QString &myborder = QStringLiteral("1111"),
                           bool mulpage = true, bool mulpageresize = false, int16_t colperpage = 1,
                           float colspace = 20, const QString &lefttitle = QString(),
                           const QString &middletitle = QString(), const QString &righttitle = QString(),
                           const QString &bl = QString(), const QString &bm = QString(),
                           const QString &br = QString(), bool autoformat = false, bool reptitle = false);
    float PrintMshflexgridGZ1(PagewrightGrid *objtoprint, const QString &title = QString(), float tFontSize = 12,
                              int16_t alignment = 0, bool Repfirstrow = false, bool autoresize = false,
                              bool mulline = false, float linespace = 1,
                              const QString &border = QStringLiteral("1111"), bool brokenline = false,
                              bool isallmsflex = false);
    float PrintMshflexgridGZ2(PagewrightGrid *objtoprint, const QString &title = QString(), float tFontSize = 12,
                              int16_t alignment = 0, bool autoresize = false, bool mulline = false,
                              float linespace = 1, const QString &border = QStringLiteral("1111"),
                              bool brokenline = false, bool isallmsflex = false);
    int16_t GetMshfVAlignment(int16_t ttt);
    // preview
    void MyRefresh();
    // cells (engine/Cell*.cpp)
    void NewCellRow(float Tspace = 0);
    // document
    void NewDoc();
    void NewPage();
    // rows (engine/Text.cpp)
    void Newrow(float LSpace = -10000);
    // page setup (engine/PrintingPaper.cpp: paper codes, sheet size, PageSetup)
    int16_t Orientation() const;
    void setOrientation(int16_t v);
    void PageSetup();
    int16_t PaperSize() const;
    void setPaperSize(int16_t v);
    // pictures (engine/Picture*.cpp): draws a picture file (BMP, PNG, JPEG, GIF)
    // at X, Y, width1 × height1 twips (0: its own size). A file not there is
    // looked for in the library's folder, then reported missing; center has no
    // effect. Pictures are kept in the document as BMP files, one per distinct picture.
    void PictureNameOut(const QString &picturename, float X, float Y, float width1 = 0, float height1 = 0,
                        bool center = false);
    // units
    float PixelToTwips(float pixel, int16_t xory);
    // properties
    void setprintlinetimes(float v);
    float printlinetimes() const;
    int16_t Rightcellmargin() const;
    void setRightcellmargin(int16_t v);
    int16_t RightMargin() const;
    void setRightMargin(int16_t v);
    void setRowSpace(float v);
    float RowSpace() const;
    void setcellrowspace(float v);
    float cellrowspace() const;
    void setScaleHeight(float v);
    float ScaleHeight() const;
    void setScaleWidth(float v);
    float ScaleWidth() const;
    // printing (engine/Printing*.cpp)
    void StartPrint(int16_t pagefrom = 0, int16_t pageto = 0, bool showprint = false);
    // text (engine/Text.cpp)
    float TextHeight(const QString &txt);
    void TextOut(const QString &title, int16_t alignment = PwAlign::Left);
    float TextWidth(const QString &txt);
    void TitleOut(const QString &title, float tFontSize = 12, int16_t alignment = PwAlign::Center);
    // preview
    void setToolBarvisible(bool v);
    bool ToolBarvisible() const;
    // properties
    int16_t TopCellMargin() const;
    void setTopCellMargin(int16_t v);
    int16_t TopMargin() const;
    void setTopMargin(int16_t v);
    // units
    float TwipsToCm(float twips);
    float TwipsToMm(float twips);
    float TwipsToPixel(float twips, int16_t xory, bool isprinter = false);
    // grid measuring and printing (engine/Grid*.cpp)
    void VSFlexFormateHeight(PagewrightGrid *obj, bool mulline = true, bool includefieldrow = true);
    void VSFlexFormateHeightFix(PagewrightGrid *obj, float fixheight, bool includefieldrow = true);
    void VSFlexFormateWidth(PagewrightGrid *obj, bool includefixed = true, bool mulline = true);
    float VSFlexPrint(PagewrightGrid *objtoprint, const QString &title = QString(), float tFontSize = 12,
                      int16_t alignment = 0, bool Repfirstrow = true, bool autoresize = false, bool mulline = true,
                      const QString &myborder = QStringLiteral("1111"), bool mulpage = false,
                      bool mulpageresize = false, int16_t colperpage = 1, float colspace = 0,
                      const QString &lefttitle = QString(), const QString &middletitle = QString(),
                      const QString &righttitle = QString(), const QString &bl = QString(),
                      const QString &bm = QString(), const QString &br = QString(), int16_t ignoreleftcols = 0,
                      bool autoformat = false, bool reptitle = false);
    // drawing
    void BoxOut(float Left, float Top, float Right, float Bottom, int32_t Color = 0);

    // -- library additions ---------------------------------------------------
    // Replays recorded page `page` (0 … PwPageLimit) onto any painter: preview,
    // printer, PDF and PNG all draw through here (engine/Replay*.cpp). The
    // control's properties are the same afterwards and no message is shown.
    void paintPage(int16_t page, QPainter &painter);
    // The text of page `page` (0 … PwPageLimit): its records as written.
    QString pageText(int16_t page) const;
    // The page picture as drawn so far (the surface of recording and preview).
    QImage pagePicture() const;
    // Saves pages pagefrom … pageto (0: the first / the last) as a PDF of the
    // sheets through the replay of printing; with an empty name asks for one
    // (engine/Printing*.cpp). True when the file was written.
    bool SavePdf(const QString &filen, int16_t pagefrom = 0, int16_t pageto = 0);
    // The printer of StartPrint; a host may direct it to a PDF file (engine/Printing*.cpp).
    QPrinter *printer();
    // Where StartPrint finds the calibration of the printer it prints on
    // (engine/Printing*.cpp). Without a lookup, or for a printer it has none
    // for, pages print with the fixed shift (PwCalibration.h).
    void setCalibrationLookup(PwCalibrationLookup lookup);
    // Number of pictures in the picture store (engine/ReportFile*.cpp).
    int32_t pictureCount() const;
    // The properties in a host's property bag (PropertyBag.h, engine/Properties.cpp).
    // ReadProperties takes every key through its property's setter, a missing
    // key giving that key's read default; a value of the wrong type changes
    // nothing and gives false, with the key and the reason in *error. Keys it
    // does not know are left alone. WriteProperties leaves out the values that
    // equal their write defaults.
    bool ReadProperties(const PwPropertyBag &bag, QString *error = nullptr);
    void WriteProperties(PwPropertyBag &bag) const;

Q_SIGNALS:
    // Raised by NewPage() when it appends a page (the control's NewPage event;
    // the name differs because NewPage() is also a method).
    void NewPageEvent();
    void PrintFooter(int32_t currentPage, int32_t totalpages);
    void PrintHeader(int32_t currentPage, int32_t totalpages);
    void NeedRefresh();
    // A property a host keeps in its property bag was set: key is its bag key
    // ("bottommargin", "zoom", …; "font" for every font attribute but the weight).
    void propertyChanged(const QString &key);

private:
    std::unique_ptr<PagewrightPrivate> d;

    friend class PagewrightPrivate;
    friend struct PagewrightTestAccess; // the tests' way to the inner state (engine/PagewrightTest_p.h)
    Q_DISABLE_COPY_MOVE(Pagewright)
};
