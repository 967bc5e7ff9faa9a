#pragma once

#include <QByteArray>
#include <QString>

// Page texts in GB18030, the Simplified Chinese code page of report files
// (GBK files read as well, GBK being its two-byte part). Characters of the
// Basic Multilingual Plane and the two-byte codes go through tables built once
// from the platform's converter; anything else falls back to that converter.
namespace pwgb {

QByteArray encode(const QString &text);
// False when the bytes are not valid GB18030.
bool decode(const QByteArray &bytes, QString *text);

} // namespace pwgb
