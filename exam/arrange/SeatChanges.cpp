// Changing the place of arranged examinees: 调换座位 (two examinees exchange
// their places) and 重新安排 (one examinee to a free seat of a chosen room
// and slot). Each is one transaction on Reg: done whole or not at all, and
// never two examinees on one seat at one time. In the registration window
// each is one step of the window's undo history: taking it back, or doing it
// again, is such a transaction too, under the same rule.

#include "ExamAdmin.h"

#include "ArrangeLog.h"
#include "ArrangeRules.h"

#include "base/KvoError.h"
#include "base/MessageTitles.h"
#include "base/Prompter.h"
#include "db/ColumnNames.h"
#include "db/Connection.h"
#include "db/RecordSet.h"
#include "grid/ExamGrid.h"
#include "grid/FlexGrid.h"

#include <QDate>
#include <QSet>
#include <QTime>

#include <memory>
#include <vector>

namespace {

const QStringList kPlaceColumns{QStringLiteral("考点编号"), QStringLiteral("考点名称"), QStringLiteral("考点地址"),
                                QStringLiteral("考点教室"), QStringLiteral("座位号"), QStringLiteral("考试日期"),
                                QStringLiteral("考试时间")};

// Where an examinee sits: the place columns of Reg, in kPlaceColumns' order.
struct Place
{
    QVariantList values;
    QString centre() const { return values.value(0).toString(); }
    QString centreName() const { return values.value(1).toString(); }
    QString room() const { return values.value(3).toString(); }
    QString seat() const { return values.value(4).toString(); }
    QString date() const { return values.value(5).toString(); }
    QString time() const { return values.value(6).toString(); }
    // The slot's start, "08:30" of "08:30-10:00".
    QString start() const { return time().section(QLatin1Char('-'), 0, 0).trimmed(); }
    bool arranged() const { return !seat().trimmed().isEmpty() && !date().isEmpty() && !start().isEmpty(); }
    QString text() const
    {
        const QString centreShown = centreName().isEmpty() ? centre() : centreName();
        return QStringLiteral("%1 %2 试室 %3 号座位，%4 %5").arg(centreShown, room(), seat(), date(), time());
    }
    bool operator==(const Place &other) const
    {
        for (int i = 0; i < kPlaceColumns.size(); ++i) {
            if (values.value(i).toString() != other.values.value(i).toString())
                return false;
        }
        return true;
    }
};

struct Examinee
{
    qint64 rowid = 0;
    QString examNo;
    QString name;
    bool dbl = false;
    Place place;
    QString shown() const { return QStringLiteral("“%1”（%2）").arg(name, examNo); }
};

// The examinees of Reg meeting `where`: rowid, 准考证号, name, kind and place.
std::vector<Examinee> examinees(Connection &c, const QString &where, const QVariantList &params)
{
    RecordSet rs;
    rs.open(c,
            QStringLiteral("select rowid,准考证号,姓名,会计基础,") + kPlaceColumns.join(QLatin1Char(','))
                + QStringLiteral(" from Reg where ") + where,
            RecordSet::UpdateMode::Batch, params);
    std::vector<Examinee> out;
    for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
        Examinee e;
        e.rowid = rs.value(0).toLongLong();
        e.examNo = rs.value(1).toString();
        e.name = rs.value(2).toString();
        e.dbl = ArrangeRules::isDoubleSubject(rs.value(3).toString());
        for (int i = 4; i < rs.fieldCount(); ++i)
            e.place.values << rs.value(i);
        out.push_back(e);
    }
    return out;
}

Examinee findExaminee(Connection &c, const QString &batch, const QString &examNo)
{
    if (examNo.trimmed().isEmpty())
        throw KvoError(QStringLiteral("考生还没有准考证号，请先编排考号。"));
    const std::vector<Examinee> found = examinees(c, QStringLiteral("报名批次名称=? and 准考证号=?"), {batch, examNo});
    if (found.size() != 1)
        throw KvoError(QStringLiteral("报名批次“%1”中%2准考证号为“%3”的考生。")
                           .arg(batch, found.empty() ? QStringLiteral("没有") : QStringLiteral("有不止一个"), examNo));
    return found.front();
}

// The seats of the slot taken in a room by examinees other than self (any batch).
QSet<qint64> takenSeats(Connection &c, const QString &centre, const QString &room, const QString &date,
                        const QString &start, qint64 self)
{
    RecordSet rs;
    rs.open(c,
            QStringLiteral("select 座位号 from Reg where rowid<>? and coalesce(考点编号,'')=? and coalesce(考点教室,'')=? "
                           "and 考试日期=? and trim(substr(考试时间,1,instr(考试时间||'-','-')-1))=?"),
            RecordSet::UpdateMode::Batch, {self, centre, room, date, start});
    QSet<qint64> taken;
    for (rs.moveFirst(); !rs.eof(); rs.moveNext())
        taken.insert(rs.value(0).toString().trimmed().toLongLong());
    return taken;
}

// After a change, nobody else sits on e's seat at e's slot.
void refuseCollision(Connection &c, const Examinee &e, const Place &p)
{
    const qint64 seat = p.seat().trimmed().toLongLong();
    if (takenSeats(c, p.centre(), p.room(), p.date(), p.start(), e.rowid).contains(seat))
        throw KvoError(QStringLiteral("不能把考生%1安排到%2：那里已有考生。").arg(e.shown(), p.text()));
}

// The time text of a slot for an examinee's kind ("08:30-11:00" for both
// subjects), as the arrangement writes it; "" when there is no such slot or
// it has no end time for that kind.
QString slotTime(Connection &c, const QString &date, const QString &start, bool dbl)
{
    const QString end = dbl ? QStringLiteral("双科结束时间") : QStringLiteral("单科结束时间");
    RecordSet rs;
    rs.open(c,
            QStringLiteral("select format(开始时间,'hh:mm') || '-' || format(%1,'hh:mm') from [Time] "
                           "where format(考试日期,'yyyy-mm-dd')=? and format(开始时间,'hh:mm')=? and %1 is not null")
                .arg(end),
            RecordSet::UpdateMode::Batch, {date, start});
    return rs.eof() ? QString() : rs.value(0).toString();
}

void writePlace(Connection &c, const Examinee &e, const Place &p)
{
    QVariantList params = p.values;
    params << e.rowid;
    c.execute(QStringLiteral("update Reg set 考点编号=?,考点名称=?,考点地址=?,考点教室=?,座位号=?,考试日期=?,考试时间=? "
                             "where rowid=?"),
              params);
}

// An examinee (where it sits: who.place) and where it goes.
struct Move
{
    Examinee who;
    Place to;
};

// What a change of places did, and the text for the operator.
struct SeatChange
{
    std::vector<Move> moves;
    QString done;
};

// The one rule of every change of places (调换座位, 重新安排, and taking
// either back or doing it again): in one transaction each examinee takes its
// new place, and then nobody else sits on any of those seats at those slots.
void placeExaminees(Connection &c, const std::vector<Move> &moves)
{
    Transaction t(c);
    for (const Move &m : moves)
        writePlace(c, m.who, m.to);
    for (const Move &m : moves)
        refuseCollision(c, m.who, m.to);
    t.commit();
}

SeatChange swapSeats(Connection &c, const QString &batch, const QString &examNoA, const QString &examNoB)
{
    Transaction t(c);
    const Examinee a = findExaminee(c, batch, examNoA);
    const Examinee b = findExaminee(c, batch, examNoB);
    if (a.rowid == b.rowid)
        throw KvoError(QStringLiteral("请选择两个不同的考生调换座位。"));
    for (const Examinee *e : {&a, &b}) {
        if (!e->place.arranged())
            throw KvoError(QStringLiteral("考生%1还没有编排考试教室和时间，不能调换座位。").arg(e->shown()));
    }
    SeatChange change{{{a, b.place}, {b, a.place}}, {}};
    // The time text carries the end of the examinee's own kind.
    if (a.dbl != b.dbl) {
        for (Move &m : change.moves) {
            Place &p = m.to;
            const QString time = slotTime(c, p.date(), p.start(), m.who.dbl);
            if (time.isEmpty())
                throw KvoError(QStringLiteral("考试时间设置中没有 %1 %2 开始的%3考试，不能调换座位。")
                                   .arg(p.date(), p.start(), m.who.dbl ? QStringLiteral("双科") : QStringLiteral("单科")));
            p.values[6] = time;
        }
    }
    placeExaminees(c, change.moves);
    t.commit();
    qCDebug(lcArrange) << "swapped" << a.examNo << b.examNo;
    change.done = QStringLiteral("已调换考生%1与考生%2的座位。").arg(a.shown(), b.shown());
    return change;
}

SeatChange moveSeat(Connection &c, const QString &batch, const QString &examNo, const SeatTarget &to)
{
    Transaction t(c);
    const Examinee e = findExaminee(c, batch, examNo);
    const QString centre = to.centre.trimmed().isEmpty() ? e.place.centre() : to.centre.trimmed();

    RecordSet room;
    room.open(c,
              QStringLiteral("select * from Room where (?='' or 考点编号=? or 考点名称=?) and 试室号=?"),
              RecordSet::UpdateMode::Batch, {centre, centre, centre, to.room.trimmed()});
    const QString roomShown = QString(centre + QLatin1Char(' ') + to.room.trimmed()).trimmed();
    if (room.recordCount() != 1)
        throw KvoError(room.recordCount() == 0 ? QStringLiteral("试室设置中没有试室“%1”。").arg(roomShown)
                                               : QStringLiteral("试室“%1”不止一间，请写明考点编号。").arg(roomShown));
    const QDate date = QDate::fromString(to.date.trimmed(), QStringLiteral("yyyy-MM-dd"));
    const QTime start = QTime::fromString(to.start.trimmed(), QStringLiteral("HH:mm"));
    if (!date.isValid() || !start.isValid())
        throw KvoError(QStringLiteral("考试时间“%1 %2”应写作“日期 开始时间”，如 2026-05-10 08:30。").arg(to.date, to.start));
    Place p;
    p.values = {room.value(QStringLiteral("考点编号")), room.value(QStringLiteral("考点名称")),
                room.value(QStringLiteral("地址")), room.value(Col::RoomNumber), QVariant(),
                date.toString(QStringLiteral("yyyy-MM-dd")), QVariant()};
    const QString time = slotTime(c, p.date(), start.toString(QStringLiteral("HH:mm")), e.dbl);
    if (time.isEmpty())
        throw KvoError(QStringLiteral("考试时间设置中没有 %1 %2 开始的%3考试。")
                           .arg(p.date(), start.toString(QStringLiteral("HH:mm")),
                                e.dbl ? QStringLiteral("双科") : QStringLiteral("单科")));
    p.values[6] = time;

    const ArrangeRules::RoomSeats seats = ArrangeRules::roomSeats([&room](const QString &name) { return room.value(name); });
    const QSet<qint64> taken = takenSeats(c, p.centre(), p.room(), p.date(), p.start(), e.rowid);
    qint64 seat = to.seat;
    if (seat > 0) {
        if (seat > seats.count || seats.isExcluded(seat))
            throw KvoError(QStringLiteral("试室“%1”没有可用的 %2 号座位（试室人数 %3，停用座位 %4）。")
                               .arg(roomShown)
                               .arg(seat)
                               .arg(seats.count)
                               .arg(room.value(Col::ExcludedSeats).toString()));
    } else {
        for (qint64 i = 0; i < seats.usable() && seat == 0; ++i) {
            if (!taken.contains(seats.seatNumber(i)))
                seat = seats.seatNumber(i);
        }
        if (seat == 0)
            throw KvoError(QStringLiteral("试室“%1”在 %2 %3 已没有空座位。").arg(roomShown, p.date(), time));
    }
    p.values[4] = ArrangeRules::seatText(seat);
    SeatChange change{{{e, p}}, {}};
    placeExaminees(c, change.moves);
    t.commit();
    qCDebug(lcArrange) << "moved" << examNo << "to" << p.values;
    change.done = QStringLiteral("考生%1已安排到%2。").arg(e.shown(), p.text());
    return change;
}

// A change of places as a step of the window's undo history: undo puts each
// examinee back, redo moves it again, each through placeExaminees. Either is
// refused when an examinee no longer sits where the step left it (changed
// since, in another window or by kvo-cli).
class StoredPlaces final : public RecordSet::StoredChange
{
public:
    StoredPlaces(Connection &c, std::vector<Move> moves) : m_c(c), m_moves(std::move(moves)) {}
    void undo() override { place(true); }
    void redo() override { place(false); }

private:
    void place(bool back)
    {
        Transaction t(m_c);
        std::vector<Move> again;
        for (const Move &m : m_moves) {
            const Place &from = back ? m.to : m.who.place;
            const std::vector<Examinee> now = examinees(m_c, QStringLiteral("rowid=?"), {m.who.rowid});
            if (now.empty() || !(now.front().place == from))
                throw KvoError(QStringLiteral("考生%1的座位已经改变，不能%2。")
                                   .arg(m.who.shown(), back ? QStringLiteral("撤销") : QStringLiteral("重做")));
            again.push_back({now.front(), back ? m.who.place : m.to});
        }
        placeExaminees(m_c, again);
        t.commit();
        qCDebug(lcArrange) << (back ? "undid" : "redid") << "a change of" << m_moves.size() << "places";
    }

    Connection &m_c;
    std::vector<Move> m_moves;
};

// The window's rows take the places the database now holds, as one undo step.
// Edits the operator chose not to save before the change are dropped, as the
// rows shown are the database's.
void showInWindow(Connection &c, ExamGrid &grid, const SeatChange &change)
{
    RecordSet &rows = *grid.RS;
    if (rows.hasPendingChanges())
        grid.CancelChanged();
    {
        const RecordSet::ChangeStep step(rows);
        for (const Move &m : change.moves) {
            for (int i = 0; i < kPlaceColumns.size(); ++i)
                rows.setStoredValue(m.who.rowid, kPlaceColumns.at(i), m.to.values.value(i));
        }
        rows.addStoredChange(std::make_shared<StoredPlaces>(c, change.moves));
    }
    grid.setModified(rows.hasPendingChanges());
}

QString examNoAt(ExamGrid &grid, int row)
{
    const int col = grid.colIndex(Col::ExamNumber);
    return col > 0 && row > 0 && row < grid.grid()->rows() ? grid.grid()->TextMatrix(row, col).trimmed() : QString();
}

} // namespace

QString ExamAdmin::SwapSeats(const QString &batch, const QString &examNoA, const QString &examNoB)
{
    return swapSeats(connection(), batch, examNoA, examNoB).done;
}

QString ExamAdmin::MoveSeat(const QString &batch, const QString &examNo, const SeatTarget &to)
{
    return moveSeat(connection(), batch, examNo, to).done;
}

void ExamAdmin::SwapSelectedSeats(ExamGrid &grid, const QString &batch)
{
    FlexGrid *g = grid.grid();
    const QString a = examNoAt(grid, g->row());
    const QString b = examNoAt(grid, g->rowSel());
    if (g->row() == g->rowSel() || a.isEmpty() || b.isEmpty()) {
        Prompter::current()->message(
            QStringLiteral("请选定两个有准考证号的考生：点一个考生的行，再按住 Shift 点另一个考生的行。"), Title::Notice,
            Prompter::Buttons::Ok, Prompter::Icon::Information);
        return;
    }
    if (Prompter::current()->message(QStringLiteral("调换准考证号为“%1”与“%2”的考生的座位吗？").arg(a, b), Title::Ask,
                                     Prompter::Buttons::YesNo, Prompter::Icon::Question)
        != Prompter::Answer::Yes)
        return;
    const SeatChange change = swapSeats(connection(), batch, a, b);
    showInWindow(connection(), grid, change);
    Prompter::current()->message(change.done, appTitle(), Prompter::Buttons::Ok, Prompter::Icon::Information);
}

void ExamAdmin::MoveSelectedSeat(ExamGrid &grid, const QString &batch)
{
    const int row = grid.grid()->row();
    const QString examNo = examNoAt(grid, row);
    if (examNo.isEmpty()) {
        Prompter::current()->message(QStringLiteral("请选定一个有准考证号的考生。"), Title::Notice, Prompter::Buttons::Ok,
                                     Prompter::Icon::Information);
        return;
    }
    const auto cell = [&grid, row](const QString &name) {
        const int col = grid.colIndex(name);
        return col > 0 ? grid.grid()->TextMatrix(row, col).trimmed() : QString();
    };
    const QString title = QStringLiteral("重新安排");
    const QString roomText = Prompter::current()->inputBox(
        QStringLiteral("把考生“%1”安排到哪个试室？写“考点编号/试室号”，只写试室号则在考生所在考点。").arg(examNo), title,
        QString(cell(QStringLiteral("考点编号")) + QLatin1Char('/') + cell(QStringLiteral("考点教室"))));
    if (roomText.trimmed().isEmpty())
        return;
    const QString timeText = Prompter::current()->inputBox(
        QStringLiteral("哪个考试时间？写“日期 开始时间”，如 2026-05-10 08:30。"), title,
        QString(cell(QStringLiteral("考试日期")) + QLatin1Char(' ')
                + cell(QStringLiteral("考试时间")).section(QLatin1Char('-'), 0, 0)));
    if (timeText.trimmed().isEmpty())
        return;
    SeatTarget to;
    to.room = roomText.section(QLatin1Char('/'), -1);
    to.centre = roomText.contains(QLatin1Char('/')) ? roomText.section(QLatin1Char('/'), 0, -2) : QString();
    const QStringList when = timeText.simplified().split(QLatin1Char(' '));
    to.date = when.value(0);
    to.start = when.value(1);
    const SeatChange change = moveSeat(connection(), batch, examNo, to);
    showInWindow(connection(), grid, change);
    Prompter::current()->message(change.done, appTitle(), Prompter::Buttons::Ok, Prompter::Icon::Information);
}
