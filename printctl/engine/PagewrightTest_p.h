#pragma once

#include "Pagewright_p.h"

// The tests' way to a control's inner state; the library itself never uses it.
struct PagewrightTestAccess
{
    static PagewrightPrivate *d(Pagewright &pw) { return pw.d.get(); }
};
