#include "SpreadsheetTemplates.h"
#include "SpreadsheetImport.h"
#include "SqlName.h"
#include "SpreadsheetXlsWriter.h"

#include <QDir>

const QList<SpreadsheetImportList> &spreadsheetImportLists()
{
    static const QList<SpreadsheetImportList> lists = {
        {QStringLiteral("Reg"), QStringLiteral("[身份证号],[姓名],[性别],[会计基础],[财经法规与会计职业道德],[报名点名称]"), true},
        {QStringLiteral("Mark"), QStringLiteral("[证件],[准考证],[姓名],[科目],[成绩]"), true},
        {QStringLiteral("Cent"), QStringLiteral("[考点编号],[考点名称],[地址],[试室数量]"), true},
        {QStringLiteral("Room"), QStringLiteral("[考点编号],[考点名称],[地址],[试室号],[试室人数]"), true},
        {QStringLiteral("[Date]"), QStringLiteral("[考试日期],[时段]"), true},
        {QStringLiteral("[Sect]"), QStringLiteral("[时段],[开始时间],[单科结束时间],[双科结束时间]"), true},
        {QStringLiteral("[Time]"), QStringLiteral("[考试日期],[时段],[开始时间],[单科结束时间],[双科结束时间]"), true},
        // These windows import nothing; the command line may.
        {QStringLiteral("Num"), QStringLiteral("[类型],[开始考号],[结束考号]"), false},
        {QStringLiteral("CertNum"), QStringLiteral("[开始编号],[结束编号]"), false},
        {QStringLiteral("CertPrt"),
         QStringLiteral("类型, 姓名左边距, 姓名上边距, 性别左边距, 性别上边距, 身份证号左边距, 身份证号上边距, "
                        "证书编号左边距, 证书编号上边距, 考试年份左边距, 考试年份上边距, 发证机关左边距, "
                        "发证机关上边距, 发证年份左边距, 发证年份上边距, 发证月份左边距, 发证月份上边距, "
                        "发证日左边距, 发证日上边距,字体大小, 页面大小"),
         false},
    };
    return lists;
}

const SpreadsheetImportList *spreadsheetImportList(const QString &tableName)
{
    for (const SpreadsheetImportList &l : spreadsheetImportLists()) {
        if (SqlName::same(l.tableName, tableName))
            return &l;
    }
    return nullptr;
}

QString spreadsheetTemplateName(const QString &tableName)
{
    return tableName + QStringLiteral("Template");
}

bool writeSpreadsheetTemplates(const QString &folder, QString *error)
{
    if (!QDir().mkpath(folder)) {
        if (error)
            *error = QStringLiteral("无法创建文件夹“%1”").arg(folder);
        return false;
    }
    for (const SpreadsheetImportList &l : spreadsheetImportLists()) {
        if (!l.hasTemplate)
            continue;
        const QString path = QDir(folder).filePath(spreadsheetTemplateName(l.tableName));
        if (!writeXlsTextSheet(path, {spreadsheetColumnList(l.columnList)}, error))
            return false;
    }
    return true;
}
