#pragma once

#include <QString>

// Names in SQL text. unquoted() is the one rule for taking a table or column
// name out of its brackets, for every layer.
namespace SqlName {

// "[Reg]" -> "Reg", "`a`" and "\"a\"" likewise; blanks around removed.
QString unquoted(const QString &name);
// A name written so that SQLite reads it as an identifier: "[序号]" style
// would break on "]", so double quotes with doubled inner quotes are used.
QString quoted(const QString &name);
// Same name? Brackets and ASCII case are ignored.
bool same(const QString &a, const QString &b);

} // namespace SqlName
