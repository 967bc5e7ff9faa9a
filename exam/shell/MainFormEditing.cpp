// The editing commands on the active data window's grid and the edit modes.

#include "MainForm.h"

#include "base/Answers.h"
#include "base/CommandFrame.h"
#include "base/MessageTitles.h"
#include "base/Prompter.h"

#include "arrange/ExamAdmin.h"
#include "windows/DataWindow.h"
#include "grid/ExamGrid.h"
#include "windows/FilterForm.h"
#include "grid/FlexGrid.h"

// Asks how many rows to add, with "1" as the default. The answer goes through roundedAnswer to
// become the count, and ExamAdmin1 adds that many rows, with IDs, to the active grid.
void MainForm::Add_Click()
{
    CommandFrame::run([this] {
        ExamGrid &grid = activeGrid();
        const QString answer =
            Prompter::current()->inputBox(QStringLiteral("您要增加多少行?"), QStringLiteral("增加行"), QStringLiteral("1"));
        ExamAdmin1().AddRowsWithID(grid, roundedAnswer(answer));
    });
}

void MainForm::Del_Click()
{
    CommandFrame::run([this] { activeGrid().DeleteRows(); });
}

void MainForm::Clear_Click()
{
    CommandFrame::run([this] { activeGrid().Clear(); });
}

void MainForm::Copy_Click()
{
    CommandFrame::run([this] { activeGrid().Copy(); });
}

void MainForm::CopyWithHeadings_Click()
{
    CommandFrame::run([this] { activeGrid().CopyWithHeadings(); });
}

void MainForm::Undo_Click()
{
    CommandFrame::run([this] { activeGrid().Undo(); });
}

void MainForm::Redo_Click()
{
    CommandFrame::run([this] { activeGrid().Redo(); });
}

void MainForm::Paste_Click()
{
    CommandFrame::run([this] { activeGrid().Paste(); });
}

// The grid is fetched before the question is asked. Its changes since the last save are discarded
// only when the operator answers Ok; Cancel leaves everything as it is.
void MainForm::Cancel_Click()
{
    CommandFrame::run([this] {
        ExamGrid &grid = activeGrid();
        const auto answer = Prompter::current()->message(
            QStringLiteral("此操作将取消自上次保存以来的所有修改，你确定这样做吗？"), Title::Ask,
            Prompter::Buttons::OkCancel, Prompter::Icon::Question);
        if (answer == Prompter::Answer::Ok)
            grid.CancelChanged();
    });
}

// Not wrapped in CommandFrame. It returns quietly when no window is active, and hands the filter
// form the grid's record set as a raw pointer, which stays owned by the grid.
void MainForm::Filter_Click()
{
    if (!m_active)
        return;
    filterForm()->showFor(m_active, m_active->ExamGrid1().RS.get());
}

void MainForm::CancelFilter_Click()
{
    CommandFrame::run([this] {
        ExamGrid &grid = activeGrid();
        // A grid with no record set is skipped. Otherwise an empty filter string is set, which
        // lifts the filter.
        if (grid.RS)
            grid.RS->setFilter(QString());
    });
}

void MainForm::Refresh_Click()
{
    CommandFrame::run([this] {
        // The window pointer is taken here so the save callback acts on this window. The data is
        // reloaded only when askSaveFirst returns true.
        DataWindow *window = m_active;
        ExamGrid &grid = activeGrid();
        if (CommandFrame::askSaveFirst(grid.Modified(), [window] { window->Save(); }))
            grid.DataRefresh();
    });
}

// Each edit mode runs three ordered steps: change the grid, record EditState, then rerun
// Form_Activate so the window's menus and status follow the new state. The window is captured
// once, so every step acts on the same window.
void MainForm::EditAll_Click()
{
    DataWindow *window = m_active;
    if (!window)
        return;
    CommandFrame::run({
        [window] { window->Grid1()->setEditable(FlexGrid::EditableKbdMouse); },
        [window] { window->EditState = DataWindow::EditAllState; },
        [window] { window->Form_Activate(); },
    });
}

void MainForm::EditCurrent_Click()
{
    DataWindow *window = m_active;
    if (!window)
        return;
    CommandFrame::run({
        [window] { window->ExamGrid1().EditCurrent(); },
        [window] { window->EditState = DataWindow::EditCurrentState; },
        [window] { window->Form_Activate(); },
    });
}

void MainForm::QuitEdit_Click()
{
    DataWindow *window = m_active;
    if (!window)
        return;
    // Leaving edit mode returns the window to ViewState, the state a BatchWindow starts in.
    CommandFrame::run({
        [window] { window->ExamGrid1().QuitEdit(); },
        [window] { window->EditState = DataWindow::ViewState; },
        [window] { window->Form_Activate(); },
    });
}
