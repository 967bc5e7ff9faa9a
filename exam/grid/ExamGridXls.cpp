// ExamGrid's spreadsheet import and export.

#include "ExamGrid.h"

#include "base/KvoError.h"
#include "db/ImportAndExport.h"
#include "base/Prompter.h"

bool ExamGrid::ImportFromXls(const QStringList &fileNames, const QString &fieldsName)
{
    if (!m_connection || !RS)
        throw KvoError(QStringLiteral("表格尚未绑定数据。"));
    bool result = true;
    QStringList failures;
    QStringList warnings;
    for (const QString &name : fileNames) {
        if (name.trimmed().isEmpty()) {
            result = false;
            continue;
        }
        const ImportAndExport::FileImport done = ImportAndExport::importFile(*m_connection, m_tableName, fieldsName, name);
        if (!done.ok())
            failures.append(done.error);
        warnings += done.warnings;
    }
    DataRefresh();
    if (!warnings.isEmpty())
        Prompter::current()->message(warnings.join(QLatin1Char('\n')), appTitle(), Prompter::Buttons::Ok,
                                     Prompter::Icon::Warning);
    if (!failures.isEmpty()) {
        Prompter::current()->message(failures.join(QLatin1Char('\n')), appTitle(), Prompter::Buttons::Ok,
                                     Prompter::Icon::Critical);
        return false;
    }
    return result;
}

void ExamGrid::ExportToXls()
{
    if (!RS)
        throw KvoError(QStringLiteral("表格尚未绑定数据。"));
    ImportAndExport::ExportRecordsetToExcel(*RS, m_tableName, true);
}
