/*
 * Binds an ExamGrid over its own FlexGrid, either to one registration batch or to a settings
 * table. m_isBatch is set by whichever bind ran last, and it decides whether save() renumbers 序号
 * after writing.
 */
#include "BoundGrid.h"

#include "db/Connection.h"
#include "db/ColumnNames.h"

void BoundGrid::bindBatch(Connection &c, const QString &batch)
{
    m_exam.Init(&m_flex, &c, Table::Reg, Fields::RegWindow, QStringLiteral("[报名批次名称]=?"), {batch});
    m_exam.Sort(Order::BySerial);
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
    // Renumbering runs after Save, in the grid's current sort, so a sort applied before saving
    // becomes the lasting 序号 order.
    if (m_isBatch)
        m_exam.AutoIncrement(Col::Serial, m_exam.SortExpr());
}
