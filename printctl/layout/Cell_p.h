#pragma once

#include "pagewright_test_export_p.h"

#include <QString>
#include <QStringList>
#include <QStringView>

#include <array>
#include <functional>

// The pure parts of cell layout: preparing a cell's text, breaking it into
// lines, reading border masks and choosing the borders of a run of boxes.

class PwTextMeasure;

// The most lines one cell has.
inline constexpr int PwMaxCellLines = 3000;

// The text as a cell draws it: without mulline every CR and LF goes; TAB
// becomes a space; LF goes. CR is the only line separator left.
PAGEWRIGHT_TEST_EXPORT QString pwCellText(const QString &text, bool mulline);

// Breaks text by character into lines no wider than `available` (advance
// gives a character's width; widths add up). CR ends a line. A character
// wider than the whole width goes on a line of its own. At most
// PwMaxCellLines lines; the rest of the text is dropped. An empty text is one
// empty line.
PAGEWRIGHT_TEST_EXPORT QStringList pwBreakCellLines(QStringView text, float available,
                                               const std::function<float(char32_t)> &advance);
// The same with the advances of measure's current font, asked directly (a
// cell's text is broken character by character). A text that is one line
// whole comes back as it is, not copied.
PAGEWRIGHT_TEST_EXPORT QStringList pwBreakCellLines(const QString &text, float available, PwTextMeasure &measure);

// Pen widths of a border mask (left, top, right, bottom): a digit is the width,
// "0" no side, any other character width 1. Longer than four characters: the
// first four count; shorter: no sides.
PAGEWRIGHT_TEST_EXPORT std::array<int, 4> pwBorderWidths(const QString &mask);

// The border mask of box `index` (0-based) of a run of `count` boxes side by
// side (hsplit) or stacked, with the outer and/or inner borders.
PAGEWRIGHT_TEST_EXPORT QString pwColumnBoxBorder(bool hsplit, int index, int count, bool outer, bool inner);

// strout fitted to n characters: cut or padded with spaces on the left
// (fillOrCutLeft) or on the right.
PAGEWRIGHT_TEST_EXPORT QString pwFitColumnText(const QString &strout, int n, bool fillOrCutLeft);
