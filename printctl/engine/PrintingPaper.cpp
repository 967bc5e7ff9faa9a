// Paper size, orientation and page setup of the document: the sheet's size
// follows the paper code of the printer driver interface.

#include "Pagewright_p.h"
#include "Printing_p.h"
#include "PrintingDialog_p.h"
#include "PwMessage.h"

#include <QPageLayout>
#include <QPrinter>

#include <cmath>

namespace {

// Half to even, as the dialogs' millimetre conversions round.
int roundEven(double v)
{
    // nearbyint uses the current rounding mode, which is round-half-to-even by default: 2.5 gives
    // 2 and 3.5 gives 4.
    return int(std::nearbyint(v));
}

} // namespace

bool pwSheetSize(int paperSize, int orientation, float *widthTw, float *heightTw)
{
    const QPageSize::PageSizeId id = QPageSize::id(paperSize);
    // Codes of 0 or below, and codes Qt does not recognise, fail and leave the sizes untouched.
    if (paperSize <= 0 || id == QPageSize::Custom)
        return false;
    // Whole twips of the paper's exact size (A4: 11906 x 16838).
    const QSizeF mm = QPageSize::size(id, QPageSize::Millimeter);
    // For A4, 210 mm × 1440 / 25.4 = 11905.5, which rounds to 11906 twips. Landscape swaps width
    // and height.
    const float w = float(std::lround(mm.width() * 1440.0 / 25.4));
    const float h = float(std::lround(mm.height() * 1440.0 / 25.4));
    *widthTw = orientation == PwOrientation::Landscape ? h : w;
    *heightTw = orientation == PwOrientation::Landscape ? w : h;
    return true;
}

int16_t Pagewright::PaperSize() const
{
    return d->paperSize;
}

void Pagewright::setPaperSize(int16_t v)
{
    // A code of 0 is ignored. The change is marked only when falling back to A4.
    if (v == 0)
        return;
    if (!d->setSheet(v)) {
        pwMessage(QStringLiteral("您的当前打印机不支持当前设置的纸张,程序将采用默认的A4纸张\r")
                      + QStringLiteral("纸张代码%1无效").arg(v),
                  QStringLiteral("错误提示"));
        d->setSheet(PwPaper::A4);
        d->markChanged("papersize");
    }
}

bool PagewrightPrivate::setSheet(int16_t paper)
{
    // A User sheet keeps the current width and height.
    if (paper == PwPaper::User) {
        paperSize = paper;
        return true;
    }
    if (!pwSheetSize(paper, orientation, &scaleWidth, &scaleHeight))
        return false;
    paperSize = paper;
    return true;
}

int16_t Pagewright::Orientation() const
{
    return d->orientation;
}

void Pagewright::setOrientation(int16_t v)
{
    d->setSheetOrientation(v);
}

void PagewrightPrivate::setSheetOrientation(int16_t v)
{
    // Setting the same orientation again leaves the sizes untouched.
    if (v == orientation)
        return;
    orientation = v;
    if (paperSize == PwPaper::User || !pwSheetSize(paperSize, v, &scaleWidth, &scaleHeight)) {
        // A user-defined sheet turns as it is.
        const bool wide = scaleWidth > scaleHeight;
        // For example, a 15000 × 10000 sheet set to portrait is wide when it should not be, so it
        // becomes 10000 × 15000.
        if (wide != (v == PwOrientation::Landscape))
            std::swap(scaleWidth, scaleHeight);
    }
}

void Pagewright::PageSetup()
{
    QPrinter *pr = printer();
    // The twip margins are converted to whole millimetres for the dialog.
    double margins[4] = {double(roundEven(TwipsToMm(d->leftMargin))), double(roundEven(TwipsToMm(d->topMargin))),
                         double(roundEven(TwipsToMm(d->rightMargin))),
                         double(roundEven(TwipsToMm(d->bottomMargin)))};
    pr->setPageSize(pwPageSizeOf(d.get()));
    pr->setPageOrientation(pwQtOrientation(d->orientation));
    if (!pwShowPageSetup(pr, margins))
        return;
    const int chosen = pr->pageLayout().pageSize().windowsId();
    // A chosen paper with no code falls back to A4.
    setPaperSize(int16_t(chosen > 0 ? chosen : PwPaper::A4));
    setOrientation(pr->pageLayout().orientation() == QPageLayout::Landscape ? PwOrientation::Landscape : PwOrientation::Portrait);
    // The millimetres are rounded again before being converted back to twips, so the dialog's
    // values map to whole-millimetre margins.
    setLeftMargin(int16_t(roundEven(MmtoTwips(float(roundEven(margins[0]))))));
    setTopMargin(int16_t(roundEven(MmtoTwips(float(roundEven(margins[1]))))));
    setRightMargin(int16_t(roundEven(MmtoTwips(float(roundEven(margins[2]))))));
    setBottomMargin(int16_t(roundEven(MmtoTwips(float(roundEven(margins[3]))))));
    // The document is rebuilt for the new sheet and margins, and then the window is laid out.
    MyRefresh();
    d->layoutWindow();
}

