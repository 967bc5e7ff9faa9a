// kvo-cli report: look into a report file, turn it into a PDF or a page into a PNG.

#include "CliScript.h"

#include "base/CliVerbs.h"
#include "base/SaveWhole.h"

#include "Pagewright.h"
#include "PwMessage.h"
#include "ReportFile.h"
#include "Records.h"

#include <QImage>
#include <QPainter>

#include <cmath>

namespace {

// Shown for every malformed report command; the script form prints its own message from
// runReportScript.
const QString Usage = QStringLiteral(
    "report dump FILE.rpf | report pdf FILE.rpf OUT.pdf [--from N] [--to M] | report png FILE.rpf PAGE OUT.png "
    "[--zoom Z] | report script SCRIPT.json [--rpf OUT.rpf] [--pdf OUT.pdf] [--grid-out OUT.json] "
    "[--bag-out OUT.json]");

// Parses the words of a subcommand ("pdf FILE.rpf OUT.pdf", exactly `words`
// of them) and its "--name N" options, whose values are whole numbers;
// false, after a message, on anything else.
bool readOptions(CliContext &ctx, qsizetype words, const QStringList &names, QStringList *positional,
                 QMap<QString, int> *values)
{
    // The word count includes the subcommand word, so "pdf FILE.rpf OUT.pdf" is three words.
    CliOptions o;
    if (!o.parse(ctx, names, {}) || o.words.size() != words)
        return false;
    // Every option value must be a whole number: "--from 2x" fails toInt and ends after a message,
    // while "--from 3" is stored as 3.
    for (auto it = o.values.cbegin(); it != o.values.cend(); ++it) {
        bool ok = false;
        const int value = it.value().toInt(&ok);
        if (!ok) {
            ctx.err << "kvo-cli report: 选项有误: --" << it.key() << " " << it.value() << "\n";
            return false;
        }
        values->insert(it.key(), value);
    }
    *positional = o.words;
    return true;
}

int dump(CliContext &ctx)
{
    // dump reads ctx.args directly and needs exactly "dump FILE.rpf".
    if (ctx.args.size() != 2) {
        ctx.err << "usage: kvo-cli " << Usage << "\n";
        return 2;
    }
    const ReportReadResult r = ReportFile::read(ctx.args[1]);
    if (!r.ok) {
        ctx.err << "打开报表文件失败,可能是不正确的报表文件格式: " << r.error << "\n";
        return 1;
    }
    ctx.out << "pageCount " << r.content.pageCount << "\n";
    ctx.out << "pictureCount " << r.content.pictureCount() << "\n";
    // Pages are listed from 0 through pageCount inclusive, so a pageCount of 2 prints three page
    // blocks. Tabs within a record are shown as "|".
    for (int i = 0; i <= r.content.pageCount; ++i) {
        ctx.out << "page " << i << "\n";
        pw::forEachRecord(r.content.pages[i], [&ctx](QStringView record) {
            ctx.out << record.toString().replace(QLatin1Char('\t'), QLatin1Char('|')) << "\n";
        });
    }
    return 0;
}

// Opens the report in a control; the library's messages go to stderr.
bool openReport(Pagewright &pw, CliContext &ctx, const QString &file)
{
    if (!pw.OpenReport(file)) {
        ctx.err << "kvo-cli report: 不能打开报表文件 " << file << "\n";
        return false;
    }
    return true;
}

int pdf(CliContext &ctx)
{
    QStringList args;
    QMap<QString, int> opt;
    if (!readOptions(ctx, 3, {QStringLiteral("from"), QStringLiteral("to")}, &args, &opt)) {
        ctx.err << "usage: kvo-cli " << Usage << "\n";
        return 2;
    }
    Pagewright pw;
    if (!openReport(pw, ctx, args[1]))
        return 1;
    // from defaults to 1 and to defaults to the last page. With 10 pages, "--from 3" gives 3..10,
    // and "--from 11" fails because from exceeds to.
    const int from = opt.value(QStringLiteral("from"), 1);
    const int to = opt.value(QStringLiteral("to"), pw.GetPages());
    if (from < 1 || to > pw.GetPages() || from > to) {
        ctx.err << "kvo-cli report: 页码范围有误,报表共" << pw.GetPages() << "页\n";
        return 1;
    }
    // The page numbers are passed narrowed to int16_t.
    if (!pw.SavePdf(args[2], int16_t(from), int16_t(to))) {
        ctx.err << "kvo-cli report: 不能写入 " << args[2] << "\n";
        return 1;
    }
    ctx.out << "已将第" << from << "页到第" << to << "页写入 " << args[2] << "\n";
    return 0;
}

int png(CliContext &ctx)
{
    QStringList args;
    QMap<QString, int> opt;
    if (!readOptions(ctx, 4, {QStringLiteral("zoom")}, &args, &opt)) {
        ctx.err << "usage: kvo-cli " << Usage << "\n";
        return 2;
    }
    bool ok = false;
    const int page = args[2].toInt(&ok);
    // Zoom defaults to 100 and must lie in 1..1000. A non-numeric page fails here with exit 2; an
    // out-of-range page is only known after the report is opened and gives exit 1.
    const int zoom = opt.value(QStringLiteral("zoom"), 100);
    if (!ok || zoom < 1 || zoom > 1000) {
        ctx.err << "kvo-cli report: 页码或缩放比例有误\n";
        return 2;
    }
    Pagewright pw;
    if (!openReport(pw, ctx, args[1]))
        return 1;
    if (page < 1 || page > pw.GetPages()) {
        ctx.err << "kvo-cli report: 页码只能在1到" << pw.GetPages() << "之间\n";
        return 1;
    }
    // At zoom 100 the sheet has its size on a 96-dpi screen.
    const double dpi = 96.0 * zoom / 100.0;
    // The sheet size is in 1440ths of an inch: an 11906-wide sheet at zoom 100 gives ceil(11906 *
    // 96 / 1440) = 794 pixels.
    QImage img(int(std::ceil(pw.ScaleWidth() * dpi / 1440)), int(std::ceil(pw.ScaleHeight() * dpi / 1440)),
               QImage::Format_RGB32);
    // Records the resolution in the PNG; 96 dpi is 96 / 0.0254, about 3780 dots per metre.
    img.setDotsPerMeterX(int(std::lround(dpi / 0.0254)));
    img.setDotsPerMeterY(int(std::lround(dpi / 0.0254)));
    // The page is drawn over a white background, since a new QImage's pixels are not initialised.
    img.fill(Qt::white);
    QPainter painter(&img);
    pw.paintPage(int16_t(page), painter);
    painter.end();
    QString error;
    // saveWhole writes the image through the callback, and its error text is reported with the
    // path.
    if (!saveWhole(args[3], [&img](QIODevice &f) { return img.save(&f, "PNG"); }, &error)) {
        ctx.err << "kvo-cli report: 不能写入 " << args[3] << ": " << error << "\n";
        return 1;
    }
    ctx.out << "已将第" << page << "页写入 " << args[3] << "\n";
    return 0;
}

int runReport(CliContext &ctx)
{
    // For the whole subcommand, library messages go to stderr with their title. Yes/no questions
    // are answered No and all others Ok, so no message waits for input.
    const PwMessageHook previous = pwSetMessageHook([&ctx](const PwMessage &m) {
        ctx.err << (m.title.isEmpty() ? QString() : QLatin1Char('[') + m.title + QStringLiteral("] "))
                << QString(m.text).replace(QLatin1Char('\r'), QLatin1Char('\n')) << "\n";
        return m.buttons == PwMessage::Buttons::YesNo ? PwMessage::Answer::No : PwMessage::Answer::Ok;
    });
    // An unknown or missing subcommand keeps rc at 2 after the usage message.
    const QString sub = ctx.args.value(0);
    int rc = 2;
    if (sub == QLatin1String("dump"))
        rc = dump(ctx);
    else if (sub == QLatin1String("pdf"))
        rc = pdf(ctx);
    else if (sub == QLatin1String("png"))
        rc = png(ctx);
    else if (sub == QLatin1String("script"))
        rc = runReportScript(ctx);
    else
        ctx.err << "usage: kvo-cli " << Usage << "\n";
    // No branch returns early, so the previous hook is always restored.
    pwSetMessageHook(previous);
    return rc;
}

} // namespace

void registerReportVerbs()
{
    CliVerbs::add({QStringLiteral("report"), Usage,
                   QStringLiteral("报表文件: dump 列出页面记录, pdf 导出为PDF, png 将一页画成图片, script 按脚本调用控件"), runReport});
}
