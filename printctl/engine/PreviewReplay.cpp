// Showing recorded pages: the page picture of the preview, the sharp copy
// for a painter, and the picture of a page being recorded. All replay inside
// a PwReplayScope (engine/Replay.cpp).

#include "Pagewright_p.h"
#include "Preview_p.h"
#include "ReplayScope_p.h"

#include <QGuiApplication>

bool PagewrightPrivate::recordOnly()
{
    if (out != &pagePicture)
        return false;
    // Page 0 holds the sheet's parameters, and pages beyond the last page text
    // keep no records to draw from: those are drawn at once.
    if (recording && !reportMode && !printing && currentPage >= 1 && currentPage < PwPageSlots) {
        pictureBehind = true;
        return true;
    }
    catchUpPicture();
    return false;
}

void PagewrightPrivate::catchUpPicture()
{
    if (pictureOwed >= 0) {
        const int16_t page = pictureOwed;
        pictureOwed = -1;
        // Records made on the page since replace its picture anyway.
        if (!pictureBehind)
            drawShownPage(page, &pagePicture, true);
    }
    if (!pictureBehind)
        return;
    pictureBehind = false;
    pagePicture.clear();
    // The document being recorded goes on from its own state afterwards.
    PwReplayScope scope(this, &pagePicture, zoom);
    currentX = 0;
    currentY = 0;
    replayRecords(currentPage);
}

// DrawMarginMarks: eight short blue lines at the corners of the printable area.
static void drawMarginMarks(PagewrightPrivate *d)
{
    PwSurface *s = d->out;
    const int16_t savedWidth = s->drawWidth;
    s->drawWidth = 2;
    const float z = pwZoomFactor(d->zoom);
    const float c = d->zoom == 0 ? 100 : d->zoom;
    const float W = s->width();
    const float H = s->height();
    const float L = d->leftMargin * z, T = d->topMargin * z, R = d->rightMargin * z, B = d->bottomMargin * z;
    const int32_t blue = pwRgb(0, 0, 255);
    s->line(c, T, L, T, blue);
    s->line(L, c, L, T, blue);
    s->line(W - R, T, W - c, T, blue);
    s->line(W - R, c, W - R, T, blue);
    s->line(c, H - B, L, H - B, blue);
    s->line(L, H - B, L, H - c, blue);
    s->line(W - R, H - B, W - c, H - B, blue);
    s->line(W - R, H - B, W - R, H - c, blue);
    s->drawWidth = savedWidth;
}

// Whether a page's records may draw a picture ("p" or "mypictureout", in any
// case); a text cannot hold the TAB that begins a record's field.
static bool mayHoldPictures(const QString &page)
{
    return page.startsWith(QLatin1String("p\t"), Qt::CaseInsensitive)
        || page.contains(QLatin1String("\tp\t"), Qt::CaseInsensitive)
        || page.contains(QLatin1String("mypictureout"), Qt::CaseInsensitive);
}

void Pagewright::MyShowPage(int16_t thelw)
{
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    d->recording = false;
    d->pictureBehind = false;
    d->pictureOwed = -1;
    if (!d->printing) {
        const float z = pwZoomFactor(d->zoom);
        // Paging through a document keeps its sheet size: clear the picture
        // rather than allocating a new one for every page shown.
        PwSurface &picture = d->pagePicture;
        if (picture.isImage() && picture.width() == z * d->scaleWidth && picture.height() == z * d->scaleHeight)
            picture.clear();
        else
            picture.useImage(z * d->scaleWidth, z * d->scaleHeight);
        d->applyFontToSurface();
        d->applyPenToSurface();
        if (d->preview)
            d->preview->p->setShownPage(-1);
    }
    if (thelw >= 0 && thelw < PwPageSlots && !d->pages[thelw].isEmpty()) {
        // Nobody sees the picture of a hidden control: it is drawn when looked
        // at. Not a page with pictures, whose drawing may have to tell the
        // operator of a picture missing, then and there.
        if (!d->printing && thelw > 0 && d->out == &d->pagePicture && !isVisible() && !mayHoldPictures(d->pages[thelw]))
            d->pictureOwed = thelw;
        else
            d->drawShownPage(thelw, d->out, !d->printing);
        if (!d->printing && d->preview)
            d->preview->p->setShownPage(thelw);
        if (thelw == 0)
            d->applyParameterPage();
    }
    QGuiApplication::restoreOverrideCursor();
}

void PagewrightPrivate::drawShownPage(int16_t page, PwSurface *onto, bool marks)
{
    PwReplayScope scope(this, onto, zoom);
    currentX = 0;
    currentY = 0;
    replayRecords(page);
    if (marks)
        drawMarginMarks(this);
}

// Replays a page onto a painter of any device. As a preview the zoom applies
// and the margin marks are drawn (the sharp copy of the page picture);
// otherwise the sheet is drawn at its size, as on paper.
void pwReplayOnto(PagewrightPrivate *d, int16_t page, QPainter &painter, bool asPreview)
{
    PwSurface surface;
    const float z = asPreview ? pwZoomFactor(d->zoom) : 1.0f;
    surface.usePainter(&painter, z * d->scaleWidth, z * d->scaleHeight);
    {
        PwReplayScope scope(d, &surface, asPreview ? d->zoom : int16_t(100));
        d->currentX = 0;
        d->currentY = 0;
        d->replayRecords(page);
        if (asPreview)
            drawMarginMarks(d);
    }
    surface.release();
}

void Pagewright::paintPage(int16_t page, QPainter &painter)
{
    pwReplayOnto(d.get(), page, painter, false);
}
