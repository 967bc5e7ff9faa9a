// libFuzzer target of the report file reader: any bytes must give a result or
// an error, never a crash, a hang or an allocation the file cannot justify; a
// file that reads back must survive being written and read again.

#include "ReportFile.h"
#include "RoundTrip.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const ReportReadResult r = ReportFile::decode(bytes);
    if (r.ok)
        requireRoundTrip(r.content);
    // The same bytes as inner content reach the parser without zlib in front.
    ReportFile::parseInner(bytes);
    return 0;
}
