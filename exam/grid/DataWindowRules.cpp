#include "DataWindowRules.h"

namespace DataWindowRules {

QString accumulatedSort(const QString &currentSortExpr, const QString &header, int order)
{
    const QString key = header + (order == 1 ? QStringLiteral(" Asc") : QStringLiteral(" Desc"));
    return currentSortExpr.isEmpty() ? key : currentSortExpr + QLatin1Char(',') + key;
}

} // namespace DataWindowRules
