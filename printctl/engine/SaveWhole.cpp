#include "SaveWhole_p.h"

#include <QSaveFile>

#include <cerrno>
#include <cstring>

#include <unistd.h>

// The program has its own copy of this in its base layer, which cannot be
// reached from here.
bool pwSaveWhole(const QString &path, const std::function<bool(QIODevice &)> &write, QString *error)
{
    QSaveFile file(path);
    QString why;
    // Unbuffered, because QSaveFile::commit() (Qt 6.4) does not notice a
    // buffer flush that failed: a full disk gave an empty file and success.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        why = file.errorString();
    } else if (!write(file) || file.error() != QFileDevice::NoError) {
        why = file.errorString();
    } else if (::fsync(file.handle()) != 0) {
        // Network and some local file systems report a full disk only here.
        why = QString::fromLocal8Bit(std::strerror(errno));
    } else if (file.commit()) {
        return true;
    } else {
        why = file.errorString();
    }
    // The destructor removes the temporary file of a save not committed.
    file.cancelWriting();
    if (error)
        *error = why;
    return false;
}
