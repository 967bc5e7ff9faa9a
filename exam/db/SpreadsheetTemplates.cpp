/*
 * Holds the fixed list of importable tables with their column lists, and writes a header-only
 * template for each table that offers one. Lookup by name goes through SqlName::same, and a
 * template file is named after its table plus "Template".
 */
#include "SpreadsheetTemplates.h"
#include "ColumnNames.h"
#include "SpreadsheetImport.h"
#include "SqlName.h"
#include "SpreadsheetXlsWriter.h"

#include <QDir>

const QList<SpreadsheetImportList> &spreadsheetImportLists()
{
    // Built once on first call; because the list is a function-local static, the references it
    // returns and the pointers from spreadsheetImportList() stay valid for the program's life.
    static const QList<SpreadsheetImportList> lists = {
        {Table::Reg, Fields::RegImport, true},
        {Table::Mark, Fields::MarkImport, true},
        {Table::Cent, Fields::Cent, true},
        {Table::Room, Fields::Room, true},
        {Table::Date, Fields::Date, true},
        {Table::Sect, Fields::Sect, true},
        {Table::Time, Fields::Time, true},
        // These windows import nothing; the command line may.
        {Table::Num, Fields::Num, false},
        {Table::CertNum, Fields::CertNum, false},
        {Table::CertPrt, Fields::CertPrt, false},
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
    // mkpath also succeeds when the folder already exists, so rerunning over an existing folder is
    // fine.
    if (!QDir().mkpath(folder)) {
        if (error)
            *error = QStringLiteral("无法创建文件夹“%1”").arg(folder);
        return false;
    }
    for (const SpreadsheetImportList &l : spreadsheetImportLists()) {
        if (!l.hasTemplate)
            continue;
        const QString path = QDir(folder).filePath(spreadsheetTemplateName(l.tableName));
        // Each template holds one row, the bare column names. The first failing write stops the
        // loop and passes its message on through error.
        if (!writeXlsTextSheet(path, {spreadsheetColumnList(l.columnList)}, error))
            return false;
    }
    return true;
}
