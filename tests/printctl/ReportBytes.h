#pragma once

// Bytes of report files built by hand in the tests: little-endian integers
// and a zlib stream, as the file layout writes them.

#include <QByteArray>
#include <QtEndian>

#include <zlib.h>

inline QByteArray i32(int32_t v)
{
    QByteArray b(4, '\0');
    qToLittleEndian<int32_t>(v, b.data());
    return b;
}

inline QByteArray u16(uint16_t v)
{
    QByteArray b(2, '\0');
    qToLittleEndian<uint16_t>(v, b.data());
    return b;
}

inline QByteArray deflate(const QByteArray &inner)
{
    uLongf len = compressBound(uLong(inner.size()));
    QByteArray out(qsizetype(len), '\0');
    compress(reinterpret_cast<Bytef *>(out.data()), &len, reinterpret_cast<const Bytef *>(inner.constData()),
             uLong(inner.size()));
    out.resize(qsizetype(len));
    return out;
}
