// Printing the rows a data window shows: its columns and its visible rows in
// the window's order (filter and sort), through the second grid kind, the
// header row on every page and column pages when the table is wide.

#include "DocumentRules.h"
#include "PageLimitNotes.h"

#include "arrange/ExamAdmin.h"
#include "base/Prompter.h"
#include "grid/ExamGrid.h"
#include "grid/FlexGrid.h"

#include "Pagewright.h"
#include "PwGrid.h"

#include <QDate>

using namespace DocumentRules;

DocumentOutcome ExamAdmin::PrintCurrentTable(ExamGrid &grid, const QString &title)
{
    const PageLimitNotes notes;
    Pagewright &p = control();
    FlexGrid &f = *grid.grid();
    Printing = true;
    std::vector<int> rows;
    for (int r = 1; r < f.rows(); ++r) {
        if (!f.isRowHidden(r))
            rows.push_back(r);
    }
    if (rows.empty() || f.cols() < 2) {
        Prompter::current()->message(noDataText(), appTitle());
        Printing = false;
        return DocumentOutcome::Empty;
    }
    p.NewDoc();
    p.setFontSize(9);
    PwVSFlexGrid table(int32_t(rows.size()) + 1, f.cols() - 1);
    table.setFixedRows(1);
    // Widths from the texts, one line each; a long text wraps in a column of
    // at most 3000 twips.
    std::vector<float> widths(size_t(f.cols() - 1), 0.0f);
    for (int c = 1; c < f.cols(); ++c) {
        const QString head = f.TextMatrix(0, c);
        table.setTextMatrix(0, c - 1, head);
        widths[size_t(c - 1)] = p.GetCellWidth(head, false);
    }
    for (size_t i = 0; i < rows.size(); ++i) {
        for (int c = 1; c < f.cols(); ++c) {
            const QString t = f.TextMatrix(rows[i], c);
            table.setTextMatrix(int32_t(i) + 1, c - 1, t);
            if (!t.isEmpty())
                widths[size_t(c - 1)] = std::max(widths[size_t(c - 1)], p.GetCellWidth(t, false));
        }
    }
    for (size_t c = 0; c < widths.size(); ++c)
        table.setcolwidth(int32_t(c), std::min(widths[c] + 30, 3000.0f));
    const float line = p.GetHeightByLine(1);
    for (int32_t r = 0; r < table.rows(); ++r)
        table.setRowHeight(r, line);
    DocumentOutcome outcome = DocumentOutcome::Printed;
    if (mayBeginPage(outcome, 0)) {
        p.NewPage();
        p.VSFlexPrint(&table, title, 14, 0, true, false, false, QStringLiteral("1111"), true);
        if (p.GetPages() >= MaxPages)
            outcome = DocumentOutcome::PageLimit;
    }
    // Every page of a table printout says which of how many it is and when it
    // was printed; the control asks for the footers as the document ends.
    const QString printed = QStringLiteral("打印日期：") + QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    const QMetaObject::Connection footer =
        QObject::connect(&p, &Pagewright::PrintFooter, &p, [&p, &printed](int32_t, int32_t) {
            p.FooterOut(printed, QStringLiteral("第[&P]页 共[&N]页"), QString());
        });
    p.EndDoc();
    QObject::disconnect(footer);
    Printing = false;
    return outcome;
}
