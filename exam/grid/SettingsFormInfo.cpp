/*
 * Describes each settings window: its form and table names, caption, fields, command buttons, save
 * prompt, and which grid columns hold dates or times. buildSpecs runs once, on the first call to
 * all(), and the list it builds lives for the rest of the program, so pointers and references
 * handed out by info and find stay valid. Lookups go by kind (list position) or by form or table
 * name.
 */
#include "SettingsFormInfo.h"

#include "base/CommandNames.h"
#include "db/ColumnNames.h"

ColumnFormat SettingsFormInfo::columnFormat(int column) const
{
    // Dates are checked first, so a column listed as both a date and a time column is treated as a
    // date.
    if (dateColumns.contains(column))
        return ColumnFormat::Date;
    if (timeColumns.contains(column))
        return ColumnFormat::Time;
    return ColumnFormat::Plain;
}

namespace {

SettingsButton button(const QString &caption, const QString &tag, const QString &toolTip)
{
    return SettingsButton{caption, tag, toolTip};
}

QList<SettingsFormInfo> buildSpecs()
{
    // One button is built here and shared by the Room and Time forms, so both run the same
    // capacity command.
    const SettingsButton capacity = button(QStringLiteral("计算时间空间总容量"), Cmd::GetTimeRoomCapacity,
                                           QStringLiteral("计算时间空间总容量"));
    QList<SettingsFormInfo> specs;

    SettingsFormInfo cent{SettingsKind::Cent, QStringLiteral("CentForm"), QStringLiteral("考点设置"),
                          Table::Cent, Fields::Cent,
                          {}, QStringLiteral("考点数据已修改，保存吗？"), {}, {}, {}};
    specs << cent;

    SettingsFormInfo room{SettingsKind::Room, QStringLiteral("RoomForm"), QStringLiteral("试室设置"),
                          Table::Room, Fields::RoomWindow,
                          {button(QStringLiteral("初始化试室"), Cmd::InitRoom, QStringLiteral("初始化试室")),
                           button(QStringLiteral("批量设置试室人数"), Cmd::SetNumInRoom,
                                  QStringLiteral("批量设置试室人数")),
                           capacity},
                          QStringLiteral("试室数据已修改，保存吗？"), {}, {}, {}};
    specs << room;

    SettingsFormInfo date{SettingsKind::Date, QStringLiteral("DateForm"), QStringLiteral("考试日期设置"),
                          Table::Date, Fields::Date,
                          {}, QStringLiteral("考试日期数据已修改，保存吗？"), {1}, {}, {}};
    specs << date;

    SettingsFormInfo sect{SettingsKind::Sect, QStringLiteral("SectForm"), QStringLiteral("考试时段设置"),
                          Table::Sect, Fields::Sect,
                          {}, QStringLiteral("考试时段数据已修改，保存吗？"), {}, {2, 3, 4}, {}};
    specs << sect;

    SettingsFormInfo time{SettingsKind::Time, QStringLiteral("TimeForm"), QStringLiteral("考试时间设置"),
                          Table::Time,
                          Fields::Time,
                          {button(QStringLiteral("初始化考试时间"), Cmd::InitTime,
                                  QStringLiteral("初始化考试时间")),
                           capacity},
                          QStringLiteral("考试时间数据已修改，保存吗？"), {1}, {3, 4, 5},
                          QStringLiteral("[考试日期] asc,[时段] asc")};
    specs << time;

    SettingsFormInfo num{SettingsKind::Num, QStringLiteral("NumForm"), QStringLiteral("考号设置"),
                         Table::Num, Fields::Num,
                         {button(QStringLiteral("获取上次编排的下一开始考号"), Cmd::GetNextExamNum,
                                 QStringLiteral("获取上次编排的下一开始考号"))},
                         QStringLiteral("考号数据已修改，保存吗？"), {}, {}, {}};
    // These two flags are set after construction, on the Num, CertNum and CertPrt forms only.
    // Every other form keeps the struct's defaults.
    num.typeColumnLocked = true;
    num.presetRowsOnly = true;
    specs << num;

    SettingsFormInfo certNum{SettingsKind::CertNum, QStringLiteral("CertNumForm"), QStringLiteral("合格证编号设置"),
                             Table::CertNum, Fields::CertNum,
                             {}, QStringLiteral("合格证编号数据已修改，保存吗？"), {}, {}, {}};
    certNum.presetRowsOnly = true;
    specs << certNum;

    SettingsFormInfo certPrt{
        SettingsKind::CertPrt, QStringLiteral("CertPrtForm"), QStringLiteral("合格证页面设置"),
        Table::CertPrt,
        Fields::CertPrt,
        {button(QStringLiteral("设置页面大小"), Cmd::SetCertPagerSize, QStringLiteral("设置页面大小")),
         button(QStringLiteral("测试打印效果"), Cmd::PrintCertTest, QStringLiteral("测试打印效果"))},
        QStringLiteral("合格证页面数据已修改，保存吗？"), {}, {}, {}};
    certPrt.typeColumnLocked = true;
    certPrt.presetRowsOnly = true;
    certPrt.hint = QStringLiteral("边距单位：厘米（从纸张左上角量起）；字体大小单位：磅");
    specs << certPrt;
    return specs;
}

} // namespace

namespace SettingsForms {

const QList<SettingsFormInfo> &all()
{
    // A function-local static is initialised once, and that initialisation is thread-safe in
    // C++11.
    static const QList<SettingsFormInfo> specs = buildSpecs();
    return specs;
}

const SettingsFormInfo &info(SettingsKind kind)
{
    // The kind's integer value is used as the list position, so buildSpecs must append forms in
    // the enum's order. at() asserts on an index outside the list.
    return all().at(int(kind));
}

const SettingsFormInfo *find(const QString &formOrTableName)
{
    for (const SettingsFormInfo &s : all()) {
        // The first form whose form name or table name matches is returned. nullptr means no form
        // matches.
        if (s.formName == formOrTableName || s.tableName == formOrTableName)
            return &s;
    }
    return nullptr;
}

QString statusLine(int cursorRow, int gridRowCount)
{
    // The grid's row count includes the fixed header row, so one is subtracted. Example: 11 grid
    // rows give a total of 10.
    return QStringLiteral("当前行：") + QString::number(cursorRow) + QStringLiteral("  总行数：") +
           QString::number(gridRowCount - 1);
}

} // namespace SettingsForms
