#include "ArrangeCommands.h"
#include "GridCommands.h"

#include "arrange/ExamAdmin.h"

#include "grid/ExamGrid.h"
#include "grid/FlexGrid.h"
#include "base/CommandNames.h"
#include "db/ColumnNames.h"
#include "MainForm.h"
#include "base/Prompter.h"
#include "windows/BatchWindow.h"

namespace {

void showCapacity(ExamAdmin &admin)
{
    Prompter::current()->message(admin.capacityText(), QStringLiteral("时间空间总容量"));
}

} // namespace

void wireArrangeCommands(MainForm &form)
{
    using GridCommands::wire;
    using Save = GridCommands::Save;
    const QString &reg = Table::Reg;
    // Numbering re-sorts the rows, which would drop unsaved edits: it asks too.
    wire(form, Cmd::AutoGenerateExamNum, reg, Save::AskedFirst,
         [](ExamAdmin &a, ExamGrid &g) { a.AutoGenerateExamNum(g); });
    wire(form, Cmd::GenerateExamNum, reg, Save::NotAsked, [](ExamAdmin &a, ExamGrid &g) { a.GenerateExamNum(g); });
    wire(form, Cmd::AutoArrangeTimeRoom, reg, Save::AskedFirst,
         [](ExamAdmin &a, ExamGrid &g) { a.AutoArrangeTimeRoom(g); });
    wire(form, Cmd::AutoArrangeMixedTimeRoom, reg, Save::AskedFirst,
         [](ExamAdmin &a, ExamGrid &g) { a.AutoArrangeMixedTimeRoom(g); });
    wire(form, Cmd::ArrangeExamRoom, reg, Save::NotAsked,
         [](ExamAdmin &a, ExamGrid &g) { a.ArrangeExamRoom(g, -1, -1, true); });
    wire(form, Cmd::ArrangeExamTime, reg, Save::NotAsked,
         [](ExamAdmin &a, ExamGrid &g) { a.ArrangeExamTime(g, -1, -1, true); });
    // Both change the database at once, in one transaction, after the
    // window's own edits are saved; the window then shows the new places, and
    // the change is one step of its undo history (see ExamAdmin).
    const auto batchOf = [&form] {
        const auto *w = dynamic_cast<const BatchWindow *>(form.activeDataWindow());
        return w ? w->batchName() : QString();
    };
    wire(form, Cmd::SwapSeats, reg, Save::AskedFirst,
         [batchOf](ExamAdmin &a, ExamGrid &g) { a.SwapSelectedSeats(g, batchOf()); });
    wire(form, Cmd::MoveSeat, reg, Save::AskedFirst,
         [batchOf](ExamAdmin &a, ExamGrid &g) { a.MoveSelectedSeat(g, batchOf()); });

    wire(form, Cmd::InitRoom, Table::Room, Save::NotAsked, [&form](ExamAdmin &a, ExamGrid &g) {
        a.InitRoom(g);
        FlexGrid *flex = g.grid();
        if (flex->rows() > 1)
            flex->Select(1, 1, flex->rows() - 1, 1);
        form.SetNumInRoom_Click();
    });
    // Both windows show the capacity: the room window's toolbar button carries
    // the slot window's command name.
    const QString roomOrTime = Table::Room + QLatin1Char('|') + Table::Time;
    wire(form, Cmd::GetRoomTimeCapacity, roomOrTime, Save::AskedFirst,
         [](ExamAdmin &a, ExamGrid &) { showCapacity(a); });
    wire(form, Cmd::InitTime, Table::Time, Save::NotAsked,
         [](ExamAdmin &a, ExamGrid &g) { a.InitTime(g); });
    wire(form, Cmd::GetTimeRoomCapacity, roomOrTime, Save::AskedFirst,
         [](ExamAdmin &a, ExamGrid &) { showCapacity(a); });
    wire(form, Cmd::GetNextExamNum, Table::Num, Save::NotAsked, [](ExamAdmin &a, ExamGrid &g) {
        a.GetNextExamNum(g, QStringLiteral("单科"));
        a.GetNextExamNum(g, QStringLiteral("双科"));
    });
}
