// Changing the place of arranged examinees: 调换座位 (two examinees exchange
// their places) and 重新安排 (one examinee to a free seat of a chosen room
// and slot). Each is one transaction on Reg: done whole or not at all, and
// never two examinees on one seat at one time.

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

namespace {

const QString kPlaceColumns = QStringLiteral("考点编号,考点名称,考点地址,考点教室,座位号,考试日期,考试时间");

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

Examinee findExaminee(Connection &c, const QString &batch, const QString &examNo)
{
    if (examNo.trimmed().isEmpty())
        throw KvoError(QStringLiteral("考生还没有准考证号，请先编排考号。"));
    RecordSet rs;
    rs.open(c,
            QStringLiteral("select rowid,姓名,会计基础,") + kPlaceColumns
                + QStringLiteral(" from Reg where 报名批次名称=? and 准考证号=?"),
            RecordSet::UpdateMode::Batch, {batch, examNo});
    if (rs.recordCount() != 1)
        throw KvoError(QStringLiteral("报名批次“%1”中%2准考证号为“%3”的考生。")
                           .arg(batch, rs.recordCount() == 0 ? QStringLiteral("没有") : QStringLiteral("有不止一个"),
                                examNo));
    Examinee e;
    e.rowid = rs.value(0).toLongLong();
    e.examNo = examNo;
    e.name = rs.value(1).toString();
    e.dbl = ArrangeRules::isDoubleSubject(rs.value(2).toString());
    for (int i = 3; i < rs.fieldCount(); ++i)
        e.place.values << rs.value(i);
    return e;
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

// The one rule of both changes: after them, nobody else sits on e's seat at e's slot.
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

QString examNoAt(ExamGrid &grid, int row)
{
    const int col = grid.colIndex(Col::ExamNumber);
    return col > 0 && row > 0 && row < grid.grid()->rows() ? grid.grid()->TextMatrix(row, col).trimmed() : QString();
}

} // namespace

QString ExamAdmin::SwapSeats(const QString &batch, const QString &examNoA, const QString &examNoB)
{
    Connection &c = connection();
    Transaction t(c);
    Examinee a = findExaminee(c, batch, examNoA);
    Examinee b = findExaminee(c, batch, examNoB);
    if (a.rowid == b.rowid)
        throw KvoError(QStringLiteral("请选择两个不同的考生调换座位。"));
    for (const Examinee *e : {&a, &b}) {
        if (!e->place.arranged())
            throw KvoError(QStringLiteral("考生%1还没有编排考试教室和时间，不能调换座位。").arg(e->shown()));
    }
    Place toA = b.place;
    Place toB = a.place;
    // The time text carries the end of the examinee's own kind.
    if (a.dbl != b.dbl) {
        for (auto [e, p] : {std::pair{&a, &toA}, std::pair{&b, &toB}}) {
            const QString time = slotTime(c, p->date(), p->start(), e->dbl);
            if (time.isEmpty())
                throw KvoError(QStringLiteral("考试时间设置中没有 %1 %2 开始的%3考试，不能调换座位。")
                                   .arg(p->date(), p->start(), e->dbl ? QStringLiteral("双科") : QStringLiteral("单科")));
            p->values[6] = time;
        }
    }
    writePlace(c, a, toA);
    writePlace(c, b, toB);
    refuseCollision(c, a, toA);
    refuseCollision(c, b, toB);
    t.commit();
    qCDebug(lcArrange) << "swapped" << a.examNo << b.examNo;
    return QStringLiteral("已调换考生%1与考生%2的座位。").arg(a.shown(), b.shown());
}

QString ExamAdmin::MoveSeat(const QString &batch, const QString &examNo, const SeatTarget &to)
{
    Connection &c = connection();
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
    writePlace(c, e, p);
    refuseCollision(c, e, p);
    t.commit();
    qCDebug(lcArrange) << "moved" << examNo << "to" << p.values;
    return QStringLiteral("考生%1已安排到%2。").arg(e.shown(), p.text());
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
    const QString done = SwapSeats(batch, a, b);
    grid.DataRefresh();
    Prompter::current()->message(done, appTitle(), Prompter::Buttons::Ok, Prompter::Icon::Information);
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
    const QString done = MoveSeat(batch, examNo, to);
    grid.DataRefresh();
    Prompter::current()->message(done, appTitle(), Prompter::Buttons::Ok, Prompter::Icon::Information);
}
