// kvo-cli verbs of the arrangement. Each does what the operator does in the
// windows and then saves the windows' results, all in one transaction: a
// verb that reports a failure leaves the database as it was.

#include "CliArrange.h"

#include "BoundGrid.h"
#include "ExamAdmin.h"

#include "db/ColumnNames.h"
#include "db/Connection.h"
#include "db/VerbDatabase.h"
#include "base/Answers.h"
#include "base/CliVerbs.h"
#include "base/Prompter.h"

#include <functional>
#include <limits>
#include <optional>

namespace {

bool parse(CliContext &ctx, CliOptions &o)
{
    return o.parse(ctx, {QStringLiteral("batch"), QStringLiteral("seats")},
                   {QStringLiteral("mixed"), QStringLiteral("non-mixed"), QStringLiteral("shuffle")});
}

// Runs body on the database in one transaction, committed only when it returns 0.
int runOnDatabase(CliContext &ctx, const std::function<int(Connection &, ExamAdmin &)> &body)
{
    return onVerbDatabase(ctx, VerbWrites::OneTransaction, [&](Connection &c) {
        ExamAdmin admin(&c);
        return body(c, admin);
    });
}

int rowsOfBatch(Connection &c, const QString &batch)
{
    return c.scalar(QStringLiteral("select count(*) from [Reg] where [报名批次名称]=?"), {batch}).toInt();
}

// The registration batch as its window binds it; an unknown or empty batch is refused.
bool openBatch(CliContext &ctx, Connection &c, BoundGrid &g, const QString &batch)
{
    if (rowsOfBatch(c, batch) == 0) {
        ctx.err << "报名批次“" << batch << "”不存在或没有考生。\n";
        return false;
    }
    g.bindBatch(c, batch);
    return true;
}

const QString kRoomsUsage = QStringLiteral("--db FILE rooms init [--seats N]");
const QString kTimesUsage = QStringLiteral("--db FILE times init");
const QString kNumbersUsage = QStringLiteral("--db FILE numbers --batch B");
const QString kArrangeUsage = QStringLiteral("--db FILE arrange --batch B (--mixed | --non-mixed) [--shuffle]");
const QString kOrderUsage = QStringLiteral("--db FILE order --batch B previous");

int roomsVerb(CliContext &ctx)
{
    CliOptions o;
    if (!parse(ctx, o) || o.words != QStringList{QStringLiteral("init")})
        return cliUsageError(ctx, kRoomsUsage);
    // An option is typed on purpose: unlike the input box's answer, which
    // reads as its leading number, text that is not a whole number is refused
    // before anything is touched.
    std::optional<int> givenSeats;
    if (o.given(QStringLiteral("seats"))) {
        bool ok = false;
        givenSeats = o.value(QStringLiteral("seats")).trimmed().toInt(&ok);
        if (!ok) {
            ctx.err << "--seats 的值“" << o.value(QStringLiteral("seats")) << "”不是整数\n";
            return 2;
        }
    }
    return runOnDatabase(ctx, [&](Connection &c, ExamAdmin &admin) {
        BoundGrid g;
        g.bindSettings(c, SettingsKind::Room);
        admin.InitRoom(g.grid());
        // As the window does: every room gets the size the operator answers.
        const int seats = givenSeats ? *givenSeats
                                     : roundedAnswer(Prompter::current()->inputBox(
                                           QStringLiteral("试室人数？"), QStringLiteral("输入试室人数"),
                                           QStringLiteral("50")));
        if (seats < 0 || seats > std::numeric_limits<qint16>::max()) {
            ctx.err << "试室人数必须在0到" << std::numeric_limits<qint16>::max() << "之间\n";
            return 1;
        }
        if (g.dataRows() > 0) {
            g.flex().Select(1, 1, g.dataRows(), 1);
            admin.SetNumInRoom(g.grid(), qint16(seats));
        }
        g.save();
        ctx.out << "试室: " << g.dataRows() << " 间，每间 " << seats << " 人\n";
        return 0;
    });
}

int timesVerb(CliContext &ctx)
{
    CliOptions o;
    if (!parse(ctx, o) || o.words != QStringList{QStringLiteral("init")})
        return cliUsageError(ctx, kTimesUsage);
    return runOnDatabase(ctx, [&](Connection &c, ExamAdmin &admin) {
        BoundGrid g;
        g.bindSettings(c, SettingsKind::Time);
        admin.InitTime(g.grid());
        g.save();
        ctx.out << "考试日期及时间: " << g.dataRows() << " 个时段\n";
        return 0;
    });
}

int capacityVerb(CliContext &ctx)
{
    return runOnDatabase(ctx, [&](Connection &, ExamAdmin &admin) {
        Prompter::current()->message(admin.capacityText(), QStringLiteral("时间空间总容量"));
        return 0;
    });
}

int numbersVerb(CliContext &ctx)
{
    CliOptions o;
    if (!parse(ctx, o) || o.value(QStringLiteral("batch")).isEmpty() || !o.words.isEmpty())
        return cliUsageError(ctx, kNumbersUsage);
    return runOnDatabase(ctx, [&](Connection &c, ExamAdmin &admin) {
        BoundGrid g;
        if (!openBatch(ctx, c, g, o.value(QStringLiteral("batch"))))
            return 1;
        if (admin.AutoGenerateExamNum(g.grid()) != ArrangeOutcome::Done)
            return 1;
        g.save();
        ctx.out << "已编排考号: " << g.dataRows() << " 人\n";
        return 0;
    });
}

int nextNumbersVerb(CliContext &ctx)
{
    return runOnDatabase(ctx, [&](Connection &c, ExamAdmin &admin) {
        BoundGrid g;
        g.bindSettings(c, SettingsKind::Num);
        for (const QString kind : {QStringLiteral("单科"), QStringLiteral("双科")}) {
            const QString next = admin.GetNextExamNum(g.grid(), kind);
            ctx.out << kind << "下一开始考号: " << (next.isEmpty() ? QStringLiteral("（无已编排考号，未改变）") : next)
                    << "\n";
        }
        g.save();
        return 0;
    });
}

int arrangeVerb(CliContext &ctx)
{
    CliOptions o;
    if (!parse(ctx, o))
        return cliUsageError(ctx, kArrangeUsage);
    const bool mixed = o.given(QStringLiteral("mixed"));
    if (o.value(QStringLiteral("batch")).isEmpty() || mixed == o.given(QStringLiteral("non-mixed")) || !o.words.isEmpty())
        return cliUsageError(ctx, kArrangeUsage);
    return runOnDatabase(ctx, [&](Connection &c, ExamAdmin &admin) {
        BoundGrid g;
        if (!openBatch(ctx, c, g, o.value(QStringLiteral("batch"))))
            return 1;
        if (o.given(QStringLiteral("shuffle"))) {
            // As the registration window's "乱序": a random 序号 for every row, then that order.
            g.grid().RandomizeRows(Col::Serial);
            g.grid().DataRefresh();
        }
        const ArrangeOutcome done =
            mixed ? admin.AutoArrangeMixedTimeRoom(g.grid()) : admin.AutoArrangeTimeRoom(g.grid());
        if (done != ArrangeOutcome::Done)
            return 1;
        g.save();
        ctx.out << "已编排: " << g.dataRows() << " 人\n";
        return 0;
    });
}

int orderVerb(CliContext &ctx)
{
    CliOptions o;
    if (!parse(ctx, o) || o.value(QStringLiteral("batch")).isEmpty() || o.words != QStringList{QStringLiteral("previous")})
        return cliUsageError(ctx, kOrderUsage);
    return runOnDatabase(ctx, [&](Connection &c, ExamAdmin &admin) {
        BoundGrid g;
        if (!openBatch(ctx, c, g, o.value(QStringLiteral("batch"))))
            return 1;
        admin.SortByPreviousArrangement(g.grid());
        // Saving renumbers 序号, so the order lasts.
        g.save();
        ctx.out << "已按上次编排排序: " << g.dataRows() << " 人\n";
        return 0;
    });
}

} // namespace

void registerArrangeVerbs()
{
    CliVerbs::add({QStringLiteral("rooms"), kRoomsUsage,
                   QStringLiteral("初始化试室 from the centres and set every room's seats (default: the answer 50)"),
                   roomsVerb});
    CliVerbs::add({QStringLiteral("times"), kTimesUsage,
                   QStringLiteral("初始化考试日期及时间 from the dates and sections"), timesVerb});
    CliVerbs::add({QStringLiteral("capacity"), QStringLiteral("--db FILE capacity"),
                   QStringLiteral("计算时间空间总容量: seats of all rooms times the slots"), capacityVerb});
    CliVerbs::add({QStringLiteral("numbers"), kNumbersUsage,
                   QStringLiteral("自动编排考号 for a batch from the 单科 and 双科 ranges"), numbersVerb});
    CliVerbs::add({QStringLiteral("next-numbers"), QStringLiteral("--db FILE next-numbers"),
                   QStringLiteral("获取上次编排的下一开始考号 into the ranges"), nextNumbersVerb});
    CliVerbs::add({QStringLiteral("arrange"), kArrangeUsage,
                   QStringLiteral("自动编排考试教室及时间 (non-mixed or mixed), optionally 乱序 first"), arrangeVerb});
    CliVerbs::add({QStringLiteral("order"), kOrderUsage,
                   QStringLiteral("按上次编排排序 and keep that order in 序号"), orderVerb});
}
