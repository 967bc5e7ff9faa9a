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

#include <memory>

using namespace DocumentRules;

namespace {

// Texts are measured one line each; a long text wraps in a column of at most
// this width.
constexpr float WidestColumn = 3000;
// Rows measured before the rest, enough to tell a table that cannot fit.
constexpr size_t SampleRows = 2000;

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
    const int32_t cols = f.cols() - 1;
    // Measured in the table's font before a document begins, so that a
    // refused table leaves the control and its last document as they were.
    const float fontSize = p.FontSize();
    p.setFontSize(9);
    const float line = p.GetHeightByLine(1);
    // The grid grows by the rows copied, so a refused table costs little.
    const size_t sample = std::min(rows.size(), SampleRows);
    auto table = std::make_unique<PwVSFlexGrid>(int32_t(sample) + 1, cols);
    table->setFixedRows(1);
    std::vector<float> widths(size_t(cols), 0.0f);
    const auto copyRows = [&](size_t from, size_t to) {
        table->setrows(int32_t(to) + 1);
        for (size_t i = from; i <= to; ++i)
            table->setRowHeight(int32_t(i), line);
        for (size_t i = from; i < to; ++i) {
            for (int32_t c = 0; c < cols; ++c) {
                const QString t = f.TextMatrix(rows[i], c + 1);
                if (t.isEmpty())
                    continue;
                widths[size_t(c)] = std::max(widths[size_t(c)], p.GetCellWidth(t, false));
                table->setTextMatrix(int32_t(i) + 1, c, t);
            }
        }
    };
    for (int32_t c = 0; c < cols; ++c) {
        const QString head = f.TextMatrix(0, c + 1);
        table->setTextMatrix(0, c, head);
        widths[size_t(c)] = p.GetCellWidth(head, false);
    }
    // A table that needs more pages than a document may have is refused
    // before the work of laying it out: the header and a sample of the rows
    // already tell, and then once more all of them. The heights and widths
    // are those the grid keeps (whole pixels).
    const auto refuseBeyondLimit = [&] {
        float total = 0;
        for (int32_t c = 0; c < cols; ++c) {
            table->setcolwidth(c, printedWidth(widths[size_t(c)]));
            total += table->colwidth(c);
        }
        const float rowHeight = table->RowHeight(0);
        const int least = leastTablePages(int(rows.size()), rowHeight, rowHeight, p.GetPrintHeight(), total,
                                          p.GetPrintWidth());
        if (least <= MaxPages)
            return false;
        Prompter::current()->message(tableBeyondLimitMessage(least), QStringLiteral("提示"), Prompter::Buttons::Ok,
                                     Prompter::Icon::Warning);
        return true;
    };
    copyRows(0, sample);
    bool refused = refuseBeyondLimit();
    if (!refused) {
        copyRows(sample, rows.size());
        refused = refuseBeyondLimit();
    }
    p.setFontSize(fontSize);
    if (refused)
        return DocumentOutcome::Refused;

    p.NewDoc();
    p.setFontSize(9);
    Printing = true;
    DocumentOutcome outcome = DocumentOutcome::Printed;
    if (mayBeginPage(outcome, 0)) {
        p.NewPage();
        p.VSFlexPrint(table.get(), title, 14, 0, true, false, false, QStringLiteral("1111"), true);
        if (p.GetPages() >= MaxPages)
            outcome = DocumentOutcome::PageLimit;
    }
    table.reset();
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
