/*
 * Checks room values that their column types let through. seatList reads the operator's text of
 * seats left empty into a sorted list with each seat once. refusal uses it, together with the
 * row's seat count read through rowValue, and returns a message naming the room, or empty text
 * when the value may be stored. governs lets a caller skip tables that have no such rule.
 */
#include "ValueRules.h"

#include "ColumnNames.h"

#include <QRegularExpression>

#include <algorithm>

namespace ValueRules {

namespace {

// The room as the operator finds it in the room window: centre and room number.
QString roomName(const std::function<QVariant(const QString &)> &rowValue)
{
    QString centre = rowValue(QStringLiteral("考点名称")).toString().trimmed();
    // A centre without a name is named by its number; when there is nothing at all, a placeholder
    // stands in.
    if (centre.isEmpty())
        centre = rowValue(QStringLiteral("考点编号")).toString().trimmed();
    const QString room = rowValue(Col::RoomNumber).toString().trimmed();
    // Trimmed again so that a missing part leaves no stray blank: no centre and room "12" gives
    // "12".
    const QString name = QString(centre + QLatin1Char(' ') + room).trimmed();
    return name.isEmpty() ? QStringLiteral("（未命名）") : name;
}

} // namespace

QString seatRangeText()
{
    return QStringLiteral("试室人数必须在0到%1之间").arg(MaxSeats);
}

std::optional<QList<int>> seatList(const QString &text)
{
    static const QRegularExpression separators(QStringLiteral("[,，、;；\\s]+"));
    // At most five digits on each side keeps toInt in range; ranges may also use a full-width
    // hyphen or tilde, as in "12～14".
    static const QRegularExpression item(QStringLiteral("^(\\d{1,5})(?:[-－~～](\\d{1,5}))?$"));
    QList<int> seats;
    for (const QString &part : text.split(separators, Qt::SkipEmptyParts)) {
        const QRegularExpressionMatch m = item.match(part);
        if (!m.hasMatch())
            return std::nullopt;
        const int first = m.captured(1).toInt();
        const int last = m.captured(2).isEmpty() ? first : m.captured(2).toInt();
        // "0", "40000" and "9-3" are refused; the bounds are checked before the range is expanded,
        // so no part appends more than MaxSeats seats.
        if (first < 1 || last > MaxSeats || first > last)
            return std::nullopt;
        for (int seat = first; seat <= last; ++seat)
            seats.append(seat);
    }
    std::sort(seats.begin(), seats.end());
    // "3,2-4" gives 2,3,3,4 before this line and 2,3,4 after it.
    seats.erase(std::unique(seats.begin(), seats.end()), seats.end());
    return seats;
}

bool governs(const QString &table)
{
    return table.compare(Table::Room, Qt::CaseInsensitive) == 0;
}

QString refusal(const QString &table, const QString &column, const QVariant &value,
                const std::function<QVariant(const QString &)> &rowValue)
{
    if (!governs(table) || value.isNull())
        return {};
    if (column == Col::ExcludedSeats) {
        const std::optional<QList<int>> seats = seatList(value.toString());
        const QVariant count = rowValue(Col::RoomSeats);
        bool counted = false;
        const qlonglong n = count.toLongLong(&counted);
        // With 试室人数 20, "3,7,12-14" passes (its last seat is 14, and 14 ≤ 20) and "25" fails. An
        // unset or non-numeric count refuses any non-empty list, while an empty list always
        // passes.
        if (seats && (seats->isEmpty() || (counted && seats->last() <= n)))
            return {};
        return QStringLiteral("试室“%1”的停用座位“%2”不能接受：应写座位号或座位号范围，以逗号分开（如 3,7,12-14），"
                              "座位号在1到试室人数（%3）之间。")
            .arg(roomName(rowValue), value.toString(), counted ? QString::number(n) : QStringLiteral("未设置"));
    }
    if (column != Col::RoomSeats)
        return {};
    bool ok = false;
    const qlonglong seats = value.toLongLong(&ok);
    // "abc" fails to convert and 40000 exceeds MaxSeats; both are refused.
    if (ok && seats >= 0 && seats <= MaxSeats)
        return {};
    return QStringLiteral("试室“%1”的试室人数“%2”不能接受：%3。")
        .arg(roomName(rowValue), value.toString(), seatRangeText());
}

} // namespace ValueRules
