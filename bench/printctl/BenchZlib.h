#pragma once

#include <QByteArray>
#include <QElapsedTimer>

#include <zlib.h>

// Milliseconds zlib alone takes to compress and uncompress `inner`, the floor
// that saving and reopening a report is measured against; *packedSize (when
// given) gets the compressed size.
inline double benchZlibAlone(const QByteArray &inner, qint64 *packedSize = nullptr)
{
    QElapsedTimer t;
    t.start();
    uLongf len = compressBound(uLong(inner.size()));
    QByteArray packed(qsizetype(len), Qt::Uninitialized);
    compress(reinterpret_cast<Bytef *>(packed.data()), &len, reinterpret_cast<const Bytef *>(inner.constData()),
             uLong(inner.size()));
    QByteArray back(inner.size(), Qt::Uninitialized);
    uLongf backLen = uLong(back.size());
    uncompress(reinterpret_cast<Bytef *>(back.data()), &backLen, reinterpret_cast<const Bytef *>(packed.constData()),
               len);
    if (packedSize)
        *packedSize = qint64(len);
    return t.nsecsElapsed() / 1e6;
}
