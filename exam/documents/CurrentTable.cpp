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

namespace {

// Texts are measured one line each; a long text wraps in a column of at most
// this width.
constexpr float WidestColumn = 3000;
// Rows measured before the rest, enough to tell a table that cannot fit.
constexpr size_t SampleRows = 2000;

// Widens each column to the texts of rows [from, to) of `rows`.
void widenTo(Pagewright &p, const FlexGrid &f, const std::vector<int> &rows, size_t from, size_t to,
             std::vector<float> &widths)
{
    for (size_t i = from; i < to; ++i) {
        for (int c = 1; c < f.cols(); ++c) {
            const QString t = f.TextMatrix(rows[i], c);
            if (!t.isEmpty())
                widths[size_t(c - 1)] = std::max(widths[size_t(c - 1)], p.GetCellWidth(t, false));
        }
    }
}

float printedWidth(float measured)
{
    return std::min(measured + 30, WidestColumn);
}

} // namespace

DocumentOutcome ExamAdmin::PrintCurrentTable(ExamGrid &grid, const QString &title)
{
    const PageLimitNotes notes;
    Pagewright &p = control();
    FlexGrid &f = *grid.grid();
    std::vector<int> rows;
    for (int r = 1; r < f.rows(); ++r) {
        if (!f.isRowHidden(r))
            rows.push_back(r);
    }
    if (rows.empty() || f.cols() < 2) {
        Prompter::current()->message(noDataText(), appTitle());
        return DocumentOutcome::Empty;
    }
    // Measured in the table's font before a document begins, so that a
    // refused table leaves the control and its last document as they were.
    const float fontSize = p.FontSize();
    p.setFontSize(9);
    const float line = p.GetHeightByLine(1);
    std::vector<float> widths(size_t(f.cols() - 1), 0.0f);
    for (int c = 1; c < f.cols(); ++c)
        widths[size_t(c - 1)] = p.GetCellWidth(f.TextMatrix(0, c), false);

    // A table that needs more pages than a document may have is refused
    // before the work of laying it out: the header and a sample of the rows
    // already tell, and then once more all of them.
    // Heights and widths as the printed grid keeps them (in whole pixels).
    PwVSFlexGrid kept(1, f.cols() - 1);
    kept.setRowHeight(0, line);
    const auto refuseBeyondLimit = [&] {
        float total = 0;
        for (size_t c = 0; c < widths.size(); ++c) {
            kept.setcolwidth(int32_t(c), printedWidth(widths[c]));
            total += kept.colwidth(int32_t(c));
        }
        const float rowHeight = kept.RowHeight(0);
        const int least = leastTablePages(int(rows.size()), rowHeight, rowHeight, p.GetPrintHeight(), total,
                                          p.GetPrintWidth());
        if (least <= MaxPages)
            return false;
        Prompter::current()->message(tableBeyondLimitMessage(least), QStringLiteral("提示"), Prompter::Buttons::Ok,
                                     Prompter::Icon::Warning);
        return true;
    };
    const size_t sample = std::min(rows.size(), SampleRows);
    widenTo(p, f, rows, 0, sample, widths);
    bool refused = refuseBeyondLimit();
    if (!refused) {
        widenTo(p, f, rows, sample, rows.size(), widths);
        refused = refuseBeyondLimit();
    }
    p.setFontSize(fontSize);
    if (refused)
        return DocumentOutcome::Refused;

    p.NewDoc();
    p.setFontSize(9);
    Printing = true;
    DocumentOutcome outcome = DocumentOutcome::Printed;
    {
        PwVSFlexGrid table(int32_t(rows.size()) + 1, f.cols() - 1);
        table.setFixedRows(1);
        for (int c = 1; c < f.cols(); ++c) {
            table.setTextMatrix(0, c - 1, f.TextMatrix(0, c));
            table.setcolwidth(c - 1, printedWidth(widths[size_t(c - 1)]));
        }
        for (size_t i = 0; i < rows.size(); ++i) {
            for (int c = 1; c < f.cols(); ++c)
                table.setTextMatrix(int32_t(i) + 1, c - 1, f.TextMatrix(rows[i], c));
        }
        for (int32_t r = 0; r < table.rows(); ++r)
            table.setRowHeight(r, line);
        if (mayBeginPage(outcome, 0)) {
            p.NewPage();
            p.VSFlexPrint(&table, title, 14, 0, true, false, false, QStringLiteral("1111"), true);
            if (p.GetPages() >= MaxPages)
                outcome = DocumentOutcome::PageLimit;
        }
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
