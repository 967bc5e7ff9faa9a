#pragma once

#include <QtCore/qglobal.h>

// Symbols of the library are hidden unless marked with PAGEWRIGHT_EXPORT.
#if defined(PAGEWRIGHT_BUILDING)
#define PAGEWRIGHT_EXPORT Q_DECL_EXPORT
#else
#define PAGEWRIGHT_EXPORT Q_DECL_IMPORT
#endif
