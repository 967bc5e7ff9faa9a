#pragma once

#include "Connection.h"
#include "FieldInfo.h"
#include "RecordSet.h"

#include <QByteArray>
#include <QList>
#include <QStringList>
#include <QVariant>

#include <deque>
#include <memory>
#include <unordered_map>
#include <vector>

struct SqlScan;

// The rows of a row set and of its clones (internal to the database layer).
// Cells are 16 bytes each, text lives as UTF-8 in one growing buffer, so that
// 100,000 rows of 20 columns take some tens of megabytes and a cell is found
// in constant time.
struct Cell
{
    enum Kind : quint8 { Null, Int, Real, Text };
    quint8 kind = Null;
    quint32 len = 0;
    union {
        qint64 i;
        double r;
        quint64 off;
    };
    Cell() : i(0) {}
};

namespace RowStoreDetail {
// A column's type from its declared type ("VARCHAR(255)", "DATE", "bigint", "kvo_date" …).
FieldType typeFromDecl(const char *decl);
bool sameCell(const Cell &a, const Cell &b, const char *text);
} // namespace RowStoreDetail

class RowStore
{
public:
    struct Row
    {
        qint64 key = -1;       // rowid in the base table (kvo_key on a server), -1 for a new row
        qint64 version = -1;   // on a server: the row's version (xmin) when read or last written
        RecordSet::RowStatus status = RecordSet::RowStatus::Unchanged;
        bool deleted = false;  // removed, deletion pending
        bool dirty = false;    // listed in m_dirty
    };

    // Reads the rows of sql (params bound) through c.
    RowStore(Connection &c, const QString &sql, RecordSet::UpdateMode mode, const QVariantList &params);

    void load();

    Connection &connection() const { return *m_conn; }
    const QString &sql() const { return m_sql; }
    const QVariantList &params() const { return m_params; }
    RecordSet::UpdateMode mode() const { return m_mode; }
    const FieldList &fields() const { return m_fields; }
    int columnCount() const { return int(m_fields.size()); }
    bool isUpdatable() const { return !m_baseTable.isEmpty(); }

    // Ids of the rows not removed, in row set order (ascending ids).
    const std::vector<int> &live() const { return m_live; }
    const Row &row(int id) const { return m_rows[size_t(id)]; }

    QVariant value(int id, int col) const;
    QVariant cellValue(const Cell &c, int col) const;
    void setValue(int id, int col, const QVariant &v);
    int appendNewRow();
    void removeRow(int id);
    void cancelRow(int id);

    bool hasPending() const { return m_pending > 0; }
    void writePending();
    void cancelPending();

    // Undo history (batch mode): every change between beginStep() and the
    // matching endStep() is one step; a change made outside them is a step of
    // its own. Writing, cancelling or re-reading the rows forgets the history.
    void beginStep();
    void endStep();
    bool canUndo() const { return !m_undo.empty(); }
    bool canRedo() const { return !m_redo.empty(); }
    // False when there was nothing to undo or redo.
    bool undo();
    bool redo();
    void clearHistory();
    // A change the database already holds (RecordSet::StoredChange): the
    // rows of `key` take v in col as read, in the open step, which then
    // carries `change` (batch mode).
    void setStoredValue(qint64 key, int col, const QVariant &v);
    void addStoredChange(std::shared_ptr<RecordSet::StoredChange> change);

    // Cursors sharing these rows, told of every change.
    QList<RecordSet *> cursors;
    void notifyRowChanged(int id);
    void notifyInserted(int id);
    void notifyRemoved(int id);
    void notifyRestored(int id);
    void notifyReset(bool before);

private:
    struct StepScope;
    // What a save gave a row: its key and version, and for a new row the
    // values the database filled in (the writable columns, in order).
    struct Written
    {
        int id = -1;
        qint64 key = -1;
        qint64 version = -1;
        QVariantList values;
    };
    void clearRows();
    void analyse();
    void applyWritten(const std::vector<int> &ids, const std::vector<Written> &written);

    // The server side (RowStoreServer.cpp): the keyed statement, the rows
    // with their columns' origins, and a save that refuses to overwrite rows
    // another desk changed since they were read.
    void analyseOnServer(const QString &sql, const SqlScan &scan, int sourceWord);
    void loadFromServer();
    std::vector<Written> writeToServer(const std::vector<int> &ids);
    QString rowIdentity(int id) const;
    void readRows(struct sqlite3_stmt *st, int keyCol, const std::vector<int> &resultCols);
    Cell toCell(const QVariant &v, int col) const;
    Cell cellOf(const QVariant &v, int col);  // toCell, its text stored
    Cell textCell(const QByteArray &utf8);
    QString text(const Cell &c) const;
    Cell *cells(int id) { return &m_cells[size_t(id) * size_t(columnCount())]; }
    const Cell *cells(int id) const { return &m_cells[size_t(id) * size_t(columnCount())]; }
    void markDirty(int id);
    void clearDirty(Row &r);
    void requireWritable(int col) const;
    QList<QPair<QString, QVariant>> currentDefaults() const;

    // What one row was (or became) in a step: enough to put it back exactly.
    struct RowState
    {
        Row row;
        std::vector<Cell> cells;
        bool hasOriginal = false;
        std::vector<Cell> original;
    };
    struct Step
    {
        std::vector<int> ids;  // rows touched, in the order first touched
        std::vector<RowState> before, after;
        std::shared_ptr<RecordSet::StoredChange> stored;  // run first by undo and redo
    };
    RowState stateOf(int id) const;
    void touch(int id);
    void applyStates(const std::vector<int> &ids, const std::vector<RowState> &states);
    void applyState(int id, const RowState &s, bool notify);
    std::size_t cellsHeld(const Step &s) const;

    Connection *m_conn;
    QString m_sql;
    QVariantList m_params;
    RecordSet::UpdateMode m_mode;

    QByteArray m_execSql;          // the statement run, with the key column when updatable
    FieldList m_fields;
    QString m_baseTable;           // "" when the rows cannot be written
    QString m_whyReadOnly;
    std::vector<bool> m_writable;
    QStringList m_serverTypes;     // on a server: each column's type, for casts ("" when computed)
    QString m_serverTable;         // on a server: the base table's quoted name

    std::vector<Cell> m_cells;
    std::vector<char> m_text;
    std::vector<Row> m_rows;
    std::vector<int> m_live;
    std::vector<int> m_dirty;  // may list rows no longer dirty
    int m_pending = 0;         // rows with dirty set
    std::unordered_map<int, std::vector<Cell>> m_original;

    std::deque<Step> m_undo;
    std::vector<Step> m_redo;
    Step m_open;
    std::unordered_map<int, bool> m_openTouched;
    int m_stepDepth = 0;
    std::size_t m_historyCells = 0;  // cells kept by m_undo, bounded
};
