// The main window's arrangement commands reach ExamAdmin1 with the active
// window's grid, and never touch another window's rows.

#include "ShellFixture.h"

#include "base/CommandNames.h"
#include "db/Common.h"
#include "windows/BatchDialog.h"
#include "windows/BatchWindow.h"

#include <QLineEdit>

#include <QtTest>

namespace {

// Collects one column's texts from row 1 to the last row, leaving out row 0 as the header, so a
// grid whose rows() is 3 gives two entries.
QStringList columnTexts(FlexGrid *g, int col)
{
    QStringList out;
    for (int r = 1; r < g->rows(); ++r)
        out << g->TextMatrix(r, col);
    return out;
}

} // namespace

class TestArrangeCommands : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void commandsWired();
    void initRoomThenSeats();
    void capacityAsksToSaveFirst();
    void initTimeAndNextNumbersOnTheirWindows();
    void commandsIgnoreOtherWindows();
    void swapAndMoveInTheRegistrationWindow();
    void swapAndMoveAreUndoneAndRedone();
    void undoRefusedWhenThePlacesChanged();
};

void TestArrangeCommands::commandsWired()
{
    ShellFixture f;
    // Each of these command names must have a handler wired on the main window; a failing name is
    // printed with the message.
    for (const char *name : {"AutoGenerateExamNum", "GenerateExamNum", "AutoArrangeTimeRoom", "AutoArrangeMixedTimeRoom",
                             "ArrangeExamRoom", "ArrangeExamTime", "InitRoom", "InitTime", "GetRoomTimeCapacity",
                             "GetTimeRoomCapacity", "GetNextExamNum", "SwapSeats", "MoveSeat"})
        QVERIFY2(f.form->isCommandWired(QString::fromLatin1(name)), name);
}

void TestArrangeCommands::initRoomThenSeats()
{
    // Centre C1 asks for two rooms and C2 for one, so InitRoom is expected to build three room
    // rows from the Cent table.
    ShellFixture f({"insert into Cent (考点编号,考点名称,地址,试室数量) values ('C1','一中','路1',2),('C2','二中','路2',1)"});
    f.form->showSettingsForm(SettingsKind::Room);
    // The scripted answer to the room-size prompt differs from the proposed 50, so the checks
    // below can tell that the typed value was used.
    f.prompter.pushText("40");
    f.form->runCommand("InitRoom");
    const ScriptedPrompter::Call &ask = f.prompter.calls.last();
    QCOMPARE(ask.text, QStringLiteral("试室人数？"));
    QCOMPARE(ask.title, QStringLiteral("输入试室人数"));
    // The prompt offers 50 as its default, while the rows take the 40 that was typed.
    QCOMPARE(ask.proposed, QStringLiteral("50"));
    // Room numbers count within each centre: C1 gets 01 and 02, and C2 starts again at 01.
    QCOMPARE(columnTexts(f.grid(), 4), QStringList({"01", "02", "01"}));
    QCOMPARE(columnTexts(f.grid(), 5), QStringList({"40", "40", "40"}));
    // The new rows stay as unsaved edits of the window's grid rather than being written at once.
    QVERIFY(f.active()->ExamGrid1().Modified());
}

void TestArrangeCommands::capacityAsksToSaveFirst()
{
    // Two rooms of 30 and 25 seats and two sections on one day give (30 + 25) × 2 = 110, the
    // figure expected below.
    ShellFixture f({"insert into Room (试室号,试室人数) values ('01',30),('02',25)",
                    "insert into [Time] (考试日期,时段,开始时间) values ('2026-01-10',1,'08:30:00'),"
                    "('2026-01-10',2,'13:30:00')"});
    f.form->showSettingsForm(SettingsKind::Time);
    // Marking the grid as edited makes the command ask first whether to save.
    f.active()->ExamGrid1().setModified(true);
    // Answering No skips the save but goes on, so two prompts are recorded: the question, then the
    // capacity.
    f.prompter.push(Prompter::Answer::No);
    f.form->runCommand("GetTimeRoomCapacity");
    QCOMPARE(f.prompter.calls.size(), 2);
    QCOMPARE(f.prompter.calls.at(0).title, QStringLiteral("询问"));
    QCOMPARE(f.prompter.calls.at(0).buttons, Prompter::Buttons::YesNoCancel);
    QCOMPARE(f.prompter.calls.at(1).text, QStringLiteral("目前所设置的试室及考试时间可容纳110人考试。"));
    QCOMPARE(f.prompter.calls.at(1).title, QStringLiteral("时间空间总容量"));

    // The room window's toolbar button and its tool menu item, under either
    // command name, show the same figure.
    f.form->showSettingsForm(SettingsKind::Room);
    // Both command names are run from the room window and must report the same total.
    for (const char *command : {"GetTimeRoomCapacity", "GetRoomTimeCapacity"}) {
        f.prompter.clear();
        f.form->runCommand(QString::fromLatin1(command));
        QVERIFY2(!f.prompter.calls.isEmpty(), command);
        QCOMPARE(f.prompter.calls.last().text, QStringLiteral("目前所设置的试室及考试时间可容纳110人考试。"));
    }
    f.form->showSettingsForm(SettingsKind::Time);

    f.prompter.clear();
    // Cancel at the save question stops the command before any capacity message.
    f.prompter.push(Prompter::Answer::Cancel);
    f.form->runCommand("GetTimeRoomCapacity");
    QCOMPARE(f.prompter.calls.size(), 1);  // cancelled: no capacity shown
}

void TestArrangeCommands::initTimeAndNextNumbersOnTheirWindows()
{
    // One day with two sections, both section times, and one examinee of each kind holding numbers
    // 000041 and 500007.
    ShellFixture f({"insert into [Date] (考试日期,时段) values ('2026-01-10',2)",
                    "insert into [Sect] (时段,开始时间,单科结束时间,双科结束时间) values "
                    "(1,'08:30:00','10:00:00','11:00:00'),(2,'13:30:00','15:00:00','16:00:00')",
                    "insert into Reg (ID,报名批次名称,会计基础,准考证号) values (1,'B1','0','000041'),(2,'B1','1','500007')"});
    f.form->showSettingsForm(SettingsKind::Time);
    f.form->runCommand("InitTime");
    // InitTime makes one row per section of the day, here 1 and 2; rows() counts the header too,
    // hence 3.
    QCOMPARE(columnTexts(f.grid(), 2), QStringList({"1", "2"}));
    QCOMPARE(f.grid()->rows(), 3);

    f.form->showSettingsForm(SettingsKind::Num);
    f.form->runCommand("GetNextExamNum");
    // Each kind's next number is one past its highest issued: 000041 gives 000042, and 500007
    // gives 500008.
    QCOMPARE(columnTexts(f.grid(), 2), QStringList({"000042", "500008"}));
}

void TestArrangeCommands::commandsIgnoreOtherWindows()
{
    ShellFixture f({"insert into Cent (考点编号,考点名称,地址,试室数量) values ('C1','一中','路1',2)"});
    f.form->showSettingsForm(SettingsKind::Cent);
    // With only the centre window open, these commands belong to other windows and must leave its
    // single C1 row as it was, without any prompt.
    f.form->runCommand("InitRoom");
    f.form->runCommand("InitTime");
    f.form->runCommand("AutoArrangeTimeRoom");
    QCOMPARE(f.grid()->rows(), 2);
    QCOMPARE(f.grid()->TextMatrix(1, 1), QStringLiteral("C1"));
    QVERIFY(f.prompter.calls.isEmpty());
}

// The window's two rows exchange their places in the database and the window
// shows them; then the first moves to a free seat of room 02 it is asked for.
void TestArrangeCommands::swapAndMoveInTheRegistrationWindow()
{
    ShellFixture f({"insert into Room (考点编号,考点名称,试室号,试室人数,停用座位) values ('C1','一中','01',3,null),"
                    "('C1','一中','02',3,'1')",
                    "insert into [Time] (考试日期,时段,开始时间,单科结束时间,双科结束时间) values "
                    "('2026-01-10',1,'08:30:00','10:00:00','11:00:00')",
                    "insert into Reg (ID,报名批次名称,序号,准考证号,姓名,会计基础,考点编号,考点名称,考点教室,座位号,考试日期,考试时间) "
                    "values (1,'春',1,'E1','甲','0','C1','一中','01','001','2026-01-10','08:30-10:00'),"
                    "(2,'春',2,'E2','乙','0','C1','一中','01','002','2026-01-10','08:30-10:00')"});
    // Opens the registration window for batch 春, whose two rows are 甲 on 01/001 and 乙 on 01/002.
    std::unique_ptr<BatchDialog> d(OpenRegForm(f.form.get()));
    d->Text1->setText(QStringLiteral("春"));
    QVERIFY(d->openBatch());
    ExamGrid &grid = f.active()->ExamGrid1();
    const int seat = grid.colIndex("座位号"), room = grid.colIndex("考点教室");
    // Selecting rows 1 to 2 in column 1 names the two examinees whose seats are exchanged.
    f.grid()->Select(1, 1, 2, 1);
    f.forget();
    f.prompter.push(Prompter::Answer::Yes);
    f.form->runCommand(Cmd::SwapSeats);
    // The first prompt asks for confirmation and names both exam numbers; the Yes pushed above
    // answers it.
    QCOMPARE(f.prompter.calls.first().text, QStringLiteral("调换准考证号为“E1”与“E2”的考生的座位吗？"));
    // After the swap 甲 sits on 002 and 乙 on 001; the change is already stored, so the grid is not
    // marked as edited.
    QCOMPARE(columnTexts(f.grid(), seat), QStringList({"002", "001"}));
    QVERIFY(!grid.Modified());

    f.grid()->Select(1, 1, 1, 1);
    f.forget();
    // Answers for the move, in the order they are asked: room 02, then the time slot.
    f.prompter.pushText("02");
    f.prompter.pushText("2026-01-10 08:30");
    f.form->runCommand(Cmd::MoveSeat);
    // The first prompt proposes the row's current centre and room, C1/01.
    QCOMPARE(f.prompter.calls.first().proposed, QStringLiteral("C1/01"));
    // Room 02 has seat 1 marked out of use, so 甲 lands on seat 002 and keeps the single-subject
    // end time 10:00.
    QCOMPARE(f.prompter.calls.last().text, QStringLiteral("考生“甲”（E1）已安排到一中 02 试室 002 号座位，2026-01-10 08:30-10:00。"));
    QCOMPARE(columnTexts(f.grid(), room), QStringList({"02", "01"}));
    QCOMPARE(columnTexts(f.grid(), seat), QStringList({"002", "001"}));
}

namespace {

// Room 01 of three seats, room 02 of three with seat 1 left empty, one slot;
// 甲 (E1, single) on 01/001, 乙 (E2, both subjects) on 01/002, 丙 (E3) of
// another batch on 02/003.
const QStringList kTwoExaminees{
    "insert into Room (考点编号,考点名称,试室号,试室人数,停用座位) values ('C1','一中','01',3,null),"
    "('C1','一中','02',3,'1')",
    "insert into [Time] (考试日期,时段,开始时间,单科结束时间,双科结束时间) values "
    "('2026-01-10',1,'08:30:00','10:00:00','11:00:00')",
    "insert into Reg (ID,报名批次名称,序号,准考证号,姓名,会计基础,考点编号,考点名称,考点教室,座位号,考试日期,考试时间) "
    "values (1,'春',1,'E1','甲','0','C1','一中','01','001','2026-01-10','08:30-10:00'),"
    "(2,'春',2,'E2','乙','1','C1','一中','01','002','2026-01-10','08:30-11:00'),"
    "(3,'秋',1,'E3','丙','0','C1','一中','02','003','2026-01-10','08:30-10:00')"};

// "room/seat/time" of 甲 and 乙 in the database.
QString storedPlaces()
{
    // Joins room, seat and time of each 春 row in ID order, 甲 first, separated by spaces, e.g.
    // "01/001/08:30-10:00 01/002/08:30-11:00".
    return AppConnection::get()
        .scalar(QStringLiteral("select group_concat(考点教室||'/'||座位号||'/'||考试时间, ' ') from "
                               "(select * from Reg where 报名批次名称='春' order by ID)"))
        .toString();
}

// The same as the registration window shows them.
QString shownPlaces(ExamGrid &grid)
{
    // Builds the same room/seat/time string from the grid, row by row, so it can be compared with
    // the stored one.
    QStringList out;
    for (int r = 1; r < grid.grid()->rows(); ++r) {
        QStringList place;
        for (const char *col : {"考点教室", "座位号", "考试时间"})
            place << grid.grid()->TextMatrix(r, grid.colIndex(QString::fromUtf8(col)));
        out << place.join(QLatin1Char('/'));
    }
    return out.join(QLatin1Char(' '));
}

std::unique_ptr<BatchDialog> openSpring(ShellFixture &f)
{
    std::unique_ptr<BatchDialog> d(OpenRegForm(f.form.get()));
    d->Text1->setText(QStringLiteral("春"));
    // The later steps need an open batch, so a failure aborts the test run here.
    if (!d->openBatch())
        qFatal("batch not opened");
    return d;
}

// 重新安排 of the first row to room 02 at the one slot.
void moveFirstToRoom02(ShellFixture &f)
{
    // Only row 1 is selected; the two pushed answers pick room 02 and the one slot.
    f.grid()->Select(1, 1, 1, 1);
    f.prompter.pushText("02");
    f.prompter.pushText("2026-01-10 08:30");
    f.form->runCommand(Cmd::MoveSeat);
}

} // namespace

// Each change is one step of the window's history, taken back and done
// again in the database (the kinds' own end times included), among the
// window's own edits; nothing of it is pending.
void TestArrangeCommands::swapAndMoveAreUndoneAndRedone()
{
    // 乙 has the double-subject end time 11:00, so a swap shows whether each examinee keeps its own
    // end time.
    ShellFixture f(kTwoExaminees);
    const auto d = openSpring(f);
    ExamGrid &grid = f.active()->ExamGrid1();
    const QString before = QStringLiteral("01/001/08:30-10:00 01/002/08:30-11:00");
    // The seats are exchanged but the end times stay with their examinees: 甲 keeps 10:00 and 乙
    // keeps 11:00.
    const QString swapped = QStringLiteral("01/002/08:30-10:00 01/001/08:30-11:00");
    QCOMPARE(storedPlaces(), before);

    f.grid()->Select(1, 1, 2, 1);
    f.prompter.push(Prompter::Answer::Yes);
    f.form->runCommand(Cmd::SwapSeats);
    QCOMPARE(storedPlaces(), swapped);
    QCOMPARE(shownPlaces(grid), swapped);
    QVERIFY(!grid.Modified());
    // An edit of the window's own after it.
    const int name = grid.colIndex(QStringLiteral("姓名"));
    // A name edit made after the swap is a separate, unsaved step in the same history.
    QVERIFY(f.grid()->commitEdit(1, name, QStringLiteral("甲改")));
    QVERIFY(grid.Modified());

    // The first undo takes back only the name edit; the swap stays in the database.
    f.form->runCommand(Cmd::Undo);
    QCOMPARE(f.grid()->TextMatrix(1, name), QStringLiteral("甲"));
    QVERIFY(!grid.Modified());
    QCOMPARE(storedPlaces(), swapped);
    f.form->runCommand(Cmd::Undo);
    QCOMPARE(storedPlaces(), before);
    QCOMPARE(shownPlaces(grid), before);
    QVERIFY(!grid.Modified());
    QVERIFY(!grid.RS->hasPendingChanges());
    f.form->runCommand(Cmd::Redo);
    QCOMPARE(storedPlaces(), swapped);
    QCOMPARE(shownPlaces(grid), swapped);
    QVERIFY(!grid.Modified());
    // The second redo restores the name edit and with it the edited state; the undo that follows
    // removes it again before the move.
    f.form->runCommand(Cmd::Redo);
    QCOMPARE(f.grid()->TextMatrix(1, name), QStringLiteral("甲改"));
    QVERIFY(grid.Modified());
    f.form->runCommand(Cmd::Undo);

    // 重新安排 after it: two steps, undone in turn.
    moveFirstToRoom02(f);
    // 甲, on 01/002 after the swap, moves to room 02, where seat 1 is out of use and 丙 holds 003,
    // so 002 is the seat left.
    const QString moved = QStringLiteral("02/002/08:30-10:00 01/001/08:30-11:00");
    QCOMPARE(storedPlaces(), moved);
    QCOMPARE(shownPlaces(grid), moved);
    f.forget();
    // Two undos walk back through the move and then the swap to the original places.
    f.form->runCommand(Cmd::Undo);
    QCOMPARE(storedPlaces(), swapped);
    f.form->runCommand(Cmd::Undo);
    QCOMPARE(storedPlaces(), before);
    QCOMPARE(shownPlaces(grid), before);
    f.form->runCommand(Cmd::Redo);
    f.form->runCommand(Cmd::Redo);
    QCOMPARE(storedPlaces(), moved);
    QCOMPARE(shownPlaces(grid), moved);
    // None of the undos or redos asked anything, and the grid has no unsaved edits.
    QVERIFY(f.prompter.calls.isEmpty());
    QVERIFY(!grid.Modified());
}

// Undo and redo go through the changes' own rule: a seat taken since, or an
// examinee moved since, refuses them and changes nothing; the step stays.
void TestArrangeCommands::undoRefusedWhenThePlacesChanged()
{
    ShellFixture f(kTwoExaminees);
    const auto d = openSpring(f);
    ExamGrid &grid = f.active()->ExamGrid1();
    moveFirstToRoom02(f);
    // With no swap first, 甲 moves from 01/001 to 02/002 while 乙 stays on 01/002.
    const QString moved = QStringLiteral("02/002/08:30-10:00 01/002/08:30-11:00");
    QCOMPARE(storedPlaces(), moved);

    // 丙 of the other batch takes the seat 甲 left.
    AppConnection::get().execute(QStringLiteral("update Reg set 考点教室='01', 座位号='001' where 准考证号='E3'"));
    f.forget();
    f.form->runCommand(Cmd::Undo);
    // The undo is refused with one message naming seat 01/001, which 丙 now holds.
    QCOMPARE(f.prompter.calls.size(), 1);
    QVERIFY2(f.prompter.calls.first().text.contains(QStringLiteral("不能把考生“甲”（E1）安排到一中 01 试室 001 号座位")),
             qPrintable(f.prompter.calls.first().text));
    // Both the database and the window keep the moved places, and the step stays available for
    // another undo.
    QCOMPARE(storedPlaces(), moved);
    QCOMPARE(shownPlaces(grid), moved);
    QVERIFY(grid.RS->canUndo());

    // The seat free again, but 甲 moved elsewhere since.
    AppConnection::get().execute(QStringLiteral("update Reg set 考点教室='02', 座位号='003' where 准考证号='E3'"));
    // 丙 goes back to 02/003, but 甲 is put on 02/003 too, away from the 02/002 where the step left
    // it.
    AppConnection::get().execute(QStringLiteral("update Reg set 座位号='003' where 准考证号='E1'"));
    f.forget();
    f.form->runCommand(Cmd::Undo);
    QCOMPARE(f.prompter.calls.size(), 1);
    QVERIFY2(f.prompter.calls.first().text.contains(QStringLiteral("考生“甲”（E1）的座位已经改变，不能撤销。")),
             qPrintable(f.prompter.calls.first().text));
    // The refusal changed nothing: 甲 is still on 02/003.
    QCOMPARE(storedPlaces(), QStringLiteral("02/003/08:30-10:00 01/002/08:30-11:00"));
    QVERIFY(grid.RS->canUndo());

    // Back where the step left it, the undo goes through.
    AppConnection::get().execute(QStringLiteral("update Reg set 座位号='002' where 准考证号='E1'"));
    f.forget();
    // With 甲 back on 02/002 and seat 01/001 free, the undo runs without a prompt and restores
    // 01/001.
    f.form->runCommand(Cmd::Undo);
    QVERIFY(f.prompter.calls.isEmpty());
    QCOMPARE(storedPlaces(), QStringLiteral("01/001/08:30-10:00 01/002/08:30-11:00"));
    QVERIFY(!grid.Modified());
}

QTEST_MAIN(TestArrangeCommands)
#include "tst_arrangecommands.moc"
