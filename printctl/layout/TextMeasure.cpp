/*
 * Measures text on a fixed 1440-dpi device, so every width and height is in twips. Each distinct
 * font key gets one Metrics (font metrics, line height and an advance cache), kept in m_byFont for
 * the measurer's lifetime. setFont only drops the current pointers. metrics() resolves them lazily
 * on the next query. The header's inline advance() reads m_blocks directly and falls back to
 * measuredAdvance() on a miss.
 */
#include "TextMeasure_p.h"

#include <QFontMetricsF>
#include <QPaintDevice>

#include <array>
#include <cmath>

namespace {

// A paint device that exists only for its resolution: fonts resolved against
// it measure in twips.
class ReferenceDevice : public QPaintDevice
{
public:
    QPaintEngine *paintEngine() const override { return nullptr; }

protected:
    int metric(PaintDeviceMetric m) const override
    {
        switch (m) {
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return 1440;
        case PdmWidth:
        case PdmHeight:
            // 16838 twips is 297 mm at 1440 dpi, matching the millimetre sizes below.
            return 16838;
        case PdmWidthMM:
        case PdmHeightMM:
            return 297;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return int(devicePixelRatioFScale());
        case PdmDepth:
            return 32;
        case PdmNumColors:
            return INT_MAX;
        default:
            return 0;
        }
    }
};

const ReferenceDevice &referenceDevice()
{
    static const ReferenceDevice device;
    return device;
}

QString fontKey(const PwFont &f)
{
    // Only name, size (four decimals), bold and italic form the key, so a bold 12-point 宋体 is
    // "宋体|12.0000|b". Fonts differing only in underline, strikeout, weight or charset share one
    // Metrics.
    return f.name + u'|' + QString::number(f.size, 'f', 4) + (f.bold ? u"|b" : u"|") + (f.italic ? u"i" : u"");
}

} // namespace

struct PwTextMeasure::Metrics
{
    explicit Metrics(const PwFont &f)
        : fm(pwQFont(f, f.size), &referenceDevice())
        , lineHeight(float(pwLineHeight(f, pwQFont(f, f.size), &referenceDevice())))
    {
    }

    float advance(char32_t ch)
    {
        if (ch < 0x10000) {
            auto &block = bmp[ch >> 8];
            if (!block) {
                // A block exists only for a 256-character range that was asked for; NaN marks a
                // character not yet measured.
                block = std::make_unique<PwTextMeasure::AdvanceBlock>();
                block->fill(NAN);
            }
            float &slot = (*block)[ch & 0xff];
            if (std::isnan(slot))
                slot = measure(ch);
            return slot;
        }
        // Characters outside the basic plane are cached in a hash instead of blocks.
        auto it = other.find(ch);
        if (it == other.end())
            it = other.insert(ch, measure(ch));
        return *it;
    }

    float measure(char32_t ch) const
    {
        return float(fm.horizontalAdvance(QString::fromUcs4(&ch, 1)));
    }

    QFontMetricsF fm;
    float lineHeight;
    PwTextMeasure::AdvanceBlocks bmp;
    QHash<char32_t, float> other;
};

PwTextMeasure::PwTextMeasure() = default;
PwTextMeasure::~PwTextMeasure() = default;

void PwTextMeasure::setFont(const PwFont &f)
{
    // Same key fields as fontKey: the cache stays valid, and m_font still takes the other
    // attributes.
    if (m_current && f.name == m_font.name && f.size == m_font.size && f.bold == m_font.bold
        && f.italic == m_font.italic) {
        m_font = f;
        return;
    }
    m_font = f;
    // With both cleared, the inline advance() misses and measuredAdvance() resolves the new font
    // through metrics().
    m_current = nullptr;
    m_blocks = nullptr;
}

PwTextMeasure::Metrics &PwTextMeasure::metrics()
{
    if (!m_current) {
        const QString key = fontKey(m_font);
        // operator[] inserts an empty slot on first use. Entries are never removed, so earlier
        // pointers stay valid.
        auto &slot = m_byFont[key];
        if (!slot)
            slot = std::make_shared<Metrics>(m_font);
        m_current = slot.get();
        m_blocks = &m_current->bmp;
    }
    return *m_current;
}

float PwTextMeasure::measuredAdvance(char32_t ch)
{
    return metrics().advance(ch);
}

float PwTextMeasure::width(QStringView text)
{
    Metrics &m = metrics();
    float widest = 0;
    float line = 0;
    for (qsizetype i = 0; i < text.size();) {
        const char32_t ch = pwNextCodePoint(text, i);
        if (ch == u'\r' || ch == u'\n') {
            widest = std::max(widest, line);
            line = 0;
            continue;
        }
        line += m.advance(ch);
    }
    return std::max(widest, line);
}

float PwTextMeasure::lineHeight()
{
    return metrics().lineHeight;
}

float PwTextMeasure::height(QStringView text)
{
    int lines = 1;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // CR LF counts as one break: "a\r\nb" is 2 lines, and an empty text is 1.
        if (text[i] == u'\n' || (text[i] == u'\r' && !(i + 1 < text.size() && text[i + 1] == u'\n')))
            ++lines;
    }
    return lines * metrics().lineHeight;
}
