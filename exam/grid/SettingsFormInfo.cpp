#include "SettingsFormInfo.h"

ColumnFormat SettingsFormInfo::columnFormat(int column) const
{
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
    const SettingsButton capacity = button(QStringLiteral("计算时间空间总容量"), QStringLiteral("GetTimeRoomCapacity"),
                                           QStringLiteral("计算时间空间总容量"));
    QList<SettingsFormInfo> specs;

    SettingsFormInfo cent{SettingsKind::Cent, QStringLiteral("CentForm"), QStringLiteral("考点设置"),
                          QStringLiteral("Cent"), QStringLiteral("[考点编号],[考点名称],[地址],[试室数量]"),
                          {}, QStringLiteral("考点数据已修改，保存吗？"), {}, {}, {}};
    specs << cent;

    SettingsFormInfo room{SettingsKind::Room, QStringLiteral("RoomForm"), QStringLiteral("试室设置"),
                          QStringLiteral("Room"), QStringLiteral("[考点编号],[考点名称],[地址],[试室号],[试室人数]"),
                          {button(QStringLiteral("初始化试室"), QStringLiteral("InitRoom"), QStringLiteral("初始化试室")),
                           button(QStringLiteral("批量设置试室人数"), QStringLiteral("SetNumInRoom"),
                                  QStringLiteral("批量设置试室人数")),
                           capacity},
                          QStringLiteral("试室数据已修改，保存吗？"), {}, {}, {}};
    specs << room;

    SettingsFormInfo date{SettingsKind::Date, QStringLiteral("DateForm"), QStringLiteral("考试日期设置"),
                          QStringLiteral("[Date]"), QStringLiteral("[考试日期],[时段]"),
                          {}, QStringLiteral("考试日期数据已修改，保存吗？"), {1}, {}, {}};
    specs << date;

    SettingsFormInfo sect{SettingsKind::Sect, QStringLiteral("SectForm"), QStringLiteral("考试时段设置"),
                          QStringLiteral("[Sect]"), QStringLiteral("[时段],[开始时间],[单科结束时间],[双科结束时间]"),
                          {}, QStringLiteral("考试时段数据已修改，保存吗？"), {}, {2, 3, 4}, {}};
    specs << sect;

    SettingsFormInfo time{SettingsKind::Time, QStringLiteral("TimeForm"), QStringLiteral("考试时间设置"),
                          QStringLiteral("[Time]"),
                          QStringLiteral("[考试日期],[时段],[开始时间],[单科结束时间],[双科结束时间]"),
                          {button(QStringLiteral("初始化考试时间"), QStringLiteral("InitTime"),
                                  QStringLiteral("初始化考试时间")),
                           capacity},
                          QStringLiteral("考试时间数据已修改，保存吗？"), {1}, {3, 4, 5},
                          QStringLiteral("[考试日期] asc,[时段] asc")};
    specs << time;

    SettingsFormInfo num{SettingsKind::Num, QStringLiteral("NumForm"), QStringLiteral("考号设置"),
                         QStringLiteral("Num"), QStringLiteral("[类型],[开始考号],[结束考号]"),
                         {button(QStringLiteral("获取上次编排的下一开始考号"), QStringLiteral("GetNextExamNum"),
                                 QStringLiteral("获取上次编排的下一开始考号"))},
                         QStringLiteral("考号数据已修改，保存吗？"), {}, {}, {}};
    num.typeColumnLocked = true;
    num.presetRowsOnly = true;
    specs << num;

    SettingsFormInfo certNum{SettingsKind::CertNum, QStringLiteral("CertNumForm"), QStringLiteral("合格证编号设置"),
                             QStringLiteral("CertNum"), QStringLiteral("[开始编号],[结束编号]"),
                             {}, QStringLiteral("合格证编号数据已修改，保存吗？"), {}, {}, {}};
    certNum.presetRowsOnly = true;
    specs << certNum;

    SettingsFormInfo certPrt{
        SettingsKind::CertPrt, QStringLiteral("CertPrtForm"), QStringLiteral("合格证页面设置"),
        QStringLiteral("CertPrt"),
        QStringLiteral("类型, 姓名左边距, 姓名上边距, 性别左边距, 性别上边距, 身份证号左边距, 身份证号上边距, "
                       "证书编号左边距, 证书编号上边距, 考试年份左边距, 考试年份上边距, 发证机关左边距, "
                       "发证机关上边距, 发证年份左边距, 发证年份上边距, 发证月份左边距, 发证月份上边距, "
                       "发证日左边距, 发证日上边距,字体大小, 页面大小"),
        {button(QStringLiteral("设置页面大小"), QStringLiteral("SetCertPagerSize"), QStringLiteral("设置页面大小")),
         button(QStringLiteral("测试打印效果"), QStringLiteral("PrintCertTest"), QStringLiteral("测试打印效果"))},
        QStringLiteral("合格证页面数据已修改，保存吗？"), {}, {}, {}};
    certPrt.typeColumnLocked = true;
    certPrt.presetRowsOnly = true;
    specs << certPrt;
    return specs;
}

} // namespace

namespace SettingsForms {

const QList<SettingsFormInfo> &all()
{
    static const QList<SettingsFormInfo> specs = buildSpecs();
    return specs;
}

const SettingsFormInfo &info(SettingsKind kind)
{
    return all().at(int(kind));
}

const SettingsFormInfo *find(const QString &formOrTableName)
{
    for (const SettingsFormInfo &s : all()) {
        if (s.formName == formOrTableName || s.tableName == formOrTableName)
            return &s;
    }
    return nullptr;
}

QString statusLine(int cursorRow, int gridRowCount)
{
    return QStringLiteral("当前行：") + QString::number(cursorRow) + QStringLiteral("  总行数：") +
           QString::number(gridRowCount - 1);
}

} // namespace SettingsForms
