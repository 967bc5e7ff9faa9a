#include "Surface_p.h"

#include <QPaintEngine>
#include <QPalette>
#include <QGuiApplication>

#include <algorithm>
#include <cmath>

QColor pwColor(int32_t value)
{
    if (value < 0) {
        // System colours: 0x800000nn names entry nn of the system colour table.
        const QPalette pal = QGuiApplication::palette();
        switch (value & 0xff) {
        case 5: return pal.color(QPalette::Base);            // window background
        case 8: return pal.color(QPalette::Text);            // window text
        case 15: return pal.color(QPalette::Button);         // button face
        case 18: return pal.color(QPalette::ButtonText);     // button text
        case 13: return pal.color(QPalette::Highlight);
        case 14: return pal.color(QPalette::HighlightedText);
        default: return pal.color(QPalette::WindowText);
        }
    }
    return QColor(value & 0xff, (value >> 8) & 0xff, (value >> 16) & 0xff);
}

int32_t pwRgb(int r, int g, int b)
{
    return int32_t((r & 0xff) | ((g & 0xff) << 8) | ((b & 0xff) << 16));
}

namespace {

constexpr double ImageDpi = 96.0;

QPainter::CompositionMode compositionFor(int32_t drawMode)
{
    switch (drawMode) {
    case 1: return QPainter::RasterOp_ClearDestination;           // blackness
    case 2: return QPainter::RasterOp_NotSourceAndNotDestination; // not merge pen
    case 3: return QPainter::RasterOp_NotSourceAndDestination;    // mask not pen
    case 4: return QPainter::RasterOp_NotSource;                  // not copy pen
    case 5: return QPainter::RasterOp_SourceAndNotDestination;    // mask pen not
    case 6: return QPainter::RasterOp_NotDestination;             // invert
    case 7: return QPainter::RasterOp_SourceXorDestination;       // xor pen
    case 8: return QPainter::RasterOp_NotSourceOrNotDestination;  // not mask pen
    case 9: return QPainter::RasterOp_SourceAndDestination;       // mask pen
    case 10: return QPainter::RasterOp_NotSourceXorDestination;   // not xor pen
    case 11: return QPainter::CompositionMode_Destination;        // nop
    case 12: return QPainter::RasterOp_NotSourceOrDestination;    // merge not pen
    case 14: return QPainter::RasterOp_SourceOrNotDestination;    // merge pen not
    case 15: return QPainter::RasterOp_SourceOrDestination;       // merge pen
    case 16: return QPainter::RasterOp_SetDestination;            // whiteness
    default: return QPainter::CompositionMode_SourceOver;         // copy pen
    }
}

Qt::PenStyle penStyleFor(int32_t drawStyle, int width)
{
    // Broken lines exist only one pixel wide; wider pens draw solid.
    switch (drawStyle) {
    case 1: return width > 1 ? Qt::SolidLine : Qt::DashLine;
    case 2: return width > 1 ? Qt::SolidLine : Qt::DotLine;
    case 3: return width > 1 ? Qt::SolidLine : Qt::DashDotLine;
    case 4: return width > 1 ? Qt::SolidLine : Qt::DashDotDotLine;
    case 5: return Qt::NoPen;
    default: return Qt::SolidLine;
    }
}

} // namespace

PwSurface::PwSurface() = default;

PwSurface::~PwSurface()
{
    release();
}

void PwSurface::useImage(float widthTw, float heightTw)
{
    release();
    m_width = widthTw;
    m_height = heightTw;
    m_pxPerTwip = ImageDpi / 1440.0;
    const int w = std::max(1, int(std::ceil(widthTw * m_pxPerTwip)));
    const int h = std::max(1, int(std::ceil(heightTw * m_pxPerTwip)));
    m_image = std::make_unique<QImage>(w, h, QImage::Format_RGB32);
    const int dpm = int(std::lround(ImageDpi / 0.0254));
    m_image->setDotsPerMeterX(dpm);
    m_image->setDotsPerMeterY(dpm);
    m_image->fill(Qt::white);
    m_deviceFonts.clear();
    currentX = currentY = 0;
}

void PwSurface::usePainter(QPainter *painter, float widthTw, float heightTw)
{
    release();
    m_image.reset();
    m_painter = painter;
    m_width = widthTw;
    m_height = heightTw;
    const QPaintDevice *dev = painter ? painter->device() : nullptr;
    m_pxPerTwip = dev ? dev->logicalDpiX() / 1440.0 : 1.0;
    m_deviceFonts.clear();
    m_fontDirty = true;
    currentX = currentY = 0;
}

void PwSurface::release()
{
    if (m_ownPainter) {
        m_ownPainter->end();
        m_ownPainter.reset();
    }
    m_painter = nullptr;
    m_fontDirty = true;
}

void PwSurface::begin()
{
    if (m_painter || !m_image)
        return;
    m_ownPainter = std::make_unique<QPainter>(m_image.get());
    m_painter = m_ownPainter.get();
    m_fontDirty = true;
}

QPainter *PwSurface::painter()
{
    begin();
    return m_painter;
}

void PwSurface::clear()
{
    currentX = currentY = 0;
    if (!m_image)
        return;
    if (m_painter) {
        m_painter->save();
        m_painter->setCompositionMode(QPainter::CompositionMode_Source);
        m_painter->fillRect(m_image->rect(), Qt::white);
        m_painter->restore();
    } else {
        m_image->fill(Qt::white);
    }
}

void PwSurface::setFont(const PwFont &f)
{
    if (f == m_font && m_qfontSize < 0)
        return;
    m_font = f;
    m_qfontSize = -1;
    m_fontDirty = true;
}

void PwSurface::setFontPointSize(double pt)
{
    m_qfontSize = pt;
    m_fontDirty = true;
}

void PwSurface::applyMode()
{
    QPaintEngine *engine = m_painter->paintEngine();
    const bool rasterOps = engine && engine->hasFeature(QPaintEngine::RasterOpModes);
    m_painter->setCompositionMode(rasterOps ? compositionFor(drawMode) : QPainter::CompositionMode_SourceOver);
}

// No document draws a pen a sixteenth of the sheet wide; cutting an absurd
// DrawWidth there keeps every line of a hostile page from costing a fill of
// the whole sheet.
int PwSurface::penWidth() const
{
    const double most = std::ceil(std::max(m_width, m_height) * m_pxPerTwip / 16);
    return int(std::clamp<double>(drawWidth, 1, std::max(1.0, most)));
}

// Strokes are cut to the sheet grown by the pen, where a moved end or edge
// stays out of sight: a line from -1e30 to 1e30 then costs what one across
// the sheet costs, and the sheet shows the same. False: nothing of it shows.
bool PwSurface::clipToSheet(QPointF &a, QPointF &b) const
{
    if (m_width <= 0 || m_height <= 0)
        return true;
    const double pad = penWidth() + 2.0;
    const double left = -pad;
    const double top = -pad;
    const double right = m_width * m_pxPerTwip + pad;
    const double bottom = m_height * m_pxPerTwip + pad;
    const auto outside = [&](const QPointF &p) {
        return (p.x() < left ? 1 : 0) | (p.x() > right ? 2 : 0) | (p.y() < top ? 4 : 0) | (p.y() > bottom ? 8 : 0);
    };
    // Each step moves an end that lies outside onto the border it is past,
    // along the line (Cohen-Sutherland): once one end is near, the other is
    // found without the loss of precision a parameter from -1e30 would bring.
    // Ends inside stay exactly as they were.
    int ca = outside(a);
    int cb = outside(b);
    for (int step = 0; step < 8 && (ca | cb); ++step) {
        if (ca & cb)
            return false;
        const bool first = ca != 0;
        QPointF &p = first ? a : b;
        const QPointF q = first ? b : a;
        const int code = first ? ca : cb;
        if (code & 3) {
            const double x = code & 1 ? left : right;
            p = QPointF(x, p.y() + (q.y() - p.y()) * ((x - p.x()) / (q.x() - p.x())));
        } else {
            const double y = code & 4 ? top : bottom;
            p = QPointF(p.x() + (q.x() - p.x()) * ((y - p.y()) / (q.y() - p.y())), y);
        }
        (first ? ca : cb) = outside(p);
    }
    return (ca | cb) == 0;
}

bool PwSurface::clipToSheet(QRectF &r) const
{
    if (m_width <= 0 || m_height <= 0)
        return true;
    const double pad = penWidth() + 2.0;
    const double left = std::max(r.left(), -pad);
    const double top = std::max(r.top(), -pad);
    const double right = std::min(r.right(), m_width * m_pxPerTwip + pad);
    const double bottom = std::min(r.bottom(), m_height * m_pxPerTwip + pad);
    if (left > right || top > bottom)
        return false;
    r = QRectF(QPointF(left, top), QPointF(right, bottom));
    return true;
}

void PwSurface::applyPen(const QColor &c)
{
    const int w = penWidth();
    QPen pen(c, w, penStyleFor(drawStyle, w), Qt::RoundCap, Qt::RoundJoin);
    m_painter->setPen(pen);
    m_painter->setBrush(Qt::NoBrush);
    applyMode();
}

void PwSurface::line(float x1, float y1, float x2, float y2)
{
    line(x1, y1, x2, y2, foreColor);
}

void PwSurface::line(float x1, float y1, float x2, float y2, int32_t color)
{
    if (!painter())
        return;
    applyPen(pwColor(color));
    QPointF a = dev(x1, y1);
    QPointF b = dev(x2, y2);
    if (clipToSheet(a, b))
        m_painter->drawLine(QLineF(a, b));
    currentX = x2;
    currentY = y2;
}

void PwSurface::box(float x1, float y1, float x2, float y2, int32_t color, bool filled)
{
    if (!painter())
        return;
    const QColor c = pwColor(color);
    applyPen(c);
    QRectF r = QRectF(dev(x1, y1), dev(x2, y2)).normalized();
    if (clipToSheet(r)) {
        if (filled) {
            m_painter->setBrush(c);
            m_painter->setPen(Qt::NoPen);
        }
        m_painter->drawRect(r);
    }
    currentX = x2;
    currentY = y2;
}

void PwSurface::circle(float cx, float cy, float r, int32_t color)
{
    if (!painter())
        return;
    applyPen(pwColor(color));
    const double rp = r * m_pxPerTwip;
    m_painter->drawEllipse(dev(cx, cy), rp, rp);
    currentX = cx;
    currentY = cy;
}

void PwSurface::arc(float cx, float cy, float r, int32_t color, double start, double end, float aspect)
{
    if (!painter())
        return;
    applyPen(pwColor(color));
    // The radius is the longer half-axis: across when aspect < 1, down otherwise.
    double rx = r * m_pxPerTwip;
    double ry = rx;
    if (aspect > 0 && aspect < 1)
        ry = rx * aspect;
    else if (aspect > 1)
        rx = ry / aspect;
    const QPointF c = dev(cx, cy);
    const QRectF rect(c.x() - rx, c.y() - ry, 2 * rx, 2 * ry);
    constexpr double deg = 180.0 / 3.14159265;
    const double a = std::fabs(start) * deg;
    double span = std::fabs(end) * deg - a;
    if (span <= 0)
        span += 360;
    const int a16 = int(std::lround(a * 16));
    const int s16 = int(std::lround(span * 16));
    if (start < 0 && end < 0) {
        m_painter->drawPie(rect, a16, s16);
    } else {
        m_painter->drawArc(rect, a16, s16);
        // A negative angle joins that end of the arc to the centre.
        auto radius = [&](double angleDeg) {
            const double t = angleDeg / deg;
            m_painter->drawLine(c, QPointF(c.x() + rx * std::cos(t), c.y() - ry * std::sin(t)));
        };
        if (start < 0)
            radius(a);
        if (end < 0)
            radius(a + span);
    }
    currentX = cx;
    currentY = cy;
}

void PwSurface::point(float x, float y, int32_t color)
{
    if (!painter())
        return;
    applyPen(pwColor(color));
    if (drawStyle == 5) {
        // An invisible pen still sets the point.
        QPen pen(pwColor(color), penWidth(), Qt::SolidLine, Qt::RoundCap);
        m_painter->setPen(pen);
    }
    m_painter->drawPoint(dev(x, y));
    currentX = x;
    currentY = y;
}

void PwSurface::text(const QString &s)
{
    if (!painter())
        return;
    if (m_fontDirty) {
        const DeviceFont &f = deviceFont();
        m_painter->setFont(f.qfont);
        m_ascent = f.ascent;
        m_boldStroke = f.boldStroke;
        m_fontDirty = false;
    }
    m_painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
    // Letters take only the pen's colour: the pen of the lines is kept when
    // its colour is right, so that a table's texts and borders do not make
    // the output switch pens at every cell.
    const QColor c = pwColor(foreColor);
    const QPen &pen = m_painter->pen();
    if (pen.style() != Qt::SolidLine || pen.color() != c || pen.brush().style() != Qt::SolidPattern)
        m_painter->setPen(c);
    const QPointF at = dev(currentX, currentY) + QPointF(0, m_ascent);
    m_painter->drawText(at, s);
    if (m_boldStroke >= 2) {
        // Drawn again a little to the right and down: bold on every output,
        // the text still text in a PDF (its readers take such overlapping
        // copies for one). Where the shift spans whole device pixels (paper,
        // PDF) one copy shifted both ways reaches as far as two would.
        m_painter->drawText(at + QPointF(m_boldStroke, m_boldStroke / 2), s);
    } else if (m_boldStroke > 0) {
        // On a screen's coarse pixels the strokes' partly covered edges take
        // their weight from the ink the copies add up.
        m_painter->drawText(at + QPointF(m_boldStroke, 0), s);
        m_painter->drawText(at + QPointF(m_boldStroke / 2, m_boldStroke / 2), s);
    }
}

const PwSurface::DeviceFont &PwSurface::deviceFont()
{
    double size = m_qfontSize > 0 ? m_qfontSize : m_font.size;
    // Letters a quarter of the sheet high are already absurd; larger ones
    // would cost a fill of the sheet each.
    if (m_height > 0)
        size = std::min(size, double(m_height) / 20 / 4);
    for (const DeviceFont &f : m_deviceFonts) {
        if (f.size == size && f.font == m_font)
            return f;
    }
    if (m_deviceFonts.size() >= 8)
        m_deviceFonts.removeFirst();
    QFont q = pwQFont(m_font, size);
    // A stroked bold draws the regular glyphs (the synthetic bold's advances
    // are the same) so that preview, printer and PDF show one weight.
    const bool stroked = pwNeedsStrokedBold(q);
    if (stroked)
        q.setBold(false);
    const qreal em = q.pointSizeF() * m_painter->device()->logicalDpiY() / 72.0;
    m_deviceFonts.append({m_font, size, q, pwLineAscent(m_font, q, m_painter->device()),
                          stroked ? em * PwStrokedBoldEm : 0.0});
    return m_deviceFonts.constLast();
}

void PwSurface::picture(const QImage &img, const QRectF &twips)
{
    if (!painter() || img.isNull())
        return;
    m_painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
    const QRectF target(dev(float(twips.left()), float(twips.top())), dev(float(twips.right()), float(twips.bottom())));
    // A picture drawn smaller than its pixels keeps its fine lines and letters;
    // one drawn larger (a stamp, a bar code) keeps its sharp edges.
    const QRectF onDevice = m_painter->transform().mapRect(target);
    const bool smooth = m_painter->testRenderHint(QPainter::SmoothPixmapTransform);
    m_painter->setRenderHint(QPainter::SmoothPixmapTransform,
                             onDevice.width() < img.width() || onDevice.height() < img.height());
    m_painter->drawImage(target, img);
    m_painter->setRenderHint(QPainter::SmoothPixmapTransform, smooth);
}
