#include "SaveWhole.h"

#include <QSaveFile>

#include <cerrno>
#include <cstring>

#include <unistd.h>

bool saveWhole(const QString &path, const std::function<bool(QIODevice &)> &write, QString *error)
{
    QSaveFile out(path);
    QString why;
    // Unbuffered, because QSaveFile::commit() (Qt 6.4) does not notice a
    // buffer flush that failed: a full disk gave an empty file and success.
    if (!out.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        why = out.errorString();
    } else if (!write(out) || out.error() != QFileDevice::NoError) {
        why = out.errorString();
    } else if (::fsync(out.handle()) != 0) {
        // Network and some local file systems report a full disk only here.
        why = QString::fromLocal8Bit(std::strerror(errno));
    } else if (out.commit()) {
        return true;
    } else {
        why = out.errorString();
    }
    out.cancelWriting();
    if (error)
        *error = why;
    return false;
}
