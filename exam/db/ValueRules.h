#pragma once

#include <QString>
#include <QVariant>

#include <functional>

// Values a column refuses beyond what its type refuses, whichever way they
// enter: a cell edit, a paste, an import. Today one rule: the seats of a room.
namespace ValueRules {

// The most seats a room may have (试室人数). Larger counts are typos or pasted
// identity numbers and would overflow the arrangement.
constexpr int MaxSeats = 32767;

// "试室人数必须在0到32767之间"
QString seatRangeText();

// Why column of table (names as stored, without brackets) cannot hold value
// (null: nothing entered), the other columns of its row read by name through
// rowValue; "" when it can.
QString refusal(const QString &table, const QString &column, const QVariant &value,
                const std::function<QVariant(const QString &)> &rowValue);

} // namespace ValueRules
