/*
 * Implements the data window for one batch of a registration or mark kind, where the batch name is
 * read back from the window title. BindBatchGrid therefore has to run after the title is set, as
 * BatchDialog does. Binding loads only that batch's rows, sorted by serial and read-only. Each
 * activation makes this batch the database's default, and import and save renumber the serial
 * column.
 */
#include "BatchWindow.h"

#include "MarkRegForm.h"

#include "base/CommandNames.h"
#include "db/ColumnNames.h"
#include "db/Common.h"
#include "db/GetFileName.h"
#include "grid/ExamGrid.h"
#include "grid/FlexGrid.h"
#include "base/CaptionRules.h"
#include "base/CommandFrame.h"
#include "WindowHost.h"
#include "MainMenus.h"

#include <QAction>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>

#include <memory>

// A batch window starts read-only, until one of the edit-mode commands changes EditState.
BatchWindow::BatchWindow(BatchKind kind, QWidget *parent) : DataWindow(parent), m_info(batchInfo(kind))
{
    EditState = ViewState;
}

QString BatchWindow::batchName() const
{
    return CaptionRules::batchName(windowTitle());
}

void BatchWindow::BindBatchGrid()
{
    ExamGrid &grid = ExamGrid1();
    // The grid gets the kind's table, fields and filter, with this batch's name as the one filter
    // parameter. It is sorted by serial and left non-editable.
    grid.Init(Grid1(), &AppConnection::get(), m_info.tableName, m_info.fieldList, m_info.filter(), {batchName()});
    grid.Sort(Order::BySerial);
    Grid1()->setEditable(FlexGrid::EditableNone);
    bindGrid();
}

void BatchWindow::Form_Activate()
{
    // The default follows the window activated last, so that rows added or
    // imported now belong to this batch.
    CommandFrame::run([this] { m_info.setBatchDefault(AppConnection::get(), batchName()); });
    UpdateStatusLine();
    adjustMenus();
}

void BatchWindow::adjustMenus()
{
    // Beyond the usual mode menus, a batch window also shows the MarkView command.
    showModeMenus();
    if (WindowHost *m = host())
        m->menus().setItemShown(Cmd::MarkView, true);
}

void BatchWindow::Import_Click()
{
    ExamGrid &grid = ExamGrid1();
    // Only a successful import fills in serials and re-sorts. The status line is updated in either
    // case, and the report is shown only on success.
    const bool imported = grid.ImportFromXls(GetFileName::ChooseSpreadsheets(), m_info.importList);
    if (imported) {
        grid.AutoIncrement(Col::Serial, QString());
        grid.Sort(Order::BySerial);
    }
    UpdateStatusLine();
    if (imported)
        reportImport();
}

void BatchWindow::Save()
{
    ExamGrid &grid = ExamGrid1();
    grid.Save();
    // After saving, serials are renumbered in the grid's current sort order. Import passes an
    // empty order instead.
    grid.AutoIncrement(Col::Serial, grid.SortExpr());
}

DataWindow *BatchWindow::OpenMarkReg(const QString &buntchName)
{
    // The unique_ptr frees the view if bindMarkReg throws; on return, the caller owns the view.
    auto view = std::make_unique<MarkRegForm>();
    view->bindMarkReg(m_info.batchColumn, buntchName);
    return view.release();
}

void BatchWindow::addToolbarMenu(const QString &tag, const QList<QPair<QString, QString>> &items)
{
    QAction *button = nullptr;
    // The last toolbar action with the tag as its object name wins. With no such action, or no
    // tool button behind it, nothing is attached.
    for (QAction *a : Toolbar1()->actions()) {
        if (a->objectName() == tag)
            button = a;
    }
    auto *tool = button ? qobject_cast<QToolButton *>(Toolbar1()->widgetForAction(button)) : nullptr;
    if (!tool)
        return;
    auto *menu = new QMenu(tool);
    for (const auto &[caption, command] : items) {
        // Items whose command the host's menus reject through checkCommand are left out. With no
        // host, every item is added.
        if (WindowHost *m = host(); m && !m->menus().checkCommand(command))
            continue;
        QAction *item = menu->addAction(caption);
        item->setObjectName(command);
        // The host is looked up again at click time, so an item does nothing if there is no host
        // by then.
        connect(item, &QAction::triggered, this, [command] {
            if (WindowHost *m = host())
                m->runCommand(command);
        });
    }
    tool->setMenu(menu);
    // MenuButtonPopup keeps the button's own action on a plain click and opens the menu from the
    // arrow.
    tool->setPopupMode(QToolButton::MenuButtonPopup);
}
