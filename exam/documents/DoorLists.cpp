// Door lists: one page per room and slot of an arranged batch, to post on
// the room's door: the centre, room, date and time, and the room's examinees
// in seat order, in two side-by-side sections.

#include "DocumentRules.h"
#include "PageLimitNotes.h"

#include "arrange/ExamAdmin.h"
#include "base/Prompter.h"
#include "grid/ExamGrid.h"

#include "Pagewright.h"
#include "PwGrid.h"

#include <map>
#include <tuple>
#include <vector>

using namespace DocumentRules;

namespace {

// One examinee on a door list: the seat as a number for sorting, and as the text to print.
struct Seat
{
    int seat;
    QString seatText;
    QString number;
    QString name;
};

// Rooms in slot, centre and room order; rows without a room are not arranged
// and have no door.
using RoomKey = std::tuple<QString, QString, QString, QString>; // date, time, centre, room

// Walks the record set from first to last, so the cursor ends past the last row; the caller puts
// it back.
std::map<RoomKey, std::vector<Seat>> roomsOf(RecordSet &rs)
{
    std::map<RoomKey, std::vector<Seat>> rooms;
    for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
        const QString room = fieldText(rs, QStringLiteral("考点教室"));
        // Rows without a room are skipped, so a batch with no arranged rows gives no rooms at all.
        if (room.isEmpty())
            continue;
        const QString seat = fieldText(rs, QStringLiteral("座位号"));
        // The map orders rooms by comparing the texts of date, time, centre and room in that
        // order. Each door list is then one map entry.
        rooms[{fieldText(rs, QStringLiteral("考试日期")), fieldText(rs, QStringLiteral("考试时间")),
               fieldText(rs, QStringLiteral("考点名称")), room}]
            .push_back({seat.toInt(), seat, fieldText(rs, QStringLiteral("准考证号")),
                        fieldText(rs, QStringLiteral("姓名"))});
    }
    // A seat text that is not a number reads as 0 and sorts first. stable_sort keeps such rows in
    // record-set order.
    for (auto &[key, seats] : rooms)
        std::stable_sort(seats.begin(), seats.end(), [](const Seat &a, const Seat &b) { return a.seat < b.seat; });
    return rooms;
}

} // namespace

DocumentOutcome ExamAdmin::PrintDoorLists(ExamGrid &grid)
{
    const PageLimitNotes notes;
    Pagewright &p = control();
    Printing = true;
    // roomsOf moves the cursor, so the grid's current row is saved here and restored after.
    const int here = grid.RS->position();
    const auto rooms = roomsOf(*grid.RS);
    grid.RS->setPosition(here);
    if (rooms.empty()) {
        Prompter::current()->message(noDataText(), appTitle());
        Printing = false;
        return DocumentOutcome::Empty;
    }
    p.setPaperSize(PwPaper::A4);
    p.setOrientation(PwOrientation::Portrait);
    p.NewDoc();
    DocumentOutcome outcome = DocumentOutcome::Printed;
    PwMSHFlexGrid list;
    int printed = 0; // examinees on the lists so far, for the page-limit message
    for (const auto &[key, seats] : rooms) {
        // This is checked before each room, so a cancelled progress, a closed preview or a full
        // document stops between pages. The count passed is the number of examinees on the lists
        // already printed.
        if (!mayBeginPage(outcome, printed))
            break;
        // The room's examinees are counted only once its page may begin.
        printed += int(seats.size());
        p.NewPage();
        const auto &[date, time, centre, room] = key;
        p.setFontName(QStringLiteral("宋体"));
        p.TitleOut(centre + QStringLiteral("  ") + room + QStringLiteral("考场"), 26, PwAlign::Center);
        p.setFontSize(14);
        p.CellOut(QStringLiteral("考试日期：") + date + QStringLiteral("    考试时间：") + time, p.GetPrintWidth(),
                  PwAlign::Center, QStringLiteral("0000"));
        p.NewCellRow();
        p.NewCellRow();

        // One grid is reused for every room, so it is cleared and resized each time.
        list.Clear();
        list.setrows(int32_t(seats.size()) + 1);
        list.setcols(3);
        list.setFixedRows(1);
        PwGridFont font;
        font.size = 12;
        list.setFont(font);
        list.setFontFixed(font);
        // Each section gets half of the print width after 400 units are taken off. That 400 is
        // also given to the print call with 2. For a print width of 10768, each section is 5184
        // wide: 1036.8, 2332.8 and 1814.4 for the three columns.
        const float width = (p.GetPrintWidth() - 400) / 2;
        const float widths[] = {width * 0.2f, width * 0.45f, width * 0.35f};
        const char16_t *heads[] = {u"座位号", u"准考证号", u"姓名"};
        for (int32_t c = 0; c < 3; ++c) {
            list.setcolwidth(c, widths[c]);
            list.setTextMatrix(0, c, QString::fromUtf16(heads[c]));
        }
        for (int32_t r = 0; r <= int32_t(seats.size()); ++r)
            list.setRowHeight(r, p.GetHeightByLine(1) + 60);
        for (size_t i = 0; i < seats.size(); ++i) {
            const int32_t r = int32_t(i) + 1;
            list.setTextMatrix(r, 0, seats[i].seatText);
            list.setTextMatrix(r, 1, seats[i].number);
            list.setTextMatrix(r, 2, seats[i].name);
            for (int32_t c = 0; c < 3; ++c) {
                // setRow and setCol choose the cell that setCellAlignment then applies to.
                list.setRow(r);
                list.setCol(c);
                list.setCellAlignment(c == 2 ? 1 : 4);
            }
        }
        p.PrintMshflexgrid(&list, QString(), 12, 0, true, false, false, QStringLiteral("1111"), false, false, 2, 400);
    }
    // EndDoc runs on every path out of the loop, including a break for a cancel or the page limit,
    // so the pages already made stay in the document.
    p.EndDoc();
    Printing = false;
    return outcome;
}
