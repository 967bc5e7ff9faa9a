#pragma once

#include <QString>
#include <QVariant>

#include <QList>

#include <functional>
#include <optional>

// Values a column refuses beyond what its type refuses, whichever way they
// enter: a cell edit, a paste, an import: the seats of a room and the seats
// it leaves empty.
namespace ValueRules {

// The most seats a room may have (试室人数). Larger counts are typos or pasted
// identity numbers and would overflow the arrangement.
constexpr int MaxSeats = 32767;

// "试室人数必须在0到32767之间"
QString seatRangeText();

// The seats a room leaves empty (停用座位) as the operator writes them:
// numbers and ranges "12-14" separated by commas (also "，", "、", ";" or
// blanks), e.g. "3,7,12-14". Sorted, each once; empty text: none. nullopt
// when the text does not read so or names a seat outside 1 to MaxSeats.
std::optional<QList<int>> seatList(const QString &text);

// Whether refusal() can refuse any value of the table's columns.
bool governs(const QString &table);

// Why column of table (names as stored, without brackets) cannot hold value
// (null: nothing entered), the other columns of its row read by name through
// rowValue; "" when it can.
QString refusal(const QString &table, const QString &column, const QVariant &value,
                const std::function<QVariant(const QString &)> &rowValue);

} // namespace ValueRules
