#include "ExamAdmin.h"

#include "ArrangeLog.h"

#include "db/Connection.h"
#include "db/DbError.h"
#include "db/RecordSet.h"
#include "grid/ExamGrid.h"
#include "grid/FlexGrid.h"
#include "base/Answers.h"

#include <QVariant>

#include <algorithm>

Q_LOGGING_CATEGORY(lcArrange, "kvo.arrange", QtWarningMsg)

ExamAdmin::ExamAdmin(Connection *c) : m_connection(c)
{
    if (!m_connection)
        return;
    // A database without the settings tables still lets the program start;
    // the first arrangement opens the cursors again and reports the error.
    try {
        OpenArrangementCursors();
    } catch (const KvoError &e) {
        qCWarning(lcArrange) << "arrangement cursors not opened:" << e.message();
    }
}

ExamAdmin::~ExamAdmin() = default;

Connection &ExamAdmin::connection() const
{
    if (!m_connection)
        throw DbError(QStringLiteral("数据库未打开"));
    return *m_connection;
}

void ExamAdmin::Init(Pagewright *newMyp)
{
    myp = newMyp;
}

void ExamAdmin::SetNumInRoom(ExamGrid &grid, qint16 Num)
{
    FlexGrid *g = grid.grid();
    if (g && g->row() > 0 && g->cols() > 5) {
        // Whichever way the selection was drawn, every row in it gets the size.
        const int first = std::min(g->row(), g->rowSel());
        const int last = std::max(g->row(), g->rowSel());
        g->setRangeText(std::max(first, 1), 5, last, 5, QString::number(Num));
    }
    grid.setModified(true);
}

void ExamAdmin::AddRowsWithID(ExamGrid &grid, int Num)
{
    const QVariant top = connection().scalar(QStringLiteral("select [ID] from [Reg] order by [ID] desc limit 1"));
    qlonglong id = top.isNull() ? 1 : top.toLongLong();
    if (!grid.RS || Num <= 0)
        return;
    const RecordSet::ChangeStep step(*grid.RS);  // one undo step for all of them
    for (int i = 0; i < Num; ++i) {
        grid.AddRows(1);
        ++id;
        const int row = grid.grid()->row();
        GenerateSerialNumStr(QString::number(id), QStringLiteral("ID"), row, row, grid);
    }
}

QString ExamAdmin::GenerateSerialNumStr(const QString &startNumStr, const QString &colName, int startRow,
                                        int endRow, ExamGrid &grid)
{
    FlexGrid *g = grid.grid();
    QString next = startNumStr;
    for (int c = 1; c < g->cols(); ++c) {
        if (g->TextMatrix(0, c) != colName)
            continue;
        QString number = startNumStr;
        for (int r = startRow; r <= endRow; ++r) {
            g->setTextMatrix(r, c, number);
            number = NextNumberString(number);
        }
        next = number;
    }
    return next;
}

QString ExamAdmin::NextNumberString(const QString &text)
{
    if (text.isEmpty())
        return QStringLiteral("0");
    // Digit by digit: exam and certificate numbers are longer than a double
    // holds exactly. The leading digits (after blanks) count; none read as 0.
    qsizetype begin = 0;
    while (begin < text.size() && text.at(begin).isSpace())
        ++begin;
    qsizetype end = begin;
    while (end < text.size() && text.at(end) >= u'0' && text.at(end) <= u'9')
        ++end;
    QString digits = end > begin ? text.mid(begin, end - begin) : QStringLiteral("0");
    qsizetype i = digits.size() - 1;
    for (; i >= 0 && digits.at(i) == u'9'; --i)
        digits[i] = u'0';
    if (i < 0)
        digits.prepend(u'1');
    else
        digits[i] = QChar(digits.at(i).unicode() + 1);
    if (digits.size() < text.size())
        digits.prepend(QString(text.size() - digits.size(), u'0'));
    return digits;
}
