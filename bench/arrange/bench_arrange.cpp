// Figures for the arrangement of one large batch: exam numbers, the non-mixed
// and the mixed arrangement, each followed by the save, with 400 rooms of 30
// to 60 seats. Each size runs in a child process so that its peak memory is
// its own. Given an empty PostgreSQL database (--server ADDRESS, or
// KVO_BENCH_PG), each batch is also copied there before the file's run and
// the same steps run on the server, with the ratio to the file:
//
//   bench_arrange                 10,000 / 100,000 / 1,000,000 examinees
//   bench_arrange N [N...]        the given sizes
//   scripts/with-postgres.sh sh -c 'build/dev/bin/bench_arrange --server "$KVO_TEST_PG" 100000'

#include "BenchSupport.h"
#include "TempDatabase.h"
#include "arrange/BoundGrid.h"
#include "arrange/ExamAdmin.h"
#include "db/Connection.h"
#include "db/DatasetCopy.h"
#include "base/Prompter.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QTextStream>

#include <sqlite3.h>
#include <sys/resource.h>
#include <time.h>

#include <cstdio>

namespace {

// CPU time of this process: the machine is shared, wall time alone misleads.
qint64 cpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return qint64(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

void fill(Connection &c, int examinees, int &capacity, int &slotCount)
{
    QRandomGenerator rng(20261213);
    Transaction t(c);
    capacity = 0;
    for (int i = 1; i <= 400; ++i) {
        const int seats = 30 + int(rng.bounded(31));
        capacity += seats;
        c.execute("insert into Room (考点编号,考点名称,地址,试室号,试室人数) values (?,?,?,?,?)",
                  {QStringLiteral("C%1").arg((i - 1) / 40 + 1), QStringLiteral("考点%1").arg((i - 1) / 40 + 1),
                   QStringLiteral("地址"), QStringLiteral("%1").arg((i - 1) % 40 + 1, 2, 10, QLatin1Char('0')), seats});
    }
    // Ten slots for 100,000; more where a larger batch needs them (each kind
    // may leave a room part-empty per pass).
    slotCount = std::max(10, int(double(examinees) * 1.05 / capacity) + 2);
    for (int s = 0; s < slotCount; ++s)
        c.execute("insert into [Time] (考试日期,时段,开始时间,单科结束时间,双科结束时间) values (?,?,?,?,?)",
                  {QDate(2026, 1, 10).addDays(s / 2).toString("yyyy-MM-dd"), s % 2 + 1,
                   s % 2 ? QStringLiteral("13:30:00") : QStringLiteral("08:30:00"),
                   s % 2 ? QStringLiteral("15:00:00") : QStringLiteral("10:00:00"),
                   s % 2 ? QStringLiteral("16:00:00") : QStringLiteral("11:00:00")});
    c.execute("update Num set 开始考号='00000001', 结束考号='49999999' where 类型='单科'");
    c.execute("update Num set 开始考号='50000001', 结束考号='99999999' where 类型='双科'");

    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(c.handle(),
                       "insert into Reg (ID,报名批次名称,序号,身份证号,姓名,性别,会计基础,财经法规与会计职业道德,报名点名称)"
                       " values (?,'B1',?,?,?,?,?,'1','报名点')",
                       -1, &st, nullptr);
    for (int i = 1; i <= examinees; ++i) {
        const QByteArray id = QByteArray::number(440100199001010000LL + i);
        const QByteArray name = QStringLiteral("考生%1").arg(i).toUtf8();
        const QByteArray sex = (i % 2 ? QStringLiteral("男") : QStringLiteral("女")).toUtf8();
        const quint32 kind = rng.bounded(100);
        sqlite3_bind_int(st, 1, i);
        sqlite3_bind_double(st, 2, i);
        sqlite3_bind_text(st, 3, id.constData(), int(id.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 4, name.constData(), int(name.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 5, sex.constData(), int(sex.size()), SQLITE_TRANSIENT);
        if (kind < 5)
            sqlite3_bind_null(st, 6);
        else
            sqlite3_bind_text(st, 6, kind < 60 ? "0" : "1", 1, SQLITE_STATIC);
        sqlite3_step(st);
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    t.commit();
}

struct StepTimes
{
    qint64 arranged = 0, saved = 0;
};

// Loads the batch, then numbers, arranges non-mixed and arranges mixed, each
// with its save, printing each step's figures; the file's figures, when given,
// are what the ratios compare with.
std::vector<StepTimes> runSteps(Connection &c, QTextStream &out, const std::vector<StepTimes> &file = {})
{
    ExamAdmin admin(&c);
    QElapsedTimer timer;
    BoundGrid g;
    timer.start();
    g.bindBatch(c, "B1");
    out << QStringLiteral("  %1 %2 ms\n").arg("load batch", -28).arg(timer.elapsed());

    std::vector<StepTimes> times;
    const auto step = [&](const char *name, const std::function<void()> &work) {
        timer.restart();
        const qint64 cpu0 = cpuMs();
        work();
        StepTimes t;
        t.arranged = timer.elapsed();
        timer.restart();
        g.grid().Save();
        t.saved = timer.elapsed();
        const qint64 cpu = cpuMs() - cpu0;
        timer.restart();
        g.grid().AutoIncrement("序号", g.grid().SortExpr());
        const qint64 renumbered = timer.elapsed();
        out << QStringLiteral("  %1 %2 ms + save %3 ms = %4 ms wall, %5 ms CPU   (window's 序号 renumbering +%6 ms)")
                   .arg(name, -24)
                   .arg(t.arranged, 6)
                   .arg(t.saved, 6)
                   .arg(t.arranged + t.saved, 6)
                   .arg(cpu, 6)
                   .arg(renumbered);
        if (times.size() < file.size()) {
            const StepTimes &f = file[times.size()];
            out << QStringLiteral("   %1x the file").arg(double(t.arranged + t.saved) / std::max<qint64>(1, f.arranged + f.saved), 0, 'f', 2);
        }
        out << "\n";
        out.flush();
        times.push_back(t);
    };
    step("exam numbers", [&] { admin.AutoGenerateExamNum(g.grid()); });
    step("non-mixed arrangement", [&] { admin.AutoArrangeTimeRoom(g.grid()); });
    step("mixed arrangement", [&] { admin.AutoArrangeMixedTimeRoom(g.grid()); });
    out << QStringLiteral("  saved with a number, a room and a time: %1 examinees\n")
               .arg(c.scalar("select count(*) from Reg where 准考证号 is not null and 考点教室 is not null"
                             " and 考试日期 is not null")
                        .toLongLong());
    return times;
}

int runOne(int examinees, const QString &server)
{
    TempDatabase db(TempDatabase::Install::AsApp);
    Connection &c = db.conn;
    ScriptedPrompter prompter;
    PrompterGuard guard(&prompter);

    int capacity = 0, slotCount = 0;
    fill(c, examinees, capacity, slotCount);
    QTextStream out(stdout);
    out << QStringLiteral("%1 examinees, 400 rooms (%2 seats), %3 slots\n").arg(examinees).arg(capacity).arg(slotCount);

    // The same rows onto the server before the file's run changes them.
    if (!server.isEmpty()) {
        QElapsedTimer timer;
        timer.start();
        DatasetCopy::Options replace;
        replace.replace = true;
        if (const QString failed = DatasetCopy::copy(db.path, server, replace); !failed.isEmpty()) {
            out << "copy to the server failed: " << failed << "\n";
            return 1;
        }
        out << QStringLiteral("  (copied to the server in %1 ms)\n").arg(timer.elapsed());
    }

    out << "file\n";
    const std::vector<StepTimes> fileTimes = runSteps(c, out);
    out << QStringLiteral("  last message: %1\n").arg(prompter.messages().value(prompter.messages().size() - 1).left(20));

    if (!server.isEmpty()) {
        Connection sc;
        sc.setConnectionString(server);
        sc.open();
        AppConnection::install(&sc);
        out << "server (PostgreSQL)\n";
        runSteps(sc, out, fileTimes);
        AppConnection::install(&c);
        out << QStringLiteral("  last message: %1\n").arg(prompter.messages().value(prompter.messages().size() - 1).left(20));
    }
    out << QStringLiteral("  peak memory %1 MB\n").arg(peakRssMb(), 0, 'f', 1);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    QString server = qEnvironmentVariable("KVO_BENCH_PG");
    if (const int at = args.indexOf("--server"); at >= 0 && at + 1 < args.size()) {
        server = args.at(at + 1);
        args.remove(at, 2);
    }
    if (!args.isEmpty() && args.first().startsWith("--one="))
        return runOne(args.first().mid(6).toInt(), server);
    if (args.isEmpty())
        args = {"10000", "100000", "1000000"};
    for (const QString &n : args) {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedChannels);
        child.start(app.applicationFilePath(), {"--one=" + n, "--server", server});
        child.waitForFinished(-1);
    }
    return 0;
}
