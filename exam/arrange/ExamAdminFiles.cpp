// ExamAdmin's file operations: the template download and the database's
// backup and restore.

#include "ExamAdmin.h"

#include "base/MessageTitles.h"

#include "db/Backup.h"
#include "db/Connection.h"
#include "base/KvoError.h"
#include "db/GetFileName.h"
#include "base/Prompter.h"

#include <QFileInfo>

namespace {

// Shows text under the program's title with a single OK button; the icon defaults to information.
void tell(const QString &text, Prompter::Icon icon = Prompter::Icon::Information)
{
    Prompter::current()->message(text, appTitle(), Prompter::Buttons::Ok, icon);
}

} // namespace

bool ExamAdmin::Download(const QString &path, const QString &typeName)
{
    Prompter *p = Prompter::current();
    QString target;
    // The save dialog repeats until the operator picks a name not yet used, agrees to replace one,
    // or cancels. "No" to the replace question opens the dialog again; a blank name or "Cancel"
    // leaves target empty.
    for (;;) {
        target = GetFileName::ChooseSaveFile(GetFileName::extensionFilter(typeName));
        if (target.trimmed().isEmpty()) {
            target.clear();
            break;
        }
        // The extension is matched case-insensitively, so "b.kvo" is kept as it is and "b" becomes
        // "b.KVO". The existence check comes after this, so the replace question is asked about
        // the final name.
        if (!target.endsWith(typeName, Qt::CaseInsensitive))
            target += typeName;
        if (!QFileInfo::exists(target))
            break;
        const Prompter::Answer a = p->message(QStringLiteral("文件已存在，覆盖吗？"), Title::Ask,
                                              Prompter::Buttons::YesNoCancel, Prompter::Icon::Question);
        if (a == Prompter::Answer::Yes)
            break;
        if (a == Prompter::Answer::Cancel) {
            target.clear();
            break;
        }
    }
    // The source must be an existing file: an empty path, as DataBackup passes without a
    // connection, ends in "保存失败！" after the dialog.
    if (!target.isEmpty() && QFileInfo(path).isFile()) {
        const QString error = Backup::copyFile(path, target);
        // A failed copy is thrown, not told, so no success or failure message is shown for it.
        if (!error.isEmpty())
            throw KvoError(error);
        tell(QStringLiteral("已成功保存！"));
        return true;
    }
    tell(QStringLiteral("保存失败！"), Prompter::Icon::Warning);
    return false;
}

bool ExamAdmin::DataBackup()
{
    return Download(m_connection ? m_connection->databasePath() : QString(), QStringLiteral(".KVO"));
}

bool ExamAdmin::DataRestore()
{
    if (Prompter::current()->message(QStringLiteral("为了安全，需要先备份才能还原，你确定备份吗？"), appTitle(),
                                     Prompter::Buttons::OkCancel, Prompter::Icon::Question)
        != Prompter::Answer::Ok)
        return false;
    // DataBackup has already shown its own failure message; this one adds why the restore stops.
    if (!DataBackup()) {
        tell(QStringLiteral("很抱歉，由于备份失败不能继续执行还原操作！"), Prompter::Icon::Warning);
        return false;
    }
    tell(QStringLiteral("现在可以还原了，点“确定”后选择你要还原的数据文件。"));
    const QString file = GetFileName::ChooseFile(GetFileName::backupFilter());
    if (file.trimmed().isEmpty()) {
        tell(QStringLiteral("还原失败！"), Prompter::Icon::Warning);
        return false;
    }
    // Only a sound database of this program may replace the file; anything
    // else leaves it exactly as it was.
    const QString error = Backup::restoreDatabase(file, m_connection ? m_connection->databasePath() : QString());
    // The returned error text is appended to the message after a blank line.
    if (!error.isEmpty()) {
        tell(QStringLiteral("还原失败！\r\n\r\n") + error, Prompter::Icon::Critical);
        return false;
    }
    tell(QStringLiteral("还原成功！"));
    return true;
}
