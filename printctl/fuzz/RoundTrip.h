#pragma once

#include "ReportFile.h"

// A content that reads must survive being written and read again.
inline void requireRoundTrip(const ReportContent &c)
{
    const ReportReadResult again = ReportFile::decode(ReportFile::encode(c));
    if (!again.ok || again.content.pageCount != c.pageCount || again.content.pages != c.pages
        || again.content.pictures != c.pictures)
        __builtin_trap();
}
