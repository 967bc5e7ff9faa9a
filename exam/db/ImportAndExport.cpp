#include "ImportAndExport.h"

#include "ColumnDefaults.h"
#include "Connection.h"
#include "DateTimeText.h"
#include "DbError.h"
#include "DbLog.h"
#include "PgBackend.h"
#include "RecordSet.h"
#include "SpreadsheetImport.h"
#include "SpreadsheetWriter.h"
#include "SqlName.h"
#include "Statement.h"
#include "ValueRules.h"
#include "base/Progress.h"
#include "base/Prompter.h"
#include "base/MessageTitles.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include <QCoreApplication>
#include <QDateTime>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QStringEncoder>
#include <QUrl>

#include <sqlite3.h>

namespace ImportAndExport {

namespace {

QString shortName(const QString &fileName)
{
    return QFileInfo(fileName).fileName();
}

// The value to store for one cell in a column of the given type, or an
// error text naming the cause.
// Why one of the row's values cannot enter the table (ValueRules); "" when all can.
QString refusedValue(const QString &tableName, const QStringList &columns, const QVariantList &row)
{
    const QString table = SqlName::unquoted(tableName);
    const auto rowValue = [&](const QString &name) {
        const qsizetype i = columns.indexOf(name);
        return i < 0 ? QVariant() : row.at(i);
    };
    for (qsizetype i = 0; i < columns.size(); ++i) {
        const QString why = ValueRules::refusal(table, columns.at(i), row.at(i), rowValue);
        if (!why.isEmpty())
            return why;
    }
    return {};
}

QVariant storedValue(const SpreadsheetCell &cell, FieldType type, QString *cause)
{
    if (cell.isEmpty())
        return QVariant();
    switch (type) {
    case FieldType::Integer:
    case FieldType::Real: {
        if (cell.type() == SpreadsheetCell::Type::Number)
            return cell.value();
        bool ok = false;
        const double n = cell.text().trimmed().toDouble(&ok);
        if (!ok) {
            *cause = QStringLiteral("“%1”不是数字").arg(cell.text());
            return QVariant();
        }
        return n;
    }
    case FieldType::DateTime: {
        if (cell.type() == SpreadsheetCell::Type::Date)
            return cell.value();
        const std::optional<QString> stored = DateTimeText::normalize(cell.text().trimmed());
        if (!stored) {
            *cause = QStringLiteral("“%1”不是日期或时间").arg(cell.text());
            return QVariant();
        }
        return *stored;
    }
    case FieldType::Text:
    case FieldType::Identifier:
        break;
    }
    // Text columns keep what the operator sees: digits without ".0", dates in
    // their stored form.
    return cell.text();
}

// Hands a file to the desktop. Qt counts a started xdg-open as opened, also
// when xdg-open then finds no application and gives up; so xdg-open is run
// here and its exit status read. A desktop's opener returns at once; the
// generic one keeps running with the application, which counts as opened.
bool openWithDesktop(const QString &fileName)
{
    const QString xdgOpen = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (xdgOpen.isEmpty())
        return QDesktopServices::openUrl(QUrl::fromLocalFile(fileName));
    auto *process = new QProcess(QCoreApplication::instance());
    process->setStandardErrorFile(QProcess::nullDevice());
    process->setStandardOutputFile(QProcess::nullDevice());
    process->start(xdgOpen, {fileName});
    if (!process->waitForStarted(5000)) {
        delete process;
        return false;
    }
    if (process->waitForFinished(3000)) {
        const bool opened = process->exitStatus() == QProcess::NormalExit && process->exitCode() == 0;
        process->deleteLater();
        return opened;
    }
    QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
    return true;
}

Opener &opener()
{
    static Opener o = openWithDesktop;
    return o;
}

// A value of an import's row as it is bound: null, a number, or text as
// UTF-8 held in the pieces of buffer of the row's place in the batch.
using Pieces = std::vector<QByteArray>;

struct Bound
{
    enum Kind : quint8 { Null, Int, Real, Text };
    Kind kind = Null;
    int size = 0;
    qint64 integer = 0;
    double real = 0;
    const char *text = nullptr;
};

// The values of one row as storedValue() gives them, from its cells or from
// the QVariants of a checked row, without a QVariant where that is plain: a
// text is written as UTF-8 into the row's buffer, a whole number in a text
// column becomes its digits, a number in a number column stays a number.
// The buffer is pieces reused from row to row; a text that does not fit
// goes into a new piece, so the texts written before stay where they are.
class RowValues
{
public:
    explicit RowValues(const QList<FieldType> &types) : m_types(types) {}

    // False when cell `failed` cannot be stored, for the reason in `cause`.
    bool fromCells(const SpreadsheetRow &cells, Bound *out, Pieces &utf8, int &failed, QString &cause)
    {
        start(utf8);
        for (int i = 0; i < cells.size(); ++i) {
            if (!fromCell(cells.at(i), m_types.value(i, FieldType::Text), out[i], cause)) {
                failed = i;
                return false;
            }
        }
        return true;
    }
    void fromVariants(const QVariantList &row, Bound *out, Pieces &utf8)
    {
        start(utf8);
        for (int i = 0; i < row.size(); ++i)
            fromVariant(row.at(i), out[i]);
    }

private:
    void start(Pieces &pieces)
    {
        m_pieces = &pieces;
        pieces.resize(1);
        if (pieces.front().isEmpty())
            pieces.front() = QByteArray(kPiece, Qt::Uninitialized);
        m_at = pieces.front().data();
        m_end = m_at + pieces.front().size();
    }
    // Where `bytes` more bytes can be written.
    char *room(qsizetype bytes)
    {
        if (m_end - m_at < bytes) {
            m_pieces->emplace_back(qMax(bytes, kPiece), Qt::Uninitialized);
            m_at = m_pieces->back().data();
            m_end = m_at + m_pieces->back().size();
        }
        return m_at;
    }
    bool fromCell(const SpreadsheetCell &cell, FieldType type, Bound &out, QString &cause)
    {
        if (cell.isEmpty()) {
            out.kind = Bound::Null;
            return true;
        }
        const bool number = cell.type() == SpreadsheetCell::Type::Number;
        const double n = cell.number();
        if (type == FieldType::Text || type == FieldType::Identifier) {
            if (number && n == std::floor(n) && std::fabs(n) < 1e17) {  // as SpreadsheetCell::formatNumber
                out.kind = Bound::Text;
                out.text = room(24);
                m_at = std::to_chars(m_at, m_at + 24, qint64(n)).ptr;
                out.size = int(m_at - out.text);
            } else if (cell.type() == SpreadsheetCell::Type::Text) {
                text(cell.storedText(), out);
            } else {
                text(cell.text(), out);
            }
            return true;
        }
        if (number && (type == FieldType::Integer || type == FieldType::Real)) {
            wholeOrReal(n, out);
            return true;
        }
        const QVariant v = storedValue(cell, type, &cause);
        if (!cause.isEmpty())
            return false;
        fromVariant(v, out);
        return true;
    }
    void fromVariant(const QVariant &v, Bound &out)
    {
        if (v.isNull()) {
            out.kind = Bound::Null;
        } else if (v.typeId() == QMetaType::Double) {
            out.kind = Bound::Real;
            out.real = v.toDouble();
        } else if (v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int) {
            out.kind = Bound::Int;
            out.integer = v.toLongLong();
        } else {
            text(v.toString(), out);
        }
    }
    // As SpreadsheetCell::value(): whole numbers as integers.
    static void wholeOrReal(double n, Bound &out)
    {
        if (n == std::floor(n) && std::fabs(n) < 9.007199254740992e15) {
            out.kind = Bound::Int;
            out.integer = qint64(n);
        } else {
            out.kind = Bound::Real;
            out.real = n;
        }
    }
    void text(const QString &t, Bound &out)
    {
        out.kind = Bound::Text;
        out.text = room(3 * t.size());
        m_at = m_encoder.appendToBuffer(m_at, t);
        out.size = int(m_at - out.text);
    }

    static constexpr qsizetype kPiece = 4096;
    const QList<FieldType> &m_types;
    QStringEncoder m_encoder{QStringEncoder::Utf8};
    Pieces *m_pieces = nullptr;
    char *m_at = nullptr;
    char *m_end = nullptr;
};

// The error of an import's row and the row's number.
struct RowError
{
    int rowNumber;
    DbError error;
};

// Inserts an import's rows a batch at a time, with one statement of many
// rows: SQLite then spends far less on each row than with a statement a row.
// The values all rows share (the table's defaults) are bound once. A batch
// that fails, which SQLite undoes whole, is inserted again row by row, so the
// error names the row that caused it. A server would undo its whole
// transaction on the error instead: there each batch goes in under a
// savepoint, which takes back the refused batch alone.
class RowInserter
{
public:
    static constexpr int kBatch = 16;

    // `head` is "insert into T (columns) values "; the row's values from
    // `sharedAt` on are `shared`.
    RowInserter(Connection &c, const QString &head, int params, const QVariantList &shared, int sharedAt)
        : m_db(c.server() ? nullptr : c.handle()), m_server(c.server()), m_size(kBatch),
          m_single(c, head + marks(params, 1)),
          m_batch(c, head + marks(params, m_size)), m_params(params), m_values(size_t(m_size) * params),
          m_texts(m_size), m_rowNumbers(m_size), m_sharedAt(sharedAt), m_sharedEnd(sharedAt + int(shared.size()))
    {
        for (int i = 0; i < shared.size(); ++i) {
            m_single.bind(sharedAt + i + 1, shared.at(i));
            for (int row = 0; row < m_size; ++row)
                m_batch.bind(row * params + sharedAt + i + 1, shared.at(i));
        }
    }

    // Where the next row's values go, and the buffer for its texts.
    Bound *values() { return &m_values[size_t(m_pending) * m_params]; }
    Pieces &texts() { return m_texts[m_pending]; }

    // Adds the row whose values were written; throws RowError.
    void add(int rowNumber)
    {
        m_rowNumbers[m_pending] = rowNumber;
        if (++m_pending < m_size)
            return;
        m_batch.rewind();
        for (int row = 0; row < m_size; ++row)
            bind(m_batch, row, row * m_params);
        if (m_server) {
            addOnServer();
            return;
        }
        try {
            m_batch.step();
        } catch (const DbError &e) {
            // SQLite undid the batch alone, unless the fault (a full disk, an
            // I/O error) made it undo the whole transaction: nothing to try again.
            if (sqlite3_get_autocommit(m_db))
                throw RowError{m_rowNumbers[0], e};
            flush();  // names the row
        }
        m_pending = 0;
    }
    // Inserts the rows added so far before the one whose values are being
    // written, which keeps them; throws RowError.
    void flushBeforeNext()
    {
        const int next = m_pending;
        flush();
        if (next > 0) {
            std::copy_n(&m_values[size_t(next) * m_params], m_params, m_values.begin());
            std::swap(m_texts[next], m_texts[0]);  // the texts stay where they are
        }
    }
    // Inserts the rows added and not yet inserted; throws RowError.
    void flush()
    {
        const int pending = m_pending;
        m_pending = 0;
        for (int row = 0; row < pending; ++row) {
            m_single.rewind();
            bind(m_single, row, 0);
            try {
                m_single.step();
            } catch (const DbError &e) {
                throw RowError{m_rowNumbers[row], e};
            }
        }
    }

private:
    // The bound batch under a savepoint; refused, it is taken back and
    // inserted again row by row.
    void addOnServer()
    {
        m_server->execScript("SAVEPOINT kvo_import");
        try {
            m_batch.step();
        } catch (const DbError &e) {
            try {
                m_server->execScript("ROLLBACK TO SAVEPOINT kvo_import; RELEASE SAVEPOINT kvo_import");
            } catch (const DbError &) {
                throw RowError{m_rowNumbers[0], e};  // the transaction is gone: nothing to try again
            }
            flush();  // names the row
            return;
        }
        m_server->execScript("RELEASE SAVEPOINT kvo_import");
        m_pending = 0;
    }

    static QString marks(int params, int rows)
    {
        const QString row = QLatin1Char('(') + QStringList(params, QStringLiteral("?")).join(QLatin1Char(',')) + QLatin1Char(')');
        return QStringList(rows, row).join(QLatin1Char(','));
    }
    // Binds the row's values but the shared ones, bound once.
    void bind(Statement &s, int row, int first)
    {
        const Bound *v = &m_values[size_t(row) * m_params];
        for (int i = 0; i < m_params; ++i) {
            if (i >= m_sharedAt && i < m_sharedEnd)
                continue;
            switch (v[i].kind) {
            case Bound::Null:
                s.bindNull(first + i + 1);
                break;
            case Bound::Int:
                s.bindInt(first + i + 1, v[i].integer);
                break;
            case Bound::Real:
                s.bindReal(first + i + 1, v[i].real);
                break;
            case Bound::Text:
                s.bindTextInPlace(first + i + 1, v[i].text, v[i].size);
                break;
            }
        }
    }

    sqlite3 *m_db;
    PgSession *m_server;
    int m_size;  // rows a batch
    Statement m_single;
    Statement m_batch;
    int m_params;
    std::vector<Bound> m_values;  // kBatch rows of m_params values
    std::vector<Pieces> m_texts;
    std::vector<int> m_rowNumbers;
    int m_sharedAt;
    int m_sharedEnd;
    int m_pending = 0;
};

// A large import goes into its table faster without the per-row upkeep:
// the table's insert triggers are left out while they have nothing to do
// (the rows carry their IDs and defaults), and its indexes are built once
// at the end instead of being kept up row by row. Both come back with their
// stored text unchanged before the import's transaction commits; a failed or
// cancelled import rolls their removal back with its rows.
class BulkUpkeep
{
public:
    BulkUpkeep(Connection &c, const QString &tableName) : m_c(c)
    {
        // A server keeps its indexes up cheaply and its insert triggers fire
        // only for rows that leave them something to do (the schema's WHEN);
        // dropping either would lock every other desk out of the table.
        if (c.isServer())
            return;
        Statement objects(c, QStringLiteral("select type, name, sql from sqlite_master where type in "
                                            "('trigger', 'index') and lower(tbl_name) = lower(?) "
                                            "and sql is not null order by rowid"));
        objects.bind(1, SqlName::unquoted(tableName));
        static const QRegularExpression insertTrigger(QStringLiteral("\\binsert\\s+on\\b"),
                                                      QRegularExpression::CaseInsensitiveOption);
        static const QRegularExpression unique(QStringLiteral("^\\s*create\\s+unique\\b"),
                                               QRegularExpression::CaseInsensitiveOption);
        while (objects.step()) {
            const QString sql = objects.value(2).toString();
            Object o{objects.value(1).toString(), sql};
            // A unique index refuses rows as they come; it stays.
            if (objects.value(0).toString() == u"index") {
                if (!unique.match(sql).hasMatch())
                    m_indexes.append(o);
            } else if (insertTrigger.match(sql).hasMatch()) {
                m_triggers.append(o);
            }
        }
    }

    bool triggersOut() const { return m_triggersOut; }
    bool indexesOut() const { return m_indexesOut; }

    void leaveOutTriggers()
    {
        drop(m_triggers, "drop trigger ");
        m_triggersOut = true;
    }
    ~BulkUpkeep()
    {
        if (m_cacheSize.isNull())
            return;
        try {
            m_c.execute(QStringLiteral("PRAGMA cache_size = %1").arg(m_cacheSize.toLongLong()));
        } catch (const DbError &) {
            // the connection keeps the larger cache; nothing is lost
        }
    }

    void leaveOutIndexes()
    {
        // The rows of such an import outgrow SQLite's page cache (2 MB by
        // default): pages would be spilled into the file mid-transaction and
        // read back to build the indexes. A larger cache (up to 64 MB) while
        // the import runs keeps them in memory.
        if (!m_c.server()) {
            m_cacheSize = m_c.scalar(QStringLiteral("PRAGMA cache_size"));
            m_c.execute(QStringLiteral("PRAGMA cache_size = -65536"));
        }
        drop(m_indexes, "drop index ");
        m_indexesOut = true;
    }
    void restoreTriggers()
    {
        if (m_triggersOut)
            create(m_triggers);
        m_triggersOut = false;
    }
    void restore()
    {
        restoreTriggers();
        if (m_indexesOut)
            create(m_indexes);
        m_indexesOut = false;
    }

private:
    struct Object
    {
        QString name;
        QString sql;
    };
    void drop(const QList<Object> &objects, const char *verb)
    {
        for (const Object &o : objects)
            m_c.execute(QLatin1String(verb) + SqlName::quoted(o.name));
    }
    void create(const QList<Object> &objects)
    {
        for (const Object &o : objects)
            m_c.execute(o.sql);
    }

    Connection &m_c;
    QList<Object> m_triggers;
    QList<Object> m_indexes;
    bool m_triggersOut = false;
    bool m_indexesOut = false;
    QVariant m_cacheSize;  // the connection's own, while a larger one is set
};

// Below this many new rows, and below the rows already in the table, keeping
// the indexes up row by row costs less than building them anew.
constexpr int kRebuildIndexesFrom = 4096;

} // namespace

FileImport importFile(Connection &c, const QString &tableName, const QString &fieldsName, const QString &fileName,
                      const QString &numberColumn, const QString &defaultColumn, const QVariant &defaultValue)
{
    FileImport result;
    result.fileName = fileName;
    const QStringList columns = spreadsheetColumnList(fieldsName);
    try {
        RecordSet probe;
        probe.open(c, QStringLiteral("select ") + fieldsName + QStringLiteral(" from ") + tableName
                          + QStringLiteral(" limit 0"));
        QList<FieldType> types;
        for (const FieldInfo &f : probe.fields())
            types.append(f.type);
        probe.close();

        SpreadsheetImportSource source(fileName, columns);
        if (!source.open()) {
            result.error = source.errorString();
            return result;
        }
        Transaction t(c);
        if (!defaultColumn.isEmpty())
            ColumnDefaults::setColumnDefault(c, tableName, defaultColumn, defaultValue);
        // The rows carry the current defaults and their IDs themselves, read
        // once here, so the table's insert trigger has nothing to do per row.
        const ColumnDefaults::InsertFill fill = ColumnDefaults::insertFill(c, tableName, columns);
        QStringList names{fieldsName};
        names += fill.columns;
        if (fill.numberRows)
            names.append(QStringLiteral("ID"));
        const bool numbered = !numberColumn.isEmpty();
        const qint64 oldRows = c.scalar(QStringLiteral("select count(*) from ") + tableName).toLongLong();
        qint64 nextNumber = 1;
        if (numbered) {
            names.append(SqlName::quoted(numberColumn));
            nextNumber += oldRows;
        }
        // The insert trigger fills IDs and defaults; with both carried by the
        // rows it has nothing to do until a row leaves a defaulted column null.
        BulkUpkeep upkeep(c, tableName);
        QList<int> defaultedAt;
        for (const QString &g : fill.givenWithDefault)
            defaultedAt.append(int(columns.indexOf(g)));
        if (fill.numberRows)
            upkeep.leaveOutTriggers();
        const qint64 rebuildIndexesAt = std::max<qint64>(kRebuildIndexesFrom, oldRows);
        const qsizetype listed = columns.size();
        const qsizetype sharedAt = listed;
        const qsizetype idAt = listed + fill.values.size();
        const qsizetype params = idAt + (fill.numberRows ? 1 : 0) + (numbered ? 1 : 0);
        RowInserter inserter(c, QStringLiteral("insert into ") + tableName + QStringLiteral(" (") + names.join(QLatin1Char(','))
                                    + QStringLiteral(") values "),
                             int(params), fill.values, int(sharedAt));
        RowValues values(types);
        // Only a table with value rules needs the row's values as QVariants.
        const bool checked = ValueRules::governs(SqlName::unquoted(tableName));
        QVariantList row(checked ? listed : 0);
        qint64 nextId = fill.nextId;
        int count = 0;
        Progress progress(QStringLiteral("正在导入“%1”，已读行数").arg(shortName(fileName)));
        try {
            while (source.nextRow()) {
                if (!progress.step(count)) {
                    result.error = QStringLiteral("已取消导入文件“%1”，没有导入任何行。").arg(shortName(fileName));
                    return result;
                }
                const SpreadsheetRow &cells = source.cells();
                Bound *bound = inserter.values();
                QString cause;
                int failed = -1;
                if (checked) {
                    for (int i = 0; i < listed && cause.isEmpty(); ++i) {
                        row[i] = storedValue(cells.at(i), types.value(i, FieldType::Text), &cause);
                        failed = i;
                    }
                } else {
                    values.fromCells(cells, bound, inserter.texts(), failed, cause);
                }
                if (!cause.isEmpty()) {
                    result.error = QStringLiteral("文件“%1”：第 %2 行 %3 列（%4）：%5")
                                       .arg(shortName(fileName))
                                       .arg(source.rowNumber())
                                       .arg(source.sheetColumn(failed), columns.at(failed), cause);
                    return result;
                }
                if (checked) {
                    if (const QString why = refusedValue(tableName, columns, row); !why.isEmpty()) {
                        result.error = QStringLiteral("文件“%1”：第 %2 行：%3").arg(shortName(fileName)).arg(source.rowNumber()).arg(why);
                        return result;
                    }
                    values.fromVariants(row, bound, inserter.texts());
                }
                if (upkeep.triggersOut()) {
                    for (const int i : defaultedAt) {
                        if (bound[i].kind == Bound::Null) {
                            inserter.flushBeforeNext();  // the rows before go in as they would have
                            bound = inserter.values();
                            upkeep.restoreTriggers();
                        }
                    }
                }
                // When the sheet tells how many rows will come, indexes to be
                // built anew are left out from the first row.
                if (count == (source.lastRow() > rebuildIndexesAt ? 0 : rebuildIndexesAt))
                    upkeep.leaveOutIndexes();
                if (fill.numberRows)
                    bound[idAt] = Bound{Bound::Int, 0, nextId++};
                if (numbered)
                    bound[params - 1] = Bound{Bound::Int, 0, nextNumber++};
                inserter.add(source.rowNumber());
                ++count;
            }
            inserter.flush();
        } catch (const RowError &e) {
            result.error = QStringLiteral("文件“%1”：第 %2 行：%3").arg(shortName(fileName)).arg(e.rowNumber).arg(e.error.message());
            return result;
        }
        if (source.error() != SpreadsheetError::None) {
            result.error = source.errorString();
            return result;
        }
        upkeep.restore();
        t.commit();
        result.rows = count;
        result.warnings = source.warnings();
        qCDebug(lcDb) << "imported" << count << "rows from" << fileName << "into" << tableName;
    } catch (const DbError &e) {
        result.error = QStringLiteral("文件“%1”：%2").arg(shortName(fileName), e.message());
    }
    return result;
}

bool writeRecordset(const RecordSet &rs, const QString &fileName, bool blankRowWhenEmpty, QString *error)
{
    const FieldList &fields = rs.fields();
    QList<bool> dateColumns;
    for (const FieldInfo &f : fields)
        dateColumns.append(f.type == FieldType::DateTime);
    SpreadsheetWriter writer(fileName);
    bool ok = writer.begin(rs.fieldNames());
    const int rows = rs.recordCount();
    QVariantList values(fields.size());
    for (int pos = 0; ok && pos < rows; ++pos) {
        for (int col = 0; col < fields.size(); ++col)
            values[col] = rs.valueAt(pos, col);
        writer.addValues(values, dateColumns);
    }
    if (ok && rows == 0 && blankRowWhenEmpty)
        writer.addRow(SpreadsheetRow(fields.size()));
    ok = ok && writer.finish();
    if (!ok && error)
        *error = writer.errorString();
    return ok;
}

bool writeRecordsetCsv(const RecordSet &rs, const QString &fileName, CsvEncoding encoding, QString *error)
{
    const FieldList &fields = rs.fields();
    return writeCsv(fileName, encoding, rs.fieldNames(), rs.recordCount(),
                    [&](int pos) {
                        SpreadsheetRow cells;
                        for (int col = 0; col < fields.size(); ++col)
                            cells << SpreadsheetCell::fromValue(rs.valueAt(pos, col),
                                                                fields.at(col).type == FieldType::DateTime);
                        return cells;
                    },
                    error);
}

QString exportFolder()
{
    for (const auto location : {QStandardPaths::DocumentsLocation, QStandardPaths::TempLocation}) {
        const QString base = QStandardPaths::writableLocation(location);
        if (base.isEmpty())
            continue;
        const QString folder = base + QStringLiteral("/Examora");
        if (QDir().mkpath(folder))
            return folder;
    }
    return QDir::tempPath();
}

QString newExportFileName(const QString &baseName)
{
    QString base = SqlName::unquoted(baseName);
    if (base.isEmpty())
        base = QStringLiteral("导出");
    const QString stem = exportFolder() + QLatin1Char('/') + base + QLatin1Char('_')
                         + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString name = stem + QStringLiteral(".xlsx");
    for (int n = 2; QFileInfo::exists(name); ++n)
        name = stem + QStringLiteral("-%1.xlsx").arg(n);
    return name;
}

void setOpener(Opener o)
{
    opener() = std::move(o);
}

ExportOutcome ExportRecordsetToExcel(const RecordSet &rs, const QString &baseName, bool blankRowWhenEmpty)
{
    Prompter *p = Prompter::current();
    if (rs.isOpen() && rs.recordCount() < 1 && !blankRowWhenEmpty) {
        p->message(QStringLiteral("没有可导出的记录!"), Title::Notice, Prompter::Buttons::Ok,
                   Prompter::Icon::Information);
        return ExportOutcome::NoRecords;
    }
    QString error;
    const QString fileName = newExportFileName(baseName);
    if (!rs.isOpen() || !writeRecordset(rs, fileName, blankRowWhenEmpty, &error)) {
        qCWarning(lcDb) << "export failed:" << error;
        p->message(QStringLiteral("无有效数据或 Excel 未安装！"), Title::Error, Prompter::Buttons::Ok,
                   Prompter::Icon::Information);
        return ExportOutcome::Failed;
    }
    if (opener()(fileName))
        return ExportOutcome::Opened;
    p->message(QStringLiteral("工作簿已导出到“%1”，但没有找到可以打开它的程序，请另行打开。")
                   .arg(QDir::toNativeSeparators(fileName)),
               Title::Notice, Prompter::Buttons::Ok, Prompter::Icon::Information);
    return ExportOutcome::Written;
}

ExportOutcome ExportRecordsetToCsv(const RecordSet &rs)
{
    Prompter *p = Prompter::current();
    if (!rs.isOpen() || rs.recordCount() < 1) {
        p->message(QStringLiteral("没有可导出的记录!"), Title::Notice, Prompter::Buttons::Ok,
                   Prompter::Icon::Information);
        return ExportOutcome::NoRecords;
    }
    const QList<Prompter::FileFilter> filters{
        {QStringLiteral("CSV，UTF-8 编码"), QStringLiteral("*.csv")},
        {QStringLiteral("CSV，GBK 编码（较早的中文电子表格程序）"), QStringLiteral("*.csv")},
    };
    int chosen = 0;
    QString fileName = p->chooseSaveFile(QStringLiteral("导出为 CSV"), filters, &chosen);
    if (fileName.isEmpty())
        return ExportOutcome::Failed;
    if (QFileInfo(fileName).suffix().isEmpty())
        fileName += QStringLiteral(".csv");
    if (QFileInfo::exists(fileName)
        && p->message(QStringLiteral("文件“%1”已存在，要替换它吗？").arg(QDir::toNativeSeparators(fileName)), Title::Ask,
                      Prompter::Buttons::YesNo, Prompter::Icon::Question)
               != Prompter::Answer::Yes)
        return ExportOutcome::Failed;
    QString error;
    if (!writeRecordsetCsv(rs, fileName, chosen == 1 ? CsvEncoding::Gbk : CsvEncoding::Utf8Bom, &error)) {
        p->message(error, Title::Error, Prompter::Buttons::Ok, Prompter::Icon::Critical);
        return ExportOutcome::Failed;
    }
    p->message(QStringLiteral("已导出 %1 行到“%2”。").arg(rs.recordCount()).arg(QDir::toNativeSeparators(fileName)),
               Title::Notice, Prompter::Buttons::Ok, Prompter::Icon::Information);
    return ExportOutcome::Written;
}

} // namespace ImportAndExport
