#include "ArrangeRules.h"

#include "base/Answers.h"
#include "db/ColumnNames.h"

namespace ArrangeRules {

bool isDoubleSubject(const QString &flag)
{
    return flag == u"1";
}

bool rangeHolds(const QString &start, const QString &last, int count)
{
    if (count <= 0)
        return true;
    if (start.trimmed().isEmpty() || last.trimmed().isEmpty())
        return false;
    return leadingNumber(last) - leadingNumber(start) + 1 >= double(count);
}

QString withSubjectFirst(const QString &sortExpr)
{
    const QString key = Col::Basics + QStringLiteral(" Asc");
    return sortExpr.trimmed().isEmpty() ? key : key + QLatin1Char(',') + sortExpr;
}

std::vector<int> runEnds(const QStringList &texts)
{
    std::vector<int> ends(size_t(texts.size()));
    int i = int(texts.size()) - 1;
    while (i >= 0) {
        const int end = i;
        while (i >= 0 && texts.at(i) == texts.at(end))
            ends[size_t(i--)] = end;
    }
    return ends;
}

QString shortageText(int count)
{
    const QString crlf = QStringLiteral("\r\n");
    return QStringLiteral("所设置的考点试室或考试时间不够用！") + crlf + QStringLiteral("还有") + QString::number(count)
        + QStringLiteral("个考生不能安排！") + crlf + crlf + QStringLiteral("请重新设置考点试室或考试日期时间！") + crlf
        + crlf + QStringLiteral("编排结束！");
}

} // namespace ArrangeRules
