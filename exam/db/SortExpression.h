#pragma once

#include <QString>
#include <QStringList>

// Checks an ordering text such as "序号 Asc, [准考证号] desc" against the
// column names of a row set before it becomes an "order by" clause. Returns
// the clause body with every name bracketed ("[序号] asc, [准考证号] desc");
// "" for an empty or blank text. Throws DbError naming the unknown column or
// the malformed part.
QString checkedSortExpression(const QString &expr, const QStringList &columnNames);
