#pragma once

#include "DataFile.h"

#include <QString>

// Copies of the database file: backups, restores and template downloads.
// Every copy goes to a temporary file beside the target first and is renamed
// over it at the end, so that a copy failing half way (a full disk, a pulled
// stick) never leaves a damaged target behind. A target that existed keeps
// its access mode. Each function returns "" on success, otherwise the reason
// in the operator's language. A source is only ever read.
namespace Backup {

// Copies any file byte for byte onto target (replacing it).
QString copyFile(const QString &source, const QString &target);

// A consistent copy of a database file, made through SQLite's backup
// interface (right even while another connection writes to source). A
// server source ("postgresql://…") is copied as a dataset into a new file
// (DatasetCopy), from one snapshot of the server.
QString copyDatabase(const QString &source, const QString &target);

// Opens a database file for reading and tests it fully (integrity, exact
// schema), never writing it nor anything beside it: in place and read-only
// when there is no journal or WAL to apply, otherwise a private copy of the
// file with them. A read-only file or folder is fine.
DataFile::OpenResult openForReading(const QString &file);

// "" when file is a sound database of this program (every table, column,
// view and trigger as shipped, no damage found); otherwise why it is not.
QString checkRestorable(const QString &file);

// Puts the database in source in place of dataFile: source (with its WAL or
// journal) is copied beside dataFile, the copy is tested (a foreign or
// damaged file changes nothing), brought up to date when it is an older
// version, and renamed over dataFile. The connection to dataFile must be
// closed. A server dataFile ("postgresql://…") gets the backup's whole
// dataset in one transaction (DatasetCopy), after the same full check.
QString restoreDatabase(const QString &source, const QString &dataFile);

} // namespace Backup
