/*
 * Draws the control's shapes and converts its units. Each public shape method first calls
 * recordShapeState, then writes a record line when records are kept. That line holds a short tag
 * followed by the arguments. Unless the control is recording only, it then draws through the
 * matching private helper. The helpers map page coordinates with devX/devY and hand them to the
 * output device. The unit helpers convert between millimetres, centimetres, twips and pixels,
 * using the screen's logical DPI or the cached printer resolution.
 */
#include "Pagewright_p.h"
#include "Records.h"
#include "Records_p.h"

#include <QGuiApplication>
#include <QPrinter>
#include <QScreen>

namespace {

// Used to turn the arc bounds from degrees into radians.
constexpr float Pi = 3.14159265f;

// Twips per pixel of the screen (15 at 96 dpi).
float screenTwipsPerPixel(int16_t xory)
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return 15.0f;
    // An xory of 0 picks the horizontal DPI and any other value the vertical one. At 96 dpi,
    // 1440/96 gives 15. With no screen or no DPI the result falls back to 15.
    const qreal dpi = xory == 0 ? screen->logicalDotsPerInchX() : screen->logicalDotsPerInchY();
    return dpi > 0 ? float(1440.0 / dpi) : 15.0f;
}

} // namespace

void Pagewright::LineOut(float Left, float Top, float Right, float Bottom)
{
    d->recordShapeState(true);
    if (d->keepsRecords()) {
        d->write(pw::RecordLine(QLatin1StringView("l")).single(Left).single(Top).single(Right).single(Bottom));
    }
    if (!d->recordOnly())
        d->drawLine(Left, Top, Right, Bottom);
}

void PagewrightPrivate::drawLine(float left, float top, float right, float bottom)
{
    out->line(devX(left), devY(top), devX(right), devY(bottom));
}

void Pagewright::BoxOut(float Left, float Top, float Right, float Bottom, int32_t Color)
{
    d->recordShapeState(true);
    if (d->keepsRecords()) {
        d->write(pw::RecordLine(QLatin1StringView("e")).single(Left).single(Top).single(Right).single(Bottom).number(Color));
    }
    if (!d->recordOnly())
        d->drawBox(Left, Top, Right, Bottom, Color, false);
}

void PagewrightPrivate::drawBox(float left, float top, float right, float bottom, int32_t color, bool filled)
{
    out->box(devX(left), devY(top), devX(right), devY(bottom), color, filled);
}

void Pagewright::FilledBoxOut(float Left, float Top, float Right, float Bottom, int32_t Color)
{
    d->recordShapeState(true);
    if (d->keepsRecords()) {
        d->write(pw::RecordLine(QLatin1StringView("filledboxout"))
                     .single(Left).single(Top).single(Right).single(Bottom).number(Color));
    }
    if (!d->recordOnly())
        d->drawBox(Left, Top, Right, Bottom, Color, true);
}

void Pagewright::CircleOut(float X, float Y, float bradius, int32_t mycolor, float startx, float endx, float aspect)
{
    d->recordShapeState(true);
    if (d->keepsRecords()) {
        d->write(pw::RecordLine(QLatin1StringView("circleout"))
                     .single(X).single(Y).single(bradius).number(mycolor).single(startx).single(endx).single(aspect));
    }
    if (!d->recordOnly())
        d->drawCircle(X, Y, bradius, mycolor, startx, endx, aspect);
}

void PagewrightPrivate::drawCircle(float x, float y, float radius, int32_t color, float start, float end,
                                   float aspect)
{
    // A start and end of 0 both mean a full circle.
    if (start == 0 && end == 0) {
        // A full circle ignores the aspect; the record keeps it.
        out->circle(devX(x), devY(y), radius * z(), color);
        return;
    }
    // The end is clamped to 360 degrees. A start of 90 and an end of 400 draws from π/2 to 2π.
    const float last = end > 360 ? 360 : end;
    out->arc(devX(x), devY(y), radius * z(), color, double(start * Pi / 180), double(last * Pi / 180), aspect);
}

void Pagewright::DotOut(float X, float Y, int32_t Color)
{
    d->recordShapeState(false);
    if (d->keepsRecords()) {
        d->write(pw::RecordLine(QLatin1StringView("dotout")).single(X).single(Y).number(Color));
    }
    if (!d->recordOnly())
        d->drawDot(X, Y, Color);
}

void PagewrightPrivate::drawDot(float x, float y, int32_t color)
{
    out->point(devX(x), devY(y), color);
}

// -- units ------------------------------------------------------------------------------

float Pagewright::MmtoTwips(float mm) { return mm * 56.7f; }
float Pagewright::TwipsToMm(float twips) { return twips / 56.7f; }
float Pagewright::CmToTwips(float cm) { return cm * 567.0f; }
float Pagewright::TwipsToCm(float twips) { return twips / 567.0f; }

float Pagewright::TwipsToPixel(float twips, int16_t xory, bool isprinter)
{
    // One printer dot is 1440/dpi twips. At 600 dpi, 1440 twips comes to 600 pixels.
    if (isprinter)
        return twips / (1440.0f / float(d->printerResolution()));
    return twips / screenTwipsPerPixel(xory);
}

float Pagewright::PixelToTwips(float pixel, int16_t xory)
{
    return pixel * screenTwipsPerPixel(xory);
}

float Pagewright::GetPrintWidth()
{
    // The width is the scale width less the left and right margins. With 11906 and margins of 850
    // each, that gives 10206.
    return d->scaleWidth - float(d->leftMargin) - float(d->rightMargin);
}

float Pagewright::GetPrintHeight()
{
    return d->scaleHeight - float(d->topMargin) - float(d->bottomMargin);
}

int PagewrightPrivate::printerResolution() const
{
    // The resolution is asked once from a high-resolution QPrinter and kept in a static for later
    // calls. It is 600 when the printer reports none.
    static const int dpi = [] {
        QPrinter printer(QPrinter::HighResolution);
        return printer.resolution() > 0 ? printer.resolution() : 600;
    }();
    return dpi;
}
