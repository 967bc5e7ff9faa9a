// libFuzzer target of the report reader behind zlib: the bytes are an inner
// content as a report file holds it decompressed, so mutations reach the page
// table, the pictures, the long pages and the cost bounds instead of dying in
// the zlib stream. Any bytes give a result or an error, never a crash.

#include "ReportFile.h"
#include "RoundTrip.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray inner(reinterpret_cast<const char *>(data), qsizetype(size));
    const ReportReadResult r = ReportFile::parseInner(inner);
    if (r.ok)
        requireRoundTrip(r.content);
    return 0;
}
