// Exam numbers: the ranges of table Num, the grouping rule of the arrangement.

#include "ExamAdmin.h"

#include "ArrangeRules.h"

#include "base/MessageTitles.h"
#include "db/ColumnNames.h"

#include "db/Connection.h"
#include "db/DeskLocks.h"
#include "base/KvoError.h"
#include "db/RecordSet.h"
#include "db/SortExpression.h"
#include "grid/ExamGrid.h"
#include "grid/FlexGrid.h"
#include "base/Prompter.h"

#include <algorithm>

namespace {

const QString kNumberColumn = Col::ExamNumber;
// In the order the rows were written (a server keeps no order of its own).
const QString kRanges = QStringLiteral("select [类型],[开始考号],[结束考号] from [Num] order by rowid");

// Reading a range and moving it on past the numbers handed out is one
// transaction in which this desk holds the ranges: two desks numbering at
// the same moment never hand out a number twice. The operator's questions
// and warnings come before or after it, never while it holds them.
class NumberingTurn
{
public:
    explicit NumberingTurn(Connection &c) : m_t(c) { DeskLocks::lockRows(c, kRanges); }
    void commit() { m_t.commit(); }

private:
    Transaction m_t;
};

void warnRangeExhausted()
{
    Prompter::current()->message(QStringLiteral("剩下的考号不够用，请重新设置考号后再执行此操作！"),
                                 Title::Warning, Prompter::Buttons::Ok, Prompter::Icon::Warning);
}

// The range row's start and end (fields first and first + 1) must be digit strings.
void checkRange(const RecordSet &ranges, int first, const QString &type)
{
    const QString row = QStringLiteral("考号设置“%1”").arg(type);
    ArrangeRules::checkRangeNumber(row, QStringLiteral("开始考号"), ranges.value(first).toString());
    ArrangeRules::checkRangeNumber(row, QStringLiteral("结束考号"), ranges.value(first + 1).toString());
}

int headerColumn(FlexGrid *g, const QString &name)
{
    for (int c = 1; c < g->cols(); ++c) {
        if (g->TextMatrix(0, c) == name)
            return c;
    }
    return -1;
}

} // namespace

int ExamAdmin::FindGroupEndRow(ExamGrid &grid, int startRow, const QString &colName)
{
    QString name = colName;
    if (name.isEmpty()) {
        name = majorSortColumn(grid.SortExpr());
        if (name.isEmpty() || name == Col::Serial) {
            Prompter::current()->message(
                QStringLiteral("还没排序,请选择你要分类编排的列排序，再执行此操作！"), Title::Error,
                Prompter::Buttons::Ok, Prompter::Icon::Critical);
            return -1;
        }
    }
    FlexGrid *g = grid.grid();
    const int last = g->rows() - 1;
    const int col = headerColumn(g, name);
    if (col < 0)
        throw KvoError(QStringLiteral("表格中没有“%1”列，无法分类编排。").arg(name));
    if (startRow > last)
        return last;
    startRow = std::max(startRow, 1);
    const QString value = g->TextMatrix(startRow, col);
    for (int r = startRow + 1; r <= last; ++r) {
        if (g->TextMatrix(r, col) != value)
            return r - 1;
    }
    return last;
}

ArrangeOutcome ExamAdmin::AutoGenerateExamNum(ExamGrid &grid)
{
    grid.Sort(ArrangeRules::withSubjectFirst(grid.SortExpr()));
    grid.setModified(true);
    if (Prompter::current()->message(QStringLiteral("已按“会计基础”排序，继续编排点“确定”，否则点“取消”。"),
                                     Title::Ask, Prompter::Buttons::OkCancel, Prompter::Icon::Question)
        != Prompter::Answer::Ok)
        return ArrangeOutcome::Cancelled;

    // Whatever null, "0" or other values the single-subject rows hold, they
    // take single-subject numbers, and only they do.
    FlexGrid *g = grid.grid();
    const int subjectCol = headerColumn(g, Col::Basics);
    QList<int> kinds[2];  // row lists: single, double
    for (int r = 1; r < g->rows(); ++r) {
        const bool dbl = subjectCol > 0 && ArrangeRules::isDoubleSubject(g->TextMatrix(r, subjectCol));
        kinds[dbl ? 1 : 0].append(r);
    }
    bool numbered[2] = {kinds[0].isEmpty(), kinds[1].isEmpty()};

    {
        NumberingTurn turn(connection());
        RecordSet ranges;
        ranges.open(connection(), kRanges, RecordSet::UpdateMode::Immediate);
        // Every range used is checked before the first is moved on.
        for (ranges.moveFirst(); !ranges.eof(); ranges.moveNext()) {
            if (!numbered[ranges.value(0).toString() == u"单科" ? 0 : 1])
                checkRange(ranges, 1, ranges.value(0).toString());
        }
        for (ranges.moveFirst(); !ranges.eof(); ranges.moveNext()) {
            const int kind = ranges.value(0).toString() == u"单科" ? 0 : 1;
            if (numbered[kind])
                continue;
            const QList<int> &rows = kinds[kind];
            if (!ArrangeRules::rangeHolds(ranges.value(1).toString(), ranges.value(2).toString(), int(rows.size())))
                continue;
            // The rows of a kind lie in runs of the sorted grid; the numbers run on across them.
            QString next = ranges.value(1).toString();
            for (qsizetype i = 0; i < rows.size();) {
                qsizetype j = i;
                while (j + 1 < rows.size() && rows.at(j + 1) == rows.at(j) + 1)
                    ++j;
                next = GenerateSerialNumStr(next, kNumberColumn, rows.at(i), rows.at(j), grid);
                i = j + 1;
            }
            ranges.setValue(1, next);
            ranges.update();
            numbered[kind] = true;
            grid.setModified(true);
        }
        ranges.close();
        turn.commit();
    }
    if (numbered[0] && numbered[1])
        return ArrangeOutcome::Done;
    warnRangeExhausted();
    return ArrangeOutcome::Shortage;
}

ArrangeOutcome ExamAdmin::GenerateExamNum(ExamGrid &grid)
{
    FlexGrid *g = grid.grid();
    const int first = std::min(g->row(), g->rowSel());
    const int last = std::max(g->row(), g->rowSel());
    if (first <= 0)
        return ArrangeOutcome::Done;
    {
        NumberingTurn turn(connection());
        RecordSet ranges;
        ranges.open(connection(), kRanges, RecordSet::UpdateMode::Immediate);
        ranges.moveFirst();
        if (!ranges.eof())
            checkRange(ranges, 1, ranges.value(0).toString());
        if (!ranges.eof()
            && ArrangeRules::rangeHolds(ranges.value(1).toString(), ranges.value(2).toString(), last - first + 1)) {
            const QString next = GenerateSerialNumStr(ranges.value(1).toString(), kNumberColumn, first, last, grid);
            ranges.setValue(1, next);
            ranges.update();
            ranges.close();
            turn.commit();
            grid.setModified(true);
            return ArrangeOutcome::Done;
        }
    }
    warnRangeExhausted();
    return ArrangeOutcome::Shortage;
}

QString ExamAdmin::GetNextExamNum(ExamGrid &grid, const QString &examType)
{
    Connection &c = connection();
    const QString kind = ArrangeRules::subjectCondition(examType != u"单科");
    // Only a real number counts: an empty one must not blank the range.
    const QString issued = kind + QStringLiteral(" and [准考证号] is not null and [准考证号]<>''");
    const QVariant id = c.scalar(QStringLiteral("select [ID] from [Reg] where ") + issued
                                 + QStringLiteral(" order by [ID] desc limit 1"));
    if (id.isNull())
        return {};
    const QVariant batch = c.scalar(
        QStringLiteral("select [报名批次名称] from [Reg] where [ID]=? and ") + issued + QStringLiteral(" limit 1"), {id});
    if (batch.isNull())
        return {};
    const QString highest =
        c.scalar(QStringLiteral("select [准考证号] from [Reg] where [报名批次名称]=? and ") + issued
                     + QStringLiteral(" order by length(ltrim([准考证号],'0')) desc, ltrim([准考证号],'0') desc limit 1"),
                 {batch})
            .toString();
    if (highest.isEmpty())
        return {};
    const QString next = NextNumberString(highest);
    FlexGrid *g = grid.grid();
    for (int r = 1; r < g->rows(); ++r) {
        if (g->TextMatrix(r, 1) == examType)
            g->setTextMatrix(r, 2, next);
    }
    grid.setModified(true);
    return next;
}
