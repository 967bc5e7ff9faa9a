#include "ArrangeCommands.h"

#include "arrange/ExamAdmin.h"

#include "windows/DataWindow.h"
#include "grid/ExamGrid.h"
#include "grid/FlexGrid.h"
#include "base/CommandFrame.h"
#include "base/CommandNames.h"
#include "db/ColumnNames.h"
#include "MainForm.h"
#include "base/Prompter.h"

#include <functional>

namespace {

// The active window's grid when it shows one of tableNames ("|" between
// them); the commands of one window must never rebuild or renumber another
// window's rows.
ExamGrid *gridOf(MainForm &form, const QString &tableNames)
{
    DataWindow *w = form.activeDataWindow();
    if (!w)
        return nullptr;
    QString shown = w->ExamGrid1().TableName();
    shown.remove(QLatin1Char('[')).remove(QLatin1Char(']'));
    for (QString wanted : tableNames.split(QLatin1Char('|'))) {
        wanted.remove(QLatin1Char('[')).remove(QLatin1Char(']'));
        if (shown.compare(wanted, Qt::CaseInsensitive) == 0)
            return &w->ExamGrid1();
    }
    return nullptr;
}

// The save question of the commands that re-read or rebuild the rows.
bool saveFirst(MainForm &form)
{
    DataWindow *w = form.activeDataWindow();
    return w && CommandFrame::askSaveFirst(w->ExamGrid1().Modified(), [w] { w->Save(); });
}

using GridAction = std::function<void(ExamAdmin &, ExamGrid &)>;

void wire(MainForm &form, const QString &command, const QString &tableName, bool asks, GridAction action)
{
    form.wireCommand(command, [&form, tableName, asks, action] {
        CommandFrame::run([&form, tableName, asks, action] {
            ExamGrid *grid = gridOf(form, tableName);
            if (!grid || (asks && !saveFirst(form)))
                return;
            action(form.ExamAdmin1(), *grid);
        });
    });
}

void showCapacity(ExamAdmin &admin)
{
    Prompter::current()->message(admin.capacityText(), QStringLiteral("时间空间总容量"));
}

} // namespace

void wireArrangeCommands(MainForm &form)
{
    const QString &reg = Table::Reg;
    // Numbering re-sorts the rows, which would drop unsaved edits: it asks too.
    wire(form, Cmd::AutoGenerateExamNum, reg, true,
         [](ExamAdmin &a, ExamGrid &g) { a.AutoGenerateExamNum(g); });
    wire(form, Cmd::GenerateExamNum, reg, false, [](ExamAdmin &a, ExamGrid &g) { a.GenerateExamNum(g); });
    wire(form, Cmd::AutoArrangeTimeRoom, reg, true,
         [](ExamAdmin &a, ExamGrid &g) { a.AutoArrangeTimeRoom(g); });
    wire(form, Cmd::AutoArrangeMixedTimeRoom, reg, true,
         [](ExamAdmin &a, ExamGrid &g) { a.AutoArrangeMixedTimeRoom(g); });
    wire(form, Cmd::ArrangeExamRoom, reg, false,
         [](ExamAdmin &a, ExamGrid &g) { a.ArrangeExamRoom(g, -1, -1, true); });
    wire(form, Cmd::ArrangeExamTime, reg, false,
         [](ExamAdmin &a, ExamGrid &g) { a.ArrangeExamTime(g, -1, -1, true); });

    wire(form, Cmd::InitRoom, Table::Room, false, [&form](ExamAdmin &a, ExamGrid &g) {
        a.InitRoom(g);
        FlexGrid *flex = g.grid();
        if (flex->rows() > 1)
            flex->Select(1, 1, flex->rows() - 1, 1);
        form.SetNumInRoom_Click();
    });
    // Both windows show the capacity: the room window's toolbar button carries
    // the slot window's command name.
    const QString roomOrTime = Table::Room + QLatin1Char('|') + Table::Time;
    wire(form, Cmd::GetRoomTimeCapacity, roomOrTime, true,
         [](ExamAdmin &a, ExamGrid &) { showCapacity(a); });
    wire(form, Cmd::InitTime, Table::Time, false,
         [](ExamAdmin &a, ExamGrid &g) { a.InitTime(g); });
    wire(form, Cmd::GetTimeRoomCapacity, roomOrTime, true,
         [](ExamAdmin &a, ExamGrid &) { showCapacity(a); });
    wire(form, Cmd::GetNextExamNum, Table::Num, false, [](ExamAdmin &a, ExamGrid &g) {
        a.GetNextExamNum(g, QStringLiteral("单科"));
        a.GetNextExamNum(g, QStringLiteral("双科"));
    });
}
