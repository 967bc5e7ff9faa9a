// Headers and footers: three cells (left, centre, right) across the top or
// bottom margin of the current page, in the header and footer font, with the
// page-number placeholders filled in. The host's font, position and cell
// margins are the same afterwards.

#include "Pagewright_p.h"

namespace {

// "[&P]" becomes the page number, "[&N]" the page count: exact, case-sensitive,
// every occurrence.
QString withPageNumbers(QString text, int32_t page, int32_t pages)
{
    return text.replace(QStringLiteral("[&P]"), QString::number(page))
        .replace(QStringLiteral("[&N]"), QString::number(pages));
}

enum class Edge
{
    Top,
    Bottom
};

void edgeOut(PagewrightPrivate *d, Edge edge, const QString &left, const QString &center,
             const QString &right)
{
    Pagewright *q = d->q;
    const PwFont hostFont = d->font;
    const float hostX = d->currentX;
    const float hostY = d->currentY;

    d->font.size = pwRoundFontSize(d->footerFontSize);
    d->font.bold = false;
    d->font.weight = 400;
    d->font.italic = false;
    d->font.underline = false;
    d->font.strikethru = false;
    d->font.name = d->footerFontName.isEmpty() ? QStringLiteral("楷体_GB2312") : d->footerFontName;
    d->applyFontToSurface();

    const int16_t cellMargins[4] = {d->leftCellMargin, d->rightCellMargin, d->topCellMargin,
                                    d->bottomCellMargin};
    d->leftCellMargin = d->rightCellMargin = d->topCellMargin = d->bottomCellMargin = 0;

    const QString texts[3] = {withPageNumbers(left, d->currentPage, d->pageCount),
                              withPageNumbers(center, d->currentPage, d->pageCount),
                              withPageNumbers(right, d->currentPage, d->pageCount)};

    // The header's first text records its whole position and font: the records
    // before it may belong to another page or leave another font in effect.
    d->last.x = -1;
    d->last.y = -1;
    d->last.fontName.reset();
    d->last.fontSize.reset();
    d->last.bold.reset();
    d->last.underline.reset();
    d->last.italic.reset();

    const bool top = edge == Edge::Top;
    d->currentX = 0;
    d->currentY = top ? -float(d->topMargin) : q->GetPrintHeight();
    const float width = q->GetPrintWidth() / 3;
    const float height = top ? float(d->topMargin) : float(d->bottomMargin);
    const int16_t valign = top ? PwVAlign::Middle : PwVAlign::Top;
    const int16_t aligns[3] = {PwAlign::Left, PwAlign::Center, PwAlign::Right};
    for (int i = 0; i < 3; ++i)
        q->CellOut(texts[i], width, aligns[i], QStringLiteral("0000"), height, true, valign, !top,
                   d->fontSizeMin, false);

    d->leftCellMargin = cellMargins[0];
    d->rightCellMargin = cellMargins[1];
    d->topCellMargin = cellMargins[2];
    d->bottomCellMargin = cellMargins[3];
    d->font = hostFont;
    d->applyFontToSurface();
    d->currentX = hostX;
    d->currentY = hostY;
}

} // namespace

void Pagewright::HeaderOut(const QString &strLeft, const QString &strCenter, const QString &strRight)
{
    edgeOut(d.get(), Edge::Top, strLeft, strCenter, strRight);
}

void Pagewright::FooterOut(const QString &strLeft, const QString &strCenter, const QString &strRight)
{
    edgeOut(d.get(), Edge::Bottom, strLeft, strCenter, strRight);
}
