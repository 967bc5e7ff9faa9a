/*
 * Shows the print and page-setup dialogs through replaceable hooks, so a host or test can answer
 * in place of a Qt dialog. Each hook lives in a function-local static and is empty until a setter
 * installs one. While a hook is empty the public entry points fall back to the Qt dialogs, which
 * return false when pwHasScreen reports no screen. The setters hand back the previous hook so a
 * caller can restore it.
 */
#include "PrintingDialog_p.h"

#include "ReportFileDialog_p.h"

#include <QApplication>
#include <QMarginsF>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>

namespace {

PwPrintDialogHook &printHook()
{
    static PwPrintDialogHook h;
    return h;
}

PwPageSetupHook &setupHook()
{
    static PwPageSetupHook h;
    return h;
}

bool defaultPrintDialog(PwPrintRequest &r)
{
    if (!pwHasScreen())
        return false;
    QPrintDialog dlg(r.printer, QApplication::activeWindow());
    // No "selection" and no printing to a file: the PDF button does that.
    dlg.setOptions(QAbstractPrintDialog::PrintPageRange | QAbstractPrintDialog::PrintShowPageSize
                   | QAbstractPrintDialog::PrintCollateCopies);
    // Pages run from 1 to maxPage, and the dialog starts with all pages selected.
    dlg.setMinMax(1, r.maxPage);
    dlg.setFromTo(1, r.maxPage);
    dlg.setPrintRange(QAbstractPrintDialog::AllPages);
    if (dlg.exec() != QDialog::Accepted)
        return false;
    if (dlg.printRange() == QAbstractPrintDialog::PageRange) {
        r.fromPage = dlg.fromPage();
        r.toPage = dlg.toPage();
    } else {
        // Any range other than a page range means every page, from 1 to maxPage.
        r.fromPage = 1;
        r.toPage = r.maxPage;
    }
    return true;
}

bool defaultPageSetup(QPrinter *printer, double margins[4])
{
    if (!pwHasScreen())
        return false;
    // The margins are in millimetres, in the order left, top, right, bottom, both on the way in
    // and on the way back out.
    printer->setPageMargins(QMarginsF(margins[0], margins[1], margins[2], margins[3]), QPageLayout::Millimeter);
    QPageSetupDialog dlg(printer, QApplication::activeWindow());
    if (dlg.exec() != QDialog::Accepted)
        return false;
    const QMarginsF m = printer->pageLayout().margins(QPageLayout::Millimeter);
    margins[0] = m.left();
    margins[1] = m.top();
    margins[2] = m.right();
    margins[3] = m.bottom();
    return true;
}

} // namespace

PwPrintDialogHook pwSetPrintDialogHook(PwPrintDialogHook h)
{
    // The previous hook is returned so that the caller can put it back later.
    PwPrintDialogHook previous = std::move(printHook());
    printHook() = std::move(h);
    return previous;
}

PwPageSetupHook pwSetPageSetupHook(PwPageSetupHook h)
{
    PwPageSetupHook previous = std::move(setupHook());
    setupHook() = std::move(h);
    return previous;
}

bool pwShowPrintDialog(PwPrintRequest &request)
{
    return printHook() ? printHook()(request) : defaultPrintDialog(request);
}

bool pwShowPageSetup(QPrinter *printer, double margins[4])
{
    return setupHook() ? setupHook()(printer, margins) : defaultPageSetup(printer, margins);
}
