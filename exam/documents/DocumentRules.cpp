/*
 * Shared helpers for the document routines that need neither the print control nor a database
 * connection. The field readers turn a row's QVariant into print text, and the by-name form shares
 * its column check with fieldColumn. The sign-in helpers read columns that SignInColumns has
 * looked up once per row set. The page-limit texts and leastTablePages tell a routine how far a
 * document may go and what to tell the operator.
 */
#include "DocumentRules.h"

#include "arrange/ArrangeRules.h"
#include "db/ColumnNames.h"

#include "db/DbError.h"
#include "db/RecordSet.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

#include <algorithm>
#include <climits>
#include <cmath>

namespace DocumentRules {

QString fieldText(const RecordSet &rs, const QString &name)
{
    // The name goes through fieldColumn, so a missing column throws DbError here just as it does
    // for a routine that looked the column up once.
    return fieldText(rs, fieldColumn(rs, name));
}

int fieldColumn(const RecordSet &rs, const QString &name)
{
    const int col = rs.fieldIndex(name);
    // fieldIndex gives a negative index for an absent column; throwing stops the routine instead
    // of printing empty fields.
    if (col < 0)
        throw DbError(QStringLiteral("记录集中没有列“%1”").arg(name));
    return col;
}

QString fieldText(const RecordSet &rs, int col)
{
    const QVariant v = rs.value(col);
    // Dates and times get fixed formats, so signInTitle can take the year as the first four
    // characters.
    switch (v.typeId()) {
    case QMetaType::QDate:
        return v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case QMetaType::QTime:
        return v.toTime().toString(QStringLiteral("HH:mm:ss"));
    case QMetaType::QDateTime:
        return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    default:
        // A null value prints as empty text, whatever its type.
        return v.isNull() ? QString() : v.toString();
    }
}

QString ticketCategory(const QString &basics, const QString &law)
{
    // The second flag must be "1" for either category: with basics "1" and law "0" the result is
    // empty.
    if (ArrangeRules::isDoubleSubject(basics) && law == u"1")
        return QStringLiteral("双科");
    if (law == u"1")
        return QStringLiteral("单科");
    return {};
}

// Each lookup throws DbError for a missing column, so a row set without one fails before any row
// is read.
SignInColumns::SignInColumns(const RecordSet &rs)
    : date(fieldColumn(rs, QStringLiteral("考试日期")))
    , time(fieldColumn(rs, QStringLiteral("考试时间")))
    , centre(fieldColumn(rs, QStringLiteral("考点名称")))
    , room(fieldColumn(rs, QStringLiteral("考点教室")))
    , basics(fieldColumn(rs, Col::Basics))
{
}

bool signInDouble(const RecordSet &rs, const SignInColumns &c)
{
    return ArrangeRules::isDoubleSubject(fieldText(rs, c.basics));
}

QString groupKey(const RecordSet &rs, const SignInColumns &c)
{
    // Rows with equal date, time, centre and room texts give equal keys and so fall into one
    // sign-in table.
    return fieldText(rs, c.date) + fieldText(rs, c.time) + fieldText(rs, c.centre) + fieldText(rs, c.room);
}

QString pageLimitMessage(int printed)
{
    return pageLimitText() + QStringLiteral("（%1页），只打印了前%2名考生，文档不完整。\r"
                                            "请按考点或试室筛选后分批打印。")
                                 .arg(MaxPages)
                                 .arg(printed);
}

QString pageLimitStatus()
{
    return QStringLiteral("文档不完整：只有前%1页，超出了本程序可打印的页数。请按考点或试室筛选后分批打印。").arg(MaxPages);
}

int leastTablePages(int dataRows, float rowHeight, float headerHeight, float pageHeight, float tableWidth,
                    float pageWidth)
{
    // No rows need no pages; a zero row height or page width counts as one page instead of
    // dividing by zero.
    if (dataRows <= 0)
        return 0;
    if (rowHeight <= 0 || pageWidth <= 0)
        return 1;
    // Every page repeats the header row; the first also holds the title, so
    // no page takes more rows than a page below the header has room for,
    // and no column page more than a page width of columns.
    const int rowsPerPage = std::max(1, int(std::floor((pageHeight - headerHeight) / rowHeight)));
    // For example, a page height of 15000 with header and rows of 300 takes floor(14700/300) = 49
    // rows. 1000 rows then need 21 row pages, and a width of 20000 on pages 10000 wide doubles
    // that to 42.
    const double rowPages = std::ceil(double(dataRows) / rowsPerPage);
    const double columnPages = std::max(1.0, std::ceil(double(tableWidth) / double(pageWidth)));
    // The product is taken in double and capped at INT_MAX, so a huge table cannot overflow int.
    return int(std::min(rowPages * columnPages, double(INT_MAX)));
}

QString tableBeyondLimitMessage(int leastPages)
{
    return pageLimitText() + QStringLiteral("（%1页）：这张表格至少要打印%2页，没有打印。\r"
                                            "请先用“筛选”选出一部分行，再分批打印。")
                                 .arg(MaxPages)
                                 .arg(leastPages);
}

QString signInTitle(const RecordSet &rs, const SignInColumns &c)
{
    // The year is the first four characters of the date, which fieldText gives as yyyy-MM-dd.
    return fieldText(rs, c.date).left(4) + QStringLiteral("年") + fieldText(rs, c.centre)
        + QStringLiteral("会计从业资格会计专业知识无纸化考试签到表");
}

} // namespace DocumentRules
