#pragma once

#include <QString>

#include <functional>

class QIODevice;

// Writes a file whole or not at all: `write` fills a temporary file beside
// `path`, which is flushed to the disk, checked, and only then renamed over
// `path`. On any failure the temporary file is removed, an older file stays as
// it was, false is returned and *error (when given) says why.
bool pwSaveWhole(const QString &path, const std::function<bool(QIODevice &)> &write, QString *error);
