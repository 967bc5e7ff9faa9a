#pragma once

#include "PwFont_p.h"

#include <QHash>
#include <QStringView>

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
    // Advance of one character (a surrogate pair counts as one).
    float advance(char32_t ch);

private:
    struct Metrics;
    Metrics &metrics();

    PwFont m_font;
    Metrics *m_current = nullptr;
    QHash<QString, std::shared_ptr<Metrics>> m_byFont;
};
