#include "ArrangeCommands.h"
#include "GridCommands.h"

#include "arrange/ExamAdmin.h"

#include "grid/ExamGrid.h"
#include "grid/FlexGrid.h"
#include "MainForm.h"
#include "base/Prompter.h"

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
    const QString reg = QStringLiteral("Reg");
    // Numbering re-sorts the rows, which would drop unsaved edits: it asks too.
    wire(form, QStringLiteral("AutoGenerateExamNum"), reg, Save::AskedFirst,
         [](ExamAdmin &a, ExamGrid &g) { a.AutoGenerateExamNum(g); });
    wire(form, QStringLiteral("GenerateExamNum"), reg, Save::NotAsked,
         [](ExamAdmin &a, ExamGrid &g) { a.GenerateExamNum(g); });
    wire(form, QStringLiteral("AutoArrangeTimeRoom"), reg, Save::AskedFirst,
         [](ExamAdmin &a, ExamGrid &g) { a.AutoArrangeTimeRoom(g); });
    wire(form, QStringLiteral("AutoArrangeMixedTimeRoom"), reg, Save::AskedFirst,
         [](ExamAdmin &a, ExamGrid &g) { a.AutoArrangeMixedTimeRoom(g); });
    wire(form, QStringLiteral("ArrangeExamRoom"), reg, Save::NotAsked,
         [](ExamAdmin &a, ExamGrid &g) { a.ArrangeExamRoom(g, -1, -1, true); });
    wire(form, QStringLiteral("ArrangeExamTime"), reg, Save::NotAsked,
         [](ExamAdmin &a, ExamGrid &g) { a.ArrangeExamTime(g, -1, -1, true); });

    wire(form, QStringLiteral("InitRoom"), QStringLiteral("Room"), Save::NotAsked,
         [&form](ExamAdmin &a, ExamGrid &g) {
             a.InitRoom(g);
             FlexGrid *flex = g.grid();
             if (flex->rows() > 1)
                 flex->Select(1, 1, flex->rows() - 1, 1);
             form.SetNumInRoom_Click();
         });
    // Both windows show the capacity: the room window's toolbar button carries
    // the slot window's command name.
    const QString roomOrTime = QStringLiteral("Room|[Time]");
    wire(form, QStringLiteral("GetRoomTimeCapacity"), roomOrTime, Save::AskedFirst,
         [](ExamAdmin &a, ExamGrid &) { showCapacity(a); });
    wire(form, QStringLiteral("InitTime"), QStringLiteral("[Time]"), Save::NotAsked,
         [](ExamAdmin &a, ExamGrid &g) { a.InitTime(g); });
    wire(form, QStringLiteral("GetTimeRoomCapacity"), roomOrTime, Save::AskedFirst,
         [](ExamAdmin &a, ExamGrid &) { showCapacity(a); });
    wire(form, QStringLiteral("GetNextExamNum"), QStringLiteral("Num"), Save::NotAsked,
         [](ExamAdmin &a, ExamGrid &g) {
             a.GetNextExamNum(g, QStringLiteral("单科"));
             a.GetNextExamNum(g, QStringLiteral("双科"));
         });
}
