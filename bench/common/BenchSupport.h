#pragma once

#include <sys/resource.h>
#include <time.h>

// Peak resident memory of this process so far, in megabytes.
inline double peakRssMb()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_maxrss) / 1024.0;
}

// Processor time of this process so far, in milliseconds: on a machine
// shared with other builds it tells more than the clock on the wall.
inline double cpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}
