// The operator's questions when a selected block is given rooms or times:
// continue where the last arrangement stopped, or start again.

#include "ExamAdmin.h"

#include "db/RecordSet.h"
#include "grid/ExamGrid.h"
#include "base/Prompter.h"

namespace {

Prompter::Answer ask(const QString &text, const QString &title, Prompter::Buttons buttons)
{
    return Prompter::current()->message(text, title, buttons, Prompter::Icon::Question);
}

} // namespace

// Clears every grid column that shares a field name with rs, so the cleared columns follow the
// record set's fields.
void ExamAdmin::clearColumnsOf(const RecordSet &rs, ExamGrid &grid)
{
    for (const QString &name : rs.fieldNames())
        grid.ClearCol(name);
}

void ExamAdmin::ClearRoomColumns(ExamGrid &grid)
{
    clearColumnsOf(*RoomRecordSet, grid);
}

void ExamAdmin::ClearTimeColumns(ExamGrid &grid)
{
    clearColumnsOf(*DbTimeRecordSet, grid);
}

// Returns whether room arrangement should go on; RoomRecordSet's position marks how far the last
// run got. At the end, a Yes rewinds it; part way, Yes continues and No requeries; at the start it
// proceeds silently. Room and seat columns are cleared only when starting again.
bool ExamAdmin::askRoomRestart(ExamGrid &grid)
{
    RecordSet &rooms = *RoomRecordSet;
    const QString title = QStringLiteral("考试教室编排");
    if (rooms.eof()) {
        if (ask(QStringLiteral("考试教室已完成编排,重新编排吗？"), title, Prompter::Buttons::YesNo)
            != Prompter::Answer::Yes)
            return false;
        rooms.moveFirst();
    } else if (rooms.position() != 0) {
        switch (ask(QStringLiteral("继续上次的考试教室编排吗？"), title, Prompter::Buttons::YesNoCancel)) {
        case Prompter::Answer::Yes:
            return true;
        case Prompter::Answer::No:
            // Requerying starts the rooms again from the first, like moveFirst in the finished
            // case.
            rooms.requery();
            break;
        // Cancel, or any other answer, stops the arrangement and leaves the grid untouched.
        default:
            return false;
        }
    } else {
        return true;
    }
    ClearRoomColumns(grid);
    // Seat numbers belong to the room arrangement, so they are cleared with it.
    grid.ClearCol(QStringLiteral("座位号"));
    return true;
}

// Follows askRoomRestart's rules, but DbTimeRecordSet's position decides alone. SgTimeRecordSet is
// always rewound or requeried together with it, so the two stay in step.
bool ExamAdmin::askTimeRestart(ExamGrid &grid)
{
    RecordSet &db = *DbTimeRecordSet;
    RecordSet &sg = *SgTimeRecordSet;
    const QString title = QStringLiteral("考试时间编排");
    if (db.eof()) {
        if (ask(QStringLiteral("已完成编排,重新编排吗？"), title, Prompter::Buttons::YesNo) != Prompter::Answer::Yes)
            return false;
        db.moveFirst();
        sg.moveFirst();
    } else if (db.position() != 0) {
        switch (ask(QStringLiteral("继续上次的考试时间编排吗？"), title, Prompter::Buttons::YesNoCancel)) {
        case Prompter::Answer::Yes:
            return true;
        case Prompter::Answer::No:
            db.requery();
            sg.requery();
            break;
        default:
            return false;
        }
    } else {
        return true;
    }
    ClearTimeColumns(grid);
    return true;
}
