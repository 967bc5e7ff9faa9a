#pragma once

#include "PwMessage.h"
#include "PwTypes.h"

#include <QString>
#include <QVariant>

class RecordSet;

// The rules of the documents that need neither the control nor a database:
// texts of fields, categories of examinees, groups of the sign-in tables.
namespace DocumentRules {

// A field as printed: null as empty text, dates as yyyy-MM-dd.
QString fieldText(const RecordSet &rs, const QString &name);
// The same by column number: a document that reads a field on every row
// looks its column up once with fieldColumn (which throws DbError for a
// column the row set has not, as reading it by name does).
QString fieldText(const RecordSet &rs, int col);
int fieldColumn(const RecordSet &rs, const QString &name);

// The ticket's category: "双科" when both subject flags are "1", "单科" when
// only the second is, otherwise none (empty: no value cell is drawn).
QString ticketCategory(const QString &basics, const QString &law);

// The columns of a row set that the sign-in rules below read, looked up once.
struct SignInColumns
{
    explicit SignInColumns(const RecordSet &rs);
    int date, time, centre, room, basics;
};

// Whether a sign-in row is a double-subject examinee, by the program's one
// rule (会计基础 exactly "1"): a room of "0" and empty flags is one kind.
bool signInDouble(const RecordSet &rs, const SignInColumns &c);
inline QString kindCategory(bool dbl)
{
    return dbl ? QStringLiteral("双科") : QStringLiteral("单科");
}
// Slot, centre and room of a row joined: the rows of one sign-in table.
QString groupKey(const RecordSet &rs, const SignInColumns &c);
// "<year>年<centre>会计从业资格会计专业知识无纸化考试签到表".
QString signInTitle(const RecordSet &rs, const SignInColumns &c);

// The control's page limit: no document goes past this page.
constexpr int MaxPages = PwPageLimit;
inline QString pageLimitText()
{
    return pwPageLimitText();
}
// What the operator is told when a document stopped at the page limit with
// `printed` examinees on its pages: the limit and what to do instead.
QString pageLimitMessage(int printed);
// The fewest pages a table of one-line rows can take when it is printed with
// its header row on every page and in column pages: a page takes no more rows
// than fit below the header, a column page no more than a page width.
int leastTablePages(int dataRows, float rowHeight, float headerHeight, float pageHeight, float tableWidth,
                    float pageWidth);
// What the operator is told when a table would need leastPages, more than a
// document may have: the limit, and to print a filtered part at a time.
QString tableBeyondLimitMessage(int leastPages);
// The preview's word for a document cut short at the page limit.
QString pageLimitStatus();
inline QString noDataText()
{
    return QStringLiteral("没有数据可以打印!");
}

} // namespace DocumentRules
