/*
 * Builds the control and its private state, and carries its properties. Margin, spacing, cell-rule
 * and footer setters only store the value and report the key to the host through setMarked. Pen
 * and font setters also push the value to the output surface at once, so the next drawing call
 * uses it. The sheet-size setters switch the paper to user-defined. The last two members give a
 * page's record text and a copy of the page picture.
 */
#include "Pagewright_p.h"

#include <QLoggingCategory>

// The default level is warnings, so the debug messages from the record writer stay hidden unless
// this category is enabled.
Q_LOGGING_CATEGORY(lcPagewrightEngine, "pagewright.engine", QtWarningMsg)

PagewrightPrivate::PagewrightPrivate(Pagewright *q)
    : q(q)
{
    // The page picture's image is sized from the sheet size as it stands while the object is being
    // built. NewDoc sizes it again from the values at that time.
    pagePicture.useImage(scaleWidth, scaleHeight);
    pagePicture.setFont(font);
}

Pagewright::Pagewright(QWidget *parent)
    : QWidget(parent)
    , d(std::make_unique<PagewrightPrivate>(this))
{
    // initProperties runs after the preview exists and sets each starting value through the public
    // setters, in their order.
    d->createPreview();
    d->initProperties();
}

Pagewright::~Pagewright() = default;

void PagewrightPrivate::applyFontToSurface()
{
    out->setFont(font);
}

void PagewrightPrivate::applyPenToSurface()
{
    out->foreColor = foreColor;
    out->drawStyle = drawStyle;
    out->drawMode = drawMode;
    // The width passes through surfaceDrawWidth, which scales it by printlinetimes on the printer.
    out->drawWidth = surfaceDrawWidth();
}

// -- margins and cell margins ----------------------------------------------------

int16_t Pagewright::BottomCellMargin() const { return d->bottomCellMargin; }
// setMarked stores the value and tells the host that this bag key changed, unless quietMarks is
// above 0.
void Pagewright::setBottomCellMargin(int16_t v) { d->setMarked(d->bottomCellMargin, v, "bottomcellmargin"); }
int16_t Pagewright::BottomMargin() const { return d->bottomMargin; }
void Pagewright::setBottomMargin(int16_t v) { d->setMarked(d->bottomMargin, v, "bottommargin"); }
int16_t Pagewright::TopCellMargin() const { return d->topCellMargin; }
void Pagewright::setTopCellMargin(int16_t v) { d->setMarked(d->topCellMargin, v, "topcellmargin"); }
int16_t Pagewright::TopMargin() const { return d->topMargin; }
void Pagewright::setTopMargin(int16_t v) { d->setMarked(d->topMargin, v, "topmargin"); }
int16_t Pagewright::leftcellmargin() const { return d->leftCellMargin; }
void Pagewright::setleftcellmargin(int16_t v) { d->setMarked(d->leftCellMargin, v, "leftcellmargin"); }
int16_t Pagewright::LeftMargin() const { return d->leftMargin; }
void Pagewright::setLeftMargin(int16_t v) { d->setMarked(d->leftMargin, v, "leftmargin"); }
int16_t Pagewright::Rightcellmargin() const { return d->rightCellMargin; }
void Pagewright::setRightcellmargin(int16_t v) { d->setMarked(d->rightCellMargin, v, "rightcellmargin"); }
int16_t Pagewright::RightMargin() const { return d->rightMargin; }
void Pagewright::setRightMargin(int16_t v) { d->setMarked(d->rightMargin, v, "rightmargin"); }

// -- spacing and cell text rules ---------------------------------------------------

void Pagewright::setRowSpace(float v) { d->setMarked(d->rowSpace, v, "rowspace"); }
float Pagewright::RowSpace() const { return d->rowSpace; }
void Pagewright::setcellrowspace(float v) { d->setMarked(d->cellRowSpace, v, "cellrowspace"); }
float Pagewright::cellrowspace() const { return d->cellRowSpace; }
void Pagewright::setprintlinetimes(float v) { d->setMarked(d->printLineTimes, v, "printlinetimes"); }
float Pagewright::printlinetimes() const { return d->printLineTimes; }
void Pagewright::setDateMulline(bool v) { d->setMarked(d->dateMulline, v, "datemulline"); }
bool Pagewright::DateMulline() const { return d->dateMulline; }
void Pagewright::setNumberMulline(bool v) { d->setMarked(d->numberMulline, v, "numbermulline"); }
bool Pagewright::NumberMulline() const { return d->numberMulline; }
float Pagewright::FontSizeMin() const { return d->fontSizeMin; }
void Pagewright::setFontSizeMin(float v) { d->setMarked(d->fontSizeMin, v, "fontsizemin"); }
QString Pagewright::FooterFontName() const { return d->footerFontName; }
void Pagewright::setFooterFontName(const QString &v) { d->setMarked(d->footerFontName, v, "footerfontname"); }
int16_t Pagewright::FooterFontSize() const { return d->footerFontSize; }
void Pagewright::setFooterFontSize(int16_t v) { d->setMarked(d->footerFontSize, v, "footerfontsize"); }

// -- sheet size ----------------------------------------------------------------------

void Pagewright::setScaleHeight(float v)
{
    d->scaleHeight = v;
    // Setting either dimension makes the paper user-defined. The page picture keeps its size until
    // NewDoc.
    d->paperSize = PwPaper::User;
}
float Pagewright::ScaleHeight() const { return d->scaleHeight; }
void Pagewright::setScaleWidth(float v)
{
    d->scaleWidth = v;
    d->paperSize = PwPaper::User;
}
float Pagewright::ScaleWidth() const { return d->scaleWidth; }

// -- pen: stored and applied to the output surface at once ---------------------------

int32_t Pagewright::DrawMode() const { return d->drawMode; }
void Pagewright::setDrawMode(int32_t v)
{
    d->drawMode = v;
    // The stored value and the value on the surface are set together, so drawing that follows uses
    // the new mode without a call to applyPenToSurface.
    d->out->drawMode = v;
    d->markChanged("drawmode");
}
int32_t Pagewright::DrawStyle() const { return d->drawStyle; }
void Pagewright::setDrawStyle(int32_t v)
{
    d->drawStyle = v;
    d->out->drawStyle = v;
    d->markChanged("drawstyle");
}
int16_t Pagewright::DrawWidth() const { return d->drawWidth; }
void Pagewright::setDrawWidth(int16_t v)
{
    d->drawWidth = v;
    // Recomputed rather than copied, because the printer takes the width times printlinetimes.
    d->out->drawWidth = d->surfaceDrawWidth();
    d->markChanged("drawwidth");
}
int32_t Pagewright::ForeColor() const { return d->foreColor; }
void Pagewright::setForeColor(int32_t v)
{
    d->foreColor = v;
    d->out->foreColor = v;
    d->markChanged("forecolor");
}

// -- font: the current font and the output surface's font together ------------------

bool Pagewright::FontBold() const { return d->font.bold; }
void Pagewright::setFontBold(bool v)
{
    d->font.bold = v;
    // Bold and weight move together: true gives 700 and false gives 400, so FontWeight agrees with
    // FontBold.
    d->font.weight = v ? 700 : 400;
    d->applyFontToSurface();
    d->markChanged("font");
}
bool Pagewright::Fontitalic() const { return d->font.italic; }
void Pagewright::setFontitalic(bool v)
{
    d->font.italic = v;
    d->applyFontToSurface();
    d->markChanged("font");
}
QString Pagewright::FontName() const { return d->font.name; }
void Pagewright::setFontName(const QString &v)
{
    d->font.name = v;
    d->applyFontToSurface();
    d->markChanged("font");
}
float Pagewright::FontSize() const { return float(d->font.size); }
void Pagewright::setFontSize(float v)
{
    // The size is stored rounded by pwRoundFontSize, so FontSize may not return the exact value
    // that was set.
    d->font.size = pwRoundFontSize(v);
    d->applyFontToSurface();
    d->markChanged("font");
}
float Pagewright::FontWeight() const { return d->font.weight; }
void Pagewright::setFontWeight(float v)
{
    d->font.weight = v;
    // Bold is derived from the weight: 600 makes bold true, while 550 and 400 make it false.
    d->font.bold = v > 550;
    d->applyFontToSurface();
}
bool Pagewright::FontStrikethru() const { return d->font.strikethru; }
void Pagewright::setFontStrikethru(bool v)
{
    d->font.strikethru = v;
    d->applyFontToSurface();
    d->markChanged("font");
}
bool Pagewright::FontUnderline() const { return d->font.underline; }
void Pagewright::setFontUnderline(bool v)
{
    d->font.underline = v;
    d->applyFontToSurface();
    d->markChanged("font");
}

// -- library additions ----------------------------------------------------------------

QString Pagewright::pageText(int16_t page) const
{
    // A page outside the slots gives an empty string rather than an index error.
    if (page < 0 || page >= PwPageSlots)
        return QString();
    return d->pages[size_t(page)];
}

QImage Pagewright::pagePicture() const
{
    // The page picture is first brought up to date with the current page's records, so the copy
    // shows everything drawn so far. Without an image the result is a null QImage.
    d->catchUpPicture();
    const QImage *img = d->pagePicture.image();
    return img ? img->copy() : QImage();
}
