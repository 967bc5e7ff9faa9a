/*
 * Creates the print preview window and wires the main window's document commands to ExamAdmin.
 * Most commands go through GridCommands::wire with the table the active window must show and a
 * save policy. previewed wraps a document so the preview shows first, a progress sized to the
 * grid's rows runs while it is drawn, and the outcome goes back to the preview. Commands that need
 * no grid (issuing authority, calibration page, printer calibration, Prt) are wired directly and
 * run inside CommandFrame::run.
 */
#include "DocumentCommands.h"
#include "GridCommands.h"

#include "documents/IssuingAuthority.h"
#include "documents/PrinterCalibration.h"
#include "windows/DataWindow.h"
#include "windows/PrintPreview.h"

#include "arrange/ExamAdmin.h"
#include "grid/ExamGrid.h"
#include "base/CommandFrame.h"
#include "base/CommandNames.h"
#include "base/Progress.h"
#include "db/ColumnNames.h"
#include "MainForm.h"
#include "base/Prompter.h"

#include "Pagewright.h"

#include <QDate>

#include <functional>

namespace {

using Document = std::function<DocumentOutcome(ExamAdmin &, ExamGrid &)>;

// Documents show the preview before they are drawn, and it tells how they ended.
GridCommands::Action previewed(PrintPreview &preview, Document document)
{
    // A raw pointer is enough here, since the preview is deleted only when the main window is
    // destroyed.
    PrintPreview *p = &preview;
    return [p, document](ExamAdmin &a, ExamGrid &g) {
        p->showForDocument();
        // The Progress lives until the lambda returns, so it spans the whole drawing. It counts 0
        // steps when the grid has no recordset.
        const Progress progress(QStringLiteral("正在生成文档"), g.RS ? g.RS->recordCount() : 0);
        p->documentEnded(document(a, g));
    };
}

// Asks for a printer and its calibration as the calibration page measures it.
void calibratePrinter(Connection &c)
{
    Prompter *ask = Prompter::current();
    const QStringList installed = PrinterCalibration::installedPrinters();
    const QString printer =
        ask->inputBox(QStringLiteral("请输入要校准的打印机名称\n\n")
                          + (installed.isEmpty() ? QStringLiteral("本机没有安装打印机。")
                                                 : QStringLiteral("本机的打印机: ") + installed.join(QStringLiteral("、"))),
                      QStringLiteral("打印机校准"), PrinterCalibration::defaultPrinter())
            .trimmed();
    // An answer that is blank after trimming ends the command without touching any calibration.
    if (printer.isEmpty())
        return;
    const std::optional<PwCalibration> now = PrinterCalibration::get(c, printer);
    const QString line = ask->inputBox(
        QStringLiteral("请输入打印机“%1”的横向偏移、纵向偏移(毫米，向右、向下为正)，以及横向比例、纵向比例，用逗号隔开。\n\n"
                       "打印校准页，按页上的方法量出这些值。")
            .arg(printer),
        QStringLiteral("打印机校准"), PrinterCalibration::toLine(now.value_or(PwFixedShift)));
    // A blank second answer leaves the stored calibration as it was.
    if (line.trimmed().isEmpty())
        return;
    const PwCalibration calibration = PrinterCalibration::parseLine(line);
    PrinterCalibration::set(c, printer, calibration);
    ask->message(QStringLiteral("已保存打印机“%1”的校准：%2").arg(printer, PrinterCalibration::describe(calibration)),
                 appTitle());
}

} // namespace

PrintPreview *wireDocumentCommands(MainForm &form)
{
    // A window of its own, not a child of the main window, so that showing
    // or hiding it never takes part in the main window's activation; it goes
    // with the main window.
    auto *preview = new PrintPreview(form.ExamAdmin1());
    // With preview as the context object, this connection also goes away if the preview is
    // destroyed first.
    QObject::connect(&form, &QObject::destroyed, preview, [preview] { delete preview; });
    preview->keepSettingsIn(form.AppConnection());
    // ExamAdmin draws through the preview's myp, so this must happen before any document command
    // runs.
    form.ExamAdmin1().Init(&preview->myp());
    // Printing from the preview uses the calibration of the printer chosen.
    PrinterCalibration::install(preview->myp(), form.AppConnection());
    const QString &reg = Table::Reg;
    const QString &view = Table::MarkReg;
    const QString &layout = Table::CertPrt;
    using GridCommands::wire;
    using Save = GridCommands::Save;

    // Only the signature tables ask to save unsaved edits first; the other documents draw from the
    // grid as it stands.
    wire(form, Cmd::PrintAdmissionTicket, reg, Save::NotAsked,
         previewed(*preview, [](ExamAdmin &a, ExamGrid &g) { return a.PrintAdmissionTicket(g); }));
    wire(form, Cmd::PrintSignatureTable1, reg, Save::AskedFirst,
         previewed(*preview, [](ExamAdmin &a, ExamGrid &g) { return a.PrintSignatureTable1(g); }));
    wire(form, Cmd::PrintSignatureTable2, reg, Save::AskedFirst,
         previewed(*preview, [](ExamAdmin &a, ExamGrid &g) { return a.PrintSignatureTable2(g); }));
    // The rows the active data window shows, titled with its caption.
    wire(form, Cmd::PrintCurrentTable, GridCommands::AnyTable, Save::NotAsked,
         previewed(*preview, [f = &form](ExamAdmin &a, ExamGrid &g) {
             const DataWindow *w = f->activeDataWindow();
             // Without an active data window, the title falls back to the grid's table name.
             return a.PrintCurrentTable(g, w ? w->windowTitle() : g.TableName());
         }));
    wire(form, Cmd::PrintDoorLists, reg, Save::NotAsked,
         previewed(*preview, [](ExamAdmin &a, ExamGrid &g) { return a.PrintDoorLists(g); }));
    wire(form, Cmd::PrintCertification1, view, Save::NotAsked,
         previewed(*preview, [](ExamAdmin &a, ExamGrid &g) { return a.PrintCertification1(g); }));
    wire(form, Cmd::PrintCertification2, view, Save::NotAsked,
         previewed(*preview, [](ExamAdmin &a, ExamGrid &g) { return a.PrintCertification2(g); }));
    wire(form, Cmd::PrintMarkSlips, view, Save::NotAsked,
         previewed(*preview, [](ExamAdmin &a, ExamGrid &g) { return a.PrintMarkSlips(g); }));
    wire(form, Cmd::AutoGenCertNum, view, Save::NotAsked,
         [](ExamAdmin &a, ExamGrid &g) { a.AutoGenCertNum(g); });
    wire(form, Cmd::AutoSetCertDate, view, Save::NotAsked, [](ExamAdmin &a, ExamGrid &g) {
        // DateSelector: a click on a day sets it and closes the picker.
        const std::optional<QDate> day =
            Prompter::current()->chooseDate(QStringLiteral("日期选择"), QDate::currentDate());
        // Nothing changes when no date is chosen or the date is invalid.
        if (day && day->isValid())
            a.AutoSetCertDate(g, *day);
    });
    wire(form, Cmd::SetCertPagerSize, layout, Save::NotAsked,
         [](ExamAdmin &a, ExamGrid &g) { a.SetCertPagerSize(g); });
    wire(form, Cmd::PrintCertTest, layout, Save::NotAsked,
         previewed(*preview, [](ExamAdmin &a, ExamGrid &g) { return a.PrintCertTest(g); }));

    MainForm *f = &form;
    form.wireCommand(Cmd::CertAuthority, [f] {
        CommandFrame::run([f] {
            Connection &c = f->AppConnection();
            const QString answer = Prompter::current()->inputBox(
                QStringLiteral("请输入合格证上打印的发证机关名称"), QStringLiteral("发证机关"), IssuingAuthority::get(c));
            if (answer.trimmed().isEmpty())
                return;
            IssuingAuthority::set(c, answer);
            Prompter::current()->message(QStringLiteral("你已将发证机关设为“%1”！").arg(answer.trimmed()), appTitle());
        });
    });
    form.wireCommand(Cmd::PrintCalibrationPage, [f, preview] {
        CommandFrame::run([f, preview] {
            preview->showForDocument();
            // The calibration page needs no grid, so it is wired directly rather than through
            // GridCommands::wire.
            preview->documentEnded(f->ExamAdmin1().PrintCalibrationPage());
        });
    });
    form.wireCommand(Cmd::PrinterCalibration, [f] { CommandFrame::run([f] { calibratePrinter(f->AppConnection()); }); });
    // Prt is wired here only if no handler was wired earlier; an existing handler keeps it.
    if (!form.isCommandWired(Cmd::Prt)) {
        form.wireCommand(Cmd::Prt, [preview] {
            CommandFrame::run([preview] {
                // The preview is shown only when OpenReport succeeds.
                if (preview->myp().OpenReport(QString()))
                    preview->showForDocument();
            });
        });
    }
    return preview;
}
