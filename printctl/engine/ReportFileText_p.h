#pragma once

#include <QByteArray>
#include <QString>

// Page texts in GB18030, the Simplified Chinese code page of report files
// (GBK files read as well, GBK being its two-byte part). Characters of the
// Basic Multilingual Plane and the two-byte codes go through tables built once
// from the platform's converter; anything else falls back to that converter.
namespace pwgb {

QByteArray encode(const QString &text);
// Reads GB18030 with the extra of Windows' Chinese code page (0x80, the euro
// sign); a byte that begins no character becomes U+FFFD, so one bad byte
// never costs the whole text.
QString decode(const QByteArray &bytes);

} // namespace pwgb
