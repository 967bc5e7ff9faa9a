#include "DataWindowRules.h"

#include "db/ColumnNames.h"

namespace DataWindowRules {

QString accumulatedSort(const QString &currentSortExpr, const QString &header, int order)
{
    const QString key = header + (order == 1 ? QStringLiteral(" Asc") : QStringLiteral(" Desc"));
    // A batch window opens ordered by 序号, which numbers every row once:
    // keys after it would never change the order, so the first click starts afresh.
    QString major = currentSortExpr.section(QLatin1Char(','), 0, 0).trimmed().section(QLatin1Char(' '), 0, 0);
    major.remove(QLatin1Char('[')).remove(QLatin1Char(']'));
    if (currentSortExpr.trimmed().isEmpty() || major == Col::Serial)
        return key;
    return currentSortExpr + QLatin1Char(',') + key;
}

} // namespace DataWindowRules
