#pragma once

#include "Connection.h"
#include "FieldInfo.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

#include <memory>

class RowStore;

// A row set with a client-side cursor: the statement's rows are read into the
// program when it opens; the cursor, filter and clones work on them there.
//
// Open and iterate:
//   RecordSet rs;
//   rs.open(AppConnection::get(), "select * from [Reg] where [报名批次名称] = ?", {}, {batch});
//   for (rs.moveFirst(); !rs.eof(); rs.moveNext())
//       qDebug() << rs.value("姓名").toString();
//
// Values are QVariant: QString for text, qlonglong for whole numbers, double
// for real numbers, QDate / QTime / QDateTime for date/time columns (after the
// stored form, see FieldInfo.h), a null QVariant for null. Writing converts to
// the column's type: "" becomes null in number and date columns; text that is
// not a number or date there throws DbError.
//
// Edit, add, remove (batch mode, the windows' row sets): changes stay pending
// until updateBatch() writes them all in ONE transaction (all or nothing: on
// failure DbError is thrown, the database is unchanged and the pending
// changes are kept), or cancelBatch() discards them.
//   rs.setValue("准考证号", "0101001");       // current row
//   rs.setValueAt(row, col, value);             // any row, for grid models
//   rs.addNew();                                // new row at the end, cursor on it,
//                                               // pre-filled with the column defaults
//   rs.deleteCurrent();                         // row disappears, deletion pending
//   rs.updateBatch();   /  rs.cancelBatch();
//
// Undo (batch mode): each change is one step unless the caller groups
// several (a paste, a removal of many rows) into one:
//   { RecordSet::ChangeStep step(rs); ...changes... }
//   rs.undo(); rs.redo();
// A step undone puts its rows back exactly as they were before it: values,
// status, removed rows in their old place, added rows gone. updateBatch(),
// cancelBatch(), requery() and a new open() forget the history. A change the
// program writes straight into the database can be a step too (StoredChange).
//
// Immediate mode (the program's own row sets): open(c, sql, UpdateMode::Immediate).
// A changed or new row is written by update() or as soon as the cursor moves
// to another row (or the row set closes or is destroyed).
//
// After deleteCurrent() the cursor stays on the removed row (value() throws)
// until it moves; moveNext() then goes to the row that followed it, so the
// usual "delete, moveNext" loop visits every row.
//
// Filter (client side, syntax in RowFilter.h):
//   rs.setFilter("( 姓名 like '%张%' ) AND ( 成绩 > 60 )");   rs.setFilter("");
// find() moves forward from the current row to the first row meeting a
// criterion in the same syntax:  rs.moveFirst(); if (rs.find("类型 = '单科'")) ...
//
// Positions and bookmarks: position() is the 0-based index of the current row
// among the rows passing the filter. A Bookmark names a row for good (across
// filters and clones): auto b = rs.bookmark(); ... rs.setBookmark(b);
//
// Clones: auto c = rs.clone(); a second cursor over the same rows (pending
// changes and new rows included); a change through one is seen by the other.
// A clone starts on its first row and without filter.
//
// Rows are read with "select ..." of SQLite's dialect; write "limit 1" for
// "top 1" (a leading "select top n" is read as "limit n" as well). An ordering given by the caller is checked with
// checkedSortExpression() (SortExpression.h) first.
//
// Every failure throws DbError. The signals let a grid model follow changes
// made through any cursor over the same rows.
class RecordSet : public QObject
{
    Q_OBJECT
public:
    enum class UpdateMode { Batch, Immediate };
    enum class RowStatus { Unchanged, Modified, New };

    struct Bookmark
    {
        qint64 id = -1;
        bool isValid() const { return id >= 0; }
        bool operator==(const Bookmark &) const = default;
    };

    explicit RecordSet(QObject *parent = nullptr);
    ~RecordSet() override;

    // Runs sql (with bound params) on c and reads all its rows. The row set is
    // updatable when its columns come from one table (or from a view the
    // database marks as writable); otherwise writing throws DbError.
    void open(Connection &c, const QString &sql, UpdateMode mode = UpdateMode::Batch,
              const QVariantList &params = {});
    bool isOpen() const;
    // Immediate mode writes the current row's change first.
    void close();
    // Runs the statement again; pending changes are discarded, the filter kept,
    // the cursor goes to the first row.
    void requery();

    QString source() const;            // the statement text
    Connection *connection() const;
    UpdateMode updateMode() const;
    bool isUpdatable() const;

    // Columns.
    const FieldList &fields() const;
    int fieldCount() const;
    QStringList fieldNames() const;
    // Index of the column, -1 when none; brackets and case are ignored.
    int fieldIndex(const QString &name) const;

    // Cursor.
    int recordCount() const;           // rows passing the filter
    bool eof() const;
    bool bof() const;
    int position() const;              // -1 at BOF or EOF
    void setPosition(int pos);         // out of range: EOF
    void moveFirst();
    void moveLast();
    void moveNext();
    void movePrevious();
    Bookmark bookmark() const;         // of the current row; invalid at BOF/EOF
    void setBookmark(const Bookmark &b); // a row filtered out or deleted: throws DbError
    // From the current row (included) forward; false and EOF when no row meets it.
    bool find(const QString &criterion);
    std::unique_ptr<RecordSet> clone(QObject *parent = nullptr) const;

    // Values of the current row (throws DbError at BOF/EOF or for an unknown column).
    QVariant value(const QString &name) const;
    QVariant value(int col) const;
    void setValue(const QString &name, const QVariant &v);
    void setValue(int col, const QVariant &v);

    // Random access by position among the rows passing the filter (O(1)).
    QVariant valueAt(int pos, int col) const;
    void setValueAt(int pos, int col, const QVariant &v);
    RowStatus statusAt(int pos) const;

    // New rows and row changes.
    void addNew();
    // Discards the changes of the current row not yet written (a new row goes away).
    void cancelUpdate();
    // Immediate mode: writes the current row now. Batch mode: nothing to do.
    void update();
    void deleteCurrent();
    void deleteAt(int pos);

    // Batch.
    bool hasPendingChanges() const;
    void updateBatch();
    void cancelBatch();

    // Undo history of the pending changes (shared by clones).
    void beginChangeStep();
    void endChangeStep();
    bool canUndo() const;
    bool canRedo() const;
    // False when there was nothing to undo / redo.
    bool undo();
    bool redo();

    // A change the program made in the database itself, outside the rows
    // (调换座位 writes Reg in a transaction of its own), kept as a step of the
    // undo history: undo() and redo() change the database again. Either may
    // throw to refuse; the rows and the history then stay as they were.
    class StoredChange
    {
    public:
        virtual ~StoredChange() = default;
        virtual void undo() = 0;
        virtual void redo() = 0;
    };
    // Within a change step: the row of the base table's rowid `key` takes v
    // in column `name` as the database already holds it (no pending change);
    // a column the rows lack, or a key they do not hold, is passed over.
    void setStoredValue(qint64 key, const QString &name, const QVariant &v);
    // The change step in progress is `change`, and its rows' stored values.
    void addStoredChange(std::shared_ptr<StoredChange> change);

    // Groups the changes made while it lives into one undo step.
    class ChangeStep
    {
    public:
        explicit ChangeStep(RecordSet &rs) : m_rs(rs) { m_rs.beginChangeStep(); }
        ~ChangeStep() { m_rs.endChangeStep(); }
        ChangeStep(const ChangeStep &) = delete;
        ChangeStep &operator=(const ChangeStep &) = delete;

    private:
        RecordSet &m_rs;
    };

    // Client-side filter; "" removes it. The cursor goes to the first row.
    void setFilter(const QString &text);
    QString filter() const;

Q_SIGNALS:
    // Everything changed (open, requery, filter, batch cancel, close).
    void aboutToReset();
    void reset();
    void rowsAboutToBeInserted(int first, int last);
    void rowsInserted(int first, int last);
    void rowsAboutToBeRemoved(int first, int last);
    void rowsRemoved(int first, int last);
    // Values of a row changed (an edit, or values the database gave a row on update).
    void rowChanged(int pos);

private:
    friend class RowStore;
    struct Private;
    std::unique_ptr<Private> d;
};
