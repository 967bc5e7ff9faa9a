// kvo-cli verbs of the printers: list them with their calibrations, calibrate
// one, print the calibration page (or write it as a PDF file).

#include "PrinterCalibration.h"
#include "PreviewSettings.h"

#include "arrange/ExamAdmin.h"
#include "base/CliVerbs.h"
#include "db/VerbDatabase.h"

#include "Pagewright.h"

#include <QPrinter>

namespace {

// Printed by cliUsageError for every rejected printer command. calibrate takes either offsets with
// optional scales or --reset, never both.
const QString Usage = QStringLiteral(
    "[--db FILE] printer (list | calibrate NAME --dx MM --dy MM [--sx F --sy F] | calibrate NAME --reset | "
    "testpage [--printer NAME] [--pdf OUT.pdf])");

QString uncalibratedText()
{
    // Puts the describe() text of PwFixedShift inside the uncalibrated label. The label is used
    // for every printer that has no stored calibration.
    return QStringLiteral("未校准(") + PrinterCalibration::describe(PwFixedShift) + QLatin1Char(')');
}

int listPrinters(CliContext &ctx)
{
    // Reads the installed printers and the stored calibrations, and stores nothing.
    return onVerbDatabase(ctx, VerbWrites::AsTheyGo, [&](Connection &c) {
        const QStringList installed = PrinterCalibration::installedPrinters();
        const QString standard = PrinterCalibration::defaultPrinter();
        if (installed.isEmpty())
            ctx.out << "本机没有安装打印机。\n";
        for (const QString &name : installed) {
            const std::optional<PwCalibration> cal = PrinterCalibration::get(c, name);
            ctx.out << name << (name == standard ? "(默认)" : "") << "\t"
                    << (cal ? PrinterCalibration::describe(*cal) : uncalibratedText()) << "\n";
        }
        // Collects the calibrated names that are not installed here. The listing below
        // dereferences get() for each of them, so every name calibrated() returns must have a
        // stored calibration.
        QStringList elsewhere;
        for (const QString &name : PrinterCalibration::calibrated(c)) {
            if (!installed.contains(name))
                elsewhere << name;
        }
        if (!elsewhere.isEmpty()) {
            ctx.out << "已校准、本机没有安装的打印机:\n";
            for (const QString &name : elsewhere)
                ctx.out << name << "\t" << PrinterCalibration::describe(*PrinterCalibration::get(c, name)) << "\n";
        }
        return 0;
    });
}

int calibrate(CliContext &ctx, const CliOptions &o)
{
    const QString name = o.words.value(1);
    const bool reset = o.given(QStringLiteral("reset"));
    // Any of the four value options counts. reset == anyValue refuses both "--reset --dx 1" and a
    // bare "calibrate NAME".
    const bool anyValue = o.given(QStringLiteral("dx")) || o.given(QStringLiteral("dy"))
        || o.given(QStringLiteral("sx")) || o.given(QStringLiteral("sy"));
    if (o.words.size() != 2 || name.trimmed().isEmpty() || reset == anyValue)
        return cliUsageError(ctx, Usage);
    return onVerbDatabase(ctx, VerbWrites::AsTheyGo, [&](Connection &c) {
        if (reset) {
            // Removing needs no installed printer; the uncalibrated text is printed as the new
            // state.
            PrinterCalibration::remove(c, name);
            ctx.out << name << "\t" << uncalibratedText() << "\n";
            return 0;
        }
        // Checked whole before anything is stored.
        const PwCalibration cal = PrinterCalibration::parse(o.value(QStringLiteral("dx")), o.value(QStringLiteral("dy")),
                                                            o.value(QStringLiteral("sx")), o.value(QStringLiteral("sy")));
        // The calibration is stored under the name even when no such printer is installed here;
        // only a note is printed.
        PrinterCalibration::set(c, name, cal);
        if (!PrinterCalibration::installedPrinters().contains(name))
            ctx.out << "注意:本机没有名为“" << name << "”的打印机,校准已保存,在有这台打印机的电脑上使用。\n";
        ctx.out << name << "\t" << PrinterCalibration::describe(cal) << "\n";
        return 0;
    });
}

int testPage(CliContext &ctx, const CliOptions &o)
{
    if (o.words.size() != 1)
        return cliUsageError(ctx, Usage);
    // The PDF path needs neither a printer nor the database: applyPreviewSettings takes no
    // connection and ExamAdmin gets none.
    Pagewright myp;
    applyPreviewSettings(myp);
    ExamAdmin admin(nullptr);
    admin.Init(&myp);
    const QString pdf = o.value(QStringLiteral("pdf"));
    if (!pdf.isEmpty()) {
        // As the layout places it: the page to look at, not to measure a printer by.
        admin.PrintCalibrationPage();
        if (!myp.SavePdf(pdf)) {
            ctx.err << "PDF 文件“" << pdf << "”没有保存。\n";
            return 1;
        }
        ctx.out << "校准页已存为 " << pdf << "\n";
        return 0;
    }
    // Without --printer the default printer is used. Both checks below run before the database is
    // opened.
    const QStringList installed = PrinterCalibration::installedPrinters();
    const QString name = o.given(QStringLiteral("printer")) ? o.value(QStringLiteral("printer"))
                                                            : PrinterCalibration::defaultPrinter();
    if (installed.isEmpty()) {
        ctx.err << "本机没有安装打印机,不能打印校准页;可用 --pdf OUT.pdf 把它存为PDF文件。\n";
        return 1;
    }
    if (!installed.contains(name)) {
        ctx.err << "本机没有名为“" << name << "”的打印机。用 kvo-cli printer list 查看本机的打印机。\n";
        return 1;
    }
    return onVerbDatabase(ctx, VerbWrites::AsTheyGo, [&](Connection &c) {
        // The calibration is installed on myp before the page is drawn. The printer name is set
        // only after drawing, just before StartPrint.
        PrinterCalibration::install(myp, c);
        admin.PrintCalibrationPage();
        myp.printer()->setPrinterName(name);
        myp.StartPrint();
        const std::optional<PwCalibration> cal = PrinterCalibration::get(c, name);
        // Reports the stored calibration of the chosen printer, or the uncalibrated text.
        ctx.out << "校准页已送到打印机“" << name << "”," << (cal ? PrinterCalibration::describe(*cal) : uncalibratedText())
                << "\n";
        return 0;
    });
}

int printerVerb(CliContext &ctx)
{
    CliOptions o;
    if (!o.parse(ctx,
                 {QStringLiteral("dx"), QStringLiteral("dy"), QStringLiteral("sx"), QStringLiteral("sy"),
                  QStringLiteral("pdf"), QStringLiteral("printer")},
                 {QStringLiteral("reset")})
        || o.words.isEmpty())
        return cliUsageError(ctx, Usage);
    // list takes no options at all, calibrate refuses --pdf and --printer, and testpage refuses
    // --reset and the calibration values. Anything else, including an unknown subcommand, is a
    // usage error.
    const QString what = o.words.first();
    if (what == u"list" && o.words.size() == 1 && o.values.isEmpty() && o.flags.isEmpty())
        return listPrinters(ctx);
    if (what == u"calibrate" && !o.given(QStringLiteral("pdf")) && !o.given(QStringLiteral("printer")))
        return calibrate(ctx, o);
    if (what == u"testpage" && !o.given(QStringLiteral("reset")) && !o.given(QStringLiteral("dx"))
        && !o.given(QStringLiteral("dy")) && !o.given(QStringLiteral("sx")) && !o.given(QStringLiteral("sy")))
        return testPage(ctx, o);
    return cliUsageError(ctx, Usage);
}

} // namespace

void registerPrinterVerbs()
{
    // Registers the single printer verb; its subcommands are dispatched by printerVerb.
    CliVerbs::add({QStringLiteral("printer"), Usage,
                   QStringLiteral("the printers and their calibrations for pre-printed forms; the calibration page"),
                   printerVerb});
}
