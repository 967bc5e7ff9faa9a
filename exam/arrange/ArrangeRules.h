#pragma once

#include <QString>
#include <QStringList>

#include <vector>

// The rules of the arrangement that do not need a grid or a database: who is
// a double-subject examinee, when a number range suffices, the sort that puts
// 会计基础 first, where runs of equal values end, the operator's texts.
namespace ArrangeRules {

// An examinee sits both subjects exactly when 会计基础 is "1"; null, "0" and
// anything else make a single-subject examinee.
bool isDoubleSubject(const QString &flag);

// A range from start to last (digit strings) can number count rows when it
// holds that many numbers: last - start + 1 >= count. A range without a start
// or an end holds none; nothing to number always fits.
bool rangeHolds(const QString &start, const QString &last, int count);

// sortExpr with 会计基础 made the major key.
QString withSubjectFirst(const QString &sortExpr);

// For every index, the last index of the run of equal texts containing it.
std::vector<int> runEnds(const QStringList &texts);

// The shortage message: how many examinees could not be arranged.
QString shortageText(int count);

} // namespace ArrangeRules
