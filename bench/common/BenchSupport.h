#pragma once

#include <sys/resource.h>

// Peak resident memory of this process so far, in megabytes.
inline double peakRssMb()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_maxrss) / 1024.0;
}
