#include "DataWindowRules.h"

#include "db/ColumnNames.h"
#include "db/SortExpression.h"

namespace DataWindowRules {

QString accumulatedSort(const QString &currentSortExpr, const QString &header, int order)
{
    const QString key = header + (order == 1 ? QStringLiteral(" Asc") : QStringLiteral(" Desc"));
    // A batch window opens ordered by 序号, which numbers every row once:
    // keys after it would never change the order, so the first click starts afresh.
    if (currentSortExpr.trimmed().isEmpty() || majorSortColumn(currentSortExpr) == Col::Serial)
        return key;
    return currentSortExpr + QLatin1Char(',') + key;
}

} // namespace DataWindowRules
