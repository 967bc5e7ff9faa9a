#pragma once

#include <QString>

// Rules the data windows share, kept free of widgets.
namespace DataWindowRules {

// The sort expression after a click on a column header: the header followed
// by " Asc" (order 1) or " Desc" (any other order), appended after a comma to
// the current expression so that earlier keys stay the major keys.
QString accumulatedSort(const QString &currentSortExpr, const QString &header, int order);

} // namespace DataWindowRules
