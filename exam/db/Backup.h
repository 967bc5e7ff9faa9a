#pragma once

#include <QString>

// Copies of the database file: backups, restores and template downloads.
// Every copy goes to a temporary file beside the target first and is renamed
// over it at the end, so that a copy failing half way (a full disk, a pulled
// stick) never leaves a damaged target behind. Each function returns "" on
// success, otherwise the reason in the operator's language.
namespace Backup {

// Copies any file byte for byte onto target (replacing it).
QString copyFile(const QString &source, const QString &target);

// A consistent copy of a database file, made through SQLite's backup
// interface (right even while another connection writes to source).
QString copyDatabase(const QString &source, const QString &target);

// "" when file is a sound database of this program (every table, column and
// query present, no damage found); otherwise why it is not. Only reads.
QString checkRestorable(const QString &file);

// Puts the database in source in place of dataFile: checked first (a foreign
// or damaged file changes nothing), then copied and renamed over it. The
// connection to dataFile must be closed.
QString restoreDatabase(const QString &source, const QString &dataFile);

} // namespace Backup
