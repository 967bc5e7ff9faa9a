#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <vector>

// The rules of the arrangement that do not need a grid or a database: who is
// a double-subject examinee, when a number range suffices, the sort that puts
// 会计基础 first, where runs of equal values end, the operator's texts.
namespace ArrangeRules {

// An examinee sits both subjects exactly when 会计基础 is "1"; null, "0" and
// anything else make a single-subject examinee.
bool isDoubleSubject(const QString &flag);
// The same rule in SQL, over the column 会计基础: the double-subject rows
// ("[会计基础]='1'"), or (dbl false) every other row, null included.
QString subjectCondition(bool dbl);

// The seats of a room as the arrangement counts them (试室人数): empty, text
// and negative counts give 0. 64 bits, so that no sum of rooms overflows.
qint64 seatCount(const QVariant &seats);

// The seats of a room the arrangement fills, in order: 1 to seatCount(试室人数)
// without the seats it leaves empty (停用座位).
struct RoomSeats
{
    qint64 count = 0;        // seatCount(试室人数)
    QList<int> excluded;     // sorted, each once (ValueRules::seatList)

    // The seats filled: count less the excluded ones within it.
    qint64 usable() const;
    // The number of the i-th seat filled (i from 0, below usable()).
    qint64 seatNumber(qint64 i) const;
    bool isExcluded(qint64 seat) const;
};
// The seats of the room whose columns rowValue reads by Room's names.
// Throws KvoError (the room window's refusal) when 停用座位 does not read.
RoomSeats roomSeats(const std::function<QVariant(const QString &)> &rowValue);
// A seat number as the arrangement writes it: at least three digits ("007").
QString seatText(qint64 seat);

// A number string as ranges hold them: one or more ASCII digits, nothing else.
bool isDigitString(const QString &text);
// Two digit strings compared as the numbers they write (leading zeros do
// not count, any length): negative, 0 or positive.
int compareDigitStrings(const QString &a, const QString &b);

// A range from start to last (digit strings) can number count rows when it
// holds that many numbers: last - start + 1 >= count, computed on the digit
// strings. A range without a start or an end, or one that is not digits,
// holds none; nothing to number always fits.
bool rangeHolds(const QString &start, const QString &last, int count);

// Throws KvoError naming the range row (rowName, e.g. "考号设置“单科”") and
// its field when value is given but is not a digit string.
void checkRangeNumber(const QString &rowName, const QString &field, const QString &value);

// sortExpr with 会计基础 made the major key.
QString withSubjectFirst(const QString &sortExpr);

// For every index, the last index of the run of equal texts containing it.
std::vector<int> runEnds(const QStringList &texts);

// The shortage message: how many examinees could not be arranged.
QString shortageText(int count);

} // namespace ArrangeRules
