/*
 * Holds a query's result rows in memory as flat cells: each row has one Cell per result column,
 * appended in row order to m_cells, and text cells point by offset and length into one shared byte
 * buffer, m_text. load first runs analyse, which decides whether the select can be written back by
 * adding a key column and naming a base table, and then reads the rows. setValue, appendNewRow and
 * removeRow change rows only in memory: they keep an unchanged copy in m_original, mark rows dirty
 * through m_dirty and m_pending, and send notices. writePending writes the dirty rows in one
 * transaction, and applyWritten then marks them unchanged. In batch mode each change runs inside a
 * step that records the touched rows' states before and after it, which undo and redo replay; a
 * cancel or a save clears that history.
 */
#include "RowStore.h"

#include "DateTimeText.h"
#include "DbLog.h"
#include "SqlName.h"
#include "SqlScan.h"
#include "Statement.h"

#include <QHash>

#include <sqlite3.h>

#include <algorithm>
#include <cstring>

namespace RowStoreDetail {

// The tests run in order and the first match wins. For example, "BIGINT" gives Integer,
// "NVARCHAR(50)" gives Text and "DECIMAL(10,2)" gives Real, and a declaration that matches none of
// them, such as "BLOB", also gives Real.
FieldType typeFromDecl(const char *decl)
{
    const QByteArray d = QByteArray(decl).toUpper();
    if (d.contains("DATE") || d.contains("TIME"))
        return FieldType::DateTime;
    if (d.contains("GUID") || d.contains("UNIQUEIDENTIFIER"))
        return FieldType::Identifier;
    if (d.contains("INT"))
        return FieldType::Integer;
    if (d.contains("CHAR") || d.contains("TEXT") || d.contains("CLOB"))
        return FieldType::Text;
    return FieldType::Real;  // REAL, FLOAT, DOUBLE, NUMERIC, DECIMAL, NUMBER
}

// Cells of different kinds never compare equal, so Int 1 and Real 1.0 differ. Text is compared
// byte by byte through the offsets, which means text must be the start of the buffer the cells
// index, m_text.data().
bool sameCell(const Cell &a, const Cell &b, const char *text)
{
    if (a.kind != b.kind)
        return false;
    switch (a.kind) {
    case Cell::Null: return true;
    case Cell::Int: return a.i == b.i;
    case Cell::Real: return a.r == b.r;
    default: return a.len == b.len && std::memcmp(text + a.off, text + b.off, a.len) == 0;
    }
}

} // namespace RowStoreDetail

using RowStoreDetail::sameCell;
using RowStoreDetail::typeFromDecl;

namespace {

// This is the name of the key column that analyse adds for a view's companion. load skips any
// result column with this name, so the key never becomes a visible field.
const char *const kKey = "KvoKey";

// The undo history keeps at most this many cells (16 bytes each) beyond its
// latest step; older steps are dropped first.
constexpr std::size_t kHistoryCells = 4'000'000;
// A step that adds or removes more rows than this is put back with one reset
// of the cursors instead of a notice per row.
constexpr std::size_t kRowNoticeLimit = 64;

// A null name, which sqlite3_column_name can return, counts as not the key.
bool isKeyName(const char *name)
{
    return name && std::strcmp(name, kKey) == 0;
}

} // namespace

// Opens a step for the changes of one call when no caller opened one.
struct RowStore::StepScope
{
    // Only the depth changes here. In nested scopes only the outermost destructor closes the step,
    // and it does so even when the call throws, so a failed change still ends its step.
    explicit StepScope(RowStore &s) : store(s) { store.beginStep(); }
    ~StepScope() { store.endStep(); }
    RowStore &store;
};

// Nothing is read or checked yet; analyse and the row read happen in load.
RowStore::RowStore(Connection &c, const QString &sql, RecordSet::UpdateMode mode, const QVariantList &params)
    : m_conn(&c), m_sql(sql), m_params(params), m_mode(mode)
{
}

// Makes the statement that reads the rows: for a select over one table (or a
// view with a keyed companion "<view>Keyed"), the rows' keys are read too, so
// that changes can be written back to the right rows.
void RowStore::analyse()
{
    // The translated text is what runs when no key can be added.
    const QString sql = SqlScan::translateTop(m_sql);
    m_execSql = sql.toUtf8();
    m_baseTable.clear();
    // The read-only reason is set before any check, and m_baseTable stays empty until the very
    // end. So every early return below leaves the store read-only with this reason.
    m_whyReadOnly = QStringLiteral("记录来自多个表或经过计算，不能写回数据库");

    const SqlScan s(sql);
    // A text that does not scan, is too short or is not a plain select, or a top-level comma as
    // SqlScan reports it, all leave the rows read-only.
    if (!s.ok || s.words.size() < 3 || !s.words[0].isKeyword("select") || s.topLevelComma)
        return;
    // A DISTINCT or ALL row set cannot be tied back to single table rows.
    if (s.words[1].isKeyword("distinct") || s.words[1].isKeyword("all"))
        return;
    int from = -1;
    // Any word that matches one of these keywords ends the analysis as read-only. Only the first
    // FROM is recorded.
    for (int i = 1; i < s.words.size(); ++i) {
        static const char *const joins[] = {"group", "union", "intersect", "except", "join", "having",
                                            "window", "values", "natural"};
        for (const char *k : joins)
            if (s.words[i].isKeyword(k))
                return;
        if (from < 0 && s.words[i].isKeyword("from"))
            from = i;
    }
    // FROM must be followed by a source word.
    if (from < 0 || from + 1 >= s.words.size())
        return;
    const SqlScan::Word &source = s.words[from + 1];
    // A qualified source such as "main.t" is left read-only.
    if (source.text.contains(QLatin1Char('.')))
        return;
    if (m_conn->server()) {
        analyseOnServer(sql, s, from + 1);
        return;
    }

    // The source name is looked up without regard to case and must name a table or a view.
    const QVariant type = m_conn->scalar(
        QStringLiteral("SELECT type FROM sqlite_master WHERE lower(name) = lower(?) AND type IN ('table','view')"),
        QVariantList{source.text});
    QString keyed;
    if (type.toString() == QLatin1String("table")) {
        // The key goes right after SELECT, so it becomes column 0. For example, "SELECT a FROM t"
        // becomes "SELECT _rowid_ AS KvoKey, a FROM t".
        keyed = sql.left(s.words[0].end) + QStringLiteral(" _rowid_ AS KvoKey,") + sql.mid(s.words[0].end);
    } else if (type.toString() == QLatin1String("view")) {
        // A view is writable only through a companion view named "<view>Keyed", looked up here
        // without regard to case.
        const QVariant companion = m_conn->scalar(
            QStringLiteral("SELECT name FROM sqlite_master WHERE lower(name) = lower(?) AND type = 'view'"),
            {QString(source.text + QStringLiteral("Keyed"))});
        if (companion.isNull())
            return;
        // The source is replaced first, because source.start and source.end index the original
        // text. Inserting after SELECT first would shift those offsets.
        keyed = sql.left(source.start) + SqlName::quoted(companion.toString()) + sql.mid(source.end);
        keyed = keyed.left(s.words[0].end) + QStringLiteral(" KvoKey,") + keyed.mid(s.words[0].end);
    } else {
        return;
    }

    sqlite3_stmt *st = nullptr;
    const QByteArray k = keyed.toUtf8();
    // The keyed text is only prepared, never run, so that the origin of column 0 can be inspected.
    // If it does not prepare, the plain text stays in use.
    if (sqlite3_prepare_v2(m_conn->handle(), k.constData(), int(k.size()), &st, nullptr) != SQLITE_OK || !st) {
        sqlite3_finalize(st);
        return;
    }
    const char *table = sqlite3_column_table_name(st, 0);
    const char *origin = sqlite3_column_origin_name(st, 0);
    // The keyed text is used only when column 0 really comes from a table's rowid. That table,
    // which for a view is the one behind the companion's KvoKey, becomes the target of every
    // write.
    if (table && origin && qstricmp(origin, "rowid") == 0) {
        m_baseTable = QString::fromUtf8(table);
        m_execSql = k;
    }
    sqlite3_finalize(st);
}

// The field list and writability are kept; only the rows, text, dirty tracking, originals and undo
// history are dropped.
void RowStore::clearRows()
{
    m_cells.clear();
    m_text.clear();
    m_rows.clear();
    m_live.clear();
    m_dirty.clear();
    m_pending = 0;
    m_original.clear();
    clearHistory();
}

void RowStore::load()
{
    // analyse runs on every load, so a reload decides writability again.
    analyse();
    if (m_conn->server()) {
        loadFromServer();
        return;
    }
    Statement st(*m_conn, m_execSql);
    st.bindAll(m_params);
    sqlite3_stmt *h = st.handle();

    const int n = sqlite3_column_count(h);
    // The key is column 0 only when analyse found a base table; otherwise there is no key column.
    const int keyCol = m_baseTable.isEmpty() ? -1 : 0;
    std::vector<int> resultCols;
    m_fields.clear();
    m_writable.clear();
    for (int i = 0; i < n; ++i) {
        if (i == keyCol || isKeyName(sqlite3_column_name(h, i)))
            continue;
        FieldInfo f;
        f.name = QString::fromUtf8(sqlite3_column_name(h, i));
        const char *decl = sqlite3_column_decltype(h, i);
        // A column without a declared type, such as an expression, starts as Text. readRows then
        // corrects its type from the first non-null value.
        f.type = decl ? typeFromDecl(decl) : FieldType::Text;
        f.table = QString::fromUtf8(sqlite3_column_table_name(h, i));
        f.column = QString::fromUtf8(sqlite3_column_origin_name(h, i));
        // Only columns that come from the base table itself can be written. A joined column or a
        // computed column with no origin cannot.
        m_writable.push_back(!m_baseTable.isEmpty() && !f.column.isEmpty()
                             && f.table.compare(m_baseTable, Qt::CaseInsensitive) == 0);
        m_fields.append(f);
        // The encoding is -1 - i, so statement column 3 without a declared type is stored as -4
        // and decoded back as -1 - (-4) = 3. Statement column 0 becomes -1 and so stays apart from
        // a typed 0.
        resultCols.push_back(decl ? i : -1 - i);  // negative: type taken from the data
    }
    // Rows are cleared after the fields are set, so readRows fills cells that match the new
    // columns.
    clearRows();
    readRows(h, keyCol, resultCols);
    qCDebug(lcDb) << "read" << m_rows.size() << "rows:" << m_sql << (m_baseTable.isEmpty() ? "(read-only)" : "");
}

void RowStore::readRows(sqlite3_stmt *h, int keyCol, const std::vector<int> &resultCols)
{
    const int cols = int(resultCols.size());
    std::vector<bool> typed(size_t(cols), true);
    for (int c = 0; c < cols; ++c)
        typed[size_t(c)] = resultCols[size_t(c)] >= 0;
    int rc;
    while ((rc = sqlite3_step(h)) == SQLITE_ROW) {
        Row r;
        if (keyCol >= 0)
            r.key = sqlite3_column_int64(h, keyCol);
        for (int c = 0; c < cols; ++c) {
            // This decodes the statement column index from the signed entry made in load.
            const int i = resultCols[size_t(c)] >= 0 ? resultCols[size_t(c)] : -1 - resultCols[size_t(c)];
            Cell cell;
            switch (sqlite3_column_type(h, i)) {
            case SQLITE_INTEGER:
                cell.kind = Cell::Int;
                cell.i = sqlite3_column_int64(h, i);
                break;
            case SQLITE_FLOAT:
                cell.kind = Cell::Real;
                cell.r = sqlite3_column_double(h, i);
                break;
            case SQLITE_NULL:
                break;
            // BLOBs also land here and are stored as their raw bytes. sqlite3_column_text is
            // called before sqlite3_column_bytes so that the length is the length of that text.
            default: {
                const char *t = reinterpret_cast<const char *>(sqlite3_column_text(h, i));
                const int len = sqlite3_column_bytes(h, i);
                cell.kind = Cell::Text;
                cell.len = quint32(len);
                cell.off = m_text.size();
                m_text.insert(m_text.end(), t, t + len);
            }
            }
            // The first non-null value fixes the type of an untyped column. For example, the
            // values NULL, 5, 'x' give Integer, and later values keep it.
            if (!typed[size_t(c)] && cell.kind != Cell::Null) {
                m_fields[c].type = cell.kind == Cell::Int ? FieldType::Integer
                                   : cell.kind == Cell::Real ? FieldType::Real
                                                             : FieldType::Text;
                typed[size_t(c)] = true;
            }
            m_cells.push_back(cell);
        }
        // Ids are pushed in ascending order, so m_live stays sorted. rowLabel in writePending
        // relies on that order for its binary search.
        m_live.push_back(int(m_rows.size()));
        m_rows.push_back(r);
    }
    // On a step error the rows already read stay in the store.
    if (rc != SQLITE_DONE)
        throw m_conn->lastError();
}

QString RowStore::text(const Cell &c) const
{
    return QString::fromUtf8(m_text.data() + c.off, qsizetype(c.len));
}

// The column's type decides how a cell is shown. An Int 3 in a Real column gives 3.0, in a Text
// column "3". A Real in a Text column gives up to 15 significant digits. DateTime text that
// DateTimeText cannot read is returned as the raw string.
QVariant RowStore::cellValue(const Cell &c, int col) const
{
    const FieldType t = m_fields.at(col).type;
    switch (c.kind) {
    case Cell::Null:
        return {};
    case Cell::Int:
        if (t == FieldType::Real)
            return double(c.i);
        if (t == FieldType::Integer)
            return qlonglong(c.i);
        return QString::number(c.i);
    case Cell::Real:
        if (t == FieldType::Real || t == FieldType::Integer)
            return c.r;
        return QString::number(c.r, 'g', 15);
    default:
        break;
    }
    const QString s = text(c);
    if (t == FieldType::DateTime) {
        const QVariant v = DateTimeText::toValue(s);
        return v.isValid() ? v : QVariant(s);
    }
    return s;
}

QVariant RowStore::value(int id, int col) const
{
    return cellValue(cells(id)[col], col);
}

// The buffer only grows: bytes are never reclaimed until clearRows. That keeps the offsets in
// earlier cells, in m_original and in the undo states valid.
Cell RowStore::textCell(const QByteArray &utf8)
{
    Cell c;
    c.kind = Cell::Text;
    c.len = quint32(utf8.size());
    c.off = m_text.size();
    m_text.insert(m_text.end(), utf8.constData(), utf8.constData() + utf8.size());
    return c;
}

// Converts a value for column col; throws DbError when it does not fit.
Cell RowStore::toCell(const QVariant &v, int col) const
{
    // A null or invalid value gives a Null cell for every column type.
    Cell c;
    if (v.isNull() || !v.isValid())
        return c;
    const FieldInfo &f = m_fields.at(col);
    const auto refuse = [&](const QString &kind) {
        throw DbError(QStringLiteral("“%1”不是%2（列 %3）").arg(v.toString(), kind, f.name));
    };
    const bool isNumberType = v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong
                              || v.typeId() == QMetaType::UInt || v.typeId() == QMetaType::ULongLong
                              || v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float
                              || v.typeId() == QMetaType::Long || v.typeId() == QMetaType::Short;
    switch (f.type) {
    case FieldType::Integer:
    case FieldType::Real: {
        double d = 0;
        bool ok = true;
        // String input is trimmed, so " 12 " reads as 12. A blank string gives Null rather than an
        // error.
        if (isNumberType) {
            d = v.toDouble();
        } else {
            const QString s = v.toString().trimmed();
            if (s.isEmpty())
                return c;
            d = s.toDouble(&ok);
            if (!ok)
                refuse(f.type == FieldType::Integer ? QStringLiteral("整数") : QStringLiteral("数字"));
        }
        if (f.type == FieldType::Integer) {
            // Values are refused when they have a fraction or lie beyond 9e15: 2.5 and 1e16 are
            // both refused.
            if (d != std::floor(d) || std::abs(d) > 9.0e15)
                refuse(QStringLiteral("整数"));
            c.kind = Cell::Int;
            c.i = qint64(d);
            // Int and LongLong input is taken from the variant itself rather than through the
            // double.
            if (v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int)
                c.i = v.toLongLong();
        } else {
            c.kind = Cell::Real;
            c.r = d;
        }
        return c;
    }
    case FieldType::DateTime: {
        // A blank non-date value clears a DateTime cell. Any other value must normalize, or it is
        // refused.
        if (!isNumberType && v.toString().trimmed().isEmpty()
            && v.typeId() != QMetaType::QDate && v.typeId() != QMetaType::QTime
            && v.typeId() != QMetaType::QDateTime)
            return c;
        const auto stored = DateTimeText::normalize(v);
        if (!stored)
            refuse(QStringLiteral("有效的日期或时间"));
        c.kind = Cell::Text;
        // toCell is const and cannot append to m_text. cellOf and appendNewRow replace this marked
        // cell with a real text cell.
        c.len = 0xFFFFFFFFu;  // marks "text to be stored", filled by the caller
        return c;
    }
    default:
        c.kind = Cell::Text;
        c.len = 0xFFFFFFFFu;
        return c;
    }
}

// Both checks happen before any change, so a refusal leaves the row as it was.
void RowStore::requireWritable(int col) const
{
    if (m_baseTable.isEmpty())
        throw DbError(QStringLiteral("不能修改：") + m_whyReadOnly);
    if (!m_writable[size_t(col)])
        throw DbError(QStringLiteral("列“%1”不能修改").arg(m_fields.at(col).name));
}

// m_pending counts dirty rows. An id can land in m_dirty twice if it is cleaned and dirtied again,
// and writePending removes such duplicates.
void RowStore::markDirty(int id)
{
    Row &r = m_rows[size_t(id)];
    if (!r.dirty) {
        r.dirty = true;
        ++m_pending;
        m_dirty.push_back(id);
    }
}

void RowStore::clearDirty(Row &r)
{
    if (r.dirty) {
        r.dirty = false;
        --m_pending;
    }
}

// DateTime values are stored as the normalized text and other values through toStorable. A double
// is printed with 15 significant digits, so 0.1 is stored as "0.1".
Cell RowStore::cellOf(const QVariant &v, int col)
{
    Cell c = toCell(v, col);
    if (c.len == 0xFFFFFFFFu) {
        const QVariant stored = m_fields.at(col).type == FieldType::DateTime ? QVariant(*DateTimeText::normalize(v))
                                                                             : toStorable(v);
        QString s = stored.toString();
        if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float)
            s = QString::number(v.toDouble(), 'g', 15);
        c = textCell(s.toUtf8());
    }
    return c;
}

// The conversion and writability are checked before the step opens. A refused value, or one equal
// to the current cell, leaves no step, dirty mark or notice.
void RowStore::setValue(int id, int col, const QVariant &v)
{
    requireWritable(col);
    const Cell c = cellOf(v, col);
    Cell *row = cells(id);
    if (sameCell(row[col], c, m_text.data()))
        return;
    const StepScope step(*this);
    touch(id);
    Row &r = m_rows[size_t(id)];
    if (r.status == RecordSet::RowStatus::Unchanged) {
        // Only the first change keeps the row's stored values. Later edits leave m_original alone,
        // so writePending compares against what was read.
        m_original.emplace(id, std::vector<Cell>(row, row + columnCount()));
        r.status = RecordSet::RowStatus::Modified;
    }
    row[col] = c;
    markDirty(id);
    notifyRowChanged(id);
}

// The current defaults of the columns of the row set: the changing ones kept
// in the database, then the schema's own literal defaults.
QList<QPair<QString, QVariant>> RowStore::currentDefaults() const
{
    // Every key has the form table, newline, column.
    QList<QPair<QString, QVariant>> out;  // "table\ncolumn" -> value
    QStringList tables;
    for (const FieldInfo &f : m_fields)
        if (!f.table.isEmpty() && !tables.contains(f.table, Qt::CaseInsensitive))
            tables << f.table;
    for (const QString &t : tables) {
        try {
            // The server's tables have no literal defaults: only the changing ones.
            if (!m_conn->server()) {
                // Only quoted text and plain numbers count as literal defaults. For example,
                // 'O''Neil' becomes O'Neil and 0 becomes 0.0, while expressions such as
                // CURRENT_TIMESTAMP are skipped.
                Statement st(*m_conn, QStringLiteral("SELECT name, dflt_value FROM pragma_table_info(?)"));
                st.bind(1, t);
                while (st.step()) {
                    QString d = st.value(1).toString().trimmed();
                    if (d.isEmpty() || d.compare(QLatin1String("NULL"), Qt::CaseInsensitive) == 0)
                        continue;
                    QVariant v;
                    if (d.size() >= 2 && d.startsWith(QLatin1Char('\'')) && d.endsWith(QLatin1Char('\'')))
                        v = d.mid(1, d.size() - 2).replace(QLatin1String("''"), QLatin1String("'"));
                    else if (bool ok = false; d.toDouble(&ok), ok)
                        v = d.toDouble();
                    else
                        continue;  // an expression: left to the database
                    out.append({t + QLatin1Char('\n') + st.value(0).toString(), v});
                }
            }
            // These are prepended, so they come before the schema defaults, and appendNewRow takes
            // the first match. A KvoDefault value therefore wins over the schema's literal default
            // for the same column.
            Statement kd(*m_conn, QStringLiteral("SELECT col, value FROM KvoDefault WHERE lower(tbl) = lower(?)"));
            kd.bind(1, t);
            while (kd.step())
                if (!kd.value(1).isNull())
                    out.prepend({t + QLatin1Char('\n') + kd.value(0).toString(), kd.value(1)});
        } catch (const DbError &) {
            // A database without the defaults table: no changing defaults.
        }
    }
    return out;
}

// The row is pushed as deleted before touch. The step's before state is then "gone", and an undo
// removes the row again. Its cells start as default Cells, which are Null.
int RowStore::appendNewRow()
{
    const StepScope step(*this);
    const int id = int(m_rows.size());
    Row r;
    r.status = RecordSet::RowStatus::New;
    r.deleted = true;  // what an undo returns it to: gone, nothing to write
    m_rows.push_back(r);
    m_cells.resize(m_cells.size() + size_t(columnCount()));
    touch(id);
    m_rows[size_t(id)].deleted = false;
    const auto defaults = currentDefaults();
    for (int col = 0; col < columnCount(); ++col) {
        const FieldInfo &f = m_fields.at(col);
        if (f.table.isEmpty())
            continue;
        const QString key = f.table + QLatin1Char('\n') + f.column;
        // Keys are compared without regard to case, and only the first matching default is tried.
        // A default that does not fit leaves the cell Null, and the loop still stops.
        for (const auto &d : defaults) {
            if (d.first.compare(key, Qt::CaseInsensitive) != 0)
                continue;
            try {
                Cell c = toCell(d.second, col);
                if (c.len == 0xFFFFFFFFu)
                    c = textCell(toStorable(d.second).toString().toUtf8());
                cells(id)[col] = c;
            } catch (const DbError &) {
                // A default that does not fit the column is left to the database.
            }
            break;
        }
    }
    // The new row counts as pending even with no defaults, so a save inserts it, with DEFAULT
    // VALUES if every cell is Null.
    markDirty(id);
    notifyInserted(id);
    return id;
}

// A second removal does nothing. New rows can be removed even from a read-only set.
void RowStore::removeRow(int id)
{
    Row &r = m_rows[size_t(id)];
    if (r.deleted)
        return;
    if (r.status != RecordSet::RowStatus::New && m_baseTable.isEmpty())
        throw DbError(QStringLiteral("不能删除：") + m_whyReadOnly);
    const StepScope step(*this);
    touch(id);
    if (r.status == RecordSet::RowStatus::New)
        clearDirty(r);  // never written: nothing to do in the database
    else
        markDirty(id);
    r.deleted = true;
    notifyRemoved(id);
}

// The whole undo history is dropped first, because its recorded states would no longer match the
// row. Only new rows and modified live rows change; other rows are left as they are.
void RowStore::cancelRow(int id)
{
    clearHistory();
    Row &r = m_rows[size_t(id)];
    if (r.status == RecordSet::RowStatus::New) {
        if (!r.deleted) {
            r.deleted = true;
            clearDirty(r);
            notifyRemoved(id);
        }
        return;
    }
    if (r.status == RecordSet::RowStatus::Modified && !r.deleted) {
        const auto it = m_original.find(id);
        std::copy(it->second.begin(), it->second.end(), cells(id));
        m_original.erase(it);
        r.status = RecordSet::RowStatus::Unchanged;
        clearDirty(r);
        notifyRowChanged(id);
    }
}

// The notices bracket the whole restore. New rows disappear, stored rows take back their
// originals, and removed stored rows come back. m_live is rebuilt only if some row appeared or
// disappeared.
void RowStore::cancelPending()
{
    clearHistory();
    notifyReset(true);
    bool relist = false;
    for (const int id : m_dirty) {
        Row &r = m_rows[size_t(id)];
        if (!r.dirty)
            continue;
        clearDirty(r);
        if (r.status == RecordSet::RowStatus::New) {
            r.deleted = true;
            relist = true;
            continue;
        }
        if (const auto it = m_original.find(id); it != m_original.end()) {
            std::copy(it->second.begin(), it->second.end(), cells(id));
            m_original.erase(it);
        }
        r.status = RecordSet::RowStatus::Unchanged;
        if (r.deleted) {
            r.deleted = false;
            relist = true;
        }
    }
    m_dirty.clear();
    if (relist) {
        m_live.clear();
        for (int id = 0; id < int(m_rows.size()); ++id)
            if (!m_rows[size_t(id)].deleted)
                m_live.push_back(id);
    }
    notifyReset(false);
}

// Writes every pending change in one transaction. On failure nothing is
// written and the pending changes stay as they were.
void RowStore::writePending()
{
    // m_dirty may hold ids that were cleaned since, for example by an undo, so only rows still
    // flagged are written.
    std::vector<int> ids;
    for (const int id : m_dirty)
        if (m_rows[size_t(id)].dirty)
            ids.push_back(id);
    // With nothing to write, even a read-only set saves without error.
    if (ids.empty()) {
        m_dirty.clear();
        return;
    }
    if (m_baseTable.isEmpty())
        throw DbError(QStringLiteral("不能保存：") + m_whyReadOnly);
    std::sort(ids.begin(), ids.end());
    // A row dirtied again after a cancel or an undo is listed twice.
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    if (m_conn->server()) {
        applyWritten(ids, writeToServer(ids));
        return;
    }

    const QString table = SqlName::quoted(m_baseTable);
    const int ncol = columnCount();
    // Prepared statements are cached by their SQL text and reset on reuse. Updates that touch the
    // same columns share one statement.
    QHash<QByteArray, std::shared_ptr<Statement>> cache;
    const auto statement = [&](const QString &sql) {
        const QByteArray k = sql.toUtf8();
        auto &s = cache[k];
        if (!s)
            s = std::make_shared<Statement>(*m_conn, k);
        else
            s->reset();
        return s;
    };
    const auto bindCell = [&](Statement &st, int index, const Cell &c) {
        switch (c.kind) {
        case Cell::Null: st.bindNull(index); break;
        case Cell::Int: st.bindInt(index, c.i); break;
        case Cell::Real: st.bindReal(index, c.r); break;
        default: st.bindText(index, m_text.data() + c.off, int(c.len));
        }
    };
    // The label is the row's position in m_live plus one. For example, with m_live {0, 2, 5}, id 5
    // gives row 3. An id not in m_live gets no label.
    const auto rowLabel = [&](int id) {
        const auto it = std::lower_bound(m_live.begin(), m_live.end(), id);
        return it != m_live.end() && *it == id ? QStringLiteral("第 %1 行：").arg(it - m_live.begin() + 1)
                                               : QString();
    };

    std::vector<std::pair<int, qint64>> inserted;
    {
        Transaction t(*m_conn);
        for (const int id : ids) {
            const Row &r = m_rows[size_t(id)];
            const Cell *row = cells(id);
            try {
                // A removed row is deleted by key, and zero changes means the row was already
                // gone.
                if (r.deleted) {
                    auto st = statement(QStringLiteral("DELETE FROM %1 WHERE _rowid_ = ?").arg(table));
                    st->bindInt(1, r.key);
                    st->step();
                    if (st->changes() == 0)
                        throw DbError(QStringLiteral("要删除的记录已不在数据库中"));
                } else if (r.status == RecordSet::RowStatus::New) {
                    // Only writable non-null cells are listed, so every other column takes the
                    // database's default. With no cells at all, DEFAULT VALUES is used.
                    QStringList names, marks;
                    std::vector<int> cols;
                    for (int c = 0; c < ncol; ++c)
                        if (m_writable[size_t(c)] && row[c].kind != Cell::Null) {
                            names << SqlName::quoted(m_fields.at(c).column);
                            marks << QStringLiteral("?");
                            cols.push_back(c);
                        }
                    auto st = statement(
                        cols.empty() ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(table)
                                     : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                           .arg(table, names.join(QLatin1Char(',')), marks.join(QLatin1Char(','))));
                    for (int k = 0; k < int(cols.size()); ++k)
                        bindCell(*st, k + 1, row[cols[size_t(k)]]);
                    st->step();
                    inserted.emplace_back(id, m_conn->lastInsertRowId());
                } else {
                    // Only writable columns that differ from the stored copy are set. A row edited
                    // back to its old values writes nothing.
                    const std::vector<Cell> &orig = m_original.at(id);
                    QStringList sets;
                    std::vector<int> cols;
                    for (int c = 0; c < ncol; ++c)
                        if (m_writable[size_t(c)] && !sameCell(row[c], orig[size_t(c)], m_text.data())) {
                            sets << SqlName::quoted(m_fields.at(c).column) + QStringLiteral(" = ?");
                            cols.push_back(c);
                        }
                    if (cols.empty())
                        continue;
                    auto st = statement(QStringLiteral("UPDATE %1 SET %2 WHERE _rowid_ = ?")
                                            .arg(table, sets.join(QLatin1Char(','))));
                    int k = 1;
                    for (const int c : cols)
                        bindCell(*st, k++, row[c]);
                    st->bindInt(k, r.key);
                    st->step();
                    if (st->changes() == 0)
                        throw DbError(QStringLiteral("要修改的记录已不在数据库中"));
                }
            } catch (const DbError &e) {
                // The row label and the failed statement's message are joined, and the error code
                // is kept.
                throw DbError(QStringLiteral("保存失败，数据库未作任何更改。") + rowLabel(id) + e.message(),
                              e.code());
            }
        }
        t.commit();
    }

    // Written: the rows take their keys and what the database filled in
    // (ID, the current defaults).
    QStringList originCols;
    // After the commit, the writable columns of each inserted row are read back, so values filled
    // in by the database show in the row. This happens only when rows were inserted.
    for (int c = 0; c < ncol; ++c)
        if (m_writable[size_t(c)])
            originCols << SqlName::quoted(m_fields.at(c).column);
    std::shared_ptr<Statement> reread;
    if (!originCols.isEmpty() && !inserted.empty())
        reread = std::make_shared<Statement>(
            *m_conn, QStringLiteral("SELECT %1 FROM %2 WHERE _rowid_ = ?").arg(originCols.join(QLatin1Char(',')), table));
    std::vector<Written> written;
    for (const auto &[id, key] : inserted) {
        Written w;
        w.id = id;
        w.key = key;
        if (reread) {
            reread->reset();
            reread->bindInt(1, key);
            // If the row is not found, w.values stays empty and the row takes only its key.
            if (reread->step())
                for (int k = 0; k < originCols.size(); ++k)
                    w.values << reread->value(k);
        }
        written.push_back(std::move(w));
    }
    applyWritten(ids, written);
}

// After a save: the rows written are unchanged rows now; new rows take their
// keys and the values the database gave them, changed rows their new versions.
void RowStore::applyWritten(const std::vector<int> &ids, const std::vector<Written> &written)
{
    for (const int id : ids) {
        Row &r = m_rows[size_t(id)];
        clearDirty(r);
        if (!r.deleted)
            r.status = RecordSet::RowStatus::Unchanged;
    }
    m_dirty.clear();
    m_original.clear();
    clearHistory();
    std::vector<int> originIdx;
    for (int c = 0; c < columnCount(); ++c)
        if (m_writable[size_t(c)])
            originIdx.push_back(c);
    for (const Written &w : written) {
        Row &r = m_rows[size_t(w.id)];
        const bool isNew = r.key < 0;
        r.key = w.key;
        r.version = w.version;
        if (!isNew)
            continue;
        for (int k = 0; k < int(originIdx.size()) && k < w.values.size(); ++k) {
            const QVariant &v = w.values.at(k);
            Cell c;
            if (v.typeId() == QMetaType::LongLong) {
                c.kind = Cell::Int;
                c.i = v.toLongLong();
            } else if (v.typeId() == QMetaType::Double) {
                c.kind = Cell::Real;
                c.r = v.toDouble();
            } else if (!v.isNull()) {
                c = textCell(v.toString().toUtf8());
            }
            cells(w.id)[originIdx[size_t(k)]] = c;
        }
        notifyRowChanged(w.id);
    }
}

// ---- undo history ----------------------------------------------------------

RowStore::RowState RowStore::stateOf(int id) const
{
    // The snapshot copies the row flags, its cells and its stored copy, if any, so a later
    // applyState can put all three back.
    RowState st;
    st.row = m_rows[size_t(id)];
    st.cells.assign(cells(id), cells(id) + columnCount());
    if (const auto it = m_original.find(id); it != m_original.end()) {
        st.hasOriginal = true;
        st.original = it->second;
    }
    return st;
}

// Histories are kept only in batch mode inside a step. Only the first touch of a row in a step
// records its state, so before holds the row as it was when the step began.
void RowStore::touch(int id)
{
    if (m_mode != RecordSet::UpdateMode::Batch || m_stepDepth == 0)
        return;
    if (m_openTouched.emplace(id, true).second) {
        m_open.ids.push_back(id);
        m_open.before.push_back(stateOf(id));
    }
}

void RowStore::beginStep()
{
    ++m_stepDepth;
}

// The count covers cells and stored copies in both the before and after states.
std::size_t RowStore::cellsHeld(const Step &s) const
{
    std::size_t n = 0;
    for (const auto *states : {&s.before, &s.after})
        for (const RowState &r : *states)
            n += r.cells.size() + r.original.size();
    return n;
}

// Only the outermost end closes the step. A step with no touched rows and no stored change leaves
// no undo entry. The after states are taken now, any new step drops the redo list, and the oldest
// steps are dropped while the total is over the limit, though the latest step is always kept.
void RowStore::endStep()
{
    if (m_stepDepth == 0 || --m_stepDepth > 0)
        return;
    if (m_open.ids.empty() && !m_open.stored)
        return;
    Step done = std::move(m_open);
    m_open = Step();
    m_openTouched.clear();
    for (const int id : done.ids)
        done.after.push_back(stateOf(id));
    m_historyCells += cellsHeld(done);
    m_undo.push_back(std::move(done));
    m_redo.clear();
    while (m_historyCells > kHistoryCells && m_undo.size() > 1) {
        m_historyCells -= cellsHeld(m_undo.front());
        m_undo.pop_front();
    }
}

// An open step is dropped too. If this runs inside a step, the depth stays, and the matching
// endStep then finds nothing to record.
void RowStore::clearHistory()
{
    m_undo.clear();
    m_redo.clear();
    m_open = Step();
    m_openTouched.clear();
    m_historyCells = 0;
}

// Every row with this key takes the value, without a dirty mark. The row's stored copy is updated
// too, so a later cancel or compare uses the value now in the database. No writability check is
// made here.
void RowStore::setStoredValue(qint64 key, int col, const QVariant &v)
{
    const Cell c = cellOf(v, col);
    for (int id = 0; id < int(m_rows.size()); ++id) {
        if (m_rows[size_t(id)].key != key)
            continue;
        const StepScope step(*this);
        touch(id);
        cells(id)[col] = c;
        // A pending edit of the row goes back to the stored value, not the old one.
        if (const auto it = m_original.find(id); it != m_original.end())
            it->second[size_t(col)] = c;
        notifyRowChanged(id);
    }
}

// The change is kept only while a batch step is open; otherwise it is ignored. A step holds one
// stored change, and a later one replaces it.
void RowStore::addStoredChange(std::shared_ptr<RecordSet::StoredChange> change)
{
    if (m_mode == RecordSet::UpdateMode::Batch && m_stepDepth > 0)
        m_open.stored = std::move(change);
}

// The stored change's undo runs before anything is popped. If it throws, the step stays on the
// undo list and the rows stay unchanged.
bool RowStore::undo()
{
    if (m_undo.empty())
        return false;
    // The database first: a refusal leaves the rows and the history.
    if (m_undo.back().stored)
        m_undo.back().stored->undo();
    Step st = std::move(m_undo.back());
    m_undo.pop_back();
    m_historyCells -= cellsHeld(st);
    applyStates(st.ids, st.before);
    m_redo.push_back(std::move(st));
    return true;
}

bool RowStore::redo()
{
    if (m_redo.empty())
        return false;
    if (m_redo.back().stored)
        m_redo.back().stored->redo();
    Step st = std::move(m_redo.back());
    m_redo.pop_back();
    applyStates(st.ids, st.after);
    // Steps moved back to the undo list count toward the cell limit again, but nothing is trimmed
    // here.
    m_historyCells += cellsHeld(st);
    m_undo.push_back(std::move(st));
    return true;
}

// The dirty count follows the restored flag. A row becoming clean stays in m_dirty, which
// writePending and cancelPending skip. The notice follows the change in visibility: removed,
// restored, or changed if still visible.
void RowStore::applyState(int id, const RowState &s, bool notify)
{
    Row &r = m_rows[size_t(id)];
    const bool wasLive = !r.deleted;
    if (s.row.dirty && !r.dirty) {
        ++m_pending;
        m_dirty.push_back(id);
    } else if (!s.row.dirty && r.dirty) {
        --m_pending;
    }
    r = s.row;
    std::copy(s.cells.begin(), s.cells.end(), cells(id));
    if (s.hasOriginal)
        m_original[id] = s.original;
    else
        m_original.erase(id);
    if (!notify)
        return;
    if (wasLive && r.deleted)
        notifyRemoved(id);
    else if (!wasLive && !r.deleted)
        notifyRestored(id);
    else if (!r.deleted)
        notifyRowChanged(id);
}

// The steps count the rows whose visibility changes. Up to 64 such rows get one notice each. For
// example, undoing the removal of 100 rows gives 100, so the rows change silently inside one reset
// and m_live is rebuilt from every row that is not deleted.
void RowStore::applyStates(const std::vector<int> &ids, const std::vector<RowState> &states)
{
    std::size_t comings = 0;
    for (size_t i = 0; i < ids.size(); ++i)
        if (m_rows[size_t(ids[i])].deleted != states[i].row.deleted)
            ++comings;
    if (comings <= kRowNoticeLimit) {
        for (size_t i = 0; i < ids.size(); ++i)
            applyState(ids[i], states[i], true);
        return;
    }
    notifyReset(true);
    for (size_t i = 0; i < ids.size(); ++i)
        applyState(ids[i], states[i], false);
    m_live.clear();
    for (int id = 0; id < int(m_rows.size()); ++id)
        if (!m_rows[size_t(id)].deleted)
            m_live.push_back(id);
    notifyReset(false);
}
