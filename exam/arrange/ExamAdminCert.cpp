// Certificate numbers and issue dates of the mark view's rows.

#include "ArrangeRules.h"
#include "ExamAdmin.h"

#include "base/MessageTitles.h"
#include "db/ColumnNames.h"

#include "db/Connection.h"
#include "grid/ExamGrid.h"
#include "base/Prompter.h"

#include <QDate>
#include <QVariant>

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
    QString next = c.scalar(QStringLiteral("select [开始编号] from [CertNum] where rowid = ") + rangeRow).toString();
    const QString last = c.scalar(QStringLiteral("select [结束编号] from [CertNum] where rowid = ") + rangeRow).toString();

    // The range must hold the numbers this run hands out, not one per row of the view.
    int needed = 0;
    for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
        if (rowPasses(rs) && (overwrite || rs.value(QStringLiteral("合格证书编号")).isNull()))
            ++needed;
    }
    if (!ArrangeRules::rangeHolds(next, last, needed)) {
        Prompter::current()->message(QStringLiteral("剩下的证书编号不够用，请重新设置合格证书编号后再执行此操作！"),
                                     Title::Warning, Prompter::Buttons::Ok, Prompter::Icon::Warning);
        return ArrangeOutcome::Shortage;
    }

    {
        Transaction t(c);
        const QString setNumber = QStringLiteral("update [Reg] set [合格证书编号] = ? where [准考证号] = ?");
        const QString clearNumber = QStringLiteral("update [Reg] set [合格证书编号] = null where [准考证号] = ?");
        for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
            const QVariant examNumber = rs.value(Col::ExamNumber);
            if (!rowPasses(rs)) {
                c.execute(clearNumber, {examNumber});
            } else if (overwrite || rs.value(QStringLiteral("合格证书编号")).isNull()) {
                c.execute(setNumber, {next, examNumber});
                next = NextNumberString(next);
            }
        }
        c.execute(QStringLiteral("update [CertNum] set [开始编号] = ? where rowid = ") + rangeRow, {next});
        t.commit();
    }
    grid.DataRefresh();
    Prompter::current()->message(QStringLiteral("已成功生成合格证书编号"), Title::Notice);
    return ArrangeOutcome::Done;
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
    {
        Transaction t(c);
        for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
            const QVariant examNumber = rs.value(Col::ExamNumber);
            if (!rowPasses(rs))
                c.execute(QStringLiteral("update [Reg] set [发证日期] = null where [准考证号] = ?"), {examNumber});
            else if (overwrite || rs.value(QStringLiteral("发证日期")).isNull())
                c.execute(QStringLiteral("update [Reg] set [发证日期] = ? where [准考证号] = ?"), {date, examNumber});
        }
        t.commit();
    }
    grid.DataRefresh();
    Prompter::current()->message(QStringLiteral("已成功生成发证日期"), Title::Notice);
    return ArrangeOutcome::Done;
}
