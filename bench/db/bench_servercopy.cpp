// Whole-dataset copies between a database file and a PostgreSQL server
// (kvo-cli copy): a file of N registrations (20 filled columns) to an empty
// server database, and back to a new file, each checked as the copy checks.
// Needs a server; run beside a throw-away one:
//   scripts/with-postgres.sh build/dev/bin/bench_servercopy [rows]

#include "BenchDatabase.h"
#include "BenchSupport.h"
#include "TempServerDatabase.h"

#include "db/DataFile.h"
#include "db/DatasetCopy.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>

// Times a copy of a filled file to an empty server database and then from the server to a new
// file. It prints wall time, rows per second and this process's CPU for each.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Defaults to 100,000 rows; the argument is taken as given, without a lower bound.
    const int rows = argc > 1 ? std::atoi(argv[1]) : 100000;
    // Without a server it prints how to get one and exits 0, so running it alone does not count as
    // a failure.
    if (!TempServerDatabase::available()) {
        std::printf("bench_servercopy: no server (KVO_TEST_PG); run it through scripts/with-postgres.sh\n");
        return 0;
    }
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("Data.KVO"));
    DataFile::writeFreshDatabase(file);
    // All rows go in one transaction. 姓名 holds a tab and a backslash, such as "考生\t7\\号" for row
    // 7, and 考点地址 holds a newline, so both copies carry these characters in cell text. The last
    // two columns stay null.
    fillDatabase(file, [rows](Connection &c) {
        const QString sql = QStringLiteral(
            "insert into Reg (ID, 报名批次名称, 序号, 准考证号, 身份证号, 姓名, 性别, 会计基础, 财经法规与会计职业道德, "
            "报名点名称, 考点编号, 考点名称, 考点地址, 考点教室, 座位号, 考试日期, 考试时间, 行政区划编号, 团体编号, "
            "合格证书编号) values (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
        for (int i = 1; i <= rows; ++i) {
            // 准考证号 is "24" plus i padded to 8 digits, so row 7 gets "2400000007". 身份证号 takes i
            // modulo 100,000,000 so its tail stays 8 digits.
            c.execute(sql, {i, QStringLiteral("2024春"), i, QStringLiteral("24%1").arg(i, 8, 10, QLatin1Char('0')),
                            QStringLiteral("4401011990%1").arg(i % 100000000, 8, 10, QLatin1Char('0')),
                            QStringLiteral("考生\t%1\\号").arg(i), i % 2 ? QStringLiteral("男") : QStringLiteral("女"),
                            QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("第一报名点"), QStringLiteral("01"),
                            QStringLiteral("第一考点"), QStringLiteral("澄霁市\n中山路1号"), QString::number(i / 30),
                            QString::number(i % 30 + 1), QStringLiteral("2024-06-01"), QStringLiteral("08:30-10:30"),
                            QStringLiteral("4401"), QVariant(), QVariant()});
        }
    });

    TempServerDatabase server;
    // The helper's own connection is closed, leaving the copy to open its own by the URL.
    server.conn.close();
    QElapsedTimer t;
    t.start();
    // Counts only this process's CPU; the server's work is outside it, as the printed label says.
    double cpu = cpuMs();
    QString error = DatasetCopy::copy(file, server.url, {});
    const double toServer = t.elapsed();
    const double toServerCpu = cpuMs() - cpu;
    if (!error.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    t.restart();
    cpu = cpuMs();
    // The copy back goes to a new file, back.kvo, in the same temporary folder.
    error = DatasetCopy::copy(server.url, dir.filePath(QStringLiteral("back.kvo")), {});
    const double toFile = t.elapsed();
    const double toFileCpu = cpuMs() - cpu;
    if (!error.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    std::printf("copy %d registrations file -> server: %.0f ms (%.0f rows/s, %.0f ms CPU of this process)\n", rows,
                toServer, rows / (toServer / 1000.0), toServerCpu);
    std::printf("copy %d registrations server -> file: %.0f ms (%.0f rows/s, %.0f ms CPU of this process)\n", rows,
                toFile, rows / (toFile / 1000.0), toFileCpu);
    std::printf("peak memory %.0f MB\n", peakRssMb());
    return 0;
}
