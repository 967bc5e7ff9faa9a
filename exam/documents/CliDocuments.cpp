// kvo-cli verbs of the documents: print, certnums, certdate, authority,
// preview-settings. The control starts from the preview window's settings,
// those kept in the database included, as in the program.

#include "DocumentRules.h"
#include "IssuingAuthority.h"
#include "PreviewSettings.h"

#include "arrange/BoundGrid.h"
#include "arrange/ExamAdmin.h"
#include "db/ColumnNames.h"
#include "db/Connection.h"
#include "db/DateTimeText.h"
#include "db/SqlName.h"
#include "db/VerbDatabase.h"
#include "grid/ExamGrid.h"
#include "grid/FlexGrid.h"
#include "base/Progress.h"
#include "base/CliVerbs.h"
#include "base/Prompter.h"

#include "Pagewright.h"
#include "PropertyBag.h"

#include <QDate>
#include <QFile>

#include <functional>

namespace {

// Shown by cliUsageError whenever the print words or options do not fit, and registered as the
// verb's help. The table forms take --batch for Reg, a reg or mark batch for MarkReg, and no batch
// for a settings table.
const QString PrintUsage = QStringLiteral(
    "--db FILE print (tickets|signin1|signin2|doorlists --batch B | table [Reg] --batch B [--title T] | "
    "table MarkReg (--reg-batch B | --mark-batch M) [--title T] | table SETTINGS-TABLE [--title T] | "
    "cert1|cert2|markslips (--reg-batch B | --mark-batch M) | "
    "certtest --type 单科|双科) [--sort ORDER] [--rpf OUT.rpf] [--pdf OUT.pdf]");
const QString CertNumsUsage = QStringLiteral("--db FILE certnums (--reg-batch B | --mark-batch M) [--overwrite]");
const QString CertDateUsage =
    QStringLiteral("--db FILE certdate (--reg-batch B | --mark-batch M) --date YYYY-MM-DD [--overwrite]");
const QString AuthorityUsage = QStringLiteral("--db FILE authority [NAME]");
const QString PreviewSettingsUsage = QStringLiteral("--db FILE preview-settings [--bag IN.json | --reset]");

// One option set serves print, certnums and certdate. Each of these verbs therefore parses the
// others' options too, and relies on its own checks to refuse the combinations it cannot use.
bool parse(CliContext &ctx, CliOptions &o)
{
    return o.parse(ctx,
                   {QStringLiteral("batch"), QStringLiteral("reg-batch"), QStringLiteral("mark-batch"),
                    QStringLiteral("rpf"), QStringLiteral("pdf"), QStringLiteral("type"), QStringLiteral("date"),
                    QStringLiteral("title"), QStringLiteral("sort")},
                   {QStringLiteral("overwrite")});
}

// The mark view of a registration or mark batch, as the mark view window binds it.
struct MarkView
{
    // Holds the cells that grid is initialised over. It is declared first, so it is constructed
    // before grid and destroyed after it.
    FlexGrid flex;
    ExamGrid grid;

    // Exactly one of --reg-batch and --mark-batch must be given: byReg equal to the presence of
    // --mark-batch means both or neither were given. On success grid holds the MarkReg rows of
    // that batch, sorted by serial.
    bool bind(CliContext &ctx, Connection &c, const CliOptions &o)
    {
        const bool byReg = o.values.contains(QStringLiteral("reg-batch"));
        if (byReg == o.values.contains(QStringLiteral("mark-batch"))) {
            ctx.err << "kvo-cli: 请给出 --reg-batch 或 --mark-batch 之一\n";
            return false;
        }
        const QString column = byReg ? Col::RegBatch : Col::MarkBatch;
        const QString batch = o.batch(byReg ? QStringLiteral("reg-batch") : QStringLiteral("mark-batch"));
        // The filter compares the chosen batch column with a ? placeholder, and the batch text
        // goes in through the value list.
        grid.Init(&flex, &c, Table::MarkReg, Fields::MarkRegWindow, QLatin1Char('[') + column + QStringLiteral("]=?"),
                  {batch});
        // Serial order is only the starting order; a --sort given to print re-sorts the grid
        // afterwards.
        grid.Sort(Order::BySerial);
        // An empty batch is an error here, so callers never draw or update a mark view with no
        // examinees; they return 1 after this message.
        if (grid.RS->recordCount() == 0) {
            ctx.err << "批次“" << batch << "”没有考生。\n";
            return false;
        }
        return true;
    }
};

// The answer the next overwrite question gets.
void answerOverwrite(bool overwrite)
{
    // Only a ScriptedPrompter is given an answer; with any other prompter nothing is queued. The
    // pushed answer is taken by the next question that prompter is asked, so this must run before
    // the action that asks.
    if (auto *scripted = dynamic_cast<ScriptedPrompter *>(Prompter::current()))
        scripted->push(overwrite ? Prompter::Answer::Yes : Prompter::Answer::No);
}

// The page count is always printed. The report file is written before the PDF, and the first save
// that fails ends with 1, so a failed --rpf leaves the PDF unwritten. With neither option the
// document is only counted and 0 is returned.
int writeOutputs(CliContext &ctx, Pagewright &myp, const CliOptions &o)
{
    ctx.out << "页数: " << myp.GetPages() << "\n";
    const QString rpf = o.values.value(QStringLiteral("rpf"));
    const QString pdf = o.values.value(QStringLiteral("pdf"));
    if (!rpf.isEmpty() && !myp.SaveReport(rpf)) {
        ctx.err << "报表文件“" << rpf << "”没有保存。\n";
        return 1;
    }
    if (!pdf.isEmpty() && !myp.SavePdf(pdf)) {
        ctx.err << "PDF 文件“" << pdf << "”没有保存。\n";
        return 1;
    }
    return 0;
}

int printVerb(CliContext &ctx)
{
    // Accepted word shapes are one word ("print tickets") or two words with "table" first ("print
    // table MarkReg"); "print cert1 x" is a usage error.
    CliOptions o;
    // "table" may name the table to print: Reg (the default), MarkReg or a settings table.
    if (!parse(ctx, o) || (o.words.size() != 1 && !(o.words.size() == 2 && o.words.first() == u"table")))
        return cliUsageError(ctx, PrintUsage);
    const QString what = o.words.first();
    static const QStringList kinds{QStringLiteral("tickets"), QStringLiteral("signin1"), QStringLiteral("signin2"), QStringLiteral("doorlists"), QStringLiteral("table"),
                                   QStringLiteral("cert1"), QStringLiteral("cert2"), QStringLiteral("markslips"), QStringLiteral("certtest")};
    // The kind is checked before the database is opened, so an unknown kind never touches it.
    if (!kinds.contains(what))
        return cliUsageError(ctx, PrintUsage);
    // --sort orders the rows as a click on the window's headings does
    // ("姓名 asc,准考证号 desc"), before the document is drawn.
    const auto sorted = [&o](ExamGrid &grid) -> ExamGrid & {
        if (o.given(QStringLiteral("sort")))
            grid.Sort(o.values.value(QStringLiteral("sort")));
        return grid;
    };
    return onVerbDatabase(ctx, VerbWrites::AsTheyGo, [&](Connection &c) {
        Pagewright myp;
        // Stored preview settings are loaded into myp before ExamAdmin is attached to it, so every
        // document below is laid out with them.
        PreviewSettings::apply(myp, c);
        ExamAdmin admin(&c);
        admin.Init(&myp);
        const Progress progress(QStringLiteral("正在生成文档，已排考生"));
        // Stays Empty when a branch draws nothing; the checks at the end then return 1 without
        // writing files.
        DocumentOutcome outcome = DocumentOutcome::Empty;
        // With no second word tableName is Table::Reg. Plain "print table" therefore takes the
        // batch branch below, as does any name SqlName::same matches with Table::Reg.
        const QString tableName = o.words.value(1, Table::Reg);
        if (what == u"table" && !SqlName::same(tableName, Table::Reg)) {
            // The rows a settings window or the mark view shows, titled as that window.
            if (SqlName::same(tableName, Table::MarkReg)) {
                MarkView view;
                if (!view.bind(ctx, c, o))
                    return 1;
                // Without --title the document takes the mark view's own caption.
                outcome = admin.PrintCurrentTable(sorted(view.grid), o.values.value(QStringLiteral("title"), QStringLiteral("成绩视图")));
            } else if (const SettingsFormInfo *info = SettingsForms::find(tableName)) {
                BoundGrid g;
                g.bindSettings(c, info->kind);
                outcome = admin.PrintCurrentTable(sorted(g.grid()), o.values.value(QStringLiteral("title"), info->caption));
            } else {
                ctx.err << "kvo-cli: 没有名为“" << tableName << "”的表\n";
                return 2;
            }
        } else if (what == u"tickets" || what == u"doorlists" || what == u"table" || what.startsWith(QLatin1String("signin"))) {
            const QString batch = o.batch();
            // These documents need --batch; without it this is a usage error, even though the
            // database is already open.
            if (batch.isEmpty())
                return cliUsageError(ctx, PrintUsage);
            BoundGrid g;
            g.bindBatch(c, batch);
            sorted(g.grid());
            // The last arm is signin2, the only kind left once the others are tested.
            outcome = what == u"tickets"   ? admin.PrintAdmissionTicket(g.grid())
                : what == u"doorlists"     ? admin.PrintDoorLists(g.grid())
                : what == u"table"
                    ? admin.PrintCurrentTable(g.grid(), o.values.value(QStringLiteral("title"), batch + QStringLiteral(" 报名管理")))
                : what == u"signin1"       ? admin.PrintSignatureTable1(g.grid())
                                           : admin.PrintSignatureTable2(g.grid());
        } else if (what == u"certtest") {
            const QString type = o.values.value(QStringLiteral("type"));
            // Only the two certificate types are accepted; any other or missing --type is a usage
            // error.
            if (type != u"单科" && type != u"双科")
                return cliUsageError(ctx, PrintUsage);
            BoundGrid g;
            g.bindSettings(c, SettingsKind::CertPrt);
            const int col = g.grid().colIndex(QStringLiteral("类型"));
            // Data rows run from 1 to dataRows. A missing "类型" column (col < 0) skips the loop.
            // Only the first row whose type matches is made current and printed: with rows 1 单科
            // and 2 双科, --type 双科 selects row 2.
            for (int r = 1; r <= g.dataRows() && col >= 0; ++r) {
                if (g.flex().TextMatrix(r, col) == type) {
                    g.flex().setRow(r);
                    outcome = admin.PrintCertTest(g.grid());
                    break;
                }
            }
            if (outcome == DocumentOutcome::Empty)
                ctx.err << "没有“" << type << "”的合格证打印页面。\n";
        } else {
            // The remaining kinds, cert1, cert2 and markslips, all draw from a mark view.
            MarkView view;
            if (!view.bind(ctx, c, o))
                return 1;
            sorted(view.grid);
            outcome = what == u"cert1"   ? admin.PrintCertification1(view.grid)
                : what == u"cert2"       ? admin.PrintCertification2(view.grid)
                                         : admin.PrintMarkSlips(view.grid);
        }
        // A page limit and a refusal are reported alike, and no file is written even if pages were
        // drawn.
        if (outcome == DocumentOutcome::PageLimit || outcome == DocumentOutcome::Refused) {
            ctx.err << DocumentRules::pageLimitText() << "：没有写出文件。\n";
            return 1;
        }
        // Empty exits with 1 and nothing written; no further message is printed here.
        if (outcome == DocumentOutcome::Empty)
            return 1;
        return writeOutputs(ctx, myp, o);
    });
}

// Runs action on the mark view named by the options, the overwrite question
// answered by --overwrite.
int onMarkView(CliContext &ctx, const CliOptions &o, const std::function<ArrangeOutcome(ExamAdmin &, ExamGrid &)> &action)
{
    // The view is bound first, so a bad or empty batch stops before any answer is queued or any
    // action runs.
    return onVerbDatabase(ctx, VerbWrites::AsTheyGo, [&](Connection &c) {
        MarkView view;
        if (!view.bind(ctx, c, o))
            return 1;
        ExamAdmin admin(&c);
        // Queued just before the action, so its overwrite question, if it asks one, gets the
        // answer --overwrite gives. Any outcome other than Done exits with 1.
        answerOverwrite(o.given(QStringLiteral("overwrite")));
        return action(admin, view.grid) == ArrangeOutcome::Done ? 0 : 1;
    });
}

int certNumsVerb(CliContext &ctx)
{
    CliOptions o;
    // These verbs take no positional words, only the options in their usage.
    if (!parse(ctx, o) || !o.words.isEmpty())
        return cliUsageError(ctx, CertNumsUsage);
    return onMarkView(ctx, o, [](ExamAdmin &admin, ExamGrid &grid) { return admin.AutoGenCertNum(grid); });
}

int certDateVerb(CliContext &ctx)
{
    CliOptions o;
    if (!parse(ctx, o) || !o.words.isEmpty())
        return cliUsageError(ctx, CertDateUsage);
    // The whole text must be the date: "2024-06-01junk" is no date.
    const QVariant given = DateTimeText::toValue(o.value(QStringLiteral("date")));
    // When toValue yields anything but a QDate, date stays invalid and the verb ends with exit
    // code 2 before the database is opened.
    const QDate date = given.typeId() == QMetaType::QDate ? given.toDate() : QDate();
    if (!date.isValid()) {
        ctx.err << "kvo-cli: 日期必须写成 YYYY-MM-DD\n";
        return 2;
    }
    // The date is captured by value, because the lambda runs later inside onVerbDatabase.
    return onMarkView(ctx, o, [date](ExamAdmin &admin, ExamGrid &grid) { return admin.AutoSetCertDate(grid, date); });
}

int authorityVerb(CliContext &ctx)
{
    // Reads the raw arguments rather than CliOptions. No argument shows the authority, one
    // argument sets it, and more than one is a usage error.
    if (ctx.args.size() > 1)
        return cliUsageError(ctx, AuthorityUsage);
    return onVerbDatabase(ctx, VerbWrites::AsTheyGo, [&](Connection &c) {
        if (!ctx.args.isEmpty())
            IssuingAuthority::set(c, ctx.args.first());
        // The stored value is read back after any set, so the printed name is what the database
        // now holds.
        ctx.out << IssuingAuthority::get(c) << "\n";
        return 0;
    });
}

// The keys of IN.json are stored as the operator's settings of the preview
// window's control; the control's bag is then printed as the preview starts.
int previewSettingsVerb(CliContext &ctx)
{
    CliOptions o;
    // --bag and --reset exclude each other; giving both is a usage error, as is any positional
    // word.
    if (!o.parse(ctx, {QStringLiteral("bag")}, {QStringLiteral("reset")}) || !o.words.isEmpty()
        || (o.given(QStringLiteral("bag")) && o.given(QStringLiteral("reset"))))
        return cliUsageError(ctx, PreviewSettingsUsage);
    std::optional<PwPropertyBag> given;
    // The file is read and its keys checked before the database is opened, so a bad file changes
    // nothing.
    if (o.given(QStringLiteral("bag"))) {
        QFile file(o.value(QStringLiteral("bag")));
        if (!file.open(QIODevice::ReadOnly)) {
            ctx.err << "kvo-cli: 不能打开 " << file.fileName() << "\n";
            return 1;
        }
        QString error;
        given = PwPropertyBag::fromJsonText(file.readAll(), &error);
        if (!given) {
            ctx.err << "kvo-cli: " << file.fileName() << ": " << error << "\n";
            return 1;
        }
        // Font attributes are kept in "font"; the two keys of their own are only ever read.
        const QStringList keys = pwPropertyBagKeys();
        // Every name must be one of the bag keys, and the two font names tested here are refused
        // as well. The first bad name ends with exit code 1.
        for (const QString &name : given->names()) {
            if (!keys.contains(name) || name == u"(fontstrikethru" || name == u"fontunderline") {
                ctx.err << "kvo-cli: \"" << name << "\" 不是可保存的控件属性\n";
                return 1;
            }
        }
    }
    return onVerbDatabase(ctx, VerbWrites::AsTheyGo, [&](Connection &c) {
        // Runs before apply, so what apply then loads reflects the reset.
        if (o.given(QStringLiteral("reset")))
            PreviewSettings::forget(c);
        Pagewright myp;
        PreviewSettings::apply(myp, c);
        if (given) {
            QString error;
            // The given keys are laid over the loaded settings; a rejected value returns 1 with
            // nothing stored.
            if (!PreviewSettings::readOver(myp, *given, &error)) {
                ctx.err << "kvo-cli: " << error << "\n";
                return 1;
            }
            // Only the names from IN.json are passed to store.
            PreviewSettings::store(c, myp, given->names());
        }
        // The printed bag is the whole property set of myp after the reset, the apply and any
        // readOver.
        PwPropertyBag bag;
        myp.WriteProperties(bag);
        ctx.out << QString::fromUtf8(bag.toJsonText());
        return 0;
    });
}

} // namespace

void registerDocumentVerbs()
{
    // Each verb is registered with the usage text its handler also prints on a usage error.
    CliVerbs::add({QStringLiteral("print"), PrintUsage,
                   QStringLiteral("admission tickets, sign-in tables, certificates or a test certificate to a report "
                                  "file and/or PDF"),
                   printVerb});
    CliVerbs::add({QStringLiteral("certnums"), CertNumsUsage,
                   QStringLiteral("certificate numbers for the passing examinees of a mark view"), certNumsVerb});
    CliVerbs::add({QStringLiteral("certdate"), CertDateUsage,
                   QStringLiteral("issue date for the passing examinees of a mark view"), certDateVerb});
    CliVerbs::add({QStringLiteral("authority"), AuthorityUsage,
                   QStringLiteral("show or set the issuing authority printed on certificates"), authorityVerb});
    CliVerbs::add({QStringLiteral("preview-settings"), PreviewSettingsUsage,
                   QStringLiteral("show the preview window's control settings (a property bag), store the keys of "
                                  "IN.json over them or forget the stored ones"),
                   previewSettingsVerb});
}
