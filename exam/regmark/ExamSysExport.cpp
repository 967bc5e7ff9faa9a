/*
 * Names the fourteen columns of the examination-system export as a function-local static list, and
 * opens a batch's registration rows with exactly those columns, bracket-quoted, joined and in the
 * same order. The export therefore writes its columns in the order of this list.
 */
#include "ExamSysExport.h"

#include "db/RecordSet.h"

namespace ExamSysExport {

const QStringList &columns()
{
    static const QStringList names{
        QStringLiteral("准考证号"), QStringLiteral("身份证号"), QStringLiteral("姓名"),
        QStringLiteral("性别"),     QStringLiteral("考点编号"), QStringLiteral("考点名称"),
        QStringLiteral("考点教室"), QStringLiteral("座位号"),   QStringLiteral("考试日期"),
        QStringLiteral("考试时间"), QStringLiteral("会计基础"), QStringLiteral("财经法规与会计职业道德"),
        QStringLiteral("行政区划编号"), QStringLiteral("团体编号")};
    return names;
}

// Only the batch column filters the rows, so every row of the batch is read from the database.
void openBatch(RecordSet &rs, Connection &c, const QString &batch)
{
    // The batch name is bound, so that any name (quotes included) works.
    rs.open(c,
            QStringLiteral("Select [") + columns().join(QStringLiteral("],["))
                + QStringLiteral("] from [reg] where [报名批次名称]=?"),
            RecordSet::UpdateMode::Batch, {batch});
}

} // namespace ExamSysExport
