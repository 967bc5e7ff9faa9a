/*
 * Measures text, wraps it to the printable width and prints lines and titles for the page engine.
 * Measurements use the surface's current font through `measure`. `TextOut` splits text at CR and
 * passes each line to `wrapTextLine`, which cuts it into pieces that fit, moving to a new row
 * between pieces. Every piece goes to `drawTextLine`, which records it before painting anything.
 * `TitleOut` swaps the document font for a bold title font for each line, then restores it.
 */
#include "Pagewright_p.h"
#include "Records.h"

#include <algorithm>


namespace {

// TAB becomes a space; CR LF becomes CR; a lone LF goes.
QString cleanText(const QString &text)
{
    QString s = text;
    s.replace(u'\t', u' ');
    s.replace(QStringLiteral("\r\n"), QStringLiteral("\r"));
    s.remove(u'\n');
    return s;
}

QString cleanLine(const QString &text)
{
    QString s = text;
    s.replace(u'\t', u' ');
    s.remove(u'\r');
    s.remove(u'\n');
    return s;
}

} // namespace

// -- measuring ---------------------------------------------------------------------------

float PagewrightPrivate::textWidth(QStringView s)
{
    measure.setFont(out->font());
    return measure.width(s);
}

float PagewrightPrivate::textHeight(QStringView s)
{
    measure.setFont(out->font());
    return measure.height(s);
}

float PagewrightPrivate::lineHeight()
{
    measure.setFont(out->font());
    return measure.lineHeight();
}

float Pagewright::TextWidth(const QString &txt) { return d->textWidth(txt); }
float Pagewright::TextHeight(const QString &txt) { return d->textHeight(txt); }

// -- rows and the page bottom --------------------------------------------------------

bool Pagewright::CheckNewPage(float theheight)
{
    // The bottom lies 15 twips below the bottom margin, and `currentY` counts from the top margin.
    // For example, with height 16838, margins 1000, `currentY` 14700 and a height of 200, 15900 >=
    // 15853 gives true. Unlike `IsNewpage`, this only reports and uses >=.
    const float bottom = d->scaleHeight - float(d->bottomMargin) + 15;
    return d->currentY + float(d->topMargin) + theheight >= bottom;
}

bool Pagewright::IsNewpage(float theheight)
{
    const float bottom = d->scaleHeight - float(d->bottomMargin) + 15;
    if (d->currentY + float(d->topMargin) + theheight > bottom) {
        NewPage();
        return true;
    }
    return false;
}

void Pagewright::Newrow(float LSpace)
{
    // The row advances only when no page break happened. -10000 asks for the line height times
    // `rowSpace`, e.g. 300 + 300 × 0.5 = 450. The second check breaks the page if the advance went
    // past the bottom.
    if (!IsNewpage(0)) {
        const float th = d->lineHeight();
        d->currentX = 0;
        d->currentY += LSpace == -10000 ? th + th * d->rowSpace : th + LSpace;
    }
    IsNewpage(0);
}

// -- text lines ----------------------------------------------------------------------------

void PagewrightPrivate::drawTextLine(const QString &text)
{
    if (text.isEmpty())
        return;
    recordStateChanges();
    out->currentX = devX(currentX);
    out->currentY = devY(currentY);
    write(QStringLiteral("t"), text);
    // The line is written to the record first, so a record-only pass still keeps it.
    if (recordOnly())
        return;
    // A zoomed preview draws at the truncated zoomed size, e.g. zoom 150 on 10.5 pt gives 15 pt.
    // Calling with -1 afterwards ends the temporary size.
    if (!printing && zoom != 100 && zoom != 0) {
        const double fs = out->font().size;
        // The integer part of the zoomed size; a size of 0 would mean no zoom to the surface.
        out->setFontPointSize(double(std::max(1, int(double(zoom) * fs / 100.0))));
        out->text(text);
        out->setFontPointSize(-1);
    } else {
        out->text(text);
    }
    if (printing)
        abortIfTextOffSheet(out->currentY, lineHeight());
}

void PagewrightPrivate::wrapTextLine(const QString &rawText, int16_t alignment)
{
    const QString text = cleanLine(rawText);
    const float th = lineHeight();
    q->IsNewpage(th);
    applyFontToSurface();
    measure.setFont(out->font());

    const float sides = float(leftMargin) + float(rightMargin);
    qsizetype pieceStart = 0;
    qsizetype pieceEnd = 0;
    float pieceWidth = 0;
    // Advances of whole code points add up until the next one would overflow the room left. The
    // piece so far is then drawn, a new row started, and that same character measured again from a
    // fresh piece.
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype charStart = i;
        const char32_t ch = pwNextCodePoint(text, i);
        const float adv = measure.advance(ch);
        // Recomputed for each character, because `Newrow` resets `currentX`.
        const float available = out->width() - sides - currentX;
        if (pieceWidth + adv > available) {
            // A character wider than a whole line goes on a line of its own
            // instead of starting new lines for ever.
            const bool alone = pieceEnd == pieceStart && currentX == 0;
            if (!alone) {
                drawTextLine(text.mid(pieceStart, pieceEnd - pieceStart));
                // This advances the same as `Newrow(-10000)`: line height plus `rowSpace` times
                // it.
                q->Newrow(th * rowSpace);
                q->IsNewpage(th);
                measure.setFont(out->font());
                pieceStart = pieceEnd = charStart;
                pieceWidth = 0;
                i = charStart;
                continue;
            }
        }
        pieceWidth += adv;
        pieceEnd = i;
    }

    const QString piece = text.mid(pieceStart, pieceEnd - pieceStart);
    const float W = scaleWidth;
    const float L = leftMargin;
    const float R = rightMargin;
    const float t = pieceWidth;
    // Only the last piece is aligned. For example, with width 11906, margins 1000 and a piece of
    // 2000, centring puts it at 3953. Right alignment puts it at 7906 and leaves `currentX` at the
    // full line width, 9906.
    switch (alignment) {
    case PwAlign::Left:
        drawTextLine(piece);
        currentX += t;
        break;
    case PwAlign::Center:
        currentX = (W - L - R - t) / 2;
        drawTextLine(piece);
        currentX += t;
        break;
    default:
        currentX = W - R - t - L;
        drawTextLine(piece);
        currentX = W - L - R;
        break;
    }
}

void Pagewright::TextOut(const QString &title, int16_t alignment)
{
    // A new row comes between pieces but not after the last, so a following call continues on the
    // same row.
    const QStringList pieces = cleanText(title).split(u'\r');
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        d->wrapTextLine(pieces[i], alignment);
        if (i + 1 < pieces.size())
            Newrow(-10000);
    }
}

// -- titles ------------------------------------------------------------------------------------

namespace {

PwFont titleFont(PwFont f, float size)
{
    f.bold = true;
    f.weight = 700;
    f.size = pwRoundFontSize(size);
    f.name = QStringLiteral("黑体");
    return f;
}

} // namespace

void PagewrightPrivate::titleLineOut(const QString &rawText, float tFontSize, int16_t alignment)
{
    const QString text = cleanLine(rawText);
    // The page check uses the document font's line height, taken before the title font is set.
    q->IsNewpage(lineHeight());
    const PwFont kept = font;
    font = titleFont(font, tFontSize);
    font.underline = font.strikethru = font.italic = false;
    applyFontToSurface();
    currentX = 0;
    q->TextOut(text, alignment);
    // The line height here is still the title font's, so the advance is that height times (1 +
    // `rowSpace`), leaving a blank gap.
    q->Newrow(rowSpace * lineHeight());
    font = kept;
    applyFontToSurface();
}

void Pagewright::TitleOut(const QString &title, float tFontSize, int16_t alignment)
{
    const QStringList pieces = cleanText(title).split(u'\r');
    for (const QString &piece : pieces)
        d->titleLineOut(piece, tFontSize, alignment);
}

// With `includeblankline`, this equals the advance `titleLineOut` makes after a one-line title.
float Pagewright::GetTitleHeight(float tFontSize, bool includeblankline)
{
    d->measure.setFont(titleFont(d->out->font(), tFontSize));
    float h = d->measure.lineHeight();
    if (includeblankline)
        h += d->rowSpace * d->measure.lineHeight();
    return h;
}

float Pagewright::GetTitleWidth(const QString &str, float tFontSize)
{
    d->measure.setFont(titleFont(d->out->font(), tFontSize));
    return d->measure.width(str);
}
