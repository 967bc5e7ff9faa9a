#pragma once

#include "pagewright_test_export_p.h"

#include <QFont>
#include <QString>

#include <cstdint>

class QPaintDevice;

// A font as the document knows it: the record's name ("宋体"), the size in
// points kept to four decimals, and the attributes the records carry.
struct PwFont
{
    QString name = QStringLiteral("宋体");
    double size = 12;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikethru = false;
    float weight = 400;
    int16_t charset = 134; // GB2312

    bool operator==(const PwFont &) const = default;
};

// Font sizes are fixed-point values with four decimals.
PAGEWRIGHT_TEST_EXPORT double pwRoundFontSize(double size);

// The installed family for a record's font name; other names pass unchanged.
PAGEWRIGHT_TEST_EXPORT QString pwFamilyFor(const QString &recordName);

// A QFont for `f` at pointSize (the caller decides any zoom); kerning off so
// that a text is as wide as its characters added up, when measured and drawn.
PAGEWRIGHT_TEST_EXPORT QFont pwQFont(const PwFont &f, double pointSize);

// The layouts were designed for fonts whose line is exactly one em high; the
// installed stand-ins are taller. For those names a line is one em and the
// baseline sits where the original fonts put it. Other fonts keep their own
// metrics. Both take the font as drawn (q) on its device (em in device units).
PAGEWRIGHT_TEST_EXPORT bool pwHasEmLine(const QString &recordName);

// Bold asked of a family that has no bold face (the 宋体 stand-in): the
// platform's synthetic bold hardly shows on paper and in PDF and differs
// from the preview's, so the regular glyphs are drawn again, shifted by up
// to this much of an em, on every output: twice where the shift is whole
// device pixels, three times on a screen's coarse pixels. Measuring is not affected:
// the synthetic bold's advances are the regular ones.
PAGEWRIGHT_TEST_EXPORT bool pwNeedsStrokedBold(const QFont &q);
constexpr qreal PwStrokedBoldEm = 0.032;
PAGEWRIGHT_TEST_EXPORT qreal pwLineHeight(const PwFont &f, const QFont &q, const QPaintDevice *device);
PAGEWRIGHT_TEST_EXPORT qreal pwLineAscent(const PwFont &f, const QFont &q, const QPaintDevice *device);
