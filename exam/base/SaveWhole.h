#pragma once

#include <QString>

#include <functional>

class QIODevice;

// Every file the program writes is written whole or not at all: `write` fills
// a temporary file beside `path`, which is flushed to the disk, checked, and
// only then renamed over `path`. On failure (a full disk, a folder not
// writable, `write` returning false) the temporary file is removed, an older
// file stays as it was, and false is returned with the reason in *error.
//
//     QString error;
//     if (!saveWhole(path, [&](QIODevice &f) { return image.save(&f, "PNG"); }, &error))
//         ... report error ...
bool saveWhole(const QString &path, const std::function<bool(QIODevice &)> &write, QString *error = nullptr);
