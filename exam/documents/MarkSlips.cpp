// Mark slips: one strip per examinee of a mark view, the headings over the
// examinee's name, numbers, marks and result, with cutting lines between the
// strips. A subject without a mark is left out of that examinee's slip.

#include "DocumentRules.h"
#include "PageLimitNotes.h"

#include "arrange/ExamAdmin.h"
#include "base/Prompter.h"
#include "db/ColumnNames.h"
#include "grid/ExamGrid.h"

#include "Pagewright.h"
#include "PwGrid.h"

using namespace DocumentRules;

// Fills one grid with a header row and a row for each record, restores the cursor, then prints the
// grid as a single call after one page check.
DocumentOutcome ExamAdmin::PrintMarkSlips(ExamGrid &grid)
{
    const PageLimitNotes notes;
    Pagewright &p = control();
    RecordSet &rs = *grid.RS;
    Printing = true;
    // An empty view shows the no-data message and clears Printing before any document begins.
    if (rs.recordCount() == 0) {
        Prompter::current()->message(noDataText(), appTitle());
        Printing = false;
        return DocumentOutcome::Empty;
    }
    // Five columns are read from fields; the sixth, 结果, is worked out from the marks.
    const QStringList columns{Col::Name, Col::ExamNumber, Col::IdNumber, Col::Basics, Col::ViewLaw,
                              QStringLiteral("结果")};
    // The grid has the header row plus one row per record, so the record count must not change
    // while the loop fills it.
    PwMSHFlexGrid slips(int32_t(rs.recordCount()) + 1, int32_t(columns.size()));
    PwGridFont font;
    font.size = 11;
    slips.setFont(font);
    const float widths[] = {1300, 2000, 2800, 1300, 2200, 900};
    for (int32_t c = 0; c < columns.size(); ++c) {
        slips.setTextMatrix(0, c, columns[c]);
        slips.setcolwidth(c, widths[c]);
    }
    const int here = rs.position();
    int32_t r = 1;
    for (rs.moveFirst(); !rs.eof(); rs.moveNext(), ++r) {
        // Only the first five columns are copied from fields; column 5 is filled from Passes
        // below.
        for (int32_t c = 0; c < 5; ++c) {
            slips.setTextMatrix(r, c, fieldText(rs, columns[c]));
            slips.setRow(r);
            slips.setCol(c);
            slips.setCellAlignment(4);
        }
        // The result comes from the application type and the two mark fields as raw values, not
        // their print texts.
        const bool passed = Passes(rs.value(QStringLiteral("报考类型")), rs.value(Col::Basics), rs.value(Col::ViewLaw));
        slips.setTextMatrix(r, 5, passed ? QStringLiteral("合格") : QStringLiteral("不合格"));
        slips.setRow(r);
        slips.setCol(5);
        slips.setCellAlignment(4);
    }
    // The loop moves the cursor to the end, so the saved position is restored before printing.
    rs.setPosition(here);

    p.setPaperSize(PwPaper::A4);
    p.setOrientation(PwOrientation::Portrait);
    p.NewDoc();
    DocumentOutcome outcome = DocumentOutcome::Printed;
    if (mayBeginPage(outcome, 0)) {
        p.NewPage();
        p.PrintMshflexgridGZ2(&slips, QStringLiteral("成绩通知单"), 16, 2, false, false, 2,
                              QStringLiteral("1111"), true);
        // Hitting MaxPages during the one print call marks the outcome, but no message is shown
        // here. The control's own page-limit message is held back while notes is alive.
        if (p.GetPages() >= MaxPages)
            outcome = DocumentOutcome::PageLimit;
    }
    p.EndDoc();
    Printing = false;
    return outcome;
}
