/*
 * Builds the read-only mark view: one batch's rows of the MarkReg query, ordered by serial, with
 * toolbar buttons to number certificates, set issue dates and print single- or double-subject
 * certificates. A FlagCounter counts the rows whose 报考类型 is 双科, and the status line is refreshed
 * whenever that count changes. On activation the status line is updated first. Then adjustMenus
 * starts from showModeMenus and hides the saving, editing, import and mark-view commands, which
 * this view does not offer.
 */
#include "MarkRegForm.h"

#include "regmark/FlagCounter.h"
#include "regmark/StatusLines.h"

#include "base/CommandNames.h"
#include "db/ColumnNames.h"
#include "db/Common.h"
#include "grid/ExamGrid.h"
#include "grid/FlexGrid.h"
#include "WindowHost.h"
#include "MainMenus.h"
#include "ToolbarIcons.h"

MarkRegForm::MarkRegForm(QWidget *parent)
    : DataWindow(parent),
      // 报考类型 is derived by the query with the same single/double rule.
      m_doubles(new FlagCounter(QStringLiteral("报考类型"),
                                [](const QString &kind) { return kind == u"双科"; }, this))
{
    setObjectName(QStringLiteral("MarkRegForm"));
    connect(m_doubles, &FlagCounter::changed, this, [this] { refreshStatusLine(); });
    setWindowIcon(ToolbarIcons::icon(QStringLiteral("cert")));
    EditState = ViewState;
    const struct
    {
        const char16_t *caption;
        const char *tag;
        const char *image;
    } buttons[] = {{u"生成合格证编号", "AutoGenCertNum", "number"},
                   {u"设置发证日期", "AutoSetCertDate", "calendar"},
                   {u"打印单科合格证", "PrintCertification1", "print"},
                   {u"打印双科合格证", "PrintCertification2", "print"}};
    for (const auto &b : buttons) {
        const QString caption = QString::fromUtf16(b.caption);
        // The caption also serves as the tool tip.
        addToolbarButton(caption, QLatin1String(b.tag), caption, QLatin1String(b.image));
    }
}

const QString &MarkRegForm::fieldList()
{
    return Fields::MarkRegWindow;
}

void MarkRegForm::bindMarkReg(const QString &batchColumn, const QString &batch)
{
    ExamGrid &grid = ExamGrid1();
    // The batch goes in as the one parameter of a built "[column]=?" filter, so 成绩批次名称 yields
    // "[成绩批次名称]=?" with batch as its value.
    grid.Init(Grid1(), &AppConnection::get(), Table::MarkReg, fieldList(),
              QLatin1Char('[') + batchColumn + QStringLiteral("]=?"), {batch});
    grid.Sort(Order::BySerial);
    Grid1()->setEditable(FlexGrid::EditableNone);
    bindGrid();
}

void MarkRegForm::Form_Activate()
{
    UpdateStatusLine();
    adjustMenus();
}

void MarkRegForm::adjustMenus()
{
    showModeMenus();
    WindowHost *m = host();
    if (!m)
        return;
    MainMenus &menus = m->menus();
    // setItemShown also hides the pop-up item of the same command, so these commands disappear
    // from the context menu too.
    for (const QString &name : {Cmd::Save, Cmd::EditCurrent, Cmd::EditAll, Cmd::Cancel, Cmd::Import, Cmd::MarkView})
        menus.setItemShown(name, false);
    // The main toolbar has no button for EditAll.
    for (const QString &tag : {Cmd::Save, Cmd::EditCurrent, Cmd::Cancel})
        menus.setButtonShown(tag, false);
}

void MarkRegForm::UpdateStatusLine()
{
    WindowHost *m = host();
    if (!m || !ExamGrid1().RS)
        return;
    const FlexGrid &g = *Grid1();
    m->setStatusText(StatusLines::subjects(g.row(), g.rows(), m_doubles->count(g)));
}
