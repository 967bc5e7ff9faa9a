// Admission tickets and the A4 sign-in list for 8,000 examinees (2,000 ticket
// pages): generation into the control, the report file, PDF output through
// the control's replay, and as the floor the same pages drawn straight onto a
// PDF with QPainter. Also: how soon the first page exists while generation
// goes on. Prints figures; never a timed test.
//
//   bench_documents [EXAMINEES [all|tickets|signin [RUNS]]]
//
// Every document is made RUNS times (default 5) on the same control; each
// figure is given as the best and the median of the runs, and the ratio to
// the floor as the best figures' ratio and the median of the runs' own
// ratios (on a shared machine the best is the steadier figure). With BENCH_DOCUMENTS_KEEP
// set to a folder, each document's report file of the first run is kept there
// (signin.rpf, tickets.rpf), to compare the pages of two builds byte by byte.

#include "TempDatabase.h"

#include "arrange/BoundGrid.h"
#include "arrange/ExamAdmin.h"
#include "db/Connection.h"
#include "documents/PreviewSettings.h"
#include "base/Prompter.h"

#include "Pagewright.h"
#include "PwMessage.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

int examinees = 8000;
int runs = 5;

void fill(Connection &c)
{
    Transaction t(c);
    for (int n = 1; n <= examinees; ++n) {
        const int room = (n - 1) / 30 + 1;
        c.execute(QStringLiteral("insert into Reg (ID,报名批次名称,序号,准考证号,身份证号,姓名,性别,会计基础,"
                                 "财经法规与会计职业道德,报名点名称,考点名称,考点地址,考点教室,座位号,考试日期,考试时间) "
                                 "values (?,'B',?,?,?,?,?,?,'1','澄霁市会计学会','第一中学','人民路100号第一中学实验楼',"
                                 "?,?,'2026-12-20','09:00-10:30')"),
                  {n, n, QStringLiteral("11%1").arg(n, 7, 10, QLatin1Char('0')),
                   QStringLiteral("440101199001%1").arg(n, 6, 10, QLatin1Char('0')), QStringLiteral("考生%1").arg(n),
                   n % 2 ? QStringLiteral("男") : QStringLiteral("女"), n % 3 ? QStringLiteral("0") : QStringLiteral("1"),
                   QStringLiteral("%1").arg(room, 3, 10, QLatin1Char('0')),
                   QStringLiteral("%1").arg((n - 1) % 30 + 1, 2, 10, QLatin1Char('0'))});
    }
    t.commit();
}

// The drawing of a page as plain items, read from its records beforehand, so
// that the floor only draws.
struct Item
{
    enum { Text, Box } kind;
    QRectF r;
    QString text;
    QFont font;
};

QList<Item> itemsOf(const Pagewright &p, int page, double perTwip, float left, float top)
{
    QList<Item> out;
    float x = 0, y = 0;
    QFont font(QStringLiteral("AR PL UMing CN"));
    font.setPointSizeF(12);
    const QStringList records = p.pageText(int16_t(page)).split(QStringLiteral("\t\t"), Qt::SkipEmptyParts);
    for (const QString &rec : records) {
        const QStringList f = rec.split(QLatin1Char('\t'));
        const QString code = f.value(0);
        if (code == u"x") x = f.value(1).toFloat();
        else if (code == u"y") y = f.value(1).toFloat();
        else if (code == u"s") font.setPointSizeF(f.value(1).toDouble());
        else if (code == u"b") font.setBold(f.value(1) == u"1");
        else if (code == u"f")
            font.setFamily(f.value(1) == u"黑体" ? QStringLiteral("WenQuanYi Zen Hei Mono") : QStringLiteral("AR PL UMing CN"));
        else if (code == u"t")
            out.append({Item::Text, QRectF((left + x) * perTwip, (top + y) * perTwip, 0, 0), f.value(1), font});
        else if (code == u"e")
            out.append({Item::Box,
                        QRectF(QPointF((left + f.value(1).toFloat()) * perTwip, (top + f.value(2).toFloat()) * perTwip),
                               QPointF((left + f.value(3).toFloat()) * perTwip, (top + f.value(4).toFloat()) * perTwip)),
                        {}, {}});
    }
    return out;
}

double straightPdf(const Pagewright &p, const QString &path)
{
    QPdfWriter writer(path);
    writer.setResolution(1200);
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
    const double perTwip = 1200.0 / 1440.0;
    QList<QList<Item>> pages;
    for (int i = 1; i <= p.GetPages(); ++i)
        pages.append(itemsOf(p, i, perTwip, p.LeftMargin(), p.TopMargin()));
    QElapsedTimer t;
    t.start();
    QPainter painter(&writer);
    painter.setPen(QPen(Qt::black, 0));
    for (qsizetype i = 0; i < pages.size(); ++i) {
        if (i > 0)
            writer.newPage();
        for (const Item &it : pages[i]) {
            if (it.kind == Item::Box) {
                painter.drawRect(it.r);
            } else {
                painter.setFont(it.font);
                painter.drawText(it.r.topLeft() + QPointF(0, painter.fontMetrics().ascent()), it.text);
            }
        }
    }
    painter.end();
    return double(t.nsecsElapsed()) / 1e9;
}

double seconds(const std::function<void()> &f)
{
    QElapsedTimer t;
    t.start();
    f();
    return double(t.nsecsElapsed()) / 1e9;
}

double best(std::vector<double> v)
{
    return *std::min_element(v.begin(), v.end());
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// "best 0.123 s, median 0.130 s" of one figure over the runs.
void printFigure(const char *what, const std::vector<double> &v, const QString &extra = {})
{
    std::printf("  %-20s best %7.3f s, median %7.3f s%s\n", what, best(v), median(v), qPrintable(extra));
}

void run(const char *name, ExamAdmin &admin, Pagewright &myp, BoundGrid &g, const QString &dir,
         DocumentOutcome (ExamAdmin::*print)(ExamGrid &), const char *keepAs)
{
    std::vector<double> gen, firstPage, save, out, floor, ratio;
    const QString rpf = dir + QStringLiteral("/doc.rpf");
    const QString pdf = dir + QStringLiteral("/doc.pdf");
    for (int i = 0; i < runs; ++i) {
        // When the first page exists while the rest is still being made.
        QElapsedTimer clock;
        double first = -1;
        const auto connection = QObject::connect(&myp, &Pagewright::NewPageEvent, &myp, [&] {
            if (first < 0 && myp.GetPages() == 2)
                first = double(clock.nsecsElapsed()) / 1e9;
        });
        clock.start();
        gen.push_back(seconds([&] { (admin.*print)(g.grid()); }));
        QObject::disconnect(connection);
        firstPage.push_back(first);
        save.push_back(seconds([&] { myp.SaveReport(rpf); }));
        out.push_back(seconds([&] { myp.SavePdf(pdf); }));
        floor.push_back(straightPdf(myp, dir + QStringLiteral("/floor.pdf")));
        ratio.push_back((gen.back() + out.back()) / floor.back());
        const QByteArray keep = qgetenv("BENCH_DOCUMENTS_KEEP");
        if (i == 0 && !keep.isEmpty()) {
            const QString to = QString::fromLocal8Bit(keep) + QLatin1Char('/') + QLatin1String(keepAs);
            QFile::remove(to);
            QFile::copy(rpf, to);
        }
    }
    std::printf("%s: %d pages, %d runs\n", name, int(myp.GetPages()), runs);
    printFigure("generation", gen, QStringLiteral(" (first page done after %1 s)").arg(median(firstPage), 0, 'f', 3));
    printFigure("report file", save, QStringLiteral(" (%1 kB)").arg(QFileInfo(rpf).size() / 1024));
    printFigure("PDF via replay", out, QStringLiteral(" (%1 kB)").arg(QFileInfo(pdf).size() / 1024));
    printFigure("floor: QPainter PDF", floor);
    std::vector<double> both(gen.size());
    for (size_t i = 0; i < gen.size(); ++i)
        both[i] = gen[i] + out[i];
    printFigure("generation + PDF", both);
    std::printf("  generation + PDF = %.2f x floor (best against best), %.2f x floor (median of the runs' ratios)\n",
                best(both) / best(floor), median(ratio));
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc > 1)
        examinees = std::max(1, atoi(argv[1]));
    if (argc > 3)
        runs = std::max(1, atoi(argv[3]));
    // The control's page-limit notes on page 2000 are counted, not shown.
    int notes = 0;
    pwSetMessageHook([&notes](const PwMessage &) {
        ++notes;
        return PwMessage::Answer::Ok;
    });
    ScriptedPrompter prompter;
    PrompterGuard guard(&prompter);

    TempDatabase db(TempDatabase::Install::AsApp);
    Connection &c = db.conn;
    std::printf("examinees: %d (fill %.2f s)\n", examinees, seconds([&] { fill(c); }));

    Pagewright myp;
    applyPreviewSettings(myp);
    ExamAdmin admin(&c);
    admin.Init(&myp);
    BoundGrid g;
    std::printf("bind batch: %.2f s\n", seconds([&] { g.bindBatch(c, QStringLiteral("B")); }));
    // A second argument runs one document alone ("tickets" or "signin"), for a
    // profiler (with RUNS 1); "all" runs both.
    const QString only = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
    if (only.isEmpty() || only == u"all" || only == u"tickets")
        run("admission tickets", admin, myp, g, db.dir.path(), &ExamAdmin::PrintAdmissionTicket,
            "tickets.rpf");
    if (only.isEmpty() || only == u"all" || only == u"signin")
        run("sign-in list (A4)", admin, myp, g, db.dir.path(), &ExamAdmin::PrintSignatureTable2,
            "signin.rpf");
    std::printf("control page-limit notes: %d\n", notes);
    return 0;
}
