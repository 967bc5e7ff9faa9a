// Rooms, time slots, capacity and the arrangement cursors.

#include "ExamAdmin.h"

#include "ArrangeLog.h"
#include "ArrangeRules.h"

#include "db/Connection.h"
#include "db/ColumnNames.h"
#include "db/RecordSet.h"
#include "grid/CellFormat.h"
#include "grid/ExamGrid.h"
#include "grid/FlexGrid.h"
#include "base/Answers.h"
#include "base/KvoError.h"

#include <algorithm>

namespace {

// A count the operator typed into a settings table; empty, text or negative read as 0.
int countOf(const QVariant &v)
{
    // The count is clamped at zero, so AddRows never receives a negative count; for example "-2"
    // gives 0 and "3" gives 3.
    return v.isNull() ? 0 : std::max(roundedAnswer(v.toString()), 0);
}

QString cellText(const RecordSet &rs, int field)
{
    // The value is turned into grid text by the field's declared type.
    return CellFormat::toText(rs.value(field), rs.fields().at(field).type);
}

void deleteAllRows(ExamGrid &grid)
{
    FlexGrid *g = grid.grid();
    // Only the header row is left, so there is nothing to delete. Otherwise every data row is
    // selected in column 1 and removed in one DeleteRows call.
    if (g->rows() <= 1)
        return;
    g->Select(1, 1, g->rows() - 1, 1);
    grid.DeleteRows();
}

} // namespace

void ExamAdmin::OpenArrangementCursors()
{
    Connection &c = connection();
    // The new cursor is opened fully before it replaces the member, so if open throws, the
    // previous cursor is kept.
    auto open = [&c](std::unique_ptr<RecordSet> &rs, const QString &sql) {
        auto fresh = std::make_unique<RecordSet>();
        fresh->open(c, sql);
        rs = std::move(fresh);
    };
    open(RoomRecordSet,
         QStringLiteral("select 考点编号,考点名称,地址 as 考点地址,试室号 as 考点教室,试室人数,停用座位 from Room"));
    // A missing end time leaves "08:30-", as the text of a slot always had.
    const QString slot = QStringLiteral(
        "select format(考试日期,'yyyy-mm-dd') as 考试日期,"
        "coalesce(format(开始时间,'hh:mm'),'') || '-' || coalesce(format(%1,'hh:mm'),'') as 考试时间,"
        "%1 from [Time] order by 考试日期 asc,时段 asc");
    // The two slot cursors run the same query and differ only in the end-time column:
    // double-subject for DbTimeRecordSet, single-subject for SgTimeRecordSet.
    open(DbTimeRecordSet, slot.arg(QStringLiteral("双科结束时间")));
    open(SgTimeRecordSet, slot.arg(QStringLiteral("单科结束时间")));
    qCDebug(lcArrange) << "cursors" << RoomRecordSet->recordCount() << "rooms" << DbTimeRecordSet->recordCount()
                       << "slots";
}

void ExamAdmin::ensureCursors()
{
    // If any of the three cursors is missing or closed, all three are reopened, which also resets
    // their positions.
    if (!RoomRecordSet || !RoomRecordSet->isOpen() || !DbTimeRecordSet || !DbTimeRecordSet->isOpen()
        || !SgTimeRecordSet || !SgTimeRecordSet->isOpen())
        OpenArrangementCursors();
}

void ExamAdmin::Extract(RecordSet &rs, ExamGrid &grid, int startRow, int endRow)
{
    FlexGrid *g = grid.grid();
    // Row 0 is the header, so the range is clamped to data rows. When rs has no current row,
    // nothing is written.
    startRow = std::max(startRow, 1);
    endRow = std::min(endRow, g->rows() - 1);
    if (startRow > endRow || rs.eof() || rs.bof())
        return;
    const QStringList names = rs.fieldNames();
    for (int c = 1; c < g->cols(); ++c) {
        // Grid columns are matched to fields by header text. Each matched column gets the same
        // value in every row of the range, and unmatched columns are left untouched.
        const int f = int(names.indexOf(g->TextMatrix(0, c)));
        if (f >= 0)
            g->setRangeText(startRow, c, endRow, c, cellText(rs, f));
    }
}

void ExamAdmin::InitRoom(ExamGrid &grid)
{
    RecordSet cent;
    cent.open(connection(), QStringLiteral("select 考点编号,考点名称,地址,试室数量 from Cent"));
    deleteAllRows(grid);
    FlexGrid *g = grid.grid();
    // first marks where each centre's block begins. For example, a centre with 3 rooms gets rows
    // 1–3, numbered "01"–"03" in the room column, and the next centre starts at row 4.
    int first = 1;
    for (cent.moveFirst(); !cent.eof(); cent.moveNext()) {
        // A centre whose room count reads as 0 adds no rows and takes no numbers.
        const int n = countOf(cent.value(3));
        if (n == 0)
            continue;
        grid.AddRows(n);
        const int last = g->rows() - 1;
        Extract(cent, grid, first, last);
        GenerateSerialNumStr(QStringLiteral("01"), Col::RoomNumber, first, last, grid);
        first = last + 1;
    }
    grid.setModified(true);
}

void ExamAdmin::InitTime(ExamGrid &grid)
{
    Connection &c = connection();
    RecordSet dates;
    dates.open(c, QStringLiteral("select 考试日期,时段 from [Date]"));
    RecordSet sects;
    sects.open(c, QStringLiteral("select 时段,开始时间,单科结束时间,双科结束时间 from [Sect]"));
    deleteAllRows(grid);
    FlexGrid *g = grid.grid();
    // Columns 2..5 receive the section fields 0..3 in order (col - 2). A grid with fewer columns
    // receives only the fields that fit.
    const int lastCol = std::min(5, g->cols() - 1);
    for (dates.moveFirst(); !dates.eof(); dates.moveNext()) {
        const int n = countOf(dates.value(1));
        if (n == 0)
            continue;
        const int first = g->rows();
        grid.AddRows(n);
        const int last = g->rows() - 1;
        Extract(dates, grid, first, last);
        // Each date takes the first n sections; rows beyond the sections keep empty times.
        sects.moveFirst();
        // When there are fewer sections than rows, the loop stops at the last section and the
        // remaining rows keep empty times.
        for (int row = first; row <= last && !sects.eof(); ++row, sects.moveNext()) {
            for (int col = 2; col <= lastCol; ++col)
                g->setTextMatrix(row, col, cellText(sects, col - 2));
        }
    }
    grid.setModified(true);
}

qint64 ExamAdmin::RoomCapacity()
{
    // Each room counts as the arrangement seats it: a negative size adds nothing.
    // Seats left empty do not count.
    RecordSet rooms;
    rooms.open(connection(), QStringLiteral("select * from Room"));
    qint64 total = 0;
    for (rooms.moveFirst(); !rooms.eof(); rooms.moveNext())
        total += ArrangeRules::roomSeats([&rooms](const QString &name) { return rooms.value(name); }).usable();
    return total;
}

QString ExamAdmin::roomKey(const QString &centreNumber, const QString &roomNumber)
{
    // A unit-separator character joins the two parts, so centre "1" with room "23" and centre "12"
    // with room "3" give different keys.
    return centreNumber + QChar(0x1f) + roomNumber;
}

QHash<QString, ArrangeRules::RoomSeats> ExamAdmin::SeatsByRoom()
{
    RecordSet rooms;
    rooms.open(connection(), QStringLiteral("select * from Room"));
    QHash<QString, ArrangeRules::RoomSeats> out;
    for (rooms.moveFirst(); !rooms.eof(); rooms.moveNext()) {
        const QString key =
            roomKey(rooms.value(QStringLiteral("考点编号")).toString(), rooms.value(Col::RoomNumber).toString());
        const auto rowValue = [&rooms](const QString &name) { return rooms.value(name); };
        try {
            out.insert(key, ArrangeRules::roomSeats(rowValue));
        } catch (const KvoError &) {
            // When the room's seat data throws, the room still gets an entry: its size only, with
            // an empty list of seats left empty.
            out.insert(key, ArrangeRules::RoomSeats{ArrangeRules::seatCount(rowValue(Col::RoomSeats)), {}});
        }
    }
    return out;
}

int ExamAdmin::TimeCount()
{
    // count(开始时间) skips null start times, so slots without a start time are not counted.
    return connection().scalar(QStringLiteral("select count(开始时间) as 时段数量 from [Time]")).toInt();
}

QString ExamAdmin::capacityText()
{
    // Capacity is the seat total times the slot count; for example, 300 seats and 4 slots give
    // 1200.
    const qint64 total = RoomCapacity() * TimeCount();
    return QStringLiteral("目前所设置的试室及考试时间可容纳") + QString::number(total) + QStringLiteral("人考试。");
}
