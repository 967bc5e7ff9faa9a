#include "BatchInfo.h"

#include "db/ColumnDefaults.h"
#include "db/RecordSet.h"

QString BatchInfo::listStatement() const
{
    return QStringLiteral("select ") + batchColumn + QStringLiteral(" from [") + tableName
           + QStringLiteral("] group by ") + batchColumn + QStringLiteral(" order by ") + batchColumn
           + QStringLiteral(" desc");
}

QString BatchInfo::filter() const
{
    return QLatin1Char('[') + batchColumn + QStringLiteral("]=?");
}

void BatchInfo::setBatchDefault(Connection &c, const QString &batch) const
{
    ColumnDefaults::setColumnDefault(c, tableName, batchColumn, batch);
}

const BatchInfo &batchInfo(BatchKind kind)
{
    static const BatchInfo reg{
        BatchKind::Reg,
        QStringLiteral("打开报名数据"),
        QStringLiteral("Reg"),
        QStringLiteral("报名批次名称"),
        QStringLiteral(" 报名管理"),
        QStringLiteral("[ID],[准考证号],[身份证号],[姓名],[性别],[考点编号],[考点名称],[考点地址],[考点教室],[座位号],"
                       "[考试日期],[考试时间],[会计基础],[财经法规与会计职业道德],[行政区划编号],[团体编号],[报名点名称]"),
        QStringLiteral("[身份证号],[姓名],[性别],[会计基础],[财经法规与会计职业道德],[报名点名称]"),
        QStringLiteral("报名数据已修改，保存吗？")};
    static const BatchInfo mark{BatchKind::Mark,
                                QStringLiteral("打开成绩数据"),
                                QStringLiteral("Mark"),
                                QStringLiteral("成绩批次名称"),
                                QStringLiteral(" 成绩管理"),
                                QStringLiteral("[ID],[证件],[准考证],[姓名],[科目],[成绩]"),
                                QStringLiteral("[证件],[准考证],[姓名],[科目],[成绩]"),
                                QStringLiteral("成绩数据已修改，保存吗？")};
    return kind == BatchKind::Reg ? reg : mark;
}

QStringList batchNames(Connection &c, BatchKind kind)
{
    RecordSet rs;
    rs.open(c, batchInfo(kind).listStatement());
    QStringList names;
    for (int pos = 0, n = rs.recordCount(); pos < n; ++pos) {
        const QVariant v = rs.valueAt(pos, 0);
        if (!v.isNull())
            names.append(v.toString());
    }
    return names;
}
