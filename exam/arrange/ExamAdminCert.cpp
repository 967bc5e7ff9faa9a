// Certificate numbers and issue dates of the mark view's rows.

#include "ArrangeRules.h"
#include "ExamAdmin.h"

#include "base/MessageTitles.h"
#include "db/ColumnNames.h"

#include "db/Connection.h"
#include "db/DeskLocks.h"
#include "grid/ExamGrid.h"
#include "base/Prompter.h"

#include <QDate>
#include <QVariant>

#include <functional>

namespace {

// A mark counts only when it is there and reads as a number.
bool atLeast60(const QVariant &mark)
{
    if (mark.isNull())
        return false;
    bool ok = false;
    const double v = mark.toString().trimmed().toDouble(&ok);
    return ok && v >= 60;
}

bool askOverwrite(const QString &question)
{
    return Prompter::current()->message(question, Title::Ask, Prompter::Buttons::YesNo,
                                        Prompter::Icon::Question)
        == Prompter::Answer::Yes;
}

const QString KindCol = QStringLiteral("报考类型");
const QString &BasicsCol = Col::Basics;
const QString &LawCol = Col::ViewLaw;

bool rowPasses(const RecordSet &rs)
{
    return ExamAdmin::Passes(rs.value(KindCol), rs.value(BasicsCol), rs.value(LawCol));
}

// A row without an exam number has no marks and stands for no one else: it is left alone.
bool hasExamNumber(const RecordSet &rs)
{
    return !rs.value(Col::ExamNumber).toString().trimmed().isEmpty();
}

// The view's rows are written through its own row set: each value lands in
// the registration row the view row shows, never in another batch's row that
// shares its exam number. Pending values are written with the range in one
// transaction; on failure they are dropped with it.
void writeRows(RecordSet &rs, Connection &c, const std::function<void()> &alsoInTransaction)
{
    try {
        Transaction t(c);
        rs.updateBatch();
        if (alsoInTransaction)
            alsoInTransaction();
        t.commit();
    } catch (...) {
        rs.cancelBatch();
        throw;
    }
}

} // namespace

bool ExamAdmin::Passes(const QVariant &kind, const QVariant &basics, const QVariant &law)
{
    const QString k = kind.toString();
    if (k == u"单科")
        return atLeast60(law);
    if (k == u"双科")
        return atLeast60(basics) && atLeast60(law);
    return false;
}

ArrangeOutcome ExamAdmin::AutoGenCertNum(ExamGrid &grid)
{
    RecordSet &rs = *grid.RS;
    rs.moveFirst();
    if (rs.eof())
        return ArrangeOutcome::Done;
    const bool overwrite = askOverwrite(QStringLiteral("覆盖原有的合格证书编号吗？"));

    Connection &c = connection();
    const QString rangeRow = QStringLiteral("(select min(rowid) from [CertNum])");
    const QString numberCol = QStringLiteral("合格证书编号");
    {
        // Reading the range, numbering and moving the range on is one
        // transaction in which this desk holds the range row: two desks never
        // hand out a certificate number twice.
        Transaction turn(c);
        DeskLocks::lockRows(c, QStringLiteral("select [开始编号] from [CertNum] where rowid = ") + rangeRow);
        QString next = c.scalar(QStringLiteral("select [开始编号] from [CertNum] where rowid = ") + rangeRow).toString();
        const QString last = c.scalar(QStringLiteral("select [结束编号] from [CertNum] where rowid = ") + rangeRow).toString();

        // The range must hold the numbers this run hands out, not one per row of the view.
        const QString rangeName = QStringLiteral("合格证编号设置");
        ArrangeRules::checkRangeNumber(rangeName, QStringLiteral("开始编号"), next);
        ArrangeRules::checkRangeNumber(rangeName, QStringLiteral("结束编号"), last);
        int needed = 0;
        for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
            if (hasExamNumber(rs) && rowPasses(rs) && (overwrite || rs.value(numberCol).isNull()))
                ++needed;
        }
        if (ArrangeRules::rangeHolds(next, last, needed)) {
            for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
                if (!hasExamNumber(rs))
                    continue;
                if (!rowPasses(rs)) {
                    rs.setValue(numberCol, QVariant());
                } else if (overwrite || rs.value(numberCol).isNull()) {
                    rs.setValue(numberCol, next);
                    next = NextNumberString(next);
                }
            }
            writeRows(rs, c, [&] {
                c.execute(QStringLiteral("update [CertNum] set [开始编号] = ? where rowid = ") + rangeRow, {next});
            });
            turn.commit();
            grid.DataRefresh();
            Prompter::current()->message(QStringLiteral("已成功生成合格证书编号"), Title::Notice);
            return ArrangeOutcome::Done;
        }
    }
    Prompter::current()->message(QStringLiteral("剩下的证书编号不够用，请重新设置合格证书编号后再执行此操作！"),
                                 Title::Warning, Prompter::Buttons::Ok, Prompter::Icon::Warning);
    return ArrangeOutcome::Shortage;
}

ArrangeOutcome ExamAdmin::AutoSetCertDate(ExamGrid &grid, const QDate &dt)
{
    RecordSet &rs = *grid.RS;
    rs.moveFirst();
    if (rs.eof())
        return ArrangeOutcome::Done;
    const bool overwrite = askOverwrite(QStringLiteral("覆盖原有的发证日期吗？"));

    Connection &c = connection();
    // The stored form of dates: an ISO date no locale can misread.
    const QString date = dt.toString(Qt::ISODate);
    const QString dateCol = QStringLiteral("发证日期");
    for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
        if (!hasExamNumber(rs))
            continue;
        if (!rowPasses(rs))
            rs.setValue(dateCol, QVariant());
        else if (overwrite || rs.value(dateCol).isNull())
            rs.setValue(dateCol, date);
    }
    writeRows(rs, c, {});
    grid.DataRefresh();
    Prompter::current()->message(QStringLiteral("已成功生成发证日期"), Title::Notice);
    return ArrangeOutcome::Done;
}
