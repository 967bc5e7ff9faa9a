#include "DocumentCommands.h"

#include "documents/IssuingAuthority.h"
#include "windows/PrintPreview.h"

#include "arrange/ExamAdmin.h"
#include "windows/DataWindow.h"
#include "grid/ExamGrid.h"
#include "base/CommandFrame.h"
#include "base/CommandNames.h"
#include "db/ColumnNames.h"
#include "MainForm.h"
#include "base/Prompter.h"

#include "Pagewright.h"

#include <QDate>

namespace {

// The active window's grid when it shows tableName: a document of one kind
// of window is never drawn from another window's rows.
ExamGrid *gridOf(MainForm &form, const QString &tableName)
{
    DataWindow *w = form.activeDataWindow();
    if (!w)
        return nullptr;
    QString shown = w->ExamGrid1().TableName();
    shown.remove(QLatin1Char('[')).remove(QLatin1Char(']'));
    return shown.compare(tableName, Qt::CaseInsensitive) == 0 ? &w->ExamGrid1() : nullptr;
}

struct Wiring
{
    MainForm &form;
    PrintPreview &preview;

    enum Flag { Plain = 0, ShowsPreview = 1, AsksSave = 2 };

    void wire(const QString &command, const QString &tableName, int flags,
              std::function<void(ExamAdmin &, ExamGrid &)> action) const
    {
        MainForm *f = &form;
        PrintPreview *p = &preview;
        form.wireCommand(command, [f, p, tableName, flags, action] {
            CommandFrame::run([f, p, tableName, flags, action] {
                ExamGrid *grid = gridOf(*f, tableName);
                if (!grid)
                    return;
                if ((flags & AsksSave)
                    && !CommandFrame::askSaveFirst(grid->Modified(),
                                                   [f] { f->activeDataWindow()->Save(); }))
                    return;
                if (flags & ShowsPreview)
                    p->showForDocument();
                action(f->ExamAdmin1(), *grid);
            });
        });
    }
};

} // namespace

PrintPreview *wireDocumentCommands(MainForm &form)
{
    // A window of its own, not a child of the main window, so that showing
    // or hiding it never takes part in the main window's activation; it goes
    // with the main window.
    auto *preview = new PrintPreview(form.ExamAdmin1());
    QObject::connect(&form, &QObject::destroyed, preview, [preview] { delete preview; });
    form.ExamAdmin1().Init(&preview->myp());
    const Wiring w{form, *preview};
    const QString &reg = Table::Reg;
    const QString &view = Table::MarkReg;
    const QString &layout = Table::CertPrt;
    using W = Wiring;

    w.wire(Cmd::PrintAdmissionTicket, reg, W::ShowsPreview,
           [](ExamAdmin &a, ExamGrid &g) { a.PrintAdmissionTicket(g); });
    w.wire(Cmd::PrintSignatureTable1, reg, W::ShowsPreview | W::AsksSave,
           [](ExamAdmin &a, ExamGrid &g) { a.PrintSignatureTable1(g); });
    w.wire(Cmd::PrintSignatureTable2, reg, W::ShowsPreview | W::AsksSave,
           [](ExamAdmin &a, ExamGrid &g) { a.PrintSignatureTable2(g); });
    w.wire(Cmd::PrintCertification1, view, W::ShowsPreview,
           [](ExamAdmin &a, ExamGrid &g) { a.PrintCertification1(g); });
    w.wire(Cmd::PrintCertification2, view, W::ShowsPreview,
           [](ExamAdmin &a, ExamGrid &g) { a.PrintCertification2(g); });
    w.wire(Cmd::AutoGenCertNum, view, W::Plain, [](ExamAdmin &a, ExamGrid &g) { a.AutoGenCertNum(g); });
    w.wire(Cmd::AutoSetCertDate, view, W::Plain, [](ExamAdmin &a, ExamGrid &g) {
        // DateSelector: a click on a day sets it and closes the picker.
        const std::optional<QDate> day =
            Prompter::current()->chooseDate(QStringLiteral("日期选择"), QDate::currentDate());
        if (day && day->isValid())
            a.AutoSetCertDate(g, *day);
    });
    w.wire(Cmd::SetCertPagerSize, layout, W::Plain,
           [](ExamAdmin &a, ExamGrid &g) { a.SetCertPagerSize(g); });
    w.wire(Cmd::PrintCertTest, layout, W::ShowsPreview,
           [](ExamAdmin &a, ExamGrid &g) { a.PrintCertTest(g); });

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
    if (!form.isCommandWired(Cmd::Prt)) {
        form.wireCommand(Cmd::Prt, [preview] {
            CommandFrame::run([preview] {
                if (preview->myp().OpenReport(QString()))
                    preview->showForDocument();
            });
        });
    }
    return preview;
}
