// Row set figures over 100,000 Reg rows of 20 filled columns, beside the floor
// of bare SQLite prepared statements on the same file in the same run; given
// an empty PostgreSQL database (an address, or KVO_BENCH_PG), the same rows
// opened and saved there too, beside the file's figures:
//   bench_db [rows] [postgresql://USER@HOST[:PORT]/DBNAME]
//   scripts/with-postgres.sh sh -c 'build/dev/bin/bench_db 100000 "$KVO_TEST_PG"'

#include "BenchSupport.h"
#include "db/Backup.h"
#include "db/Connection.h"
#include "db/DataFile.h"
#include "db/DatasetCopy.h"
#include "db/RecordSet.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <sqlite3.h>
#include <sys/resource.h>

#include <cstdio>
#include <fstream>

namespace {

// The 20 Reg columns that every figure reads and writes. Their order matters: floorInsert binds
// parameter 1 as an integer ID, 2 as the batch name, 3 as a double 序号 and text from 4 on, and
// parameter c lands in kColumns[c-1]. So 姓名, the sixth, gets text like "值6-i".
const char *const kColumns[] = {"ID", "报名批次名称", "序号", "准考证号", "身份证号", "姓名", "性别", "会计基础",
                                "财经法规与会计职业道德", "报名点名称", "考点编号", "考点名称", "考点地址",
                                "考点教室", "座位号", "考试日期", "考试时间", "行政区划编号", "团体编号",
                                "合格证书编号"};
// Must equal the length of kColumns, since columnList, the placeholder count and every column loop
// depend on it.
constexpr int kColumnCount = 20;

// Reads the second field of /proc/self/statm, the resident page count, and turns it into megabytes
// at 4096 bytes a page. Unlike peakRssMb, it gives the current figure, so a difference of two
// calls isolates one object's memory.
double currentRssMb()
{
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return double(resident) * 4096.0 / (1024.0 * 1024.0);
}

// Brackets each name, giving "[ID],[报名批次名称],...". The same list serves the raw SQLite statements
// and RecordSet's query, so both read the columns in one order.
QString columnList()
{
    QStringList c;
    for (const char *n : kColumns)
        c << QStringLiteral("[%1]").arg(QString::fromUtf8(n));
    return c.join(QLatin1Char(','));
}

// Any failing statement ends the process with SQLite's message, so no figure is printed from a
// half-run floor.
void exec(sqlite3 *db, const char *sql)
{
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "%s\n", sqlite3_errmsg(db));
        std::exit(1);
    }
}

// Floor: insert n rows in one transaction.
double floorInsert(sqlite3 *db, int n)
{
    // With kColumnCount 20, the leading "?" plus 19 copies of ",?" makes 20 placeholders.
    const QByteArray sql = QStringLiteral("INSERT INTO Reg (%1) VALUES (?%2)")
                               .arg(columnList(), QStringLiteral(",?").repeated(kColumnCount - 1))
                               .toUtf8();
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr);
    QElapsedTimer t;
    t.start();
    exec(db, "BEGIN");
    // One buffer is reused for every text column. SQLITE_TRANSIENT makes SQLite copy each value,
    // because the next column overwrites buf before the step.
    char buf[64];
    for (int i = 0; i < n; ++i) {
        sqlite3_bind_int64(st, 1, i + 1);
        sqlite3_bind_text(st, 2, "2024年第一批", -1, SQLITE_STATIC);
        sqlite3_bind_double(st, 3, i + 1);
        for (int c = 4; c <= kColumnCount; ++c) {
            // Column 4 of row index 7 gets "值4-7", so no two cells in the table hold the same
            // text.
            const int len = std::snprintf(buf, sizeof buf, "值%d-%d", c, i);
            sqlite3_bind_text(st, c, buf, len, SQLITE_TRANSIENT);
        }
        if (sqlite3_step(st) != SQLITE_DONE) {
            std::fprintf(stderr, "%s\n", sqlite3_errmsg(db));
            std::exit(1);
        }
        sqlite3_reset(st);
    }
    exec(db, "COMMIT");
    sqlite3_finalize(st);
    // Preparing is outside the timed span; the figure covers BEGIN through COMMIT.
    return t.elapsed() / 1000.0;
}

// Floor: read every column of every row.
double floorRead(sqlite3 *db, qint64 *bytes)
{
    const QByteArray sql = QStringLiteral("SELECT %1 FROM Reg").arg(columnList()).toUtf8();
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr);
    QElapsedTimer t;
    t.start();
    qint64 total = 0;
    while (sqlite3_step(st) == SQLITE_ROW)
        for (int c = 0; c < kColumnCount; ++c) {
            // Fetching text cells as text, as a reader would, before asking their byte length. The
            // summed bytes become the MB of cell text in the first printed line.
            if (sqlite3_column_type(st, c) == SQLITE_TEXT)
                sqlite3_column_text(st, c);
            total += sqlite3_column_bytes(st, c);
        }
    sqlite3_finalize(st);
    *bytes = total;
    return t.elapsed() / 1000.0;
}

// Floor: update two columns of every row by key in one transaction.
double floorUpdate(sqlite3 *db, int n)
{
    sqlite3_stmt *st = nullptr;
    // Keys rows by rowid 1 to n, the values floorInsert gave ID.
    sqlite3_prepare_v2(db, "UPDATE Reg SET 考点教室 = ?, 座位号 = ? WHERE rowid = ?", -1, &st, nullptr);
    QElapsedTimer t;
    t.start();
    exec(db, "BEGIN");
    char buf[32];
    for (int i = 0; i < n; ++i) {
        sqlite3_bind_text(st, 1, "09", 2, SQLITE_STATIC);
        // Seat text is i % 1000 zero-padded, so index 1234 gets "234".
        const int len = std::snprintf(buf, sizeof buf, "%03d", i % 1000);
        sqlite3_bind_text(st, 2, buf, len, SQLITE_TRANSIENT);
        sqlite3_bind_int64(st, 3, i + 1);
        sqlite3_step(st);
        sqlite3_reset(st);
    }
    exec(db, "COMMIT");
    sqlite3_finalize(st);
    return t.elapsed() / 1000.0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // A non-numeric or non-positive argument gives 0 or less from atoi, which is raised to 1.
    const int n = argc > 1 ? std::max(1, std::atoi(argv[1])) : 100000;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Data.KVO"));
    // The raw floors and the row set all work on this one file, so the row set opens the rows the
    // floors inserted and updated.
    DataFile::writeFreshDatabase(path);

    sqlite3 *raw = nullptr;
    sqlite3_open(path.toUtf8().constData(), &raw);
    const double insertFloor = floorInsert(raw, n);
    qint64 bytes = 0;
    const double readFloor = floorRead(raw, &bytes);
    const double updateFloor = floorUpdate(raw, n);
    sqlite3_close(raw);

    Connection c;
    c.setConnectionString(QStringLiteral("Data Source=") + path);
    c.open();
    // Taken after the connection opens, so rssOpen - rssBefore counts only what the row set holds
    // once it has read all rows.
    const double rssBefore = currentRssMb();

    QElapsedTimer t;
    t.start();
    RecordSet rs;
    rs.open(c, QStringLiteral("select %1 from Reg").arg(columnList()));
    const double openTime = t.elapsed() / 1000.0;
    const double rssOpen = currentRssMb();

    t.restart();
    qint64 chars = 0;
    // Every cell is turned into a string and its length summed. The sum is printed, so the sweep's
    // work shows in the output.
    for (int p = 0; p < rs.recordCount(); ++p)
        for (int col = 0; col < rs.fieldCount(); ++col)
            chars += rs.valueAt(p, col).toString().size();
    const double sweepTime = t.elapsed() / 1000.0;

    // These indexes are reused for the server's row set below, which runs the same select and so
    // has the same column order.
    const int room = rs.fieldIndex(QStringLiteral("考点教室"));
    const int seat = rs.fieldIndex(QStringLiteral("座位号"));
    t.restart();
    for (int p = 0; p < rs.recordCount(); ++p) {
        rs.setValueAt(p, room, QStringLiteral("17"));
        // Seats cycle through "000" to "996"; p = 1000 gives "003".
        rs.setValueAt(p, seat, QStringLiteral("%1").arg(p % 997, 3, 10, QLatin1Char('0')));
    }
    const double editTime = t.elapsed() / 1000.0;
    t.restart();
    // Timed apart from the edits: only writing the edited rows back is measured here.
    rs.updateBatch();
    const double batchTime = t.elapsed() / 1000.0;

    t.restart();
    // The recordCount read after this gives the rows that pass. For example, index 99 has name
    // "值6-99" but 序号 100, so it fails the second test.
    rs.setFilter(QStringLiteral(" ( 姓名 like '%99%' )  AND  ( 序号 > 50000 ) "));
    const double filterTime = t.elapsed() / 1000.0;
    const int filtered = rs.recordCount();

    // What opening the file costs before anything else: the start-up's
    // quick integrity check and schema comparison, and check's full one.
    t.restart();
    // Only ok() is kept from each open. A failure is flagged with FAILED beside its time rather
    // than stopping the run.
    const bool startUpOk = DataFile::openProgramDatabase(path).ok();
    const double startUpTime = t.elapsed() / 1000.0;
    t.restart();
    const bool checkOk = Backup::openForReading(path).ok();
    const double checkTime = t.elapsed() / 1000.0;

    std::printf("bench_db: %d Reg rows, %d columns, %.1f MB of cell text\n", n, kColumnCount, bytes / 1048576.0);
    std::printf("  floor  insert (one transaction)      %7.3f s\n", insertFloor);
    std::printf("  floor  read all rows                 %7.3f s\n", readFloor);
    std::printf("  floor  update 2 columns of each row  %7.3f s\n", updateFloor);
    std::printf("  rowset open (read all rows)          %7.3f s   %.2fx floor read\n", openTime, openTime / readFloor);
    std::printf("  rowset batch update of %d edited rows %7.3f s   %.2fx floor update, %.2fx floor insert\n", n,
                batchTime, batchTime / updateFloor, batchTime / insertFloor);
    std::printf("  rowset edit 2 cells of each row      %7.3f s\n", editTime);
    std::printf("  rowset read every cell (valueAt)     %7.3f s   (%lld chars)\n", sweepTime, qlonglong(chars));
    std::printf("  rowset filter (like AND >)           %7.3f s   (%d rows pass)\n", filterTime, filtered);
    std::printf("  start-up open (quick check, schema)  %7.3f s%s\n", startUpTime, startUpOk ? "" : "   FAILED");
    std::printf("  check (full integrity check, schema) %7.3f s%s\n", checkTime, checkOk ? "" : "   FAILED");
    std::printf("  memory: row set %.1f MB, peak RSS %.1f MB\n", rssOpen - rssBefore, peakRssMb());

    // The second argument wins over KVO_BENCH_PG. With neither set, only the file's figures are
    // printed.
    const QString server = argc > 2 ? QString::fromLocal8Bit(argv[2]) : qEnvironmentVariable("KVO_BENCH_PG");
    if (server.isEmpty())
        return 0;
    // The file's connection is closed before DatasetCopy reads the file by its path.
    c.close();
    t.restart();
    // Default options. An empty string means the copy succeeded; anything else is its message and
    // ends the run with 1.
    if (const QString failed = DatasetCopy::copy(path, server, {}); !failed.isEmpty()) {
        std::fprintf(stderr, "%s\n", failed.toLocal8Bit().constData());
        return 1;
    }
    const double copyTime = t.elapsed() / 1000.0;
    Connection sc;
    sc.setConnectionString(server);
    sc.open();
    t.restart();
    RecordSet srs;
    srs.open(sc, QStringLiteral("select %1 from Reg").arg(columnList()));
    const double serverOpen = t.elapsed() / 1000.0;
    // The server gets "18" and (p + 1) % 997, both different from what the file saved ("17", p %
    // 997). So every copied row has edits for updateBatch to write.
    for (int p = 0; p < srs.recordCount(); ++p) {
        srs.setValueAt(p, room, QStringLiteral("18"));
        srs.setValueAt(p, seat, QStringLiteral("%1").arg((p + 1) % 997, 3, 10, QLatin1Char('0')));
    }
    t.restart();
    srs.updateBatch();
    const double serverBatch = t.elapsed() / 1000.0;
    // The count shown is what the server's row set returned after the copy.
    std::printf("server (PostgreSQL, %d rows copied in %.3f s)\n", srs.recordCount(), copyTime);
    std::printf("  rowset open (read all rows)          %7.3f s   %.2fx the file\n", serverOpen, serverOpen / openTime);
    std::printf("  rowset batch update of %d edited rows %7.3f s   %.2fx the file\n", n, serverBatch,
                serverBatch / batchTime);
    return 0;
}
