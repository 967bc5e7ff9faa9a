#pragma once

#include "pagewright_export.h"

// Internals that only the tests and benchmarks reach: exported in builds with
// tests (PAGEWRIGHT_EXPORT_INTERNALS), hidden in a release library.
#if defined(PAGEWRIGHT_TEST_EXPORTS)
#define PAGEWRIGHT_TEST_EXPORT PAGEWRIGHT_EXPORT
#else
#define PAGEWRIGHT_TEST_EXPORT
#endif
