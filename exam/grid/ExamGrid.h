#pragma once

#include "db/RecordSet.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <memory>

class Connection;
class FlexGrid;

// One grid bound to one row set over one table or query. Every data window
// owns one as its ExamGrid1; the main window and ExamAdmin work on the rows
// through it. It knows no particular table: tables, column lists, filters and
// orderings come from the callers.
//
// Edited cells, added and removed rows are pending changes of RS until Save()
// writes them all (in one transaction) or CancelChanged() / DataRefresh()
// discards them. Works headless; a window attaches a FlexGridView to grid().
//
// Errors (a failing statement, an unknown column in a sort expression, a
// value a column cannot hold) throw KvoError (DbError for the database's own
// failures) for the caller's command frame; the grid is left as far as the
// operation got.
class ExamGrid : public QObject
{
    Q_OBJECT
public:
    explicit ExamGrid(QObject *parent = nullptr);
    ~ExamGrid() override;

    // The window's row set: other code reads its rows, sets its filter and
    // moves its cursor; the grid follows. Created by Init.
    std::unique_ptr<RecordSet> RS;
    // "select " + FieldList + " from " + TableName [+ " Where " + filter];
    // never holds an ordering.
    QString BaseQuery;
    // The column list as passed to Init, e.g. "[考点编号],[考点名称],[地址],[试室数量]".
    QString FieldList;

    FlexGrid *grid() const { return m_grid; }
    bool Modified() const { return m_modified; }
    void setModified(bool modified);
    // The table or query name as passed to Init, brackets included ("[Date]").
    QString TableName() const { return m_tableName; }
    // The ordering last given to Sort, exactly as passed; "" after Init.
    QString SortExpr() const { return m_sortExpr; }
    // The connection passed to Init.
    Connection *connection() const { return m_connection; }

    // Re-reads the rows in a new order ("序号 Asc", "[考试日期] asc,[时段] asc";
    // blank: no ordering). Pending changes are lost (callers ask to save
    // first). An unknown column throws DbError and leaves the rows as they were.
    void Sort(const QString &newSortExpr);

    // Binds newGrid (not owned; it belongs to the window) to a new row set
    // over "select fieldsName from tableName", with " Where " + filter when
    // the filter is not blank. Values of the filter travel as bound
    // parameters: pass "[报名批次名称]=?" with {batch}, never a quoted value.
    void Init(FlexGrid *newGrid, Connection *newConn, const QString &tableName, const QString &fieldsName,
              const QString &filter, const QVariantList &filterParams = {});

    // Appends the rows of spreadsheet files to the table, each file in one
    // transaction (a failed file inserts nothing, the next ones go on), then
    // re-reads the rows. False when a name was blank or a file failed; the
    // failures are shown in one message naming each file and its cause.
    bool ImportFromXls(const QStringList &fileNames, const QString &fieldsName);
    // What the last ImportFromXls put in, one line per file that went in
    // ("文件“a.xls”：导入 120 行"); the window reports it.
    const QStringList &importReport() const { return m_importReport; }
    // Shows the rows (those passing the filter) in a new workbook opened for
    // the operator; an empty grid gives the header row and one empty row.
    void ExportToXls();
    // The rows passing the filter as CSV, where and in which encoding the
    // operator chooses (UTF-8 with BOM or GBK).
    void ExportToCsv();
    // Empties the cells of the selection.
    void Clear();
    // Re-reads the rows (filter and ordering as last applied), discarding
    // pending changes.
    void DataRefresh();
    // Gives every row of the table (not only the window's) a random value in
    // [0, 1) in fieldName, straight into the database, then sorts by it.
    void RandomizeRows(const QString &fieldName);
    // Numbers fieldName 1, 2, 3 ... over every row of the table, in the order
    // of sortExpr (none when blank), straight into the database. Rows without
    // a number yet count as numbered after the last one, in the order they
    // were added, so that new rows keep their place at the end.
    void AutoIncrement(const QString &fieldName, const QString &sortExpr);
    // Ends an edit in progress and writes all pending changes.
    void Save();
    // Discards all pending changes; Modified keeps its value.
    void CancelChanged();
    // Takes back the last change not yet saved (an edited cell, a paste, a
    // clear, rows added or removed: one operator action each), or does again
    // the last one taken back. Modified follows: back at the saved rows it
    // is false. False when there was nothing to take back / do again.
    bool Undo();
    bool Redo();
    // Pastes the clipboard's text at the cursor.
    void Paste();
    // Puts the selection's text on the clipboard, followed by CR LF.
    void Copy();
    // The same, the selected columns' headings first.
    void CopyWithHeadings();
    // Appends n empty rows; the cursor goes to the first of them, column 1.
    void AddRows(int n);
    // Removes the selected rows (pending removals).
    void DeleteRows();
    // Empties every data cell of the columns headed colName.
    void ClearCol(const QString &colName);
    // The last data column headed exactly colName; -1 when none.
    int colIndex(const QString &colName) const;
    // Only the cursor row shown, editing on.
    void EditCurrent();
    // Every row shown, read-only.
    void QuitEdit();
    // How many data rows hold exactly textValue in column colName.
    int Caculate(const QString &colName, const QString &textValue) const;

Q_SIGNALS:
    void modifiedChanged(bool modified);

private:
    bool throughHistory(bool (RecordSet::*step)());
    bool isBaseTable() const;
    QString orderClause(const QString &sortExpr) const;
    QString orderedStatement(const QString &sortExpr) const;
    QString checkedOrder(const QString &sortExpr, const QString &tableName) const;

    FlexGrid *m_grid = nullptr;
    Connection *m_connection = nullptr;
    QString m_tableName;
    QString m_sortExpr;
    QVariantList m_filterParams;
    QStringList m_importReport;
    bool m_modified = false;
};
