/*
 * Builds file-type filters and asks Prompter::current() for open and save dialogs. Open dialogs
 * return " " when cancelled; the save dialog passes through whatever the Prompter returns.
 */
#include "GetFileName.h"

#include "base/MessageTitles.h"

namespace GetFileName {

namespace {

const QString kBlank = QStringLiteral(" ");

} // namespace

Filter allFilesFilter()
{
    return {{QStringLiteral("所有文件 (*.*)"), QStringLiteral("*.*")}};
}

Filter spreadsheetFilter()
{
    // The reader takes the newer formats and CSV as well; the first entry
    // keeps the name the operators know.
    return {{QStringLiteral("Excel files(*.xls)"), QStringLiteral("*.xls *.xlsx *.csv")},
            {QStringLiteral("所有文件 (*.*)"), QStringLiteral("*.*")}};
}

Filter backupFilter()
{
    return extensionFilter(QStringLiteral(".KVO"));
}

Filter extensionFilter(const QString &typeName)
{
    // For ".KVO", right(3) gives "KVO", so the label is "KVO files(*.KVO)" and the pattern is
    // "*.KVO".
    return {{typeName.right(3) + QStringLiteral(" files(*") + typeName + QLatin1Char(')'),
             QLatin1Char('*') + typeName}};
}

QStringList ChooseSpreadsheets()
{
    const QStringList files = Prompter::current()->chooseOpenFiles(QStringLiteral("打开 "), spreadsheetFilter(), true);
    if (files.isEmpty())
        return {kBlank};
    return files;
}

QString ChooseFile(const Filter &filter)
{
    // An empty filter switches to the "打开 " title, with a trailing space, and the all-files
    // filter.
    const bool any = filter.isEmpty();
    const QStringList files = Prompter::current()->chooseOpenFiles(
        any ? QStringLiteral("打开 ") : QStringLiteral("打开"), any ? allFilesFilter() : filter, false);
    // A first entry that is empty counts as cancelled, the same as no selection.
    if (files.isEmpty() || files.first().isEmpty())
        return kBlank;
    return files.first();
}

QString ChooseSaveFile(const Filter &filter)
{
    return Prompter::current()->chooseSaveFile(Title::Save, filter.isEmpty() ? allFilesFilter() : filter);
}

} // namespace GetFileName
