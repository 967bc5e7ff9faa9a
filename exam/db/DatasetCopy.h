#pragma once

#include <QString>

// A whole dataset copied between two databases of this program, each either
// a database file (Data.KVO) or a PostgreSQL server database
// ("postgresql://…"): every table's rows, the column defaults and the
// settings. The copy is checked before it counts — the same number of rows
// and the same checksum of their values in every table, read back from the
// target — and is atomic on the target:
//
//  - a file target is made new beside its place and renamed onto it only
//    when whole and checked;
//  - a server target is written in one transaction, committed only when
//    checked (an empty server database gets the program's tables in the same
//    transaction); its rows travel in one COPY a table.
//
// A target that already holds rows (a file that exists; a server database
// with rows in any of its tables other than the presets) is refused unless
// replace is set, which replaces its whole dataset. The source is only read.
namespace DatasetCopy {

struct Options
{
    bool replace = false;
};

// Returns "" on success, otherwise the reason in the operator's language.
// *summary (optional) gets one line per table: name and rows copied.
QString copy(const QString &from, const QString &to, Options options, QString *summary = nullptr);

} // namespace DatasetCopy
