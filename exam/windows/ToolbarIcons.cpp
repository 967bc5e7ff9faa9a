/*
 * Draws every toolbar picture with QPainter on a 24-by-24 unit grid instead of loading image
 * files, plus the workspace background. render() makes a transparent pixmap, scales the painter so
 * 24 units fill it, and hands it to paint(), which picks the shapes by name and builds them from
 * the small helpers (sheet, badge, funnel, arrow, grid, person). icon() puts several rendered
 * sizes into one QIcon, and mainToolbarImages() fixes the toolbar's order. Only programIcon()
 * reads a file, and it reads it from the Qt resources.
 */
#include "ToolbarIcons.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace {

// Shared palette: kInk outlines most shapes, kPaper fills sheets, and green, red and amber mark
// the badges and arrows.
const QColor kInk(40, 70, 120);
const QColor kPaper(250, 250, 246);
const QColor kGreen(40, 140, 70);
const QColor kRed(190, 50, 45);
const QColor kAmber(215, 150, 30);

// A framed paper rectangle ruled every 3 units, starting 4 units below the top and inset 3 units
// from each side; e.g. QRectF(3,2,14,18) gets rules at y = 6, 9, 12 and 15, from x = 6 to 14.
void sheet(QPainter &p, const QRectF &r)
{
    p.setPen(QPen(kInk, 1.2));
    p.setBrush(kPaper);
    p.drawRect(r);
    p.setPen(QPen(QColor(150, 160, 180), 1));
    for (qreal y = r.top() + 4; y < r.bottom() - 2; y += 3)
        p.drawLine(QPointF(r.left() + 3, y), QPointF(r.right() - 3, y));
}

// The disc sits at a fixed spot in the lower right (13..23 on both axes) over whatever was drawn
// before, not relative to any sheet; the white bar is a minus, and plus adds the upright stroke.
void badge(QPainter &p, const QColor &c, bool plus)
{
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawEllipse(QRectF(13, 13, 10, 10));
    p.setPen(QPen(Qt::white, 2));
    p.drawLine(QPointF(15.5, 18), QPointF(20.5, 18));
    if (plus)
        p.drawLine(QPointF(18, 15.5), QPointF(18, 20.5));
}

// A closed outline narrowing from the 18-unit top edge to a spout 4 units wide; both filter
// pictures share it.
void funnel(QPainter &p)
{
    QPainterPath path;
    path.moveTo(3, 4);
    path.lineTo(21, 4);
    path.lineTo(14, 12);
    path.lineTo(14, 20);
    path.lineTo(10, 22);
    path.lineTo(10, 12);
    path.closeSubpath();
    p.setPen(QPen(kInk, 1.2));
    p.setBrush(QColor(120, 170, 220));
    p.drawPath(path);
}

// The head is two strokes from the tip, each 5 units back along the shaft and 4 units to either
// side along the normal n; e.g. (1,12)→(10,12) gives u=(1,0), n=(0,1) and ends at (5,16) and
// (5,8). A zero-length arrow returns before dividing by len.
void arrow(QPainter &p, const QPointF &from, const QPointF &to, const QColor &c)
{
    p.setPen(QPen(c, 2.2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(from, to);
    const QPointF d = to - from;
    const qreal len = std::hypot(d.x(), d.y());
    if (len <= 0)
        return;
    const QPointF u = d / len;
    const QPointF n(-u.y(), u.x());
    p.drawLine(to, to - u * 5 + n * 4);
    p.drawLine(to, to - u * 5 - n * 4);
}

// Splits the rectangle into three by three cells, with two lines each way at one and two thirds of
// its size.
void grid(QPainter &p, const QRectF &r)
{
    p.setPen(QPen(kInk, 1.2));
    p.setBrush(QColor(216, 255, 216));
    p.drawRect(r);
    for (int i = 1; i < 3; ++i) {
        p.drawLine(QPointF(r.left(), r.top() + r.height() * i / 3), QPointF(r.right(), r.top() + r.height() * i / 3));
        p.drawLine(QPointF(r.left() + r.width() * i / 3, r.top()), QPointF(r.left() + r.width() * i / 3, r.bottom()));
    }
}

// A 6-unit head centred over a 10-by-8 rounded body; (x,y) is the top left of the head's row.
void person(QPainter &p, qreal x, qreal y, const QColor &c)
{
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawEllipse(QRectF(x + 2, y, 6, 6));
    p.drawRoundedRect(QRectF(x, y + 7, 10, 8), 3, 3);
}

// All coordinates are in the 24-unit space set up by render. Names are compared in turn, and any
// name not listed falls to the last branch, a plain sheet.
void paint(QPainter &p, const QString &name)
{
    if (name == u"save") {
        p.setPen(QPen(kInk, 1.2));
        p.setBrush(QColor(70, 110, 170));
        p.drawRoundedRect(QRectF(3, 3, 18, 18), 2, 2);
        p.setBrush(kPaper);
        p.drawRect(QRectF(6, 3, 12, 7));
        p.setBrush(QColor(200, 210, 225));
        p.drawRect(QRectF(7, 14, 10, 7));
    } else if (name == u"add") {
        sheet(p, QRectF(3, 2, 14, 18));
        badge(p, kGreen, true);
    } else if (name == u"delete") {
        sheet(p, QRectF(3, 2, 14, 18));
        badge(p, kRed, false);
    } else if (name == u"clear") {
        p.setPen(QPen(kInk, 1.2));
        p.setBrush(QColor(240, 150, 170));
        QPolygonF eraser({QPointF(4, 15), QPointF(13, 5), QPointF(20, 12), QPointF(12, 21), QPointF(8, 21)});
        p.drawPolygon(eraser);
        p.setBrush(kPaper);
        p.drawPolygon(QPolygonF({QPointF(4, 15), QPointF(8.5, 10), QPointF(15.5, 17), QPointF(12, 21), QPointF(8, 21)}));
    } else if (name == u"copy") {
        sheet(p, QRectF(3, 2, 12, 15));
        sheet(p, QRectF(9, 7, 12, 15));
    } else if (name == u"paste") {
        p.setPen(QPen(kInk, 1.2));
        p.setBrush(QColor(190, 140, 80));
        p.drawRoundedRect(QRectF(3, 4, 14, 18), 2, 2);
        p.setBrush(QColor(160, 160, 170));
        p.drawRect(QRectF(7, 2, 6, 4));
        sheet(p, QRectF(10, 9, 11, 13));
    } else if (name == u"undo") {
        p.setPen(QPen(kInk, 2.2, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        // Qt arc angles are in sixteenths of a degree: the arc starts at the top (90°) and sweeps
        // 250° clockwise, because the span is negative.
        p.drawArc(QRectF(5, 6, 15, 13), 90 * 16, -250 * 16);
        arrow(p, QPointF(12.5, 6), QPointF(6, 7), kInk);
    } else if (name == u"filter") {
        funnel(p);
    } else if (name == u"unfilter") {
        funnel(p);
        p.setPen(QPen(kRed, 2.2, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(15, 15), QPointF(21, 21));
        p.drawLine(QPointF(21, 15), QPointF(15, 21));
    } else if (name == u"refresh") {
        p.setPen(QPen(kGreen, 2.2, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        // A 280° sweep from 30° leaves an 80° gap on the right, where the arrowhead is placed.
        p.drawArc(QRectF(4, 4, 16, 16), 30 * 16, 280 * 16);
        arrow(p, QPointF(18, 12), QPointF(19.5, 7), kGreen);
    } else if (name == u"edit") {
        sheet(p, QRectF(3, 2, 14, 18));
        p.setPen(QPen(kInk, 1));
        p.setBrush(kAmber);
        p.drawPolygon(QPolygonF({QPointF(10, 20), QPointF(11, 16), QPointF(20, 7), QPointF(23, 10),
                                 QPointF(14, 19)}));
    } else if (name == u"quit") {
        p.setPen(QPen(kInk, 1.2));
        p.setBrush(QColor(200, 170, 120));
        p.drawRect(QRectF(3, 3, 11, 18));
        arrow(p, QPointF(10, 12), QPointF(22, 12), kRed);
    } else if (name == u"rooms") {
        grid(p, QRectF(3, 4, 18, 16));
    } else if (name == u"people") {
        person(p, 2, 5, kInk);
        person(p, 12, 5, kGreen);
    } else if (name == u"capacity") {
        grid(p, QRectF(2, 2, 14, 14));
        badge(p, kAmber, true);
    } else if (name == u"calendar") {
        p.setPen(QPen(kInk, 1.2));
        p.setBrush(kPaper);
        p.drawRect(QRectF(3, 5, 18, 16));
        p.setBrush(kRed);
        p.drawRect(QRectF(3, 5, 18, 4));
        p.setPen(QPen(kInk, 1));
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 4; ++c)
                p.drawPoint(QPointF(6 + c * 4, 12 + r * 3));
    } else if (name == u"number") {
        p.setPen(QPen(kInk, 1.2));
        p.setBrush(kPaper);
        p.drawRect(QRectF(2, 6, 20, 12));
        // Pixel size 9 is in the scaled 24-unit space, so the digits grow with the icon's size.
        QFont f = p.font();
        f.setPixelSize(9);
        f.setBold(true);
        p.setFont(f);
        p.drawText(QRectF(2, 6, 20, 12), Qt::AlignCenter, QStringLiteral("123"));
    } else if (name == u"page") {
        sheet(p, QRectF(5, 2, 14, 20));
        arrow(p, QPointF(2, 12), QPointF(8, 12), kGreen);
        arrow(p, QPointF(22, 12), QPointF(16, 12), kGreen);
    } else if (name == u"print") {
        p.setPen(QPen(kInk, 1.2));
        p.setBrush(kPaper);
        p.drawRect(QRectF(6, 2, 12, 7));
        p.setBrush(QColor(120, 130, 150));
        p.drawRoundedRect(QRectF(2, 8, 20, 9), 2, 2);
        p.setBrush(kPaper);
        p.drawRect(QRectF(6, 14, 12, 8));
    } else if (name == u"import" || name == u"export") {
        grid(p, QRectF(7, 3, 14, 18));
        if (name == u"import")
            arrow(p, QPointF(1, 12), QPointF(10, 12), kGreen);
        else
            arrow(p, QPointF(10, 12), QPointF(23, 12), kAmber);
    } else if (name == u"shuffle") {
        arrow(p, QPointF(3, 6), QPointF(20, 18), kInk);
        arrow(p, QPointF(3, 18), QPointF(20, 6), kGreen);
    } else if (name == u"cert") {
        p.setPen(QPen(kInk, 1.2));
        p.setBrush(QColor(255, 245, 215));
        p.drawRect(QRectF(2, 4, 20, 15));
        p.setBrush(kRed);
        p.drawEllipse(QRectF(14, 12, 6, 6));
    } else {
        sheet(p, QRectF(4, 2, 16, 20));
    }
}

// The transparent fill keeps the undrawn corners see-through, and the scale maps 24 units onto the
// size, e.g. 16 → 0.667 and 48 → 2.
QPixmap render(const QString &name, int size)
{
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 24.0, size / 24.0);
    paint(p, name);
    return pm;
}

} // namespace

namespace ToolbarIcons {

// Loaded from the built-in resource path; nothing is drawn here.
QIcon programIcon()
{
    return QIcon(QStringLiteral(":/icons/examora.svg"));
}

// Four rendered sizes let QIcon use the pixmap nearest to the size asked for, instead of scaling a
// single one.
QIcon icon(const QString &name)
{
    QIcon icon;
    for (int size : {16, 24, 32, 48})
        icon.addPixmap(render(name, size));
    return icon;
}

// The list index is the button's position, so the names must stay in toolbar order.
QList<QIcon> mainToolbarImages()
{
    QList<QIcon> images;
    for (const char *name : {"save", "add", "delete", "clear", "copy", "paste", "undo", "filter", "unfilter",
                             "refresh", "edit", "quit"})
        images << icon(QLatin1String(name));
    return images;
}

// expandedTo keeps the pixmap at least 1×1, so a workspace of zero size still gets a valid
// picture. The gradient runs top to bottom, from the lighter blue to the darker.
QPixmap workspaceBackground(const QSize &size)
{
    QPixmap pm(size.expandedTo(QSize(1, 1)));
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 0, pm.height());
    g.setColorAt(0, QColor(58, 96, 140));
    g.setColorAt(1, QColor(26, 48, 78));
    p.fillRect(pm.rect(), g);

    // A faint sheet of an admission-ticket grid, then the program's name.
    p.setPen(QPen(QColor(255, 255, 255, 22), 1));
    // The spacing is in pixels and is not scaled, so the grid keeps the same mesh at any workspace
    // size.
    const int step = 36;
    for (int x = 0; x < pm.width(); x += step)
        p.drawLine(x, 0, x, pm.height());
    for (int y = 0; y < pm.height(); y += step)
        p.drawLine(0, y, pm.width(), y);

    QFont title(QStringLiteral("WenQuanYi Zen Hei"));
    // The title is a ninth of the height but never below 24 pixels; e.g. 900 high gives 100, while
    // 150 high gives 24, because 150/9 is 16.
    title.setPixelSize(qMax(24, pm.height() / 9));
    title.setBold(true);
    p.setFont(title);
    p.setPen(QColor(255, 255, 255, 70));
    // The band is twice the font's height and centred vertically; e.g. height 900 and size 100
    // give a band from y=350, 200 high.
    const QRect band(0, pm.height() / 2 - title.pixelSize(), pm.width(), title.pixelSize() * 2);
    p.drawText(band, Qt::AlignCenter, QStringLiteral("Examora"));
    QFont sub = title;
    sub.setBold(false);
    // The subtitle is a third of the title's size, at least 12 pixels, and is drawn in a strip
    // that starts at the band's bottom edge.
    sub.setPixelSize(qMax(12, title.pixelSize() / 3));
    p.setFont(sub);
    p.setPen(QColor(255, 255, 255, 90));
    p.drawText(QRect(0, band.bottom(), pm.width(), sub.pixelSize() * 2), Qt::AlignCenter,
               QStringLiteral("会计从业资格无纸化考试管理"));
    return pm;
}

} // namespace ToolbarIcons
