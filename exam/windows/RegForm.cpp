/*
 * Sets up the registration window on BatchWindow's Reg kind. Its toolbar holds import, shuffle,
 * exam-number, room-and-time arrangement, ticket and sign-in printing, and export buttons, some
 * with drop-down alternatives. A FlagCounter applies ArrangeRules::isDoubleSubject to the basics
 * column. It refreshes the status line whenever the double-subject count changes, and
 * UpdateStatusLine shows that count beside the row position. The examination-system export loads
 * the batch into a record set through ExamSysExport, then hands that set to the spreadsheet export
 * under the batch's name.
 */
#include "RegForm.h"

#include "regmark/ExamSysExport.h"
#include "regmark/FlagCounter.h"
#include "regmark/StatusLines.h"

#include "arrange/ArrangeRules.h"
#include "base/CommandNames.h"
#include "db/ColumnNames.h"
#include "db/Common.h"
#include "db/ImportAndExport.h"
#include "db/RecordSet.h"
#include "grid/ExamGrid.h"
#include "grid/FlexGrid.h"
#include "WindowHost.h"
#include "ToolbarIcons.h"

RegForm::RegForm(QWidget *parent)
    : BatchWindow(BatchKind::Reg, parent),
      m_doubles(new FlagCounter(Col::Basics, &ArrangeRules::isDoubleSubject, this))
{
    setObjectName(QStringLiteral("RegForm"));
    connect(m_doubles, &FlagCounter::changed, this, [this] { refreshStatusLine(); });
    setWindowIcon(ToolbarIcons::icon(QStringLiteral("people")));
    addToolbarButton(QStringLiteral("导入"), Cmd::Import, QStringLiteral("导入"), QStringLiteral("import"));
    addToolbarMenu(Cmd::Import, {{QStringLiteral("下载导入模板"), Cmd::DlTemplate}});
    addToolbarButton(QStringLiteral("乱序"), Cmd::RandomizeRows, QStringLiteral("乱序"),
                     QStringLiteral("shuffle"));
    addToolbarButton(QStringLiteral("编排考号"), Cmd::AutoGenerateExamNum, QStringLiteral("自动编排考号"),
                     QStringLiteral("number"));
    addToolbarButton(QStringLiteral("编排考试教室及时间"), Cmd::AutoArrangeTimeRoom,
                     QStringLiteral("自动编排非混合考试教室及时间"), QStringLiteral("rooms"));
    addToolbarButton(QStringLiteral("打印准考证"), Cmd::PrintAdmissionTicket, QStringLiteral("打印准考证"),
                     QStringLiteral("print"));
    addToolbarButton(QStringLiteral("打印签到表"), Cmd::PrintSignatureTable1, QStringLiteral("打印签到表"),
                     QStringLiteral("print"));
    // The drop-down lists both templates, and the first shares its command with the button's own
    // tag.
    addToolbarMenu(Cmd::PrintSignatureTable1, {{QStringLiteral("模板1"), Cmd::PrintSignatureTable1},
                                               {QStringLiteral("模板2"), Cmd::PrintSignatureTable2}});
    addToolbarButton(QStringLiteral("导出"), Cmd::ExportToExamSys, QStringLiteral("导出"),
                     QStringLiteral("export"));
    // The button's tag is the examination-system export, and its menu adds the as-is Cmd::Export
    // beside it.
    addToolbarMenu(Cmd::ExportToExamSys, {{QStringLiteral("原样导出"), Cmd::Export},
                                          {QStringLiteral("按考试系统格式导出"), Cmd::ExportToExamSys}});
}

void RegForm::RandomizeRows_Click()
{
    ExamGrid &grid = ExamGrid1();
    grid.RandomizeRows(Col::Serial);
    // RandomizeRows has just read the rows again in their new order; what
    // is left of a refresh is clearing the modified mark.
    grid.setModified(false);
}

void RegForm::ExportToExamSys()
{
    RecordSet rs;
    // openBatch fills rs for this window's batch before the workbook export reads it.
    ExamSysExport::openBatch(rs, AppConnection::get(), batchName());
    ImportAndExport::ExportRecordsetToExcel(rs, batchName());
}

void RegForm::UpdateStatusLine()
{
    WindowHost *m = host();
    // Without a host or a bound record set there is nothing to count, so the status line is left
    // as it is.
    if (!m || !ExamGrid1().RS)
        return;
    const FlexGrid &g = *Grid1();
    m->setStatusText(StatusLines::subjects(g.row(), g.rows(), m_doubles->count(g)));
}
