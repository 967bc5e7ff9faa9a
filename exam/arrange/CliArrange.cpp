// kvo-cli verbs of the arrangement. Each does what the operator does in the
// windows and then saves the windows' results, all in one transaction: a
// verb that reports a failure leaves the database as it was.

#include "CliArrange.h"

#include "BoundGrid.h"
#include "ExamAdmin.h"

#include "ArrangeRules.h"

#include "base/MessageTitles.h"
#include "db/ColumnNames.h"
#include "db/Connection.h"
#include "db/DeskLocks.h"
#include "db/InstallationSettings.h"
#include "db/RecordSet.h"
#include "db/ValueRules.h"
#include "db/VerbDatabase.h"
#include "base/Answers.h"
#include "base/CliVerbs.h"
#include "base/Prompter.h"

#include <functional>
#include <optional>

namespace {

bool parse(CliContext &ctx, CliOptions &o)
{
    // Every verb that parses through here accepts the same option set, so each verb checks for
    // itself which options and words belong together.
    return o.parse(ctx, {QStringLiteral("batch"), QStringLiteral("seats"), QStringLiteral("rows")},
                   {QStringLiteral("mixed"), QStringLiteral("non-mixed"), QStringLiteral("shuffle"),
                    QStringLiteral("rooms"), QStringLiteral("times"), QStringLiteral("continue"),
                    QStringLiteral("restart")});
}

// Runs body on the database in one transaction, committed only when it returns 0.
int runOnDatabase(CliContext &ctx, const std::function<int(Connection &, ExamAdmin &)> &body)
{
    return onVerbDatabase(ctx, VerbWrites::OneTransaction, [&](Connection &c) {
        // A fresh ExamAdmin for each run, so cursor positions come only from what restorePositions
        // reads and not from an earlier verb.
        ExamAdmin admin(&c);
        return body(c, admin);
    });
}

int rowsOfBatch(Connection &c, const QString &batch)
{
    // The count is zero both for a batch name that does not exist and for a batch without rows, so
    // openBatch refuses both with one message.
    return c.scalar(QStringLiteral("select count(*) from [Reg] where [报名批次名称]=?"), {batch}).toInt();
}

// The registration batch as its window binds it; an unknown or empty batch is refused.
bool openBatch(CliContext &ctx, Connection &c, BoundGrid &g, const QString &batch)
{
    if (rowsOfBatch(c, batch) == 0) {
        ctx.err << "报名批次“" << batch << "”不存在或没有考生。\n";
        return false;
    }
    // Binding happens only after the count check, so a refused batch never opens the grid.
    g.bindBatch(c, batch);
    return true;
}

const QString kRoomsUsage = QStringLiteral("--db FILE rooms init [--seats N] | rooms exclude CENTRE ROOM [SEATS]");
const QString kTimesUsage = QStringLiteral("--db FILE times init");
const QString kNumbersUsage = QStringLiteral("--db FILE numbers --batch B");
// --rows excludes --mixed, --non-mixed and --shuffle; --continue and --restart belong only with
// --rows, and at most one of them is allowed.
const QString kArrangeUsage = QStringLiteral(
    "--db FILE arrange --batch B ((--mixed | --non-mixed) [--shuffle] | --rows FROM-TO (--rooms | --times) "
    "[--continue | --restart])");
const QString kOrderUsage = QStringLiteral("--db FILE order --batch B previous");

// Where the room and slot cursors stand after an arrangement, kept between
// runs so that a later selective run can continue, as the window does within
// one session.
const QString kRoomPosition = QStringLiteral("考试教室编排位置");
const QString kTimePosition = QStringLiteral("考试时间编排位置");

void restorePositions(Connection &c, ExamAdmin &admin)
{
    // The cursors are opened before they are positioned; when no position was kept, they stay
    // where OpenArrangementCursors leaves them.
    admin.OpenArrangementCursors();
    const QVariant room = InstallationSettings::value(c, kRoomPosition);
    const QVariant time = InstallationSettings::value(c, kTimePosition);
    if (!room.isNull())
        admin.RoomRecordSet->setPosition(room.toInt());
    if (!time.isNull()) {
        // Both slot cursors get the single kept slot position, because the arrangement moves them
        // together and only the DbTime cursor's position is stored.
        admin.DbTimeRecordSet->setPosition(time.toInt());
        admin.SgTimeRecordSet->setPosition(time.toInt());
    }
}

void keepPositions(Connection &c, ExamAdmin &admin)
{
    // At the end a cursor's position reads -1: kept as one past the last row.
    const auto at = [](const RecordSet &rs) { return rs.eof() ? rs.recordCount() : rs.position(); };
    InstallationSettings::setValue(c, kRoomPosition, at(*admin.RoomRecordSet));
    // Only the DbTime cursor is stored; ArrangeExamTime puts the SgTime cursor on the same
    // position before it arranges.
    InstallationSettings::setValue(c, kTimePosition, at(*admin.DbTimeRecordSet));
}

// "FROM-TO": 1 <= FROM <= TO.
bool parseRows(const QString &text, int *from, int *to)
{
    const QStringList parts = text.split(QLatin1Char('-'));
    bool ok1 = false, ok2 = false;
    // With any count of parts other than two, both flags stay false, so the check below returns
    // false before it reads from or to, which are left untouched.
    if (parts.size() == 2) {
        *from = parts.at(0).toInt(&ok1);
        *to = parts.at(1).toInt(&ok2);
    }
    // Examples: "3-10" gives 3 and 10; "10-3", "0-5", "5" and "-3-5" (three parts) are refused.
    return ok1 && ok2 && *from >= 1 && *from <= *to;
}

// Answers the continue/restart question the command will ask, if it asks one:
// at the end of the rooms or slots "重新编排吗？" (Yes restarts), part-way
// "继续上次的…编排吗？" (Yes continues). Without a flag the window's default, Yes.
void answerRestartQuestion(const RecordSet &cursor, bool continueGiven, bool restartGiven)
{
    auto *scripted = dynamic_cast<ScriptedPrompter *>(Prompter::current());
    // Only a scripted prompter is given an answer. A cursor at position 0 that is not at its end
    // is a fresh start, where no question is asked, so nothing is pushed there.
    if (!scripted || (!cursor.eof() && cursor.position() == 0))
        return;
    // At the end, Yes means restart, so the answer is Yes unless --continue was given; part-way,
    // Yes means continue, so the answer is Yes unless --restart was given.
    const bool yes = cursor.eof() ? !continueGiven : !restartGiven;
    scripted->push(yes ? Prompter::Answer::Yes : Prompter::Answer::No);
}

// The selective arrangement of the registration window's room and time
// commands on rows FROM..TO (序号 order) of the batch.
int arrangeRows(CliContext &ctx, const CliOptions &o)
{
    int from = 0, to = 0;
    const bool rooms = o.given(QStringLiteral("rooms"));
    // The rooms == times test refuses giving both --rooms and --times as well as giving neither.
    if (!parseRows(o.value(QStringLiteral("rows")), &from, &to) || rooms == o.given(QStringLiteral("times"))
        || (o.given(QStringLiteral("continue")) && o.given(QStringLiteral("restart"))) || o.given(QStringLiteral("mixed"))
        || o.given(QStringLiteral("non-mixed")) || o.given(QStringLiteral("shuffle")))
        return cliUsageError(ctx, kArrangeUsage);
    return runOnDatabase(ctx, [&](Connection &c, ExamAdmin &admin) {
        BoundGrid g;
        if (!openBatch(ctx, c, g, o.batch()))
            return 1;
        // FROM is already known to be at least 1, so only TO needs checking against the batch's
        // row count.
        if (to > g.dataRows()) {
            ctx.err << "报名批次“" << o.batch() << "”只有 " << g.dataRows() << " 个考生，没有第 " << to << " 行。\n";
            return 1;
        }
        // The kept positions are read and written back in this desk's turn.
        DeskLocks::lockArrangement(c);
        restorePositions(c, admin);
        // The pushed answer must match the question the chosen primitive asks, so the rooms cursor
        // is passed for --rooms and the DbTime slot cursor for --times.
        answerRestartQuestion(rooms ? *admin.RoomRecordSet : *admin.DbTimeRecordSet, o.given(QStringLiteral("continue")),
                              o.given(QStringLiteral("restart")));
        // The primitives are called with -1, -1, so they take the grid's cursor row and selection
        // end; this selection is therefore their block of rows.
        g.flex().Select(from, 1, to, 1);
        // Query is true so that the primitive asks its continue/restart question, which is
        // answered by what answerRestartQuestion pushed.
        const int last = rooms ? admin.ArrangeExamRoom(g.grid(), -1, -1, true)
                               : admin.ArrangeExamTime(g.grid(), -1, -1, true);
        // A -1 here together with --continue means the kept positions had nothing left to continue
        // from, so the verb fails instead of saving an unchanged batch.
        if (last == -1 && o.given(QStringLiteral("continue"))) {
            ctx.err << "上次的编排已经完成，没有可以继续的。\n";
            return 1;
        }
        // Rows the rooms or slots did not reach are a shortage, as in the whole arrangement.
        const int col = g.grid().colIndex(rooms ? QStringLiteral("座位号") : QStringLiteral("考试时间"));
        int left = 0;
        for (int r = from; r <= to; ++r)
            left += g.flex().TextMatrix(r, col).isEmpty() ? 1 : 0;
        if (left > 0) {
            Prompter::current()->message(ArrangeRules::shortageText(left), Title::Warning, Prompter::Buttons::Ok,
                                         Prompter::Icon::Warning);
            // Returning 1 rolls the transaction back, so neither the partial arrangement nor the
            // cursor positions are kept.
            return 1;
        }
        // Positions and rows are written in the same transaction, so either both last or neither
        // does.
        keepPositions(c, admin);
        g.save();
        ctx.out << "已编排第 " << from << " 至 " << to << " 行的" << (rooms ? "考试教室" : "考试时间") << "\n";
        return 0;
    });
}

// The seats a room leaves empty: shown, or set as the room window's cell
// takes them (SEATS "" clears them). The room is named by its centre's
// 考点编号 or 考点名称 and its 试室号.
int excludeSeats(CliContext &ctx, const QStringList &words)
{
    // words[0] is "exclude"; three words show the room's excluded seats, and four words set them.
    if (words.size() < 3 || words.size() > 4)
        return cliUsageError(ctx, kRoomsUsage);
    return runOnDatabase(ctx, [&](Connection &c, ExamAdmin &) {
        RecordSet room;
        // The centre word is matched against both 考点编号 and 考点名称, so a name shared by several
        // centres can match more than one room.
        room.open(c,
                  QStringLiteral("select rowid,考点编号,考点名称,试室号,试室人数,停用座位 from Room "
                                 "where (考点编号=? or 考点名称=?) and 试室号=?"),
                  RecordSet::UpdateMode::Batch, {words.at(1), words.at(1), words.at(2)});
        // The verb refuses anything other than exactly one match; when a name matches several
        // rooms, the message asks for the centre's 考点编号 instead.
        if (room.recordCount() != 1) {
            ctx.err << "试室“" << words.at(1) << " " << words.at(2) << "”"
                    << (room.recordCount() == 0 ? "不存在" : "不止一间，请用考点编号") << "。\n";
            return 1;
        }
        if (words.size() == 3) {
            ctx.out << room.value(Col::ExcludedSeats).toString() << "\n";
            return 0;
        }
        const QString seats = words.at(3).trimmed();
        // Empty or all-blank SEATS becomes a null value, which clears the room's excluded seats.
        const QVariant value = seats.isEmpty() ? QVariant() : QVariant(seats);
        // The check is given the room's other columns through the lambda, so it judges the new
        // value against this particular room's row.
        const QString why = ValueRules::refusal(Table::Room, Col::ExcludedSeats, value,
                                                [&room](const QString &name) { return room.value(name); });
        if (!why.isEmpty()) {
            ctx.err << why << "\n";
            return 1;
        }
        // The update is made by rowid, which is column 0 of the select, so exactly the one matched
        // room is changed.
        c.execute(QStringLiteral("update Room set 停用座位=? where rowid=?"), {value, room.value(0)});
        ctx.out << "试室“" << words.at(1) << " " << words.at(2) << "”停用座位: "
                << (seats.isEmpty() ? QStringLiteral("无") : seats) << "\n";
        return 0;
    });
}

int roomsVerb(CliContext &ctx)
{
    CliOptions o;
    if (!parse(ctx, o))
        return cliUsageError(ctx, kRoomsUsage);
    if (!o.words.isEmpty() && o.words.first() == u"exclude")
        return o.given(QStringLiteral("seats")) ? cliUsageError(ctx, kRoomsUsage) : excludeSeats(ctx, o.words);
    if (o.words != QStringList{QStringLiteral("init")})
        return cliUsageError(ctx, kRoomsUsage);
    // An option is typed on purpose: unlike the input box's answer, which
    // reads as its leading number, text that is not a whole number is refused
    // before anything is touched.
    std::optional<int> givenSeats;
    if (o.given(QStringLiteral("seats"))) {
        bool ok = false;
        // The text is trimmed before conversion, so " 40 " is accepted, while "40abc" or "4.5" is
        // refused with code 2 before the database is opened.
        givenSeats = o.value(QStringLiteral("seats")).trimmed().toInt(&ok);
        if (!ok) {
            ctx.err << "--seats 的值“" << o.value(QStringLiteral("seats")) << "”不是整数\n";
            return 2;
        }
    }
    return runOnDatabase(ctx, [&](Connection &c, ExamAdmin &admin) {
        BoundGrid g;
        g.bindSettings(c, SettingsKind::Room);
        // InitRoom rebuilds the room rows first; a size refused below then returns 1, which rolls
        // this rebuild back as well.
        admin.InitRoom(g.grid());
        // As the window does: every room gets the size the operator answers.
        const int seats = givenSeats ? *givenSeats
                                     : roundedAnswer(Prompter::current()->inputBox(
                                           QStringLiteral("试室人数？"), QStringLiteral("输入试室人数"),
                                           QStringLiteral("50")));
        // The range check comes after both sources of the size, so it applies to --seats and to a
        // typed answer alike; for example, -1 is refused.
        if (seats < 0 || seats > ValueRules::MaxSeats) {
            ctx.err << ValueRules::seatRangeText() << "\n";
            return 1;
        }
        // An empty room table has nothing to select, so sizing is skipped, but the grid is still
        // saved and 0 rooms are reported.
        if (g.dataRows() > 0) {
            g.flex().Select(1, 1, g.dataRows(), 1);
            admin.SetNumInRoom(g.grid(), qint16(seats));
        }
        g.save();
        ctx.out << "试室: " << g.dataRows() << " 间，每间 " << seats << " 人\n";
        return 0;
    });
}

int timesVerb(CliContext &ctx)
{
    CliOptions o;
    if (!parse(ctx, o) || o.words != QStringList{QStringLiteral("init")})
        return cliUsageError(ctx, kTimesUsage);
    return runOnDatabase(ctx, [&](Connection &c, ExamAdmin &admin) {
        BoundGrid g;
        g.bindSettings(c, SettingsKind::Time);
        // The slots are rebuilt from the dates and sections and saved in one step; this verb asks
        // the operator nothing.
        admin.InitTime(g.grid());
        g.save();
        ctx.out << "考试日期及时间: " << g.dataRows() << " 个时段\n";
        return 0;
    });
}

int capacityVerb(CliContext &ctx)
{
    return runOnDatabase(ctx, [&](Connection &, ExamAdmin &admin) {
        // This verb only reports the capacity through the prompter and writes nothing.
        Prompter::current()->message(admin.capacityText(), QStringLiteral("时间空间总容量"));
        return 0;
    });
}

int numbersVerb(CliContext &ctx)
{
    CliOptions o;
    if (!parse(ctx, o) || o.batch().isEmpty() || !o.words.isEmpty())
        return cliUsageError(ctx, kNumbersUsage);
    return runOnDatabase(ctx, [&](Connection &c, ExamAdmin &admin) {
        BoundGrid g;
        if (!openBatch(ctx, c, g, o.batch()))
            return 1;
        // Any outcome other than Done returns 1, so numbers that were partly generated are rolled
        // back.
        if (admin.AutoGenerateExamNum(g.grid()) != ArrangeOutcome::Done)
            return 1;
        g.save();
        ctx.out << "已编排考号: " << g.dataRows() << " 人\n";
        return 0;
    });
}

int nextNumbersVerb(CliContext &ctx)
{
    return runOnDatabase(ctx, [&](Connection &c, ExamAdmin &admin) {
        BoundGrid g;
        g.bindSettings(c, SettingsKind::Num);
        // 单科 is handled first, then 双科; when a kind has no arranged numbers, its range is left as
        // it is and the verb says so.
        for (const QString kind : {QStringLiteral("单科"), QStringLiteral("双科")}) {
            const QString next = admin.GetNextExamNum(g.grid(), kind);
            ctx.out << kind << "下一开始考号: " << (next.isEmpty() ? QStringLiteral("（无已编排考号，未改变）") : next)
                    << "\n";
        }
        g.save();
        return 0;
    });
}

int arrangeVerb(CliContext &ctx)
{
    CliOptions o;
    if (!parse(ctx, o) || o.batch().isEmpty() || !o.words.isEmpty())
        return cliUsageError(ctx, kArrangeUsage);
    // --rows routes to the selective arrangement, which checks its own option combination.
    if (o.given(QStringLiteral("rows")))
        return arrangeRows(ctx, o);
    // The whole-batch arrangement refuses the options that belong only to the selective form.
    if (o.given(QStringLiteral("rooms")) || o.given(QStringLiteral("times")) || o.given(QStringLiteral("continue"))
        || o.given(QStringLiteral("restart")))
        return cliUsageError(ctx, kArrangeUsage);
    const bool mixed = o.given(QStringLiteral("mixed"));
    // Exactly one of --mixed and --non-mixed must be given; giving both or neither is refused.
    if (o.batch().isEmpty() || mixed == o.given(QStringLiteral("non-mixed")) || !o.words.isEmpty())
        return cliUsageError(ctx, kArrangeUsage);
    return runOnDatabase(ctx, [&](Connection &c, ExamAdmin &admin) {
        BoundGrid g;
        if (!openBatch(ctx, c, g, o.batch()))
            return 1;
        if (o.given(QStringLiteral("shuffle"))) {
            // As the registration window's "乱序": a random 序号 for every row, then that order.
            g.grid().RandomizeRows(Col::Serial);
            // DataRefresh reads the rows again in their new 序号 order. AutoArrangeTimeRoom then
            // sorts by subject first with the grid's sort expression, so the shuffled order
            // survives within each subject.
            g.grid().DataRefresh();
        }
        const ArrangeOutcome done =
            mixed ? admin.AutoArrangeMixedTimeRoom(g.grid()) : admin.AutoArrangeTimeRoom(g.grid());
        if (done != ArrangeOutcome::Done)
            return 1;
        // Positions are kept only after a Done outcome, so a later --rows run can continue from
        // where this arrangement stopped.
        keepPositions(c, admin);
        g.save();
        ctx.out << "已编排: " << g.dataRows() << " 人\n";
        return 0;
    });
}

const QString kSeatUsage = QStringLiteral(
    "--db FILE seat swap --batch B EXAMNO EXAMNO | seat move --batch B EXAMNO --room R --time \"YYYY-MM-DD HH:MM\" "
    "[--centre C] [--seat N]");

// 调换座位 and 重新安排 on examinees named by their 准考证号.
int seatVerb(CliContext &ctx)
{
    CliOptions o;
    if (!o.parse(ctx,
                 {QStringLiteral("batch"), QStringLiteral("room"), QStringLiteral("time"), QStringLiteral("centre"),
                  QStringLiteral("seat")},
                 {})
        || o.batch().isEmpty() || o.words.isEmpty())
        return cliUsageError(ctx, kSeatUsage);
    const QString what = o.words.first();
    // swap takes exactly two exam numbers and none of the move options; move takes one exam number
    // together with --room and --time.
    const bool swap = what == u"swap" && o.words.size() == 3 && !o.given(QStringLiteral("room"))
        && !o.given(QStringLiteral("time")) && !o.given(QStringLiteral("centre")) && !o.given(QStringLiteral("seat"));
    const bool move = what == u"move" && o.words.size() == 2 && o.given(QStringLiteral("room"))
        && o.given(QStringLiteral("time"));
    if (!swap && !move)
        return cliUsageError(ctx, kSeatUsage);
    SeatTarget to;
    if (move) {
        // simplified() collapses the whitespace, so the time splits into a date and a start time;
        // when.value returns an empty string for a part that is missing.
        const QStringList when = o.value(QStringLiteral("time")).simplified().split(QLatin1Char(' '));
        bool ok = true;
        to = {o.value(QStringLiteral("centre")), o.value(QStringLiteral("room")), when.value(0), when.value(1),
              o.given(QStringLiteral("seat")) ? o.value(QStringLiteral("seat")).trimmed().toLongLong(&ok) : 0};
        if (when.size() != 2 || !ok || (o.given(QStringLiteral("seat")) && to.seat < 1)) {
            ctx.err << "--time 应写作 \"日期 开始时间\"（如 \"2026-05-10 08:30\"），--seat 为正整数\n";
            // Code 2, as for a usage error, is returned before the database is opened.
            return 2;
        }
    }
    return runOnDatabase(ctx, [&](Connection &, ExamAdmin &admin) {
        // Whatever text SwapSeats or MoveSeat returns is printed, and the run returns 0 in either
        // case.
        ctx.out << (swap ? admin.SwapSeats(o.batch(), o.words.at(1), o.words.at(2))
                         : admin.MoveSeat(o.batch(), o.words.at(1), to))
                << "\n";
        return 0;
    });
}

int orderVerb(CliContext &ctx)
{
    CliOptions o;
    if (!parse(ctx, o) || o.batch().isEmpty() || o.words != QStringList{QStringLiteral("previous")})
        return cliUsageError(ctx, kOrderUsage);
    return runOnDatabase(ctx, [&](Connection &c, ExamAdmin &admin) {
        BoundGrid g;
        if (!openBatch(ctx, c, g, o.batch()))
            return 1;
        // The sort orders rows by date, time, centre, room and seat, so examinees seated together
        // end up next to each other.
        admin.SortByPreviousArrangement(g.grid());
        // Saving renumbers 序号, so the order lasts.
        g.save();
        ctx.out << "已按上次编排排序: " << g.dataRows() << " 人\n";
        return 0;
    });
}

} // namespace

// Registers each verb with its name, usage line, help text and handler; the help for --rows
// describes the same default that answerRestartQuestion pushes.
void registerArrangeVerbs()
{
    CliVerbs::add({QStringLiteral("rooms"), kRoomsUsage,
                   QStringLiteral("初始化试室 from the centres and set every room's seats (default 50); exclude: "
                                  "show or set a room's 停用座位, seats left empty (\"3,7,12-14\", \"\" clears)"),
                   roomsVerb});
    CliVerbs::add({QStringLiteral("times"), kTimesUsage,
                   QStringLiteral("初始化考试日期及时间 from the dates and sections"), timesVerb});
    CliVerbs::add({QStringLiteral("capacity"), QStringLiteral("--db FILE capacity"),
                   QStringLiteral("计算时间空间总容量: seats of all rooms times the slots"), capacityVerb});
    CliVerbs::add({QStringLiteral("numbers"), kNumbersUsage,
                   QStringLiteral("自动编排考号 for a batch from the 单科 and 双科 ranges"), numbersVerb});
    CliVerbs::add({QStringLiteral("next-numbers"), QStringLiteral("--db FILE next-numbers"),
                   QStringLiteral("获取上次编排的下一开始考号 into the ranges"), nextNumbersVerb});
    CliVerbs::add({QStringLiteral("arrange"), kArrangeUsage,
                   QStringLiteral("自动编排考试教室及时间 (non-mixed or mixed), optionally 乱序 first; with --rows, "
                                  "考试教室 or 考试时间 for rows FROM-TO (序号 order) as the registration window does on "
                                  "selected rows, continuing the last arrangement or starting again (without a flag, the window's "
                                  "default answer: continue part-way, start again once every room or slot is used)"),
                   arrangeVerb});
    CliVerbs::add({QStringLiteral("seat"), kSeatUsage,
                   QStringLiteral("调换座位: two examinees of a batch exchange centre, room, seat, date and time; "
                                  "重新安排: one examinee to a free seat (or --seat N) of a room and slot (--centre: "
                                  "考点编号 or 考点名称, default the examinee's own); a move onto a taken, excluded or "
                                  "missing seat is refused and changes nothing"),
                   seatVerb});
    CliVerbs::add({QStringLiteral("order"), kOrderUsage,
                   QStringLiteral("按上次编排排序 and keep that order in 序号"), orderVerb});
}
