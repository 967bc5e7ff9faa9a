// ExamGrid's spreadsheet import and export.

#include "ExamGrid.h"

#include "base/KvoError.h"
#include "db/ImportAndExport.h"
#include "base/Prompter.h"

#include <QFileInfo>

// Each non-blank name is handed to importFile on its own, so one file's failure does not stop the
// rest; a blank name is skipped and only turns the result false.
bool ExamGrid::ImportFromXls(const QStringList &fileNames, const QString &fieldsName)
{
    // With no connection or row set there is no table to import into, so it throws before the
    // report is touched.
    if (!m_connection || !RS)
        throw KvoError(QStringLiteral("表格尚未绑定数据。"));
    bool result = true;
    QStringList failures;
    // The report is cleared first so that it lists only the files of this call, even when every
    // file fails.
    m_importReport.clear();
    QStringList warnings;
    for (const QString &name : fileNames) {
        if (name.trimmed().isEmpty()) {
            result = false;
            continue;
        }
        const ImportAndExport::FileImport done = ImportAndExport::importFile(*m_connection, m_tableName, fieldsName, name);
        if (done.ok())
            m_importReport.append(QStringLiteral("文件“%1”：导入 %2 行").arg(QFileInfo(name).fileName()).arg(done.rows));
        else
            failures.append(done.error);
        warnings += done.warnings;
    }
    // The rows are re-read even after failures, because the files that did go in are already in
    // the table.
    DataRefresh();
    if (!warnings.isEmpty())
        Prompter::current()->message(warnings.join(QLatin1Char('\n')), appTitle(), Prompter::Buttons::Ok,
                                     Prompter::Icon::Warning);
    if (!failures.isEmpty()) {
        // The files that went in stay in; the operator must know which.
        if (!m_importReport.isEmpty())
            failures << QString() << QStringLiteral("已导入的文件：") << m_importReport;
        Prompter::current()->message(failures.join(QLatin1Char('\n')), appTitle(), Prompter::Buttons::Ok,
                                     Prompter::Icon::Critical);
        return false;
    }
    // Reaching here means no file failed, so result is false only when a name was blank.
    return result;
}

// Both exports throw before any output is made when Init has not yet created RS.
void ExamGrid::ExportToXls()
{
    if (!RS)
        throw KvoError(QStringLiteral("表格尚未绑定数据。"));
    ImportAndExport::ExportRecordsetToExcel(*RS, m_tableName, true);
}

void ExamGrid::ExportToCsv()
{
    if (!RS)
        throw KvoError(QStringLiteral("表格尚未绑定数据。"));
    ImportAndExport::ExportRecordsetToCsv(*RS);
}
