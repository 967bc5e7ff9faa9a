#include "BoundGrid.h"

#include "db/Connection.h"

void BoundGrid::bindBatch(Connection &c, const QString &batch)
{
    m_exam.Init(&m_flex, &c, QStringLiteral("Reg"),
                  QStringLiteral("[ID],[准考证号],[身份证号],[姓名],[性别],[考点编号],[考点名称],[考点地址],[考点教室],"
                                 "[座位号],[考试日期],[考试时间],[会计基础],[财经法规与会计职业道德],[行政区划编号],"
                                 "[团体编号],[报名点名称]"),
                  QStringLiteral("[报名批次名称]=?"), {batch});
    m_exam.Sort(QStringLiteral("序号 Asc"));
    m_flex.setEditable(FlexGrid::EditableNone);
    m_isBatch = true;
}

void BoundGrid::bindSettings(Connection &c, SettingsKind kind)
{
    const SettingsFormInfo &info = SettingsForms::info(kind);
    m_exam.Init(&m_flex, &c, info.tableName, info.fieldList, QString());
    if (!info.initialSort.isEmpty())
        m_exam.Sort(info.initialSort);
    m_isBatch = false;
}

void BoundGrid::save()
{
    m_exam.Save();
    if (m_isBatch)
        m_exam.AutoIncrement(QStringLiteral("序号"), m_exam.SortExpr());
}
