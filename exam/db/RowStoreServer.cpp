// The server side of RowStore: rows found by the kvo_key column every table
// of the server schema ends in, column origins from the catalogue, and saves
// that check each row's version (xmin) so that a desk never overwrites the
// change of another desk without knowing.

#include "RowStore.h"

#include "ColumnNames.h"
#include "DataFile.h"
#include "DbLog.h"
#include "PgBackend.h"
#include "SqlDialect.h"
#include "SqlScan.h"
#include "Statement.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <map>

namespace {

// Columns the program never shows: the key and version of the row (as the
// file's rowid is never shown).
bool isHidden(const QString &name)
{
    // The list holds both the underscored names and the forms without underscore.
    // QStringList::contains compares case-sensitively here, so only these exact spellings hide a
    // column.
    static const QStringList hidden{QStringLiteral("kvo_key"), QStringLiteral("kvo_version"),
                                    QStringLiteral("kvokey"), QStringLiteral("kvoversion")};
    return hidden.contains(name);
}

// The program's spelling of a server table name (reg -> Reg).
QString programTable(const QString &serverName)
{
    // The two setting tables are searched after DataFile's table list. The first program name
    // whose serverName equals the given one is returned; a name matching none comes back
    // unchanged.
    static const QStringList extra{QStringLiteral("KvoSetting"), QStringLiteral("KvoDefault")};
    for (const QStringList *names : {&DataFile::tableNames(), &extra})
        for (const QString &t : *names)
            if (SqlDialect::serverName(t) == serverName)
                return t;
    return serverName;
}

// Saves send the rows of one statement in arrays of this many.
constexpr int kChunk = 10000;

// One element of a server array literal ({1,NULL,"a \"b\""}).
void addItem(QByteArray &array, const Cell &c, const char *text)
{
    // Every caller starts its array with "{", so a size above 1 means an element is already there
    // and needs a comma before the next: "{1" becomes "{1,NULL".
    if (array.size() > 1)
        array += ',';
    switch (c.kind) {
    case Cell::Null:
        array += "NULL";
        break;
    case Cell::Int:
        array += QByteArray::number(c.i);
        break;
    case Cell::Real:
        // Seventeen significant digits let the server parse back exactly the double held in the
        // cell.
        array += QByteArray::number(c.r, 'g', 17);
        break;
    // Text cells, and any other kind, are copied from m_text at off for len bytes and
    // double-quoted. A backslash goes before each quote or backslash, so a "b becomes "a \"b\"".
    default:
        array += '"';
        for (const char *p = text + c.off, *end = p + c.len; p != end; ++p) {
            if (*p == '"' || *p == '\\')
                array += '\\';
            array += *p;
        }
        array += '"';
    }
}

// The closing brace is appended to the caller's buffer. The result is passed as a text parameter
// and cast to an array type inside the statement.
QString closedArray(QByteArray &array)
{
    array += '}';
    return QString::fromUtf8(array);
}

} // namespace

// A select over one table reads the table's kvo_key and xmin beside the
// columns asked for; a view is read through its keyed companion
// "<view>keyed", which carries its base row's kvo_key and kvo_version.
void RowStore::analyseOnServer(const QString &sql, const SqlScan &scan, int sourceWord)
{
    const SqlScan::Word &source = scan.words[sourceWord];
    const QString name = SqlDialect::serverName(source.text);
    // The query looks for the relation itself and its "<name>keyed" companion. Each must be a
    // table, partitioned table or view on the search path with a kvo_key column not dropped. A
    // relation without kvo_key gives no row, so keyed stays empty below.
    const PgRows found = m_conn->server()->exec(
        "SELECT c.relname, c.relkind FROM pg_class c "
        "WHERE c.relname IN ($1::text::name, ($1::text || 'keyed')::name) AND c.relkind IN ('r', 'p', 'v') AND pg_table_is_visible(c.oid) "
        "AND EXISTS (SELECT 1 FROM pg_attribute a WHERE a.attrelid = c.oid AND a.attname = 'kvo_key' "
        "AND NOT a.attisdropped)",
        {name});
    // Without an ordering the file gives a table's rows in the order they
    // were added (rowid), which code relies on; the server gives no order.
    QString sqlOrdered = sql;
    // ORDER BY kvo_key is added only when no ORDER keyword appears anywhere in the statement. It
    // goes before the first LIMIT or OFFSET after the source, or else at the end.
    if (std::none_of(scan.words.begin(), scan.words.end(), [](const SqlScan::Word &w) { return w.isKeyword("order"); })) {
        const auto limit = std::find_if(scan.words.begin(), scan.words.end(), [&](const SqlScan::Word &w) {
            return w.start > source.end && (w.isKeyword("limit") || w.isKeyword("offset"));
        });
        qsizetype at = limit != scan.words.end() ? limit->start : sql.size();
        // At the end, trailing spaces and semicolons are stepped back over. So "SELECT * FROM reg;
        // " becomes "SELECT * FROM reg ORDER BY kvo_key ; ".
        if (limit == scan.words.end())
            while (at > 0 && (sql.at(at - 1).isSpace() || sql.at(at - 1) == QLatin1Char(';')))
                --at;
        // Text before `at` is left unchanged, so the scanned offsets of the first word and of the
        // source, which lie before it, still fit sqlOrdered.
        sqlOrdered = sql.left(at) + QStringLiteral(" ORDER BY kvo_key ") + sql.mid(at);
    }
    QString keyed;
    // Plain table named as the source: its kvo_key and xmin are added and the loop stops.
    // Companion view: it replaces the source and its own columns are read, but the loop goes on. A
    // matching table found later in the result therefore overrides the companion. A view of the
    // source's own name, or a non-view companion, is passed over.
    for (int i = 0; i < found.rowCount(); ++i) {
        const QString rel = found.value(i, 0).toString();
        const QString kind = found.value(i, 1).toString();
        if (rel == name && kind != QLatin1String("v")) {
            // The columns are spliced in after the first word, so "SELECT a FROM t" becomes
            // "SELECT kvo_key AS KvoKey, xmin AS KvoVersion, a FROM t". Key and version are thus
            // result columns 0 and 1, which loadFromServer relies on.
            keyed = sqlOrdered.left(scan.words[0].end) + QStringLiteral(" kvo_key AS KvoKey, xmin AS KvoVersion,")
                  + sqlOrdered.mid(scan.words[0].end);
            break;
        }
        if (rel != name && kind == QLatin1String("v")) {
            // The source is swapped first, then the key columns are inserted. The first word lies
            // before the source, so its end offset still holds after the swap.
            keyed = sqlOrdered.left(source.start) + SqlDialect::quotedServerName(rel) + sqlOrdered.mid(source.end);
            keyed = keyed.left(scan.words[0].end) + QStringLiteral(" kvo_key AS KvoKey, kvo_version AS KvoVersion,")
                  + keyed.mid(scan.words[0].end);
        }
    }
    // Without a keyed form, the function returns leaving m_execSql and m_baseTable untouched.
    if (keyed.isEmpty())
        return;
    m_execSql = keyed.toUtf8();
    // m_baseTable holds the server spelling for now. loadFromServer replaces it with the program's
    // spelling, or clears it when the result's origins do not show a key.
    m_baseTable = name;  // confirmed by the columns' origins once read
}

void RowStore::loadFromServer()
{
    PgSession &server = *m_conn->server();
    QVariantList values;
    // Each parameter goes through toStorable before it is bound.
    for (const QVariant &p : m_params)
        values << toStorable(p);
    PgRows rows;
    // An empty m_baseTable means analysis produced no keyed statement, so the statement runs once
    // with no fallback.
    if (m_baseTable.isEmpty()) {
        rows = server.exec(SqlDialect::toPostgres(QString::fromUtf8(m_execSql)).sql, values);
    } else {
        // The key beside an aggregate is refused: such rows are read as they
        // are, read-only. Inside a transaction the failed try must not end it.
        const bool inside = server.inTransaction();
        if (inside)
            server.execScript("SAVEPOINT kvo_rows");
        try {
            rows = server.exec(SqlDialect::toPostgres(QString::fromUtf8(m_execSql)).sql, values);
            if (inside)
                server.execScript("RELEASE SAVEPOINT kvo_rows");
        } catch (const DbError &) {
            // The server is rolled back to the savepoint and released, so an enclosing transaction
            // stays usable. Write access is dropped and the statement is rerun without key
            // columns. A failure of that second run propagates to the caller.
            if (inside)
                server.execScript("ROLLBACK TO SAVEPOINT kvo_rows; RELEASE SAVEPOINT kvo_rows");
            m_baseTable.clear();
            m_execSql = SqlScan::translateTop(m_sql).toUtf8();
            rows = server.exec(SqlDialect::toPostgres(QString::fromUtf8(m_execSql)).sql, values);
        }
    }
    // When keyed, n includes the key and version at columns 0 and 1.
    const int n = rows.columnCount();

    // Where each column comes from: table (or view), column, declared type.
    struct Origin
    {
        QString relation, kind, column, type;
        bool updatable = false;
    };
    // Origins are keyed by (relation oid, attribute number) and filled by one catalogue query over
    // each distinct oid the result columns name. A column with table oid 0, such as a computed
    // one, is not looked up.
    QHash<QPair<unsigned, int>, Origin> origins;
    QStringList oids;
    for (int i = 0; i < n; ++i)
        if (rows.columnTable(i) && !oids.contains(QString::number(rows.columnTable(i))))
            oids << QString::number(rows.columnTable(i));
    if (!oids.isEmpty()) {
        // The oids go as one array literal such as "{16384,16390}" cast to oid[].
        // pg_column_is_updatable decides view columns; table columns always count as updatable.
        const PgRows cat = server.exec(
            "SELECT a.attrelid, a.attnum, c.relname, c.relkind, a.attname, format_type(a.atttypid, a.atttypmod), "
            "CASE WHEN c.relkind = 'v' THEN pg_column_is_updatable(c.oid, a.attnum, false) ELSE true END "
            "FROM pg_attribute a JOIN pg_class c ON c.oid = a.attrelid "
            "WHERE a.attrelid = ANY($1::oid[]) AND a.attnum > 0 AND NOT a.attisdropped",
            {QStringLiteral("{%1}").arg(oids.join(QLatin1Char(',')))});
        for (int r = 0; r < cat.rowCount(); ++r)
            origins.insert({unsigned(cat.value(r, 0).toLongLong()), int(cat.value(r, 1).toLongLong())},
                           {cat.value(r, 2).toString(), cat.value(r, 3).toString(), cat.value(r, 4).toString(),
                            cat.value(r, 5).toString(), cat.value(r, 6).toLongLong() != 0});
    }
    const auto originOf = [&](int col) {
        // A column with no catalogue entry yields a default Origin: empty relation, kind, column
        // and type, and not updatable.
        return origins.value({rows.columnTable(col), rows.columnTableColumn(col)});
    };

    // The rows can be written when the first column is the key of a table,
    // or of the one table a view reads its key from.
    bool keyed = false;
    QString base;
    // Writing needs at least the two key columns, and column 0 must come from a kvo_key.
    if (!m_baseTable.isEmpty() && n >= 2) {
        const Origin key = originOf(0);
        if (key.column == QLatin1String("kvo_key") && key.kind != QLatin1String("v")) {
            base = key.relation;
        } else if (key.column == QLatin1String("kvo_key")) {
            // For a view's kvo_key, the dependencies of the view's rewrite rules give the tables
            // whose kvo_key it reads. Only exactly one such table makes the rows writable.
            const PgRows b = server.exec(
                "SELECT DISTINCT t.relname FROM pg_rewrite w "
                "JOIN pg_depend d ON d.classid = 'pg_rewrite'::regclass AND d.objid = w.oid "
                "AND d.refclassid = 'pg_class'::regclass "
                "JOIN pg_class t ON t.oid = d.refobjid AND t.relkind IN ('r', 'p') "
                "JOIN pg_attribute a ON a.attrelid = t.oid AND a.attnum = d.refobjsubid AND a.attname = 'kvo_key' "
                "WHERE w.ev_class = $1",
                {qlonglong(rows.columnTable(0))});
            if (b.rowCount() == 1)
                base = b.value(0, 0).toString();
        }
        keyed = !base.isEmpty();
    }
    // From here m_baseTable is the program's table name, or empty when read-only. m_serverTable is
    // the quoted server name used in every save statement.
    m_baseTable = keyed ? programTable(base) : QString();
    m_serverTable = keyed ? SqlDialect::quotedServerName(base) : QString();
    const QString sqlText = m_sql;

    using Read = PgRows::Kind;
    std::vector<int> resultCols;
    std::vector<Read> reads;
    std::vector<bool> typed;
    m_fields.clear();
    m_writable.clear();
    m_serverTypes.clear();
    // When keyed, the key and version columns are skipped, and hidden columns are dropped too. A
    // field's index c can therefore differ from its result column; resultCols maps c to i.
    for (int i = keyed ? 2 : 0; i < n; ++i) {
        const QString name = rows.columnName(i);
        if (isHidden(name))
            continue;
        const Origin o = originOf(i);
        FieldInfo f;
        // The server folds ASCII names to lower case: the statement's own
        // spelling (or the file's "ID") comes back.
        f.name = name;
        // Only names with a lower-case letter are respelled. The first whole-word,
        // case-insensitive match in the statement supplies the spelling, so "examno" in "SELECT
        // ExamNo FROM reg" becomes "ExamNo".
        if (name.contains(QRegularExpression(QStringLiteral("[a-z]")))) {
            const QRegularExpression word(QStringLiteral("(?<![\\w])%1(?![\\w])").arg(QRegularExpression::escape(name)),
                                          QRegularExpression::CaseInsensitiveOption);
            if (const QRegularExpressionMatch m = word.match(sqlText); m.hasMatch())
                f.name = m.captured();
            else if (name == QLatin1String("id"))
                f.name = QStringLiteral("ID");
        }
        // A column is writable only when the rows are keyed and it comes by name from the base
        // table, or from an updatable view column.
        const bool fromBase = keyed && !o.column.isEmpty()
                              && (o.relation == base || (o.kind == QLatin1String("v") && o.updatable));
        if (fromBase) {
            f.table = m_baseTable;
            f.column = o.column;
        } else if (!o.column.isEmpty() && o.kind != QLatin1String("v")) {
            f.table = programTable(o.relation);
            f.column = o.column;
        }
        bool known = true;
        const PgRows::Kind read = rows.columnKind(i);
        // The declared type wins. Otherwise the kind read decides, and an undeclared Numeric waits
        // for data. Text and bytes without a declared type keep FieldInfo's default type.
        if (!o.type.isEmpty())
            f.type = RowStoreDetail::typeFromDecl(o.type.toUtf8().constData());
        else if (read == Read::Integer || read == Read::Boolean)
            f.type = FieldType::Integer;
        else if (read == Read::Real)
            f.type = FieldType::Real;
        else if (read == Read::Numeric)
            known = false;  // a sum of whole numbers is whole, as on the file: taken from the data
        // These four vectors grow in step with m_fields, one entry per shown column.
        m_writable.push_back(fromBase);
        m_serverTypes << (fromBase ? o.type : QString());
        m_fields.append(f);
        resultCols.push_back(i);
        reads.push_back(read);
        typed.push_back(known);
    }

    // Cells are stored row after row, cols per row, so row id's cells start at id * cols.
    // Reserving count * cols up front avoids regrowing the vector while rows are added.
    clearRows();
    const int cols = int(resultCols.size());
    const int count = rows.rowCount();
    m_rows.reserve(size_t(count));
    m_live.reserve(size_t(count));
    m_cells.reserve(size_t(count) * size_t(cols));
    for (int r = 0; r < count; ++r) {
        Row row;
        if (keyed) {
            // Key and version are parsed from the text of result columns 0 and 1.
            row.key = QByteArray::fromRawData(rows.text(r, 0), rows.length(r, 0)).toLongLong();
            row.version = QByteArray::fromRawData(rows.text(r, 1), rows.length(r, 1)).toLongLong();
        }
        for (int c = 0; c < cols; ++c) {
            const int i = resultCols[size_t(c)];
            Cell cell;
            if (!rows.isNull(r, i)) {
                const QByteArray v = QByteArray::fromRawData(rows.text(r, i), rows.length(r, i));
                switch (reads[size_t(c)]) {
                case Read::Integer:
                    cell.kind = Cell::Int;
                    cell.i = v.toLongLong();
                    break;
                case Read::Boolean:
                    cell.kind = Cell::Int;
                    // The server's boolean text is "t" or "f", stored as 1 or 0.
                    cell.i = v.startsWith('t') ? 1 : 0;
                    break;
                case Read::Numeric: {
                    bool whole = false;
                    // A numeric that parses as a whole qint64 becomes Int, so "42" gives Int 42.
                    // "42.5", or a whole number beyond qint64, fails toLongLong and becomes Real.
                    const qint64 w = v.toLongLong(&whole);
                    if (whole) {
                        cell.kind = Cell::Int;
                        cell.i = w;
                        break;
                    }
                    cell.kind = Cell::Real;
                    cell.r = v.toDouble();
                    break;
                }
                case Read::Real:
                    cell.kind = Cell::Real;
                    cell.r = v.toDouble();
                    break;
                case Read::Bytes:
                case Read::Text:
                    // Text and bytes are both copied into m_text through textCell.
                    cell = textCell(v);
                }
                // An untyped column takes its type from its first non-null value and keeps it.
                // Values "3" then "2.5" leave the column Integer.
                if (!typed[size_t(c)]) {
                    m_fields[c].type = cell.kind == Cell::Int ? FieldType::Integer : FieldType::Real;
                    typed[size_t(c)] = true;
                }
            }
            m_cells.push_back(cell);
        }
        // A row's id is its index in m_rows, so m_live comes out ascending.
        m_live.push_back(int(m_rows.size()));
        m_rows.push_back(row);
    }
    qCDebug(lcDb) << "read" << m_rows.size() << "rows from the server:" << m_sql
                  << (m_baseTable.isEmpty() ? "(read-only)" : "");
}

// How the operator finds a row again: its place in the row set and the
// values that name it.
QString RowStore::rowIdentity(int id) const
{
    // These are candidate naming columns in priority order, matched to field names ignoring case.
    // At most the first two with non-empty values are shown.
    static const QStringList naming{Col::ExamNumber, Col::Name, QStringLiteral("准考证"), QStringLiteral("证件"),
                                    Col::IdNumber, QStringLiteral("考点编号"), Col::RoomNumber,
                                    QStringLiteral("考试日期"), QStringLiteral("时段"), QStringLiteral("类型"),
                                    QStringLiteral("开始编号"), QStringLiteral("name"), QStringLiteral("col")};
    QStringList parts;
    for (const QString &column : naming) {
        const int col = int(std::find_if(m_fields.begin(), m_fields.end(),
                                         [&](const FieldInfo &f) { return f.name.compare(column, Qt::CaseInsensitive) == 0; })
                            - m_fields.begin());
        // When no field matches, find_if returns the end, so col equals columnCount() and the
        // candidate is skipped.
        if (col >= columnCount())
            continue;
        const QString v = value(id, col).toString();
        if (!v.isEmpty())
            parts << m_fields.at(col).name + QLatin1Char(' ') + v;
        if (parts.size() == 2)
            break;
    }
    // m_live is ascending, so a binary search gives the row's 1-based place. A row absent from
    // m_live is described as pending deletion instead.
    const auto it = std::lower_bound(m_live.begin(), m_live.end(), id);
    const QString place = it != m_live.end() && *it == id ? QStringLiteral("第 %1 行").arg(it - m_live.begin() + 1)
                                                        : QStringLiteral("待删除的行");
    return parts.isEmpty() ? place : place + QStringLiteral("（") + parts.join(QStringLiteral("，")) + QStringLiteral("）");
}

// Writes the pending rows in one transaction: removals and changes as a few
// statements over arrays of rows, each row only where its version is still
// the one read; new rows one by one, returning what the server filled in.
// A row another desk changed or removed meanwhile fails the whole save.
std::vector<RowStore::Written> RowStore::writeToServer(const std::vector<int> &ids)
{
    PgSession &server = *m_conn->server();
    const char *text = m_text.data();
    const int ncol = columnCount();

    // Deleted rows are checked first, even new ones. Other existing rows are compared to
    // m_original over writable columns and grouped by their exact set of changed columns, so each
    // distinct set needs one UPDATE. Rows with no real change are left out.
    std::vector<int> removed, added;
    std::map<std::vector<int>, std::vector<int>> changed;  // the columns changed -> the rows
    for (const int id : ids) {
        const Row &r = m_rows[size_t(id)];
        if (r.deleted) {
            removed.push_back(id);
        } else if (r.status == RecordSet::RowStatus::New) {
            added.push_back(id);
        } else {
            // at() throws when a changed existing row has no original cells, so each such row
            // listed in ids must have an entry.
            const std::vector<Cell> &orig = m_original.at(id);
            std::vector<int> cols;
            for (int c = 0; c < ncol; ++c)
                if (m_writable[size_t(c)] && !RowStoreDetail::sameCell(cells(id)[c], orig[size_t(c)], text))
                    cols.push_back(c);
            if (!cols.empty())
                changed[cols].push_back(id);
        }
    }

    std::vector<Written> written;
    std::vector<int> lost;  // rows changed or removed elsewhere since they were read
    // Runs sql over the rows of ids, chunk by chunk: $1 their keys, $2 their
    // versions, then one array per column of cols. Rows not returned are lost.
    const auto overRows = [&](const QByteArray &sql, const std::vector<int> &rowIds, const std::vector<int> &cols) {
        // Chunks of kChunk rows: 25,000 rows run as 0–10,000, 10,000–20,000 and 20,000–25,000,
        // three statements.
        for (size_t from = 0; from < rowIds.size(); from += kChunk) {
            const size_t to = std::min(rowIds.size(), from + kChunk);
            QByteArray keys("{"), versions("{");
            std::vector<QByteArray> arrays(cols.size(), QByteArray("{"));
            for (size_t k = from; k < to; ++k) {
                const Row &r = m_rows[size_t(rowIds[k])];
                keys += (keys.size() > 1 ? "," : "") + QByteArray::number(r.key);
                versions += (versions.size() > 1 ? "," : "") + QByteArray::number(r.version);
                for (size_t c = 0; c < cols.size(); ++c)
                    addItem(arrays[c], cells(rowIds[k])[cols[c]], text);
            }
            QVariantList params{closedArray(keys), closedArray(versions)};
            for (QByteArray &a : arrays)
                params << closedArray(a);
            const PgRows done = server.exec(sql, params);
            // Each returned kvo_key maps to its new xmin, or to -1 when the statement returns only
            // the key, as DELETE does. A sent row whose key is missing matched no key-and-version
            // pair.
            QHash<qint64, qint64> versionOf;
            for (int i = 0; i < done.rowCount(); ++i)
                versionOf.insert(done.value(i, 0).toLongLong(), done.columnCount() > 1 ? done.value(i, 1).toLongLong() : -1);
            for (size_t k = from; k < to; ++k) {
                const qint64 key = m_rows[size_t(rowIds[k])].key;
                if (const auto it = versionOf.constFind(key); it != versionOf.constEnd())
                    written.push_back({rowIds[k], key, it.value(), {}});
                else
                    lost.push_back(rowIds[k]);
            }
        }
    };

    try {
        Transaction t(*m_conn);
        const QByteArray table = m_serverTable.toUtf8();
        // The delete needs the key and the version read to match, so a row changed since it was
        // read is left alone and reported as lost.
        overRows("DELETE FROM " + table + " AS t USING unnest($1::bigint[], $2::xid[]) AS v(k, ver) "
                 "WHERE t.kvo_key = v.k AND t.xmin = v.ver RETURNING t.kvo_key",
                 removed, {});
        // Values travel as text arrays and are cast back to each column's server type. For cols
        // {2,5} the SET reads col2 = v.c0::type2, col5 = v.c1::type5, with the arrays in $3 and
        // $4.
        for (const auto &[cols, rowIds] : changed) {
            QStringList sets, arrays, names{QStringLiteral("k"), QStringLiteral("ver")};
            for (size_t c = 0; c < cols.size(); ++c) {
                const QString item = QStringLiteral("c%1").arg(c);
                sets << SqlDialect::quotedServerName(m_fields.at(cols[c]).column) + QStringLiteral(" = v.") + item
                            + QStringLiteral("::") + m_serverTypes.at(cols[c]);
                arrays << QStringLiteral("$%1::text[]").arg(c + 3);
                names << item;
            }
            overRows(QStringLiteral("UPDATE %1 AS t SET %2 FROM unnest($1::bigint[], $2::xid[], %3) AS v(%4) "
                                    "WHERE t.kvo_key = v.k AND t.xmin = v.ver RETURNING t.kvo_key, t.xmin")
                         .arg(m_serverTable, sets.join(QStringLiteral(", ")), arrays.join(QStringLiteral(", ")),
                              names.join(QStringLiteral(", ")))
                         .toUtf8(),
                     rowIds, cols);
        }
        // Any lost row aborts the save before new rows are inserted. One query tells which lost
        // keys still exist, meaning changed, from those removed. Up to five rows are named, and
        // the total is appended when more are lost.
        if (!lost.empty()) {
            std::sort(lost.begin(), lost.end());
            QByteArray keys("{");
            for (const int id : lost)
                keys += (keys.size() > 1 ? "," : "") + QByteArray::number(m_rows[size_t(id)].key);
            const PgRows still = server.exec("SELECT kvo_key FROM " + table + " WHERE kvo_key = ANY($1::bigint[])",
                                             {closedArray(keys)});
            QSet<qint64> there;
            for (int i = 0; i < still.rowCount(); ++i)
                there.insert(still.value(i, 0).toLongLong());
            QStringList shown;
            for (const int id : lost) {
                if (shown.size() == 5)
                    break;
                shown << rowIdentity(id)
                             + (there.contains(m_rows[size_t(id)].key) ? QStringLiteral("已被修改") : QStringLiteral("已被删除"));
            }
            QString list = shown.join(QStringLiteral("；"));
            if (int(lost.size()) > shown.size())
                list += QStringLiteral("，等%1行").arg(lost.size());
            throw DbError(QStringLiteral("读取这些记录之后，其他用户修改或删除了其中的记录——%1。"
                                         "您的修改都还在窗口中，未保存；请核对后重新读取记录，再修改并保存。")
                              .arg(list));
        }

        // The insert returns key, version, then every writable column in field order. w.values
        // thus lines up with the writable columns, as Written describes.
        QStringList returning{QStringLiteral("kvo_key"), QStringLiteral("xmin")};
        for (int c = 0; c < ncol; ++c)
            if (m_writable[size_t(c)])
                returning << SqlDialect::quotedServerName(m_fields.at(c).column);
        for (const int id : added) {
            QStringList names, marks;
            QVariantList values;
            for (int c = 0; c < ncol; ++c) {
                const Cell &cell = cells(id)[c];
                // Null cells and read-only columns are left out so the server fills their
                // defaults. A row with none left inserts DEFAULT VALUES.
                if (!m_writable[size_t(c)] || cell.kind == Cell::Null)
                    continue;
                names << SqlDialect::quotedServerName(m_fields.at(c).column);
                // Placeholders are numbered by the values collected so far: $1, $2, and so on.
                marks << QStringLiteral("$%1").arg(values.size() + 1);
                values << cellValue(cell, c);
            }
            const QString sql = names.isEmpty()
                ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES RETURNING %2").arg(m_serverTable, returning.join(QLatin1Char(',')))
                : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3) RETURNING %4")
                      .arg(m_serverTable, names.join(QLatin1Char(',')), marks.join(QLatin1Char(',')),
                           returning.join(QLatin1Char(',')));
            for (QVariant &v : values)
                v = toStorable(v);
            const PgRows row = server.exec(sql.toUtf8(), values);
            Written w{id, row.value(0, 0).toLongLong(), row.value(0, 1).toLongLong(), {}};
            for (int c = 2; c < row.columnCount(); ++c)
                w.values << row.value(0, c);
            written.push_back(std::move(w));
        }
        // Commit comes only after every delete, update and insert has succeeded.
        t.commit();
    } catch (const DbError &e) {
        // Every DbError is rethrown with a prefix stating that the database was left unchanged,
        // the lost-row error above included. The original code is kept.
        throw DbError(QStringLiteral("保存失败，数据库未作任何更改。") + e.message(), e.code());
    }
    return written;
}
