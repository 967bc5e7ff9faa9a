#pragma once

#include "../engine/pagewright_export.h"

#include <QString>

// The number and date tests of cell text: a number may carry a sign, a
// decimal point, thousands separators and surrounding spaces; a date is what
// the user's locale, or the usual numeric notations, read as a date or time.
PAGEWRIGHT_EXPORT bool pwIsNumber(const QString &text);
PAGEWRIGHT_EXPORT bool pwIsDate(const QString &text);
