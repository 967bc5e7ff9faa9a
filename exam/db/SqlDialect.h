#pragma once

#include <QByteArray>
#include <QString>

// The one place where the program's SQL (SQLite's dialect, the one written
// everywhere in the code) becomes the dialect of a PostgreSQL server
// (internal to the database layer):
//
//   "?"                     -> "$1", "$2", … in order
//   [Name], "Name"          -> "name" (ASCII folded to lower case, as the
//                              server folds unquoted names, so that a name
//                              means the same table quoted or not)
//   format(v, p)            -> kvo_format(v, p) (made by the server schema)
//   ifnull(a, b)            -> coalesce(a, b)
//   instr(a, b)             -> strpos(a, b) (the place of b in a from 1, 0
//                              when absent)
//   random()                -> kvo_random() (a whole number, as on the file)
//   collate Pinyin          -> COLLATE kvo_pinyin (the text order of
//                              TextOrder.h as an ICU collation of the server
//                              schema; for texts only, as the server refuses
//                              a collation on numbers)
//   a IS b / a IS NOT b     -> a IS NOT DISTINCT FROM b / IS DISTINCT FROM b
//                              (IS NULL, IS NOT NULL, IS TRUE … stay)
//   rowid, _rowid_          -> kvo_key, the key column of every server table
//                              ("kvo_key AS rowid" as a select item)
//   sqlite_master           -> kvo_master (the server schema's list of its
//                              tables, views, indexes and triggers)
//
// Text in '…' literals and comments is never touched.
namespace SqlDialect {

struct Translated
{
    QByteArray sql;      // UTF-8, for the server
    int parameters = 0;  // the number of "?" found
};

Translated toPostgres(const QString &sql);

// A table or column name as the server keeps it ("Reg" -> reg, ASCII folded
// to lower case as above), and the same in double quotes for a statement.
QString serverName(QStringView name);
QString quotedServerName(QStringView name);

} // namespace SqlDialect
