// Admission tickets: four per A4 page, in the order of the registration window.

#include "BoundedCell.h"
#include "DocumentRules.h"
#include "PageLimitNotes.h"

#include "arrange/ExamAdmin.h"
#include "grid/ExamGrid.h"
#include "base/Prompter.h"

#include "Pagewright.h"

using DocumentRules::fieldText;

// Walks the grid's record set in its order and places each record in the next of four slots. Slot
// 0 starts a page, so records 1 to 4 share page one and record 5 opens page two.
DocumentOutcome ExamAdmin::PrintAdmissionTicket(ExamGrid &grid)
{
    const PageLimitNotes notes;
    Pagewright &p = control();
    RecordSet &rs = *grid.RS;
    Printing = true;
    p.setTopMargin(int16_t(p.MmtoTwips(10)));
    p.setLeftMargin(int16_t(p.MmtoTwips(10)));
    p.setBottomMargin(int16_t(p.MmtoTwips(10)));
    p.setRightMargin(int16_t(p.MmtoTwips(10)));
    p.setPaperSize(PwPaper::A4);
    p.setOrientation(PwOrientation::Portrait);
    p.NewDoc();
    const float W = p.GetPrintWidth();
    const float H = p.GetPrintHeight();
    // The document begun above is ended unused, and the operator is told there is nothing to
    // print.
    if (rs.recordCount() == 0) {
        Prompter::current()->message(DocumentRules::noDataText(), appTitle());
        p.EndDoc();
        Printing = false;
        return DocumentOutcome::Empty;
    }

    DocumentOutcome outcome = DocumentOutcome::Printed;
    int slot = 0;
    for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
        // Printing is checked before each record; once it is false the loop stops and the result
        // is Cancelled.
        if (!Printing) {
            outcome = DocumentOutcome::Cancelled;
            break;
        }
        if (slot == 0) {
            // mayBeginPage is asked before each new page, with the record's position; a refusal
            // ends printing there.
            if (!mayBeginPage(outcome, rs.position()))
                break;
            p.NewPage();
        }
        const float left = p.LeftMargin();
        const float top = p.TopMargin();
        // Slots go top-left, top-right, bottom-left, bottom-right. The right column starts 1000
        // twips past half the print width, and the lower row 800 past half the print height.
        switch (slot) {
        case 0: LayoutTicket(rs, left, top); break;
        case 1: LayoutTicket(rs, W / 2 + 1000, top); break;
        case 2: LayoutTicket(rs, left, H / 2 + 800); break;
        default: LayoutTicket(rs, W / 2 + 1000, H / 2 + 800); break;
        }
        slot = (slot + 1) % 4;
    }
    p.EndDoc();
    Printing = false;
    return outcome;
}

void ExamAdmin::LayoutTicket(RecordSet &rs, float x, float y)
{
    Pagewright &p = control();
    // The slot positions passed in include the margins, which are taken off before they become the
    // current X and Y.
    const float X = x - p.LeftMargin();
    const float Y = y - p.TopMargin();
    const auto field = [&rs](const char16_t *name) { return fieldText(rs, QString::fromUtf16(name)); };

    p.setCurrentY(Y);
    p.Newrow(200);
    p.setRowSpace(0.2f);
    p.setFontName(QStringLiteral("黑体"));
    p.setFontSize(20);
    p.setFontBold(true);
    p.setCurrentX(X + 1400);
    p.TextOut(QStringLiteral("准  考  证"));

    p.setFontSize(10);
    p.setFontName(QStringLiteral("宋体"));
    p.setFontBold(false);
    p.Newrow(300);
    p.setCurrentX(X + 700);
    // The first four characters of the exam date, its year, begin the heading line.
    p.TextOut(field(u"考试日期").left(4) + QStringLiteral("年澄霁市会计从业资格会计专业知识"));
    p.Newrow(100);
    p.setCurrentX(X + 2000);
    p.TextOut(QStringLiteral("无纸化考试"));

    p.setFontSize(12);
    p.Newrow(400);
    static const struct { const char16_t *label; const char16_t *field; } rows[] = {
        {u"姓    名：", u"姓名"},
        {u"准考证号：", u"准考证号"},
        {u"身份证号：", u"身份证号"},
        {u"报 名 点：", u"报名点名称"},
        {u"考点名称：", u"考点名称"},
    };
    const QString none = QStringLiteral("0000");
    for (const auto &r : rows) {
        p.setCurrentX(X + 100);
        // Labels are plain cells. Values go through boundedCellOut, so a long name or number
        // shrinks or is cut inside its 3400-twip cell instead of spilling out.
        p.CellOut(QString::fromUtf16(r.label), 1300, PwAlign::Left, none, 400, true, PwVAlign::Top);
        boundedCellOut(p, field(r.field), 3400, PwAlign::Left, none, 400);
        p.NewCellRow(400);
    }
    // Three lines of room for long addresses.
    p.setCurrentX(X + 100);
    // The address cell is 1200 twips tall, three of the 400-twip rows.
    p.CellOut(QStringLiteral("考点地址："), 1300, PwAlign::Left, none, 1200, true, PwVAlign::Top);
    boundedCellOut(p, field(u"考点地址"), 3400, PwAlign::Left, none, 1200);
    p.NewCellRow(1200);

    p.setCurrentX(X + 100);
    p.CellOut(QStringLiteral("考试类别："), 1300, PwAlign::Left, none, 400, true, PwVAlign::Top);
    const QString category = DocumentRules::ticketCategory(field(u"会计基础"), field(u"财经法规与会计职业道德"));
    // An empty category leaves the value cell undrawn, and the label stands alone.
    if (!category.isEmpty())
        p.CellOut(category, 3400, PwAlign::Left, none, 1200, true, PwVAlign::Top);
    p.Newrow(400);

    const QString all = QStringLiteral("1111");
    // The head row and the value row share these widths, so the four columns, 4700 twips in all,
    // line up under each other.
    static const struct { const char16_t *head; const char16_t *field; float width; } table[] = {
        {u"试室号", u"考点教室", 900},
        {u"座位号", u"座位号", 900},
        {u"考试日期", u"考试日期", 1400},
        {u"考试时间", u"考试时间", 1500},
    };
    p.setCurrentX(X + 100);
    for (const auto &c : table)
        p.CellOut(QString::fromUtf16(c.head), c.width, PwAlign::Center, all, 400, true, PwVAlign::Top);
    p.NewCellRow(400);
    p.setCurrentX(X + 100);
    for (const auto &c : table)
        boundedCellOut(p, field(c.field), c.width, PwAlign::Center, all, 400);

    p.Newrow(400);
    p.setFontBold(true);
    p.setCurrentX(X + 100);
    p.TextOut(QStringLiteral("考生注意事项：详见背页"));
}
