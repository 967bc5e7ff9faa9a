/*
 * Builds the shared frame of every data window: a hidden toolbar above a grid view that shows the
 * FlexGrid, with that grid's signals wired to shared handlers for sorting, selection mode, the
 * pop-up menu, the modified flag and the status line. ExamGrid1 creates the ExamGrid model lazily,
 * and most handlers reach the grid through it. The main window comes from WindowHost::instance,
 * which may be null, so each use checks it first. Closing runs queryUnload once, and its yes is
 * kept in m_unloadAsked so that a later close event is accepted without asking again.
 */
#include "DataWindow.h"

#include "grid/DataWindowRules.h"
#include "grid/ExamGrid.h"
#include "grid/FlexGrid.h"
#include "FlexGridView.h"

#include "MainMenus.h"
#include "WindowHost.h"
#include "base/CommandFrame.h"
#include "base/MessageTitles.h"
#include "base/Prompter.h"
#include "ToolbarIcons.h"

#include <QAction>
#include <QCloseEvent>
#include <QCursor>
#include <QMenu>
#include <QToolBar>
#include <QVBoxLayout>

const QString DataWindow::ViewState = QStringLiteral("查看");
const QString DataWindow::EditAllState = QStringLiteral("编辑全部");
const QString DataWindow::EditCurrentState = QStringLiteral("编辑当前");

DataWindow::DataWindow(QWidget *parent) : QWidget(parent)
{
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    m_toolbar = new QToolBar(QStringLiteral("Toolbar1"), this);
    m_toolbar->setObjectName(QStringLiteral("Toolbar1"));
    m_toolbar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_toolbar->setIconSize(QSize(20, 20));
    // Stays hidden until addToolbarButton adds a first button, so a window without buttons shows
    // no empty bar.
    m_toolbar->hide();
    m_layout->addWidget(m_toolbar);
    m_grid = new FlexGrid(this);
    m_grid->setObjectName(QStringLiteral("Grid1"));
    m_view = new FlexGridView(this);
    m_view->setObjectName(QStringLiteral("Grid1View"));
    m_view->setGrid(m_grid);
    // Stretch factor 1 gives the grid view all the height the toolbar does not take.
    m_layout->addWidget(m_view, 1);
}

DataWindow::~DataWindow()
{
    // The grid lets go of its rows below; this window no longer listens.
    m_grid->disconnect(this);
    m_examGrid.reset();
}

ExamGrid &DataWindow::ExamGrid1()
{
    // The model is created on the first call rather than in the constructor. queryUnload tests
    // m_examGrid directly, so a window whose grid was never used is never asked about saving.
    if (!m_examGrid)
        m_examGrid = std::make_unique<ExamGrid>();
    return *m_examGrid;
}

WindowHost *DataWindow::host()
{
    return WindowHost::instance();
}

// The default writes through the ExamGrid; BatchWindow overrides it to renumber after writing.
void DataWindow::Save()
{
    ExamGrid1().Save();
}

void DataWindow::Form_Deactivate()
{
    if (WindowHost *m = host())
        m->HideToolMenu();
}

// The base answer for windows without a mark view. It goes with hasOpenMarkReg, which is false
// here.
DataWindow *DataWindow::OpenMarkReg(const QString &)
{
    return nullptr;
}

void DataWindow::showModeMenus()
{
    WindowHost *m = host();
    if (!m)
        return;
    // Any other value, an empty EditState included, falls through to the edit-all menus.
    if (EditState == ViewState)
        m->ViewMenu();
    else if (EditState == EditCurrentState)
        m->EditCurrentMenu();
    else
        m->EditAllMenu();
}

// With a main window present, a tag its menus reject adds no button and leaves the toolbar hidden.
void DataWindow::addToolbarButton(const QString &caption, const QString &tag, const QString &toolTip,
                                  const QString &image)
{
    // A window made without the main window (a test's) is checked when run.
    if (WindowHost *m = host(); m && !m->menus().checkCommand(tag))
        return;
    QAction *a = m_toolbar->addAction(ToolbarIcons::icon(image), caption);
    a->setObjectName(tag);
    // The tag is stored both as the object name and as the action's data.
    a->setData(tag);
    a->setToolTip(toolTip);
    // The lambda captures only the tag and looks up the host at click time, so the command runs
    // against whatever main window exists then.
    connect(a, &QAction::triggered, this, [tag] {
        if (WindowHost *m = host())
            m->runCommand(tag);
    });
    m_toolbar->show();
}

void DataWindow::bindGrid()
{
    FlexGrid *g = m_grid;
    // Guards against connecting twice, which would run every handler twice for each signal.
    if (m_bound)
        return;
    m_bound = true;
    connect(g, &FlexGrid::SortRequested, this, &DataWindow::onSortRequested);
    connect(g, &FlexGrid::GridMouseDown, this, &DataWindow::onGridMouseDown);
    connect(g, &FlexGrid::GridMouseUp, this, &DataWindow::onGridMouseUp);
    // Any cell edit marks the model modified; that flag drives the save-before-sort prompt and the
    // unload question.
    connect(g, &FlexGrid::CellEdited, this, [this] { ExamGrid1().setModified(true); });
    connect(g, &FlexGrid::SelectionChanged, this, [this] { UpdateStatusLine(); });
    connect(g, &FlexGrid::CurrentCellChanged, this, [this] { UpdateStatusLine(); });
}

void DataWindow::refreshStatusLine()
{
    // Only the active window redraws the status line, which belongs to the main window and
    // describes one window at a time.
    if (WindowHost *m = host(); m && m->activeDataWindow() == this)
        UpdateStatusLine();
}

void DataWindow::reportImport()
{
    const QStringList &lines = ExamGrid1().importReport();
    // No message appears when the report has no lines.
    if (lines.isEmpty())
        return;
    Prompter::current()->message(QStringLiteral("导入完成。\n") + lines.join(QLatin1Char('\n')), Title::Notice,
                                 Prompter::Buttons::Ok, Prompter::Icon::Information);
}

void DataWindow::onSortRequested(int col, int order)
{
    ExamGrid &grid = ExamGrid1();
    // A modified grid is sorted only after the operator agrees and the save succeeds. Cancel, or a
    // failed save, leaves both the rows and their order unchanged.
    if (grid.Modified()) {
        const auto answer = Prompter::current()->message(QStringLiteral("数据已修改，保存数据后排序吗？"),
                                                         Title::Save, Prompter::Buttons::OkCancel,
                                                         Prompter::Icon::Question);
        // A save that fails keeps the rows, and their changes, as they are.
        if (answer != Prompter::Answer::Ok || !CommandFrame::run([this] { Save(); }))
            return;
    }
    // The header text in row 0 names the column. accumulatedSort folds it into the current
    // SortExpr, so successive header clicks build up a multi-key order.
    const QString expr = DataWindowRules::accumulatedSort(grid.SortExpr(), grid.grid()->TextMatrix(0, col), order);
    // Sort and the modified mark run inside one CommandFrame, so a sort that throws is reported
    // there and never reaches setModified.
    CommandFrame::run([&] {
        grid.Sort(expr);
        if (modifiedBySort())
            grid.setModified(true);
    });
    // Runs even after a failed sort, so the status line matches the rows actually shown.
    UpdateStatusLine();
}

void DataWindow::onGridMouseDown(int button, int shift)
{
    FlexGrid *g = ExamGrid1().grid();
    // Only the left button (1) touches the selection mode.
    if (button != 1)
        return;
    // Each left press first goes back to list-box selection, so free selection lasts only for
    // presses made with Shift.
    if (g->selectionMode() != FlexGrid::SelectionListBox)
        g->setSelectionMode(FlexGrid::SelectionListBox);
    // Shift alone with the left button draws a free range.
    if (shift == 1 && g->selectionMode() != FlexGrid::SelectionFree)
        g->setSelectionMode(FlexGrid::SelectionFree);
}

void DataWindow::onGridMouseUp(int button)
{
    // Only the right button (2) opens the pop-up, on release, at the cursor.
    if (button != 2)
        return;
    if (WindowHost *m = host())
        m->PopUp1()->popup(QCursor::pos());
}

bool DataWindow::queryUnload()
{
    WindowHost *m = host();
    bool stays = false;
    // Without a model, or with no changes, the window may go without a question.
    if (m_examGrid && m_examGrid->Modified()) {
        if (m) {
            // Before asking, the window is brought forward and its table's tool menu shown, so the
            // operator sees which data the question is about.
            m->activate(this);
            m->ShowToolMenu(m_examGrid->TableName());
        }
        const auto answer = Prompter::current()->message(unsavedQuestion(), Title::Save,
                                                         Prompter::Buttons::YesNoCancel, Prompter::Icon::Question);
        // No leaves the edits unsaved and lets the window close.
        if (answer == Prompter::Answer::Cancel) {
            stays = true;
        } else if (answer == Prompter::Answer::Yes) {
            // A failed save keeps the window, and the edits, where they are.
            if (m)
                stays = !m->Save_Click();
            else
                Save();
        }
    }
    // A window that stays keeps its tool menu; one that goes hides it.
    if (m) {
        if (!stays)
            m->HideToolMenu();
        m->setStatusText(QString());
    }
    // Lets closeEvent accept the next close without asking; keepLoaded clears it again.
    if (!stays)
        m_unloadAsked = true;
    return !stays;
}

void DataWindow::closeEvent(QCloseEvent *event)
{
    // A close already agreed to passes straight through without a second question.
    if (m_unloadAsked || queryUnload()) {
        event->accept();
        return;
    }
    event->ignore();
    // The question put up the bare table menus; give back those of the mode.
    if (WindowHost *m = host(); m && m->activeDataWindow() == this)
        adjustMenus();
}
