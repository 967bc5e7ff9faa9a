/*
 * ExamGrid binds a FlexGrid to a batch-mode RecordSet over one table or view and carries out the
 * window's editing commands. Init builds BaseQuery from the table, the columns and the filter,
 * opens the rows and hands them to the grid. Sort reopens the rows with an order clause that is
 * checked against the table's columns and, on a base table, tied by rowid. Cell-changing commands
 * hold a RecordSet::ChangeStep on RS while they change the grid and mark the window modified;
 * Save, DataRefresh and the history steps reset that flag. RandomizeRows and AutoIncrement write
 * straight to the database: by one statement on a base table, or row by row in a transaction
 * otherwise.
 */
#include "ExamGrid.h"

#include "db/Connection.h"
#include "base/KvoError.h"
#include "db/SortExpression.h"
#include "db/SqlName.h"
#include "FlexGrid.h"
#include "GridClipboard.h"

#include <QDateTime>
#include <QLoggingCategory>
#include <QRandomGenerator>

#include <cmath>

// Debug output, such as the sort and init statements, is hidden unless kvo.grid is enabled at
// debug level.
Q_LOGGING_CATEGORY(lcGrid, "kvo.grid", QtWarningMsg)

ExamGrid::ExamGrid(QObject *parent) : QObject(parent) {}

ExamGrid::~ExamGrid()
{
    // The grid belongs to the window and may outlive the row set.
    if (m_grid && RS && m_grid->DataSource() == RS.get())
        m_grid->setDataSource(nullptr);
}

// The signal fires only when the flag actually flips.
void ExamGrid::setModified(bool modified)
{
    if (m_modified == modified)
        return;
    m_modified = modified;
    Q_EMIT modifiedChanged(modified);
}

static void requireRows(const std::unique_ptr<RecordSet> &rs)
{
    if (!rs || !rs->isOpen())
        throw KvoError(QStringLiteral("表格尚未绑定数据。"));
}

// The "limit 0" probe reads the table's columns without fetching any rows. The open row set's
// fields are added so that names from the select list pass the check as well.
QString ExamGrid::checkedOrder(const QString &sortExpr, const QString &tableName) const
{
    // An ordering may name any column of the table, shown or not ("序号 Asc"
    // in a window that does not show 序号), or a name of the row set.
    RecordSet probe;
    probe.open(*m_connection, QStringLiteral("select * from ") + tableName + QStringLiteral(" limit 0"));
    ::FieldList fields = probe.fields();
    if (RS && RS->isOpen())
        fields += RS->fields();
    return checkedSortExpression(sortExpr, fields);
}

// A view, or any entry whose type is not "table", gives false. Such sources get no rowid tie-break
// and are numbered or shuffled row by row.
bool ExamGrid::isBaseTable() const
{
    const QString name = SqlName::unquoted(m_tableName);
    return m_connection->scalar(QStringLiteral("select type from sqlite_master where name = ? collate nocase"), {name})
               .toString()
           == QLatin1String("table");
}

// Example: "座位号 Asc" on a base table gives the checked keys followed by ", rowid". An empty
// expression gives "rowid" on a table and "" on a view.
QString ExamGrid::orderClause(const QString &sortExpr) const
{
    // Rows with equal keys keep the table's order, so that the order shown
    // and the order AutoIncrement numbers are the same.
    const QString tieBreak = isBaseTable() ? QStringLiteral("rowid") : QString();
    const QString keys = sortExpr.trimmed().isEmpty() ? QString() : checkedOrder(sortExpr, m_tableName);
    if (keys.isEmpty() || tieBreak.isEmpty())
        return keys.isEmpty() ? tieBreak : keys;
    return keys + QStringLiteral(", ") + tieBreak;
}

// An empty expression uses BaseQuery unordered, without the rowid tie-break that orderClause would
// add.
QString ExamGrid::orderedStatement(const QString &sortExpr) const
{
    if (sortExpr.trimmed().isEmpty())
        return BaseQuery;
    return BaseQuery + QStringLiteral(" order by ") + orderClause(sortExpr);
}

// The rows are reopened with m_filterParams so that a filtered window keeps its filter. m_sortExpr
// changes only after the open succeeds.
void ExamGrid::Sort(const QString &newSortExpr)
{
    requireRows(RS);
    // Checked before the rows are given up, so that a bad expression leaves them.
    const QString statement = orderedStatement(newSortExpr);
    qCDebug(lcGrid) << "sort" << m_tableName << statement;
    RS->open(*m_connection, statement, RecordSet::UpdateMode::Batch, m_filterParams);
    m_sortExpr = newSortExpr;
}

// The new row set is opened before anything else changes, so a failing query throws and leaves the
// old grid, connection and rows in place. Placeholders in filter take filterParams.
void ExamGrid::Init(FlexGrid *newGrid, Connection *newConn, const QString &tableName, const QString &fieldsName,
                    const QString &filter, const QVariantList &filterParams)
{
    if (!newGrid || !newConn)
        throw KvoError(QStringLiteral("表格或数据库连接不存在。"));
    QString query = QStringLiteral("select ") + fieldsName + QStringLiteral(" from ") + tableName;
    if (!filter.trimmed().isEmpty())
        query += QStringLiteral(" Where ") + filter;
    auto rs = std::make_unique<RecordSet>();
    rs->open(*newConn, query, RecordSet::UpdateMode::Batch, filterParams);

    // Unbind before the old row set goes, so that no grid reads it while it dies.
    if (m_grid && RS && m_grid->DataSource() == RS.get())
        m_grid->setDataSource(nullptr);
    m_grid = newGrid;
    m_connection = newConn;
    m_grid->setSelectionMode(FlexGrid::SelectionListBox);
    m_grid->setExplorerBar(FlexGrid::ExplorerBarSortShow);
    m_grid->setEditable(FlexGrid::EditableKbdMouse);
    m_grid->setBackColorSel(QColor(216, 255, 216));
    // Sort indicators and column settings left over from an earlier binding are cleared.
    m_grid->clearSortIndicator();
    m_grid->clearColumnSettings();

    m_sortExpr.clear();
    m_tableName = tableName;
    FieldList = fieldsName;
    BaseQuery = query;
    m_filterParams = filterParams;
    // Assigning RS destroys the old row set, which the grid was unbound from above.
    RS = std::move(rs);
    m_grid->setDataSource(RS.get());
    setModified(false);
    qCDebug(lcGrid) << "init" << tableName << RS->recordCount() << "rows";
}

// Blanks the selected range, from the current cell to rowSel and colSel.
void ExamGrid::Clear()
{
    requireRows(RS);
    const RecordSet::ChangeStep step(*RS);
    m_grid->setRangeText(m_grid->row(), m_grid->col(), m_grid->rowSel(), m_grid->colSel(), QString());
    setModified(true);
}

void ExamGrid::DataRefresh()
{
    requireRows(RS);
    RS->requery();
    setModified(false);
}

// The non-table path writes each row through an Immediate row set inside one transaction, using a
// generator seeded with the current milliseconds. The final Sort then shows the rows in their new
// random order.
void ExamGrid::RandomizeRows(const QString &fieldName)
{
    requireRows(RS);
    if (isBaseTable()) {
        // One statement over the whole table: 24 random bits over 2^24 give
        // single-precision values in [0, 1).
        m_connection->execute(QStringLiteral("update ") + m_tableName + QStringLiteral(" set ") + fieldName
                              + QStringLiteral(" = (random() & 16777215) / 16777216.0"));
    } else {
        RecordSet all;
        all.open(*m_connection, QStringLiteral("select ") + fieldName + QStringLiteral(" from ") + m_tableName,
                 RecordSet::UpdateMode::Immediate);
        QRandomGenerator gen(quint32(QDateTime::currentMSecsSinceEpoch()));
        Transaction t(*m_connection);
        for (all.moveFirst(); !all.eof(); all.moveNext())
            all.setValue(0, double(gen.bounded(1u << 24)) / double(1u << 24));
        all.close();
        t.commit();
    }
    Sort(fieldName + QStringLiteral(" asc"));
}

void ExamGrid::AutoIncrement(const QString &fieldName, const QString &sortExpr)
{
    requireRows(RS);
    // The ordering is checked before any write, so a bad expression throws and leaves the table
    // unchanged.
    const QString order = orderClause(sortExpr);
    if (isBaseTable()) {
        // Rows saved without a number (added in a grid) come after the
        // numbered ones, in the order they were added: numbered by 序号
        // they would otherwise go first.
        m_connection->execute(QStringLiteral("update ") + m_tableName + QStringLiteral(" set ") + fieldName
                              + QStringLiteral(" = kvo_new.n from (select rowid as kvo_rid, (select coalesce(max(")
                              + fieldName + QStringLiteral("), 0) from ") + m_tableName
                              + QStringLiteral(") + row_number() over (order by rowid) as n from ") + m_tableName
                              + QStringLiteral(" where ") + fieldName + QStringLiteral(" is null) as kvo_new where ")
                              + m_tableName + QStringLiteral(".rowid = kvo_new.kvo_rid"));
        // One statement: each row's number is its place in the ordering;
        // a row that has it already is not written (another desk's rows
        // stay untouched when their numbers do not change).
        m_connection->execute(QStringLiteral("update ") + m_tableName + QStringLiteral(" set ") + fieldName
                              + QStringLiteral(" = kvo_order.n from (select rowid as kvo_rid, row_number() over "
                                               "(order by ")
                              + order + QStringLiteral(") as n from ") + m_tableName
                              + QStringLiteral(") as kvo_order where ") + m_tableName
                              + QStringLiteral(".rowid = kvo_order.kvo_rid and ") + m_tableName + QLatin1Char('.')
                              + fieldName + QStringLiteral(" is not kvo_order.n"));
        return;
    }
    // Without a base table, the numbers 1, 2, 3 and so on are written as doubles in the chosen
    // order, in one transaction committed after the row set is closed.
    QString statement = QStringLiteral("select ") + fieldName + QStringLiteral(" from ") + m_tableName;
    if (!order.isEmpty())
        statement += QStringLiteral(" order by ") + order;
    RecordSet all;
    all.open(*m_connection, statement, RecordSet::UpdateMode::Immediate);
    Transaction t(*m_connection);
    double n = 1;
    for (all.moveFirst(); !all.eof(); all.moveNext())
        all.setValue(0, n++);
    all.close();
    t.commit();
}

// The open editor is finished first so that its text is part of the batch that updateBatch writes.
void ExamGrid::Save()
{
    requireRows(RS);
    m_grid->finishEditing();
    m_grid->Select(m_grid->row(), m_grid->col());
    RS->updateBatch();
    setModified(false);
}

void ExamGrid::CancelChanged()
{
    requireRows(RS);
    RS->cancelBatch();
}

bool ExamGrid::Undo()
{
    return throughHistory(&RecordSet::undo);
}

bool ExamGrid::Redo()
{
    return throughHistory(&RecordSet::redo);
}

// The open edit is finished before the step so that it enters the history. The modified flag then
// follows whether changes are still pending, so undoing everything since the last save clears it.
bool ExamGrid::throughHistory(bool (RecordSet::*step)())
{
    requireRows(RS);
    m_grid->finishEditing();
    const bool done = (RS.get()->*step)();
    setModified(RS->hasPendingChanges());
    return done;
}

// Nothing happens when the grid has only its heading row, when the clipboard is empty, or when the
// cursor sits on row 0 or column 0. The target range is selected before the clip is set.
void ExamGrid::Paste()
{
    const QString text = GridClipboard::text();
    if (m_grid->rows() == 1 || text.isEmpty() || m_grid->row() < 1 || m_grid->col() < 1)
        return;
    // Line breaks of any platform count (CR LF, CR, LF); a break at the end
    // closes the last row.
    QString t = text;
    t.replace(QLatin1String("\r\n"), QLatin1String("\r"));
    t.replace(QLatin1Char('\n'), QLatin1Char('\r'));
    const qsizetype tabs = t.count(QLatin1Char('\t'));
    const qsizetype breaks = t.count(QLatin1Char('\r'));
    // lines counts the rows beyond the first. Example: "a\tb\r\nc\td\r\n" becomes "a\tb\rc\td\r",
    // which has 2 tabs and 2 breaks ending in CR, so lines is 1 and width is 1, giving a 2×2
    // selection.
    const qsizetype lines = t.endsWith(QLatin1Char('\r')) ? breaks - 1 : breaks;
    const double width = double(tabs) / double(lines + 1);
    const int lastCol = m_grid->cols() - 1;
    const int lastRow = m_grid->rows() - 1;
    const double end = m_grid->col() + width;
    // The width is the average number of tabs per line, rounded and clamped to the last column.
    const int colSel = end > lastCol ? lastCol : int(std::lround(end));
    const int rowSel = int(std::min<qsizetype>(m_grid->row() + lines, lastRow));
    m_grid->Select(m_grid->row(), m_grid->col(), rowSel, colSel);
    requireRows(RS);
    const RecordSet::ChangeStep step(*RS);
    m_grid->setClip(text);
    setModified(true);
}

void ExamGrid::Copy()
{
    GridClipboard::setText(m_grid->copyText());
}

void ExamGrid::CopyWithHeadings()
{
    GridClipboard::setText(m_grid->copyTextWithHeadings());
}

void ExamGrid::AddRows(int n)
{
    // The first new row's index is read before adding, so the selection and scrolling below land
    // on it.
    const int firstNew = m_grid->rows();
    requireRows(RS);
    const RecordSet::ChangeStep step(*RS);
    for (int i = 0; i < n; ++i) {
        m_grid->addItem();
        m_grid->setRangeText(m_grid->row(), 1, m_grid->rowSel(), m_grid->cols() - 1, QString());
    }
    if (n > 0) {
        m_grid->Select(firstNew, 1);
        m_grid->showCell(firstNew, 1);
    }
    setModified(true);
}

void ExamGrid::DeleteRows()
{
    if (m_grid->rows() == 1)
        return;
    QList<int> rows;
    // The selected rows are collected from the last to the first.
    for (int i = m_grid->selectedRows() - 1; i >= 0; --i) {
        int r = m_grid->selectedRow(i);
        if (r <= 0)
            r += m_grid->row();
        rows.append(r);
    }
    requireRows(RS);
    const RecordSet::ChangeStep step(*RS);
    m_grid->removeItems(rows);
    setModified(true);
}

void ExamGrid::ClearCol(const QString &colName)
{
    const int rows = m_grid->rows();
    requireRows(RS);
    const RecordSet::ChangeStep step(*RS);
    for (int c = 1; c < m_grid->cols(); ++c) {
        if (m_grid->TextMatrix(0, c) == colName && rows > 1)
            m_grid->setRangeText(1, c, rows - 1, c, QString());
    }
}

// The search runs from the right, so the last of several equal headings wins. Row 0 and column 0
// are not searched, and -1 means no match.
int ExamGrid::colIndex(const QString &colName) const
{
    for (int c = m_grid->cols() - 1; c >= 1; --c) {
        if (m_grid->TextMatrix(0, c) == colName)
            return c;
    }
    return -1;
}

void ExamGrid::EditCurrent()
{
    m_grid->hideAllRowsExcept(m_grid->row());
    m_grid->setEditable(FlexGrid::EditableKbdMouse);
}

void ExamGrid::QuitEdit()
{
    m_grid->showAllRows();
    m_grid->setEditable(FlexGrid::EditableNone);
}

// Counts data rows whose shown text equals textValue exactly. An unknown column gives 0.
int ExamGrid::Caculate(const QString &colName, const QString &textValue) const
{
    const int c = colIndex(colName);
    if (c < 0)
        return 0;
    int n = 0;
    for (int r = 1, rows = m_grid->rows(); r < rows; ++r) {
        if (m_grid->TextMatrix(r, c) == textValue)
            ++n;
    }
    return n;
}
