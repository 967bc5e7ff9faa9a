/*
 * Registers the main window's handlers for the batch dialogs, import, spreadsheet exports,
 * template download, export to the exam system, and database backup and restore. Every handler
 * here that works on a window looks up the active data window when it runs and does nothing when
 * there is none. The batch dialogs are modal and are deleted as soon as they close. Backup and
 * restore share one ordered sequence of steps that closes the connection around the copy.
 */
#include "RegMarkCommands.h"

#include "windows/RegForm.h"

#include "arrange/ExamAdmin.h"
#include "db/Connection.h"
#include "db/SpreadsheetTemplates.h"
#include "base/ProgramFiles.h"
#include "windows/BatchDialog.h"
#include "windows/DataWindow.h"
#include "grid/ExamGrid.h"
#include "base/CommandFrame.h"
#include "base/CommandNames.h"
#include "MainForm.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <memory>

namespace {

// The factory builds the dialog as a child of the form. The unique_ptr deletes it when exec
// returns, so each command opens a fresh dialog and no closed dialog is left behind under the
// form.
void openDialog(MainForm &form, BatchDialog *(*make)(QWidget *))
{
    std::unique_ptr<BatchDialog> dialog(make(&form));
    dialog->exec();
}

// DlTemplate also uses this as its fallback, so a table with no template file still gets a
// spreadsheet of the grid's data.
void exportActive(MainForm &form)
{
    CommandFrame::run([&form] {
        if (DataWindow *w = form.activeDataWindow())
            w->ExamGrid1().ExportToXls();
    });
}

// The backup and restore commands: the file is copied with the connection
// closed; the connection and ExamAdmin1's cursors come back even when the
// copy failed.
void withConnectionClosed(MainForm &form, bool (ExamAdmin::*copy)())
{
    // The order matters: the arrangement cursors are reopened only after the connection they read
    // from is open again.
    CommandFrame::run({[&form] { form.AppConnection().close(); },
                       [&form, copy] { (form.ExamAdmin1().*copy)(); },
                       [&form] { form.AppConnection().open(); },
                       [&form] { form.ExamAdmin1().OpenArrangementCursors(); }});
}

} // namespace

void wireRegMarkCommands(MainForm &form)
{
    form.wireCommand(Cmd::Reg, [&form] { openDialog(form, &OpenRegForm); });
    form.wireCommand(Cmd::Mark, [&form] { openDialog(form, &OpenMarkForm); });
    form.wireCommand(Cmd::Import, [&form] { form.Import_Click(); });
    form.wireCommand(Cmd::Export, [&form] { exportActive(form); });
    form.wireCommand(Cmd::ExportCsv, [&form] {
        CommandFrame::run([&form] {
            if (DataWindow *w = form.activeDataWindow())
                w->ExamGrid1().ExportToCsv();
        });
    });
    // The template file is looked up by a name derived from the active grid's table. If that path
    // is not an existing file, the command falls back to exporting the grid itself.
    form.wireCommand(Cmd::DlTemplate, [&form] {
        DataWindow *w = form.activeDataWindow();
        if (!w)
            return;
        const QString path = ProgramFiles::find(spreadsheetTemplateName(w->ExamGrid1().TableName()));
        if (!QFileInfo(path).isFile()) {
            exportActive(form);
            return;
        }
        // The templates are Excel 97-2003 workbooks, handed out as .xls.
        CommandFrame::run([&form, path] { form.ExamAdmin1().Download(path, QStringLiteral(".xls")); });
    });
    // qobject_cast gives null when the active window is not a RegForm (for example a mark window),
    // so the command does nothing there.
    form.wireCommand(Cmd::ExportToExamSys, [&form] {
        CommandFrame::run([&form] {
            if (auto *reg = qobject_cast<RegForm *>(form.activeDataWindow()))
                reg->ExportToExamSys();
        });
    });
    // The member pointer picks which copy runs between the close and reopen steps, backup here and
    // restore on the next line.
    form.wireCommand(Cmd::BackUp, [&form] { withConnectionClosed(form, &ExamAdmin::DataBackup); });
    form.wireCommand(Cmd::Restore, [&form] { withConnectionClosed(form, &ExamAdmin::DataRestore); });
}
