#include "RegForm.h"

#include "regmark/ExamSysExport.h"
#include "regmark/FlagCounter.h"
#include "regmark/StatusLines.h"

#include "arrange/ArrangeRules.h"
#include "db/Common.h"
#include "db/ImportAndExport.h"
#include "db/RecordSet.h"
#include "grid/ExamGrid.h"
#include "grid/FlexGrid.h"
#include "WindowHost.h"
#include "ToolbarIcons.h"

RegForm::RegForm(QWidget *parent)
    : BatchWindow(BatchKind::Reg, parent),
      m_doubles(new FlagCounter(QStringLiteral("会计基础"), &ArrangeRules::isDoubleSubject, this))
{
    setObjectName(QStringLiteral("RegForm"));
    setWindowIcon(ToolbarIcons::icon(QStringLiteral("people")));
    addToolbarButton(QStringLiteral("导入"), QStringLiteral("Import"), QStringLiteral("导入"), QStringLiteral("import"));
    addToolbarMenu(QStringLiteral("Import"), {{QStringLiteral("下载导入模板"), QStringLiteral("DlTemplate")}});
    addToolbarButton(QStringLiteral("乱序"), QStringLiteral("RandomizeRows"), QStringLiteral("乱序"),
                     QStringLiteral("shuffle"));
    addToolbarButton(QStringLiteral("编排考号"), QStringLiteral("AutoGenerateExamNum"), QStringLiteral("自动编排考号"),
                     QStringLiteral("number"));
    addToolbarButton(QStringLiteral("编排考试教室及时间"), QStringLiteral("AutoArrangeTimeRoom"),
                     QStringLiteral("自动编排非混合考试教室及时间"), QStringLiteral("rooms"));
    addToolbarButton(QStringLiteral("打印准考证"), QStringLiteral("PrintAdmissionTicket"), QStringLiteral("打印准考证"),
                     QStringLiteral("print"));
    addToolbarButton(QStringLiteral("打印签到表"), QStringLiteral("PrintSignatureTable1"), QStringLiteral("打印签到表"),
                     QStringLiteral("print"));
    addToolbarMenu(QStringLiteral("PrintSignatureTable1"), {{QStringLiteral("模板1"), QStringLiteral("PrintSignatureTable1")},
                                                           {QStringLiteral("模板2"), QStringLiteral("PrintSignatureTable2")}});
    addToolbarButton(QStringLiteral("导出"), QStringLiteral("ExportToExamSys"), QStringLiteral("导出"),
                     QStringLiteral("export"));
    addToolbarMenu(QStringLiteral("ExportToExamSys"), {{QStringLiteral("原样导出"), QStringLiteral("Export")},
                                                      {QStringLiteral("按考试系统格式导出"), QStringLiteral("ExportToExamSys")}});
}

void RegForm::RandomizeRows_Click()
{
    ExamGrid &grid = ExamGrid1();
    grid.RandomizeRows(QStringLiteral("序号"));
    // RandomizeRows has just read the rows again in their new order; what
    // is left of a refresh is clearing the modified mark.
    grid.setModified(false);
}

void RegForm::ExportToExamSys()
{
    RecordSet rs;
    ExamSysExport::openBatch(rs, AppConnection::get(), batchName());
    ImportAndExport::ExportRecordsetToExcel(rs, batchName());
}

void RegForm::UpdateStatusLine()
{
    WindowHost *m = host();
    if (!m || !ExamGrid1().RS)
        return;
    const FlexGrid &g = *Grid1();
    m->setStatusText(StatusLines::subjects(g.row(), g.rows(), m_doubles->count(g)));
}
