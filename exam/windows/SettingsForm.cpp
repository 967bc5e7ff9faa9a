/*
 * Builds the settings windows. create picks the subclass for each SettingsKind; a plain
 * SettingsForm is built from the kind's SettingsForms info: table, fields, buttons, hint, sort,
 * and date, time and locked columns. The grid shows the whole table, editable by keyboard and
 * mouse, in EditAllState. Grid signals keep the caret off column 1 when the type column is locked.
 * When editing starts on an empty date or time cell, it is filled with today's date or the current
 * time. Activation updates the status line and then hides commands the table does not allow.
 */
#include "SettingsForm.h"

#include <QLabel>
#include <QToolBar>

#include "grid/ExamGrid.h"
#include "grid/FlexGrid.h"

#include "base/CommandNames.h"
#include "db/Common.h"
#include "db/GetFileName.h"
#include "db/SpreadsheetTemplates.h"
#include "WindowHost.h"
#include "MainMenus.h"
#include "ToolbarIcons.h"

#include <QDate>
#include <QTime>

namespace {

// The picture of each child toolbar command.
QString imageOf(const QString &tag)
{
    if (tag == u"InitRoom")
        return QStringLiteral("rooms");
    if (tag == u"SetNumInRoom")
        return QStringLiteral("people");
    if (tag == u"GetTimeRoomCapacity")
        return QStringLiteral("capacity");
    if (tag == u"InitTime")
        return QStringLiteral("calendar");
    if (tag == u"GetNextExamNum")
        return QStringLiteral("number");
    if (tag == u"SetCertPagerSize")
        return QStringLiteral("page");
    if (tag == u"PrintCertTest")
        return QStringLiteral("print");
    // Any other tag gets an empty picture name.
    return QString();
}

const QString kDateFormat = QStringLiteral("yyyy-mm-dd");
const QString kDateMask = QStringLiteral("0000-00-00");
const QString kTimeFormat = QStringLiteral("hh:mm");
const QString kTimeMask = QStringLiteral("00:00");

} // namespace

SettingsForm *SettingsForm::create(SettingsKind kind, QWidget *parent)
{
    switch (kind) {
    case SettingsKind::Cent: return new CentForm(parent);
    case SettingsKind::Room: return new RoomForm(parent);
    case SettingsKind::Date: return new DateForm(parent);
    case SettingsKind::Sect: return new SectForm(parent);
    case SettingsKind::Time: return new TimeForm(parent);
    case SettingsKind::Num: return new NumForm(parent);
    case SettingsKind::CertNum: return new CertNumForm(parent);
    case SettingsKind::CertPrt: return new CertPrtForm(parent);
    }
    return new SettingsForm(kind, parent);
}

SettingsForm::SettingsForm(SettingsKind kind, QWidget *parent)
    : DataWindow(parent), m_info(SettingsForms::info(kind))
{
    setObjectName(m_info.formName);
    setWindowTitle(m_info.caption);
    setWindowIcon(ToolbarIcons::icon(QStringLiteral("rooms")));

    ExamGrid &grid = ExamGrid1();
    // No filter and no parameters are given, so the grid is not limited to a batch.
    grid.Init(Grid1(), &AppConnection::get(), m_info.tableName, m_info.fieldList, QString());
    bindGrid();
    for (const SettingsButton &b : m_info.buttons)
        addToolbarButton(b.caption, b.tag, b.toolTip, imageOf(b.tag));
    // The hint label needs a toolbar to sit on; without one it is left out.
    if (!m_info.hint.isEmpty() && Toolbar1()) {
        auto *hint = new QLabel(m_info.hint, Toolbar1());
        hint->setObjectName(QStringLiteral("hint"));
        hint->setContentsMargins(12, 0, 12, 0);
        Toolbar1()->addWidget(hint);
    }
    EditState = EditAllState;

    FlexGrid *g = Grid1();
    g->setEditable(FlexGrid::EditableKbdMouse);
    // Formats and masks are set before the sorting and sizing below.
    formatColumns();
    if (!m_info.initialSort.isEmpty())
        grid.Sort(m_info.initialSort);
    // Settings tables are short: every column can show its longest text.
    if (g->cols() > 1)
        g->autoSize(1, g->cols() - 1);
    // With the type column locked, edits to column 1 are refused and a selection landing there
    // moves to column 2. The caret also starts on column 2 when there is one.
    if (m_info.typeColumnLocked) {
        connect(g, &FlexGrid::CellEditRequested, this, &SettingsForm::onCellEditRequested);
        connect(g, &FlexGrid::SelectionChanged, this, &SettingsForm::onSelectionChanged);
        if (g->cols() > 2)
            g->setCol(2);
    }
    if (!m_info.dateColumns.isEmpty() || !m_info.timeColumns.isEmpty())
        connect(g, &FlexGrid::CellEditStarting, this, &SettingsForm::onCellEditStarting);
}

void SettingsForm::formatColumns()
{
    FlexGrid *g = Grid1();
    for (int c : m_info.dateColumns) {
        g->setColFormat(c, kDateFormat);
        g->setColEditMask(c, kDateMask);
        g->autoSize(c);
    }
    for (int c : m_info.timeColumns) {
        g->setColFormat(c, kTimeFormat);
        g->setColEditMask(c, kTimeMask);
        g->autoSize(c);
    }
}

void SettingsForm::onCellEditRequested(int, int col, bool *cancel)
{
    if (col == 1)
        *cancel = true;
}

void SettingsForm::onSelectionChanged(int, int, int, int newCol)
{
    // When cols() is 2 or less there is no column 2, so the selection stays where it is.
    if (newCol == 1 && Grid1()->cols() > 2)
        Grid1()->setCol(2);
}

void SettingsForm::onCellEditStarting(int row, int col)
{
    FlexGrid *g = Grid1();
    // Only an empty cell is filled. For example, starting an empty time cell at 2:05 pm puts
    // "14:05" into it, which fits the 00:00 mask.
    if (!g->TextMatrix(row, col).isEmpty())
        return;
    switch (m_info.columnFormat(col)) {
    case ColumnFormat::Date:
        g->setTextMatrix(row, col, QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
        break;
    case ColumnFormat::Time:
        g->setTextMatrix(row, col, QTime::currentTime().toString(QStringLiteral("HH:mm")));
        break;
    case ColumnFormat::Plain:
        break;
    }
}

void SettingsForm::UpdateStatusLine()
{
    // Unlike the batch windows there is no record-set check; the row and row count are read
    // whenever a host exists.
    if (WindowHost *m = host())
        m->setStatusText(SettingsForms::statusLine(Grid1()->row(), Grid1()->rows()));
}

void SettingsForm::adjustMenus()
{
    showModeMenus();
    WindowHost *m = host();
    if (!m)
        return;
    MainMenus &menus = m->menus();
    // The mark view belongs to registration and marks windows.
    menus.setItemShown(Cmd::MarkView, false);
    // Tables of preset rows lose the commands that add, delete or import rows. Only Add and Del
    // also have toolbar buttons to hide.
    if (m_info.presetRowsOnly) {
        for (const QString &name : {Cmd::Add, Cmd::Del, Cmd::Import, Cmd::DlTemplate})
            menus.setItemShown(name, false);
        menus.setButtonShown(Cmd::Add, false);
        menus.setButtonShown(Cmd::Del, false);
    }
}

void SettingsForm::Form_Activate()
{
    UpdateStatusLine();
    adjustMenus();
}

void SettingsForm::Import_Click()
{
    // A spreadsheet brings the import list's columns, which may be fewer than the window shows.
    const SpreadsheetImportList *list = spreadsheetImportList(m_info.tableName);
    // A table with an import list passes that list's columns instead of the field list, and
    // reportImport runs only when ImportFromXls returns true.
    if (ExamGrid1().ImportFromXls(GetFileName::ChooseSpreadsheets(), list ? list->columnList : m_info.fieldList))
        reportImport();
}
