#pragma once

#include <QString>

// Numbers typed by the operator into input boxes.

// The number an answer starts with, as the classic Val() reads it: leading
// blanks skipped, an optional sign, digits with an optional decimal part and
// exponent; anything after that is ignored. Text without a leading number,
// an empty answer and a cancelled box read as 0.
double leadingNumber(const QString &answer);

// leadingNumber rounded to a whole number (halves away from zero), clamped to
// the range of int so that a pasted monster number cannot overflow.
int roundedAnswer(const QString &answer);
