#pragma once

#include "pagewright_test_export_p.h"

#include <QString>

// The number and date tests of cell text: a number may carry a sign, a
// decimal point, thousands separators and surrounding spaces; a date is what
// the user's locale, or the usual numeric notations, read as a date or time.
PAGEWRIGHT_TEST_EXPORT bool pwIsNumber(const QString &text);
PAGEWRIGHT_TEST_EXPORT bool pwIsDate(const QString &text);
