#pragma once

#include "PwFont_p.h"
#include "pagewright_test_export_p.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QList>
#include <QPainter>
#include <QRectF>

#include <cstdint>
#include <memory>

// The colour of a 0x00BBGGRR value; negative values are system colours.
PAGEWRIGHT_TEST_EXPORT QColor pwColor(int32_t value);
PAGEWRIGHT_TEST_EXPORT int32_t pwRgb(int r, int g, int b);

// Zoom factor of the preview: a stored zoom of 0 counts as 100.
inline float pwZoomFactor(int16_t zoom) { return zoom == 0 ? 1.0f : float(zoom) / 100.0f; }
// Device coordinate (in twips of the surface) of a document coordinate.
inline float pwDevice(float margin, float v, float z) { return (margin + v) * z; }

// An output surface: the page picture or a painter given from outside (the
// printer, a PDF writer, a PNG image). Coordinates are twips of the surface;
// the surface turns them into device pixels by its own resolution. Pen widths
// are device pixels, as the control's DrawWidth always was.
class PAGEWRIGHT_TEST_EXPORT PwSurface
{
public:
    PwSurface();
    ~PwSurface();
    PwSurface(const PwSurface &) = delete;
    PwSurface &operator=(const PwSurface &) = delete;

    // The page picture: a white image of widthTw × heightTw twips shown at
    // 96 dpi (zoom 100 shows the sheet at its real size on such a screen).
    void useImage(float widthTw, float heightTw);
    // An outside painter whose device is widthTw × heightTw twips; not owned.
    void usePainter(QPainter *painter, float widthTw, float heightTw);
    // Ends painting (an image keeps its drawing).
    void release();

    QImage *image() { return m_image.get(); }
    const QImage *image() const { return m_image.get(); }
    QPainter *painter();
    bool isImage() const { return m_image != nullptr; }

    float width() const { return m_width; }
    float height() const { return m_height; }
    double pixelsPerTwip() const { return m_pxPerTwip; }

    // Fills the surface white and puts the position at 0, 0.
    void clear();

    float currentX = 0;
    float currentY = 0;

    void setFont(const PwFont &f);
    const PwFont &font() const { return m_font; }
    // Draw with the font at another point size for a moment (zoomed text).
    void setFontPointSize(double pt);

    int32_t foreColor = 0;
    int16_t drawWidth = 1;
    int32_t drawStyle = 0;
    int32_t drawMode = 13;

    void line(float x1, float y1, float x2, float y2);
    void line(float x1, float y1, float x2, float y2, int32_t color);
    void box(float x1, float y1, float x2, float y2, int32_t color, bool filled);
    // start/end in radians; negative values draw a radius to that end.
    void circle(float cx, float cy, float r, int32_t color);
    void arc(float cx, float cy, float r, int32_t color, double start, double end, float aspect);
    void point(float x, float y, int32_t color);
    // Text with its top-left corner at the current position.
    void text(const QString &s);
    void picture(const QImage &img, const QRectF &twips);

private:
    void begin();
    void applyPen(const QColor &c);
    int penWidth() const;
    bool clipToSheet(QPointF &a, QPointF &b) const;
    bool clipToSheet(QRectF &r) const;
    void applyMode();
    QPointF dev(float x, float y) const { return {x * m_pxPerTwip, y * m_pxPerTwip}; }

    std::unique_ptr<QImage> m_image;
    std::unique_ptr<QPainter> m_ownPainter;
    QPainter *m_painter = nullptr;
    float m_width = 0;
    float m_height = 0;
    double m_pxPerTwip = 1.0 / 15.0;
    PwFont m_font;
    // Fonts made for this surface's device, a few at a time: zoomed text
    // switches between two sizes on every line.
    struct DeviceFont
    {
        PwFont font;
        double size;
        QFont qfont;
        qreal ascent;
        qreal boldStroke;  // device units; 0 when the font has a bold face of its own
    };
    const DeviceFont &deviceFont();
    QList<DeviceFont> m_deviceFonts;
    double m_qfontSize = -1;
    bool m_fontDirty = true;
    qreal m_ascent = 0;
    qreal m_boldStroke = 0;
};
