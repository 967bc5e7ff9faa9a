/*
 * Sets up the marks window on BatchWindow's Mark kind, with an import button carrying a
 * template-download menu and a button that leads to the mark view. It reports the current row
 * against the row count in the status line.
 */
#include "MarkForm.h"

#include "regmark/StatusLines.h"

#include "grid/ExamGrid.h"
#include "grid/FlexGrid.h"
#include "WindowHost.h"
#include "ToolbarIcons.h"

MarkForm::MarkForm(QWidget *parent) : BatchWindow(BatchKind::Mark, parent)
{
    setObjectName(QStringLiteral("MarkForm"));
    setWindowIcon(ToolbarIcons::icon(QStringLiteral("cert")));
    addToolbarButton(QStringLiteral("导入"), QStringLiteral("Import"), QStringLiteral("导入成绩数据"),
                     QStringLiteral("import"));
    addToolbarMenu(QStringLiteral("Import"), {{QStringLiteral("下载导入模板"), QStringLiteral("DlTemplate")}});
    addToolbarButton(QStringLiteral("与报名数据连接"), QStringLiteral("MarkView"), QStringLiteral("成绩视图"),
                     QStringLiteral("filter"));
}

void MarkForm::UpdateStatusLine()
{
    WindowHost *m = host();
    // Nothing is shown until there is a host and the grid has a record set.
    if (!m || !ExamGrid1().RS)
        return;
    m->setStatusText(StatusLines::rows(Grid1()->row(), Grid1()->rows()));
}
