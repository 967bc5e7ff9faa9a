#pragma once

// Rows the test areas put into a fresh database: registrations, centres,
// rooms, exam slots and marks. Each helper writes only the columns it is given, so a
// test states exactly what it relies on and the rest keep the table's
// defaults.

#include "db/Connection.h"

#include <QList>
#include <QStringList>
#include <QVariant>

#include <optional>

namespace TestRows {

// One registration. A column left unset is not written; a set QVariant()
// stores null (which is not the same when the column has a default).
struct RegRow
{
    std::optional<QVariant> id{};
    std::optional<QVariant> batch{};    // 报名批次名称
    std::optional<QVariant> serial{};   // 序号
    std::optional<QVariant> ticket{};   // 准考证号
    std::optional<QVariant> idNumber{}; // 身份证号
    std::optional<QVariant> name{};     // 姓名
    std::optional<QVariant> sex{};      // 性别
    std::optional<QVariant> basics{};   // 会计基础
    std::optional<QVariant> law{};      // 财经法规与会计职业道德
    std::optional<QVariant> centre{};   // 考点名称
    std::optional<QVariant> address{};  // 考点地址
    std::optional<QVariant> room{};     // 考点教室
    std::optional<QVariant> seat{};     // 座位号
    std::optional<QVariant> date{};     // 考试日期
    std::optional<QVariant> time{};     // 考试时间
};

// A subject flag as tests write it: "null" stands for a null value.
inline QVariant flag(const QString &text)
{
    return text == u"null" ? QVariant() : QVariant(text);
}

// Adds the rows in order, in one transaction.
inline void addRegs(Connection &conn, const QList<RegRow> &rows)
{
    Transaction t(conn);
    for (const RegRow &r : rows) {
        const std::pair<const char *, const std::optional<QVariant> *> columns[] = {
            {"ID", &r.id},           {"报名批次名称", &r.batch}, {"序号", &r.serial},
            {"准考证号", &r.ticket}, {"身份证号", &r.idNumber},  {"姓名", &r.name},
            {"性别", &r.sex},        {"会计基础", &r.basics},    {"财经法规与会计职业道德", &r.law},
            {"考点名称", &r.centre}, {"考点地址", &r.address},   {"考点教室", &r.room},
            {"座位号", &r.seat},     {"考试日期", &r.date},      {"考试时间", &r.time}};
        QStringList names;
        QStringList marks;
        QVariantList values;
        for (const auto &[name, value] : columns) {
            if (!value->has_value())
                continue;
            names << QString::fromUtf8(name);
            marks << QStringLiteral("?");
            values << **value;
        }
        conn.execute(
            QStringLiteral("insert into Reg (%1) values (%2)").arg(names.join(u','), marks.join(u',')),
            values);
    }
    t.commit();
}

// Centres "C1".. with names N1.., addresses A1.. and room counts 1..n.
inline void addCentres(Connection &conn, int n)
{
    Transaction t(conn);
    for (int i = 1; i <= n; ++i)
        conn.execute(
            QStringLiteral("insert into Cent(考点编号,考点名称,地址,试室数量) values(?,?,?,?)"),
            {QStringLiteral("C%1").arg(i), QStringLiteral("N%1").arg(i), QStringLiteral("A%1").arg(i), i});
    t.commit();
}

// Rooms of one centre with these seat counts, numbered "01", "02", … after
// the rooms already there.
inline void addRooms(Connection &conn, const QList<int> &seats, const QString &centre = QStringLiteral("C1"))
{
    int i = conn.scalar(QStringLiteral("select count(*) from Room")).toInt();
    for (int s : seats) {
        conn.execute(
            QStringLiteral("insert into Room (考点编号,考点名称,地址,试室号,试室人数) values (?,?,?,?,?)"),
            {centre, QString(centre + QStringLiteral("考点")), QStringLiteral("地址"),
             QStringLiteral("%1").arg(++i, 2, 10, QLatin1Char('0')), s});
    }
}

// An exam slot; times are "hh:mm", an empty one is stored as null.
inline void addSlot(Connection &conn, const QString &date, int sect, const QString &start,
                    const QString &sgEnd, const QString &dbEnd)
{
    auto t = [](const QString &s) { return s.isEmpty() ? QVariant() : QVariant(s + QStringLiteral(":00")); };
    conn.execute(
        QStringLiteral(
            "insert into [Time] (考试日期,时段,开始时间,单科结束时间,双科结束时间) values (?,?,?,?,?)"),
        {date, sect, t(start), t(sgEnd), t(dbEnd)});
}

// One mark of a mark batch.
inline void addMark(Connection &conn, const QString &batch, const QString &ticket, const QString &subject,
                    const QVariant &score)
{
    conn.execute(QStringLiteral("insert into Mark (成绩批次名称,准考证,科目,成绩) values (?,?,?,?)"),
                 {batch, ticket, subject, score});
}

} // namespace TestRows
