/*
 * Arrangement rules that need no grid or database. roomSeats reads a room row into RoomSeats
 * through seatCount and ValueRules::seatList; usable and seatNumber then map the i-th filled place
 * to a real seat, skipping excluded ones. rangeHolds decides whether a digit-string range can
 * number a count of rows, using isDigitString, compareDigitStrings and
 * ExamAdmin::NextNumberString. The remaining helpers build the subject SQL condition, the
 * subject-first sort, run ends over equal texts and the shortage message.
 */
#include "ArrangeRules.h"

#include "ExamAdmin.h"

#include "base/Answers.h"
#include "base/KvoError.h"
#include "db/ColumnNames.h"
#include "db/ValueRules.h"

#include <algorithm>
#include <cmath>

namespace ArrangeRules {

bool isDoubleSubject(const QString &flag)
{
    return flag == u"1";
}

QString subjectCondition(bool dbl)
{
    // The other branch names null explicitly, because in SQL a comparison with null is never true,
    // so <> '1' alone would drop null rows.
    return dbl ? QStringLiteral("[会计基础]='1'") : QStringLiteral("([会计基础] is null or [会计基础]<>'1')");
}

qint64 seatCount(const QVariant &seats)
{
    if (seats.isNull())
        return 0;
    // Far above any real room, far below what a sum over the rooms could overflow.
    constexpr double most = 1e12;
    // The leading number is rounded and clamped, so −3 gives 0 and 39.5 gives 40.
    return qint64(std::clamp(std::round(leadingNumber(seats.toString())), 0.0, most));
}

qint64 RoomSeats::usable() const
{
    // excluded is sorted, so upper_bound skips exclusions beyond the room. With count 30 and
    // excluded {5,12,40}, usable is 28.
    const auto within = std::upper_bound(excluded.begin(), excluded.end(), count);
    return count - (within - excluded.begin());
}

qint64 RoomSeats::seatNumber(qint64 i) const
{
    qint64 seat = i + 1;
    // Each exclusion at or below the candidate pushes it up by one, which needs the list sorted.
    // With excluded {2,3}, i = 0 gives seat 1 and i = 1 gives seat 4.
    for (const int e : excluded) {
        if (e > seat)
            break;
        ++seat;
    }
    return seat;
}

bool RoomSeats::isExcluded(qint64 seat) const
{
    // Exclusions above count are not reported; binary_search relies on the sorted list.
    return seat <= count && std::binary_search(excluded.begin(), excluded.end(), seat);
}

RoomSeats roomSeats(const std::function<QVariant(const QString &)> &rowValue)
{
    RoomSeats seats;
    seats.count = seatCount(rowValue(Col::RoomSeats));
    const QVariant text = rowValue(Col::ExcludedSeats);
    // Without an 停用座位 value no seat is excluded. A value that does not read throws the room
    // window's refusal instead.
    if (text.isNull())
        return seats;
    const std::optional<QList<int>> list = ValueRules::seatList(text.toString());
    if (!list)
        throw KvoError(ValueRules::refusal(Table::Room, Col::ExcludedSeats, text, rowValue));
    seats.excluded = *list;
    return seats;
}

QString seatText(qint64 seat)
{
    // Padding never truncates: 7 gives "007" and 1234 stays "1234".
    return QString::number(seat).rightJustified(3, QLatin1Char('0'));
}

bool isDigitString(const QString &text)
{
    // Empty text fails, and only ASCII 0–9 count, so full-width digits are rejected.
    return !text.isEmpty()
        && std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

namespace {

// A digit string without its leading zeros ("0" stays).
QStringView significant(const QString &s)
{
    qsizetype i = 0;
    // The loop stops one short of the end, so "000" keeps its last zero and gives "0".
    while (i < s.size() - 1 && s.at(i) == u'0')
        ++i;
    return QStringView(s).mid(i);
}

} // namespace

int compareDigitStrings(const QString &a, const QString &b)
{
    const QStringView x = significant(a);
    const QStringView y = significant(b);
    // Without leading zeros the longer string is the larger number. "0099" against "100" compares
    // "99" with "100" and gives −1.
    if (x.size() != y.size())
        return x.size() < y.size() ? -1 : 1;
    // At equal length a character compare orders the digits as numbers.
    return x.compare(y);
}

bool rangeHolds(const QString &start, const QString &last, int count)
{
    if (count <= 0)
        return true;
    // Empty or non-digit ends, or a start above the end, give false.
    if (!isDigitString(start) || !isDigitString(last) || compareDigitStrings(start, last) > 0)
        return false;
    // Ten more digits in the end than in the start hold more numbers than any count.
    if (significant(last).size() > significant(start).size() + 10)
        return true;
    // The start is stepped count−1 times to the number the last row would need, so the cost grows
    // with count.
    QString lastNeeded = start;
    for (int i = 1; i < count; ++i)
        lastNeeded = ExamAdmin::NextNumberString(lastNeeded);
    return compareDigitStrings(lastNeeded, last) <= 0;
}

void checkRangeNumber(const QString &rowName, const QString &field, const QString &value)
{
    // An empty value means the field was not given, which this check accepts.
    if (value.isEmpty() || isDigitString(value))
        return;
    throw KvoError(QStringLiteral("%1的%2“%3”不是数字：编号只能由数字0至9组成，请改正后再执行此操作。")
                       .arg(rowName, field, value));
}

QString withSubjectFirst(const QString &sortExpr)
{
    const QString key = Col::Basics + QStringLiteral(" Asc");
    // Blank or whitespace-only sort text gives the 会计基础 key alone; otherwise the key leads the
    // given terms after a comma.
    return sortExpr.trimmed().isEmpty() ? key : key + QLatin1Char(',') + sortExpr;
}

std::vector<int> runEnds(const QStringList &texts)
{
    std::vector<int> ends(size_t(texts.size()));
    int i = int(texts.size()) - 1;
    // The walk runs backward, so every index of a run gets the run's last index. ["a","a","b"]
    // gives [1,1,2], and an empty list gives an empty vector.
    while (i >= 0) {
        const int end = i;
        while (i >= 0 && texts.at(i) == texts.at(end))
            ends[size_t(i--)] = end;
    }
    return ends;
}

QString shortageText(int count)
{
    const QString crlf = QStringLiteral("\r\n");
    // Lines are split with CRLF, and a blank line separates the count from the advice and the
    // advice from the closing line.
    return QStringLiteral("所设置的考点试室或考试时间不够用！") + crlf + QStringLiteral("还有") + QString::number(count)
        + QStringLiteral("个考生不能安排！") + crlf + crlf + QStringLiteral("请重新设置考点试室或考试日期时间！") + crlf
        + crlf + QStringLiteral("编排结束！");
}

} // namespace ArrangeRules
