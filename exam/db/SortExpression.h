#pragma once

#include "FieldInfo.h"

#include <QList>
#include <QString>
#include <QStringList>

// One key of an ordering text: the column without its brackets or quotes, the
// direction ("asc", "desc", "" when none is written), and the column as
// written, for messages.
struct SortKey
{
    QString column;
    QString direction;
    QString written;

    bool operator==(const SortKey &) const = default;
};

// An ordering text taken apart, not yet checked against any columns.
struct ParsedSort
{
    QList<SortKey> keys;  // none for an empty or blank text; a key may lack its column ("序号,")
    bool closed = true;   // false when a bracket or quote is left open (the rest is the last key's)
};

// The one reading of an ordering text such as "序号 Asc, [准考证号] desc":
// keys are split at commas outside brackets and quotes; a trailing " asc" or
// " desc" (any case, after blanks) is the key's direction.
ParsedSort parseSortExpression(const QString &expr);

// The column of the first key; "" for a blank text.
QString majorSortColumn(const QString &expr);

// Checks an ordering text against the column names of a row set before it
// becomes an "order by" clause. Returns the clause body with every name
// bracketed and ordered by the program's text order (TextOrder.h):
// "[序号] collate Pinyin asc, [准考证号] collate Pinyin desc"; "" for an
// empty or blank text.
// Throws DbError naming the unknown column or the malformed part.
QString checkedSortExpression(const QString &expr, const QStringList &columnNames);
// The same over the fields of a row set: a column of numbers is ordered by
// its values without the text order (a server refuses a collation on
// numbers; on the file numbers never reach it anyway).
QString checkedSortExpression(const QString &expr, const FieldList &fields);
