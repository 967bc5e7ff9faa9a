// Sign-in tables: the A3 seat chart and the A4 list, one or more pages for
// every room of every slot. Heights and positions are single-precision values
// as the layout was measured with them: the number of seats and rows a page
// holds depends on their rounding.

#include "BoundedCell.h"
#include "DocumentRules.h"
#include "PageLimitNotes.h"

#include "arrange/ExamAdmin.h"
#include "grid/ExamGrid.h"
#include "base/Prompter.h"

#include "Pagewright.h"

#include <cmath>
#include <optional>
#include <vector>

using namespace DocumentRules;

namespace {

const QString GroupOrder = QStringLiteral("考试日期 Asc,考试时间 Asc,考点名称 Asc,考点教室 Asc,座位号 Asc");
const QString NoBorder = QStringLiteral("0000");
const QString AllBorders = QStringLiteral("1111");
const QString Mixed = QStringLiteral("单科+双科");

// Rows come grouped by slot, centre and room, in seat order; the window keeps
// this order (and saving renumbers 序号 in it).
void sortIntoGroups(ExamGrid &grid)
{
    QString rest = grid.SortExpr().trimmed();
    if (rest.startsWith(GroupOrder))
        rest = rest.mid(GroupOrder.size());
    while (rest.startsWith(QLatin1Char(',')))
        rest = rest.mid(1).trimmed();
    grid.Sort(rest.isEmpty() ? GroupOrder : GroupOrder + QLatin1Char(',') + rest);
    grid.setModified(true);
}

// The common start: nothing to print leaves the order as it was.
bool startSignIn(ExamAdmin &admin, ExamGrid &grid)
{
    admin.Printing = true;
    if (grid.RS->recordCount() == 0) {
        Prompter::current()->message(noDataText(), appTitle());
        admin.Printing = false;
        return false;
    }
    sortIntoGroups(grid);
    return true;
}

void setMargins(Pagewright &p, float top, float left, float bottom, float right)
{
    // An Integer property takes a Single rounded half to even: 15 mm is 850 twips.
    const auto twips = [&p](float mm) { return int16_t(std::nearbyint(p.MmtoTwips(mm))); };
    p.setTopMargin(twips(top));
    p.setLeftMargin(twips(left));
    p.setBottomMargin(twips(bottom));
    p.setRightMargin(twips(right));
}

QString field(const RecordSet &rs, const char16_t *name)
{
    return fieldText(rs, QString::fromUtf16(name));
}

} // namespace

DocumentOutcome ExamAdmin::PrintSignatureTable1(ExamGrid &grid)
{
    const PageLimitNotes notes;
    Pagewright &p = control();
    if (!startSignIn(*this, grid))
        return DocumentOutcome::Empty;
    RecordSet &rs = *grid.RS;
    const SignInColumns cols(rs);

    setMargins(p, 10, 10, 10, 10);
    p.setPaperSize(PwPaper::A3);
    p.setOrientation(PwOrientation::Landscape);
    p.NewDoc();
    const float W = p.GetPrintWidth();
    const float H = p.GetPrintHeight();

    DocumentOutcome outcome = DocumentOutcome::Printed;
    QString group;
    QString room;
    // Seats a room leaves empty stay empty boxes on its chart: box counts the
    // seats of the group drawn so far.
    const QHash<QString, ArrangeRules::RoomSeats> seatsByRoom = SeatsByRoom();
    ArrangeRules::RoomSeats seats;
    qint64 box = 0;
    rs.moveFirst();
    while (!rs.eof()) {
        if (!mayBeginPage(outcome, rs.position()))
            break;
        p.NewPage();
        if (groupKey(rs, cols) != group) {
            box = 0;
            seats = seatsByRoom.value(roomKey(field(rs, u"考点编号"), field(rs, u"考点教室")));
        }
        group = groupKey(rs, cols);
        room = field(rs, u"考点教室");
        const bool ref = signInDouble(rs, cols);
        QString category = kindCategory(ref);
        const float c5 = W / 5;
        const float c8 = W / 8;
        const float h = H / 9;

        p.NewCellRow(h / 4);
        p.setFontName(QStringLiteral("宋体"));
        p.setFontBold(true);
        p.setFontSize(26);
        boundedCellOut(p, signInTitle(rs, cols), W, PwAlign::Center, NoBorder, h);
        p.NewCellRow(h / 2);
        p.setFontSize(14);
        p.CellOut(QStringLiteral("考试日期：") + field(rs, u"考试日期"), c5, PwAlign::Center, NoBorder);
        p.CellOut(QStringLiteral("考试时间：") + field(rs, u"考试时间"), c5, PwAlign::Center, NoBorder);
        p.CellOut(QStringLiteral("讲台"), c5, PwAlign::Center, AllBorders);
        p.CellOut(QStringLiteral("考点教室：") + room, c5, PwAlign::Center, NoBorder);
        p.setFontBold(false);
        p.setFontSize(12);
        p.NewCellRow(h / 4);

        const QChar cr(13);
        for (float y = 0; 3 * h + y <= H; y = y + h) {
            for (float x = 0; c8 + x <= W; x = x + c8) {
                QString text;
                const bool empty = !rs.eof() && groupKey(rs, cols) == group && seats.isExcluded(box + 1)
                    && field(rs, u"座位号").toLongLong() > box + 1;
                if (empty) {
                    ++box;
                } else if (!rs.eof() && groupKey(rs, cols) == group) {
                    box = std::max(box + 1, field(rs, u"座位号").toLongLong());
                    text = QStringLiteral("座位号：") + field(rs, u"座位号") + cr + cr + cr + QStringLiteral("姓名：")
                        + field(rs, u"姓名") + cr + QStringLiteral("身份证号：") + cr + field(rs, u"身份证号");
                    if (signInDouble(rs, cols) != ref)
                        category = Mixed;
                    rs.moveNext();
                }
                boundedCellOut(p, text, c8, PwAlign::Left, AllBorders, h);
            }
            p.NewCellRow(h);
        }
        p.NewCellRow(h / 2);
        p.setFontSize(14);
        p.setFontBold(true);
        p.CellOut(QStringLiteral("监考员签名：___________________、___________________"), W, PwAlign::Right, NoBorder, h / 2, true, PwVAlign::Middle);
        // The fifth place of the header line, filled once the page's kinds are known.
        p.setCurrentX(4 * c5);
        p.setCurrentY(3 * h / 4);
        p.CellOut(QStringLiteral("考试类别：") + category, c5, PwAlign::Center, NoBorder);
    }
    p.EndDoc();
    Printing = false;
    return outcome;
}

DocumentOutcome ExamAdmin::PrintSignatureTable2(ExamGrid &grid)
{
    const PageLimitNotes notes;
    Pagewright &p = control();
    if (!startSignIn(*this, grid))
        return DocumentOutcome::Empty;
    RecordSet &rs = *grid.RS;
    const SignInColumns cols(rs);
    // A row's key is asked for more than once (the category looks ahead over
    // the group): each is made once.
    std::vector<std::optional<QString>> keys(size_t(rs.recordCount()));
    const auto groupKeyHere = [&] {
        std::optional<QString> &key = keys[size_t(rs.position())];
        if (!key)
            key = groupKey(rs, cols);
        return *key;
    };

    setMargins(p, 10, 15, 10, 15);
    p.setPaperSize(PwPaper::A4);
    p.setOrientation(PwOrientation::Portrait);
    p.NewDoc();
    const float W = p.GetPrintWidth();
    const float H = p.GetPrintHeight();
    const float q = W / 4;
    const float s = W / 6;
    const float h = H / 42;
    struct Column { const char16_t *head; const char16_t *field; float width; int16_t align; int col = -1; };
    Column columns[] = {
        {u"座位号", u"座位号", s / 2, PwAlign::Center},
        {u"准考证号", u"准考证号", 3 * s / 2, PwAlign::Center},
        {u"身份证号", u"身份证号", 3 * s / 2, PwAlign::Center},
        {u"性别", u"性别", s / 2, PwAlign::Center},
        {u"姓名", u"姓名", 2 * s / 3, PwAlign::Left},
        {u"签名", nullptr, 4 * s / 3, PwAlign::Left},
    };
    for (Column &c : columns) {
        if (c.field)
            c.col = fieldColumn(rs, QString::fromUtf16(c.field));
    }

    DocumentOutcome outcome = DocumentOutcome::Printed;
    QString group;
    bool groupKind = false;
    QString room;
    bool carry = false;
    // Unarranged rows have an empty key: the first group must still take its kind.
    bool started = false;
    rs.moveFirst();
    while (!rs.eof()) {
        // A carried row is on the pages already.
        if (!mayBeginPage(outcome, rs.position() + (carry ? 1 : 0)))
            break;
        p.NewPage();
        QString key = groupKeyHere();
        room = field(rs, u"考点教室");
        if (!started || key != group) {
            started = true;
            group = key;
            groupKind = signInDouble(rs, cols);
        }
        QString category = kindCategory(groupKind);
        // The category covers the rest of the group, looked at without moving.
        const int here = rs.position();
        for (bool inGroup = true; !rs.eof() && inGroup; rs.moveNext()) {
            inGroup = groupKeyHere() == group;
            if (inGroup && signInDouble(rs, cols) != groupKind)
                category = Mixed;
        }
        rs.setPosition(here);

        p.NewCellRow(h / 2);
        p.setFontName(QStringLiteral("宋体"));
        p.setFontBold(true);
        p.setFontSize(14);
        boundedCellOut(p, signInTitle(rs, cols), W, PwAlign::Center, NoBorder, h);
        p.NewCellRow(3 * h / 2);
        p.setFontSize(10);
        p.CellOut(QStringLiteral("考试日期：") + field(rs, u"考试日期"), q, PwAlign::Left, NoBorder);
        p.CellOut(QStringLiteral("考试时间：") + field(rs, u"考试时间"), q, PwAlign::Left, NoBorder);
        p.CellOut(QStringLiteral("考试类别：") + category, q, PwAlign::Right, NoBorder);
        p.CellOut(QStringLiteral("考点教室：") + room, q, PwAlign::Right, NoBorder);
        p.NewCellRow(h);
        for (const Column &c : columns)
            p.CellOut(QString::fromUtf16(c.head), c.width, PwAlign::Center, AllBorders, h, true, PwVAlign::Top);
        p.setFontBold(false);
        p.setFontSize(10);
        p.NewCellRow(h);

        if (carry) {
            // The row stood for the group whose invigilator line did not fit.
            rs.moveNext();
            if (!rs.eof())
                key = groupKeyHere();
            carry = false;
        }
        float y = 0;
        while (y + 5 * h <= H && key == group && !rs.eof()) {
            for (const Column &c : columns)
                boundedCellOut(p, c.field ? fieldText(rs, c.col) : QString(), c.width, c.align, AllBorders, h);
            rs.moveNext();
            if (!rs.eof())
                key = groupKeyHere();
            y = y + h;
            if (y + 5 * h <= H)
                p.NewCellRow(h);
        }
        if (key != group || rs.eof()) {
            if (y + 7 * h <= H) {
                p.NewCellRow(2 * h);
                p.setFontSize(10);
                p.setFontBold(true);
                p.CellOut(QStringLiteral("监考员签名：___________________、___________________"), W, PwAlign::Right, NoBorder, h,
                          true, PwVAlign::Middle);
            } else {
                rs.movePrevious();
                carry = true;
            }
        }
    }
    p.EndDoc();
    Printing = false;
    return outcome;
}
