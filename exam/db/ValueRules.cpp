#include "ValueRules.h"

#include "ColumnNames.h"

namespace ValueRules {

namespace {

// The room as the operator finds it in the room window: centre and room number.
QString roomName(const std::function<QVariant(const QString &)> &rowValue)
{
    QString centre = rowValue(QStringLiteral("考点名称")).toString().trimmed();
    if (centre.isEmpty())
        centre = rowValue(QStringLiteral("考点编号")).toString().trimmed();
    const QString room = rowValue(Col::RoomNumber).toString().trimmed();
    const QString name = QString(centre + QLatin1Char(' ') + room).trimmed();
    return name.isEmpty() ? QStringLiteral("（未命名）") : name;
}

} // namespace

QString seatRangeText()
{
    return QStringLiteral("试室人数必须在0到%1之间").arg(MaxSeats);
}

QString refusal(const QString &table, const QString &column, const QVariant &value,
                const std::function<QVariant(const QString &)> &rowValue)
{
    if (table.compare(Table::Room, Qt::CaseInsensitive) != 0 || column != QStringLiteral("试室人数")
        || value.isNull())
        return {};
    bool ok = false;
    const qlonglong seats = value.toLongLong(&ok);
    if (ok && seats >= 0 && seats <= MaxSeats)
        return {};
    return QStringLiteral("试室“%1”的试室人数“%2”不能接受：%3。")
        .arg(roomName(rowValue), value.toString(), seatRangeText());
}

} // namespace ValueRules
