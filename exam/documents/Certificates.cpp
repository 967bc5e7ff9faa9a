// Certificates printed onto the pre-printed forms, at the positions of the
// CertPrt layout rows (centimetres from the paper's top-left corner).

#include "DocumentRules.h"
#include "PageLimitNotes.h"
#include "IssuingAuthority.h"

#include "arrange/ExamAdmin.h"
#include "base/KvoError.h"
#include "db/ColumnNames.h"
#include "grid/ExamGrid.h"
#include "grid/FlexGrid.h"
#include "base/Prompter.h"

#include "Pagewright.h"

#include <QDate>

using DocumentRules::fieldText;

namespace {

// A number of the layout row; a missing one is named instead of read as 0.
double layoutNumber(const RecordSet &rs, const QString &column)
{
    const QVariant v = rs.value(column);
    bool ok = false;
    const double n = v.isNull() ? 0 : v.toString().trimmed().toDouble(&ok);
    if (!ok)
        throw KvoError(QStringLiteral("合格证打印页面“%1”的“%2”没有设置或不是数字，请在合格证打印页面中设置后再打印")
                          .arg(fieldText(rs, QStringLiteral("类型")), column));
    return n;
}

QDate issueDate(const QVariant &v)
{
    // A stored date is taken as it is. Otherwise the first ten characters are read as ISO, so
    // "2011-08-01 00:00:00" gives 1 August 2011, and unreadable text gives an invalid date.
    if (v.typeId() == QMetaType::QDate)
        return v.toDate();
    return QDate::fromString(v.toString().left(10), Qt::ISODate);
}

} // namespace

void ExamAdmin::ApplyCertPageSetup(RecordSet &rs)
{
    Pagewright &p = control();
    const double size = layoutNumber(rs, QStringLiteral("字体大小"));
    const double paper = layoutNumber(rs, QStringLiteral("页面大小"));
    // A font size of 0 means the default 13.
    p.setFontSize(size == 0 ? 13.0f : float(size));
    p.setPaperSize(int16_t(paper));
    // Zero margins put every layout position on the paper's own top-left corner.
    p.setLeftMargin(0);
    p.setTopMargin(0);
    p.setRightMargin(0);
    p.setBottomMargin(0);
    p.setOrientation(PwOrientation::Portrait);
}

void ExamAdmin::PrintText(const QString &tx, double left, double top)
{
    Pagewright &p = control();
    // Centimetres become twips, less the current margin. With the zero margins of
    // ApplyCertPageSetup, the position is the distance from the paper's corner.
    p.setCurrentX(p.CmToTwips(float(left)) - p.LeftMargin());
    p.setCurrentY(p.CmToTwips(float(top)) - p.TopMargin());
    p.TextOut(tx);
}

void ExamAdmin::PrintCert(RecordSet &certPrtRs, const QString &name, const QString &sex, const QString &id,
                          const QString &certId, const QString &examYear, const QString &certCenter,
                          const QString &certYear, const QString &certMonth, const QString &certDay)
{
    Pagewright &p = control();
    p.NewPage();
    // Each field's place comes from the two columns named for it, as 姓名左边距 and 姓名上边距; a missing
    // one throws partway through the page.
    const auto at = [&](const QString &text, const QString &what) {
        PrintText(text, layoutNumber(certPrtRs, what + QStringLiteral("左边距")),
                  layoutNumber(certPrtRs, what + QStringLiteral("上边距")));
    };
    p.setFontName(QStringLiteral("黑体"));
    at(name, QStringLiteral("姓名"));
    at(sex, QStringLiteral("性别"));
    at(id, QStringLiteral("身份证号"));
    at(certId, QStringLiteral("证书编号"));
    p.setFontName(QStringLiteral("宋体"));
    at(examYear, QStringLiteral("考试年份"));
    p.setFontName(QStringLiteral("楷体_GB2312"));
    at(certCenter, QStringLiteral("发证机关"));
    at(certYear, QStringLiteral("发证年份"));
    at(certMonth, QStringLiteral("发证月份"));
    at(certDay, QStringLiteral("发证日"));
}

DocumentOutcome ExamAdmin::PrintCertification1(ExamGrid &grid)
{
    return printCertifications(grid, QStringLiteral("单科"));
}

DocumentOutcome ExamAdmin::PrintCertification2(ExamGrid &grid)
{
    return printCertifications(grid, QStringLiteral("双科"));
}

// Prints one certificate a page for every record of the grid whose 报考类型 equals kind and that has
// an issue date and a certificate number. The positions come from the CertPrt row of that 类型;
// without that row, no document is begun.
DocumentOutcome ExamAdmin::printCertifications(ExamGrid &grid, const QString &kind)
{
    const PageLimitNotes notes;
    Pagewright &p = control();
    Printing = true;
    RecordSet layout;
    layout.open(connection(), QStringLiteral("select * from [CertPrt]"));
    layout.moveFirst();
    // In the two callers above, kind is a fixed text.
    if (!layout.find(QStringLiteral("类型 = '") + kind + QLatin1Char('\''))) {
        Prompter::current()->message(QStringLiteral("还没设置%1合格证书的打印页面！").arg(kind), appTitle());
        Printing = false;
        return DocumentOutcome::Empty;
    }
    ApplyCertPageSetup(layout);
    p.NewDoc();

    // Read once and printed on every certificate.
    const QString authority = IssuingAuthority::get(connection());
    DocumentOutcome outcome = DocumentOutcome::Printed;
    RecordSet &rs = *grid.RS;
    for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
        if (!Printing) {
            outcome = DocumentOutcome::Cancelled;
            break;
        }
        const QVariant issued = rs.value(QStringLiteral("发证日期"));
        // Skipped records take no page and leave the outcome as it is.
        if (fieldText(rs, QStringLiteral("报考类型")) != kind || issued.isNull()
            || rs.value(QStringLiteral("合格证书编号")).isNull())
            continue;
        // One certificate a page.
        if (!mayBeginPage(outcome, p.GetPages()))
            break;
        const QDate date = issueDate(issued);
        // An issue date that does not read leaves year, month and day blank.
        const auto number = [&date](int v) { return date.isValid() ? QString::number(v) : QString(); };
        PrintCert(layout, fieldText(rs, Col::Name), fieldText(rs, Col::Sex),
                  fieldText(rs, Col::IdNumber), fieldText(rs, Col::CertNumber),
                  fieldText(rs, QStringLiteral("考试日期")).left(4), authority, number(date.year()),
                  number(date.month()), number(date.day()));
    }
    p.EndDoc();
    layout.close();
    Printing = false;
    return outcome;
}

DocumentOutcome ExamAdmin::PrintCertTest(ExamGrid &grid)
{
    // Grid row r shows record r − 1; row 0 and below name no record.
    const int row = grid.grid()->row();
    if (row <= 0)
        return DocumentOutcome::Empty;
    RecordSet &rs = *grid.RS;
    const int typeCol = grid.colIndex(QStringLiteral("类型"));
    // Without a 类型 column, k is empty, and the first record from here on with an empty 类型 is used.
    const QString k = typeCol < 0 ? QString() : grid.grid()->TextMatrix(row, typeCol);
    // Forward from the current row's record, comparing values: the cell's
    // text never becomes part of a criterion.
    int found = -1;
    for (int pos = row - 1; pos < rs.recordCount() && found < 0; ++pos) {
        rs.setPosition(pos);
        if (fieldText(rs, QStringLiteral("类型")) == k)
            found = pos;
    }
    if (found < 0)
        return DocumentOutcome::Empty;
    rs.setPosition(found);
    Pagewright &p = control();
    // The found record is itself the layout row: page setup and every position are read from it,
    // and sample values are printed there.
    ApplyCertPageSetup(rs);
    p.NewDoc();
    PrintCert(rs, QStringLiteral("张三"), QStringLiteral("男"), QStringLiteral("990101XXXXXXXXXXXX"),
              QStringLiteral("09111XXXXXX"), QStringLiteral("2011"), QStringLiteral("澄霁市财政局"),
              QStringLiteral("2011"), QStringLiteral("8"), QStringLiteral("1"));
    p.EndDoc();
    return DocumentOutcome::Printed;
}

void ExamAdmin::SetCertPagerSize(ExamGrid &grid)
{
    const int row = grid.grid()->row();
    const int col = grid.colIndex(QStringLiteral("页面大小"));
    if (row <= 0 || col < 0)
        return;
    Pagewright &p = control();
    const int16_t before = p.PaperSize();
    // The dialog opens at Prc32K whatever the paper was; before is kept so that a cancel leaves
    // the control's paper size as it found it.
    p.setPaperSize(PwPaper::Prc32K);
    // PageSetup tells its caller nothing; a confirmed dialog asks the host
    // for the document again, a cancelled one changes nothing.
    bool confirmed = false;
    const QMetaObject::Connection watch = QObject::connect(&p, &Pagewright::NeedRefresh, [&confirmed] { confirmed = true; });
    p.PageSetup();
    // Disconnected at once, since the handler refers to confirmed in this stack frame.
    QObject::disconnect(watch);
    if (!confirmed) {
        p.setPaperSize(before);
        return;
    }
    // The chosen paper code goes into the row's 页面大小 cell as a number, and the grid is marked
    // modified.
    grid.grid()->setTextMatrix(row, col, QString::number(p.PaperSize()));
    grid.setModified(true);
}
