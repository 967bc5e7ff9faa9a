// Automatic arrangement of rooms, seats, dates and times, and its two primitives.

#include "ExamAdmin.h"

#include "ArrangeLog.h"
#include "ArrangeRules.h"

#include "base/MessageTitles.h"
#include "db/ColumnNames.h"
#include "db/DeskLocks.h"

#include "db/RecordSet.h"
#include "grid/ExamGrid.h"
#include "grid/FlexGrid.h"
#include "base/Progress.h"
#include "base/Prompter.h"

#include <algorithm>

namespace {

const QString &kSubject = Col::Basics;

// The room cursor's current room; its columns carry the names of the
// registration window (试室号 is 考点教室, 地址 is 考点地址).
ArrangeRules::RoomSeats seatsOf(const RecordSet &rooms)
{
    return ArrangeRules::roomSeats([&rooms](const QString &name) {
        if (name == Col::RoomNumber)
            return rooms.value(QStringLiteral("考点教室"));
        if (name == u"地址")
            return rooms.value(QStringLiteral("考点地址"));
        return rooms.value(name);
    });
}

// Seat numbers for rows first..last of a room: consecutive from "001", past
// the seats left empty.
void writeSeats(ExamAdmin &admin, ExamGrid &grid, const ArrangeRules::RoomSeats &seats, int first, int last)
{
    if (seats.excluded.isEmpty()) {
        admin.GenerateSerialNumStr(QStringLiteral("001"), Col::Seat, first, last, grid);
        return;
    }
    const int col = grid.colIndex(Col::Seat);
    if (col < 1)
        return;
    for (int r = first; r <= last; ++r)
        grid.grid()->setTextMatrix(r, col, ArrangeRules::seatText(seats.seatNumber(r - first)));
}

// The last row of a block of size rows from first, capped at hi; 64 bits, as
// a room or a slot may hold more rows than an int can count past first.
int blockEnd(int first, qint64 size, int hi)
{
    return int(std::min<qint64>(qint64(first) + size - 1, hi));
}

// Both slot cursors always stand on the same slot.
void moveSlotsNext(RecordSet &db, RecordSet &sg)
{
    if (!db.eof())
        db.moveNext();
    if (!sg.eof())
        sg.moveNext();
}

bool endTimeMissing(const RecordSet &slot, const QString &field)
{
    return !slot.eof() && slot.value(field).isNull();
}

// The rows a primitive works on: Row and RowSel (-1: the grid's cursor row
// and selection end) in either order; the selection is put back at the end.
struct Block
{
    Block(FlexGrid &g, int Row, int RowSel)
        : row(Row == -1 ? g.row() : Row), rowSel(RowSel == -1 ? g.rowSel() : RowSel), col(g.col()),
          colSel(g.colSel()), lo(std::max(std::min(row, rowSel), 1)),
          hi(std::min(std::max(row, rowSel), g.rows() - 1))
    {
    }
    bool valid() const { return row > 0; }
    void restoreSelection(ExamGrid &grid) const
    {
        grid.grid()->Select(row, col, rowSel, colSel);
        grid.setModified(true);
    }

    int row, rowSel, col, colSel, lo, hi;
};

// The first column headed 会计基础, -1 when the grid has none (everyone single-subject).
int subjectColumn(const FlexGrid &g)
{
    for (int c = 1; c < g.cols(); ++c) {
        if (g.TextMatrix(0, c) == kSubject)
            return c;
    }
    return -1;
}

const QString kArranging = QStringLiteral("正在编排考试教室及时间，已编排人数");

// A cancelled arrangement keeps nothing: the window had no unsaved changes
// (it asked to save first), so its rows are read again.
ArrangeOutcome cancelArrangement(ExamGrid &grid)
{
    grid.DataRefresh();
    return ArrangeOutcome::Cancelled;
}

void showSuccess()
{
    Prompter::current()->message(QStringLiteral("已成功编排全部考生！"), QStringLiteral("成功"), Prompter::Buttons::Ok,
                                 Prompter::Icon::Information);
}

} // namespace

void ExamAdmin::showShortage(int count, bool withCancel)
{
    Prompter::current()->message(ArrangeRules::shortageText(count), Title::Warning,
                                 withCancel ? Prompter::Buttons::OkCancel : Prompter::Buttons::Ok,
                                 Prompter::Icon::Warning);
}

std::vector<int> ExamAdmin::subjectRunEnds(ExamGrid &grid, int lo, int hi)
{
    FlexGrid *g = grid.grid();
    const int col = subjectColumn(*g);
    QStringList flags;
    flags.reserve(std::max(hi - lo + 1, 0));
    for (int r = lo; r <= hi; ++r)
        flags.append(col > 0 ? g->TextMatrix(r, col) : QString());
    std::vector<int> ends = ArrangeRules::runEnds(flags);
    for (int &e : ends)
        e += lo;
    return ends;
}

int ExamAdmin::ArrangeExamRoom(ExamGrid &grid, int Row, int RowSel, bool Query)
{
    ensureCursors();
    const Block block(*grid.grid(), Row, RowSel);
    if (!block.valid())
        return -1;
    int lo = block.lo;
    const int hi = block.hi;

    RecordSet &rooms = *RoomRecordSet;
    if (Query) {
        if (!askRoomRestart(grid))
            return -1;
    } else if (rooms.eof()) {
        return -1;
    }
    if (rooms.position() == 0)
        rooms.requery();

    int last = -1;
    while (!rooms.eof() && lo <= hi) {
        const ArrangeRules::RoomSeats seats = seatsOf(rooms);
        last = blockEnd(lo, seats.usable(), hi);
        if (last >= lo) {
            Extract(rooms, grid, lo, last);
            writeSeats(*this, grid, seats, lo, last);
        }
        rooms.moveNext();
        lo = last + 1;
    }
    block.restoreSelection(grid);
    return last;
}

int ExamAdmin::ArrangeExamTime(ExamGrid &grid, int Row, int RowSel, bool Query)
{
    ensureCursors();
    const Block block(*grid.grid(), Row, RowSel);
    if (!block.valid())
        return -1;
    const int lo = block.lo;
    const int hi = block.hi;

    RecordSet &db = *DbTimeRecordSet;
    RecordSet &sg = *SgTimeRecordSet;
    if (Query) {
        if (!askTimeRestart(grid))
            return -1;
    } else if (db.eof()) {
        m_rowsWithoutTime += std::max(hi - lo + 1, 0);
        return -1;
    }
    if (db.eof())
        sg.setPosition(sg.recordCount());
    else
        sg.setPosition(db.position());
    if (db.position() == 0) {
        db.requery();
        sg.requery();
    }
    const int last = timeBlocks(grid, lo, hi);
    block.restoreSelection(grid);
    return last;
}

int ExamAdmin::timeBlocks(ExamGrid &grid, int lo, int hi)
{
    RecordSet &db = *DbTimeRecordSet;
    RecordSet &sg = *SgTimeRecordSet;
    const qint64 capacity = RoomCapacity();
    const std::vector<int> ends = subjectRunEnds(grid, lo, hi);
    const int base = lo;
    FlexGrid *g = grid.grid();
    const int subjectCol = subjectColumn(*g);
    int last = -1;
    while (lo <= hi && !db.eof()) {
        // One slot takes at most the rooms' capacity.
        last = blockEnd(lo, capacity, hi);
        while (lo <= last) {
            const int e = std::min(ends[size_t(lo - base)], last);
            const bool dbl = subjectCol > 0 && ArrangeRules::isDoubleSubject(g->TextMatrix(lo, subjectCol));
            RecordSet &source = dbl ? db : sg;
            const QString endField = dbl ? QStringLiteral("双科结束时间") : QStringLiteral("单科结束时间");
            // A slot without this kind's end time is passed over for the run.
            while (endTimeMissing(source, endField))
                moveSlotsNext(db, sg);
            if (!source.eof())
                Extract(source, grid, lo, e);
            else
                m_rowsWithoutTime += e - lo + 1;
            lo = e + 1;
        }
        moveSlotsNext(db, sg);
        lo = last + 1;
    }
    if (lo <= hi)
        m_rowsWithoutTime += hi - lo + 1;
    return last;
}

ArrangeOutcome ExamAdmin::AutoArrangeTimeRoom(ExamGrid &grid)
{
    ensureCursors();
    grid.Sort(ArrangeRules::withSubjectFirst(grid.SortExpr()));
    grid.setModified(true);
    if (Prompter::current()->message(QStringLiteral("已按“会计基础”排序，继续编排点“是”，否则点“取消”。"),
                                     Title::Ask, Prompter::Buttons::OkCancel, Prompter::Icon::Question)
        != Prompter::Answer::Ok)
        return ArrangeOutcome::Cancelled;

    // Desks sharing a server arrange one at a time; the turn ends before
    // any message waits for the operator.
    DeskLocks::ArrangementTurn turn(connection());
    RecordSet &rooms = *RoomRecordSet;
    rooms.requery();
    DbTimeRecordSet->requery();
    SgTimeRecordSet->requery();
    m_rowsWithoutTime = 0;
    const int n = grid.grid()->rows() - 1;
    // Without a seat or without a slot nobody can be arranged.
    if (n > 0 && (RoomCapacity() == 0 || DbTimeRecordSet->eof())) {
        turn.end();
        showShortage(n, false);
        return ArrangeOutcome::Shortage;
    }

    // The grouping column is not written by the arrangement, so its runs are found once.
    const std::vector<int> runEnd = subjectRunEnds(grid, 1, n);
    Progress progress(kArranging, n);
    int b = 1;  // first row of the current pass over the rooms (one slot)
    int e = 0;  // last row seated so far
    while (e < n && e != -1) {
        if (!progress.step(e))
            return cancelArrangement(grid);
        const int d = e + 1;
        if (rooms.eof()) {
            if (e >= b)
                ArrangeExamTime(grid, b, e, false);
            rooms.moveFirst();
            b = d;
        }
        if (DbTimeRecordSet->eof()) {
            const int left = n - e + m_rowsWithoutTime;
            turn.end();
            if (left <= 0)
                return ArrangeOutcome::Done;
            showShortage(left, false);
            return ArrangeOutcome::Shortage;
        }
        e = ArrangeExamRoom(grid, d, runEnd[size_t(d - 1)], false);
    }
    if (b <= n)
        ArrangeExamTime(grid, b, n, false);
    turn.end();
    // Slots passed over for missing end times can run out in the last pass.
    if (m_rowsWithoutTime > 0) {
        showShortage(m_rowsWithoutTime, false);
        return ArrangeOutcome::Shortage;
    }
    showSuccess();
    return ArrangeOutcome::Done;
}

ArrangeOutcome ExamAdmin::AutoArrangeMixedTimeRoom(ExamGrid &grid)
{
    ensureCursors();
    DeskLocks::ArrangementTurn turn(connection());
    const int n = grid.grid()->rows() - 1;
    const qint64 shortBy = qint64(n) - RoomCapacity() * TimeCount();
    if (shortBy > 0) {
        turn.end();
        showShortage(int(shortBy), true);
        return ArrangeOutcome::Shortage;
    }
    RecordSet &rooms = *RoomRecordSet;
    rooms.requery();
    DbTimeRecordSet->requery();
    SgTimeRecordSet->requery();
    m_rowsWithoutTime = 0;
    Progress progress(kArranging, n);
    int b = 0;
    while (b != -1 && b < n) {
        if (!progress.step(b))
            return cancelArrangement(grid);
        if (rooms.eof())
            rooms.moveFirst();
        b = ArrangeExamRoom(grid, b + 1, n, false);
    }
    if (n > 0)
        ArrangeExamTime(grid, 1, n, false);
    turn.end();
    if (m_rowsWithoutTime > 0) {
        showShortage(m_rowsWithoutTime, true);
        return ArrangeOutcome::Shortage;
    }
    showSuccess();
    return ArrangeOutcome::Done;
}

void ExamAdmin::SortByPreviousArrangement(ExamGrid &grid)
{
    grid.Sort(QStringLiteral("考试日期 asc,考试时间 asc,考点编号 asc,考点教室 asc,座位号 asc"));
}
