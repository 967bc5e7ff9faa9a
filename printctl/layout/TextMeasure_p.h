#pragma once

#include "PwFont_p.h"

#include <QHash>
#include <QStringView>

#include <array>
#include <cmath>
#include <memory>

// Measures text on one fixed 1440-dpi reference device, so that one unit is
// one twip, independent of the screen and of any printer. A text is as wide
// as its characters added up (kerning is off when drawing too), so widths are
// cached per font and character and a growing line can be measured one
// character at a time.
// The code point at i, moving i past it (a surrogate pair is one).
inline char32_t pwNextCodePoint(QStringView s, qsizetype &i)
{
    const QChar c = s[i++];
    if (c.isHighSurrogate() && i < s.size() && s[i].isLowSurrogate())
        return QChar::surrogateToUcs4(c, s[i++]);
    return c.unicode();
}

class PAGEWRIGHT_TEST_EXPORT PwTextMeasure
{
public:
    PwTextMeasure();
    ~PwTextMeasure();

    void setFont(const PwFont &f);
    const PwFont &font() const { return m_font; }

    // Width of the widest line (lines end at CR or LF).
    float width(QStringView text);
    // Line height times the number of lines.
    float height(QStringView text);
    // Height of one line ("测试" on the reference device).
    float lineHeight();
    // Advance of one character (a surrogate pair counts as one). A text is
    // broken and measured character by character: a character of the basic
    // plane measured before is read straight from the font's table.
    float advance(char32_t ch)
    {
        if (m_blocks && ch < 0x10000) {
            if (const AdvanceBlock *block = (*m_blocks)[ch >> 8].get()) {
                const float a = (*block)[ch & 0xff];
                if (!std::isnan(a))
                    return a;
            }
        }
        return measuredAdvance(ch);
    }

    // The advances of the basic plane, in blocks of 256 characters made when
    // first needed; NaN: not measured yet.
    using AdvanceBlock = std::array<float, 256>;
    using AdvanceBlocks = std::array<std::unique_ptr<AdvanceBlock>, 256>;

private:
    struct Metrics;
    Metrics &metrics();
    float measuredAdvance(char32_t ch);

    PwFont m_font;
    Metrics *m_current = nullptr;
    const AdvanceBlocks *m_blocks = nullptr; // m_current's, once it is known
    QHash<QString, std::shared_ptr<Metrics>> m_byFont;
};
