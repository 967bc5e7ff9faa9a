/*
 * Builds and runs the main window. The constructor creates the menus, the MDI workspace and the
 * status panel, and wires the built-in commands. startUp opens the program database and installs
 * it as the application connection, and only then creates ExamAdmin1 and wires the arrangement,
 * document and registration-mark commands that call it. m_active is kept by hand:
 * onSubWindowActivated swaps it with Form_Deactivate and Form_Activate, activate forces that call,
 * and onDataWindowGone clears it and picks the next window on a queued call. switchDatabase,
 * closeAllWindows and closeEvent rely on each window's own save question and stop at the first
 * Cancel.
 */
#include "MainForm.h"

#include "windows/MainMenus.h"
#include "base/CommandNames.h"
#include "base/Prompter.h"
#include "windows/ToolbarIcons.h"

#include "ArrangeCommands.h"
#include "arrange/ExamAdmin.h"
#include "DocumentCommands.h"
#include "RegMarkCommands.h"
#include "db/Common.h"
#include "db/DataFile.h"
#include "db/DatabaseChoice.h"
#include "base/KvoError.h"
#include "base/MessageTitles.h"
#include "windows/DatabaseDialog.h"
#include "db/DbError.h"
#include "windows/DataWindow.h"
#include "grid/ExamGrid.h"
#include "windows/FilterForm.h"
#include "grid/FlexGrid.h"
#include "windows/SettingsForm.h"

#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QResizeEvent>
#include <QScreen>
#include <QStatusBar>
#include <QToolBar>

// Marks the 窗口 menu's entries for the open windows.
static const char *const kWindowEntry = "kvoWindowEntry";

namespace {

// Returned by instance(). It is set by the constructor and cleared only by the destructor of that
// same window.
MainForm *s_instance = nullptr;

// The workspace repaints its background picture at every size.
class Workspace : public QMdiArea
{
public:
    using QMdiArea::QMdiArea;

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        // The picture is rebuilt for event->size() on each resize, before the base class handles
        // the resize itself.
        setBackground(ToolbarIcons::workspaceBackground(event->size()));
        QMdiArea::resizeEvent(event);
    }
};

} // namespace

MainForm::MainForm(QWidget *parent) : QMainWindow(parent)
{
    s_instance = this;
    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(appTitle());
    // The program's icon, for the main window and every dialog of the run.
    QApplication::setWindowIcon(ToolbarIcons::programIcon());
    // Starting size only; startUp later fills the screen and maximises the window.
    resize(1200, 800);

    m_menus = new MainMenus(this);
    // Every menu and toolbar command reaches runCommand by name, which looks up its handler in
    // m_commands.
    connect(m_menus, &MainMenus::commandTriggered, this, &MainForm::runCommand);
    // The window list is rebuilt just before the menu opens, so it lists the current windows with
    // the active one checked.
    connect(m_menus->menu(MenuName::Windows), &QMenu::aboutToShow, this, &MainForm::fillWindowsMenu);

    m_workspace = new Workspace(this);
    m_workspace->setObjectName(QStringLiteral("Workspace"));
    m_workspace->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_workspace->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setCentralWidget(m_workspace);
    // Workspace activations drive m_active and the Form_Activate/Form_Deactivate calls through
    // onSubWindowActivated.
    connect(m_workspace, &QMdiArea::subWindowActivated, this, &MainForm::onSubWindowActivated);

    QStatusBar *bar = statusBar();
    bar->setObjectName(QStringLiteral("StatusBar1"));
    m_statusPanel = new QLabel(bar);
    m_statusPanel->setObjectName(QStringLiteral("StatusBar1_Panel1"));
    m_statusPanel->setMinimumWidth(320);
    bar->addWidget(m_statusPanel, 1);

    // wireCommands checks each name against m_menus, so the menus must exist first. The tool menu
    // is then hidden because no data window is open yet.
    wireCommands();
    m_menus->HideToolMenu();
}

MainForm::~MainForm()
{
    // Windows go before the connection they read from.
    m_workspace->disconnect(this);
    // Disconnecting first keeps subWindowActivated from reaching onSubWindowActivated while the
    // workspace and its windows are destroyed. They go before ExamAdmin1 and the connection.
    delete m_workspace;
    m_workspace = nullptr;
    m_examAdmin.reset();
    // The global connection is uninstalled only if it is still this window's, so a connection
    // installed elsewhere stays.
    if (AppConnection::isInstalled() && &AppConnection::get() == m_connection.get())
        AppConnection::install(nullptr);
    if (m_connection)
        m_connection->close();
    if (s_instance == this)
        s_instance = nullptr;
}

MainForm *MainForm::instance()
{
    return s_instance;
}

DataWindow *MainForm::activeDataWindow() const
{
    return m_active;
}

bool MainForm::startUp(const QString &databasePath)
{
    m_menus->HideToolMenu();

    // A failed open shows the error and returns before anything is installed, so AppConnection and
    // ExamAdmin1 keep throwing DbError.
    DataFile::OpenResult opened = DataFile::openProgramDatabase(databasePath);
    if (!opened.ok()) {
        Prompter::current()->message(opened.error, appTitle(), Prompter::Buttons::Ok, Prompter::Icon::Critical);
        return false;
    }
    m_connection = std::move(opened.connection);
    AppConnection::install(m_connection.get());
    m_place = databasePath;

    // Without a window manager maximising does nothing; fill the screen anyway.
    if (QScreen *s = screen())
        setGeometry(s->availableGeometry());
    setWindowState(windowState() | Qt::WindowMaximized);

    // ExamAdmin1 needs the open connection, and the three wiring calls below register commands
    // that call ExamAdmin1, so this order is required.
    m_examAdmin = std::make_unique<ExamAdmin>(m_connection.get());
    wireArrangeCommands(*this);
    wireDocumentCommands(*this);
    wireRegMarkCommands(*this);
    return true;
}

bool MainForm::switchDatabase(const QString &place)
{
    // The new database is checked before any window closes.
    DataFile::OpenResult opened = DataFile::openProgramDatabase(place);
    if (!opened.ok()) {
        Prompter::current()->message(QStringLiteral("无法打开数据库，仍使用原来的数据库“%1”：\n%2")
                                         .arg(DatabaseChoice::shown(m_place), opened.error),
                                     appTitle(), Prompter::Buttons::Ok, Prompter::Icon::Critical);
        return false;
    }
    // The settings windows open now are remembered before anything closes, so they can be reopened
    // on the new database at the end.
    QList<SettingsKind> reopen;
    for (const SettingsFormInfo &s : SettingsForms::all())
        if (settingsForm(s.kind))
            reopen << s.kind;
    closeAllWindows();
    // A Cancel in any save question leaves windows open, and the switch stops with the old
    // connection unchanged.
    if (!dataWindows().isEmpty())
        return false;
    // The connection object stays (the preview and ExamAdmin1 hold it); it
    // now names the database just checked.
    const QString connectionString = opened.connection->connectionString();
    // Only the connection string moves across: the checked connection is closed and the existing
    // object is reopened on that string. Everything already holding m_connection then works on the
    // new database.
    opened.connection->close();
    m_connection->close();
    m_connection->setConnectionString(connectionString);
    m_connection->open();
    m_place = place;
    try {
        // A failure here is only logged, and the switch still returns true.
        m_examAdmin->OpenArrangementCursors();
    } catch (const KvoError &e) {
        // As at start: the first arrangement opens them again and reports it.
        qWarning("arrangement cursors not opened: %s", qPrintable(e.message()));
    }
    setStatusText(QStringLiteral("数据库：%1").arg(DatabaseChoice::shown(place)));
    for (SettingsKind kind : reopen)
        showSettingsForm(kind);
    return true;
}

void MainForm::chooseDatabase()
{
    DatabaseDialog dialog(m_place, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const QString place = dialog.place();
    // Picking the place already in use does nothing. Any other place asks whether to switch now,
    // and only Yes calls switchDatabase.
    if (place == m_place)
        return;
    const Prompter::Answer a = Prompter::current()->message(
        QStringLiteral("已选用数据库“%1”，以后启动时打开它。\n现在就切换吗？打开的窗口将先关闭（未保存的更改会询问），"
                       "设置窗口在新数据库上重新打开。")
            .arg(DatabaseChoice::shown(place)),
        Title::Ask, Prompter::Buttons::YesNo, Prompter::Icon::Question);
    if (a == Prompter::Answer::Yes)
        switchDatabase(place);
}

Connection &MainForm::AppConnection() const
{
    // Both accessors throw DbError rather than hand out a reference before startUp has succeeded.
    if (!m_connection)
        throw DbError(QStringLiteral("数据库未打开"));
    return *m_connection;
}

ExamAdmin &MainForm::ExamAdmin1() const
{
    if (!m_examAdmin)
        throw DbError(QStringLiteral("数据库未打开"));
    return *m_examAdmin;
}

QStatusBar *MainForm::StatusBar1() const
{
    return statusBar();
}

QMenu *MainForm::PopUp1() const
{
    return m_menus->PopUp1();
}

FilterForm *MainForm::filterForm()
{
    if (!m_filterForm)
        m_filterForm = new FilterForm(this);
    return m_filterForm;
}

QString MainForm::statusText() const
{
    return m_statusPanel->text();
}

void MainForm::setStatusText(const QString &text)
{
    m_statusPanel->setText(text);
}

QList<DataWindow *> MainForm::dataWindows() const
{
    QList<DataWindow *> windows;
    // Creation order gives load order. Windows already unloaded but still in the workspace are
    // left out.
    const auto subs = m_workspace->subWindowList(QMdiArea::CreationOrder);
    for (QMdiSubWindow *sub : subs) {
        auto *w = qobject_cast<DataWindow *>(sub->widget());
        if (w && !w->isUnloaded())
            windows << w;
    }
    return windows;
}

QMdiSubWindow *MainForm::subWindowOf(DataWindow *window) const
{
    const auto subs = m_workspace->subWindowList();
    for (QMdiSubWindow *sub : subs) {
        if (sub->widget() == window)
            return sub;
    }
    return nullptr;
}

void MainForm::addDataWindow(DataWindow *window)
{
    QMdiSubWindow *sub = m_workspace->addSubWindow(window);
    // With WA_DeleteOnClose, closing the sub-window destroys the data window. Its destroyed signal
    // then reaches onDataWindowGone, and this connection is what keeps m_active from pointing at a
    // dead window.
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->setWindowIcon(window->windowIcon());
    connect(window, &QObject::destroyed, this, [this, window] { onDataWindowGone(window); });
    sub->showMaximized();
    activate(window);
}

void MainForm::activate(DataWindow *window)
{
    QMdiSubWindow *sub = subWindowOf(window);
    if (!sub)
        return;
    // A hidden sub-window is shown again, maximised, before it is made active.
    if (!sub->isVisible())
        sub->showMaximized();
    m_workspace->setActiveSubWindow(sub);
    // The workspace reports activation only while the main window has the
    // focus; the menus must follow the window the operator works on anyway.
    onSubWindowActivated(sub);
}

void MainForm::onSubWindowActivated(QMdiSubWindow *sub)
{
    // A null window means the main window lost the focus (a dialog opened),
    // which is no change of the active data window.
    auto *window = sub ? qobject_cast<DataWindow *>(sub->widget()) : nullptr;
    // Re-activating the current window does nothing. On a real change, Form_Deactivate runs on the
    // old window before Form_Activate on the new one.
    if (!window || window == m_active)
        return;
    if (m_active)
        m_active->Form_Deactivate();
    m_active = window;
    window->Form_Activate();
}

void MainForm::onDataWindowGone(DataWindow *window)
{
    // Called from QWidget's destructor: the address is compared, the window never used.
    if (m_active == window)
        m_active = nullptr;
    // The filter form is hidden once its LastWindow() is null.
    if (m_filterForm && !m_filterForm->LastWindow())
        m_filterForm->hide();
    // The workspace is still taking the window out; look at what is left afterwards.
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Another window became active in the meantime through onSubWindowActivated, so
            // nothing is left to do.
            if (m_active)
                return;
            QMdiSubWindow *next = m_workspace->currentSubWindow();
            auto *window = next ? qobject_cast<DataWindow *>(next->widget()) : nullptr;
            // Otherwise the workspace's current window becomes active. With none left, the menus
            // return to the no-window state.
            if (window && !window->isUnloaded())
                onSubWindowActivated(next);
            else
                m_menus->HideToolMenu();
        },
        Qt::QueuedConnection);
}

DataWindow *MainForm::settingsForm(SettingsKind kind) const
{
    const QString name = SettingsForms::info(kind).formName;
    const auto windows = dataWindows();
    for (DataWindow *w : windows) {
        // Settings windows are found by objectName matching the kind's formName, and only among
        // loaded windows.
        if (w->objectName() == name)
            return w;
    }
    return nullptr;
}

DataWindow *MainForm::showSettingsForm(SettingsKind kind)
{
    // Showing a kind twice activates the existing window instead of creating a second one.
    if (DataWindow *open = settingsForm(kind)) {
        activate(open);
        return open;
    }
    auto *window = SettingsForm::create(kind);
    addDataWindow(window);
    return window;
}

void MainForm::arrangeWindows(bool tile)
{
    const auto subs = m_workspace->subWindowList();
    // Maximised windows are restored first, so the tiled or cascaded layout is visible.
    for (QMdiSubWindow *sub : subs)
        if (sub->isMaximized())
            sub->showNormal();
    if (tile)
        m_workspace->tileSubWindows();
    else
        m_workspace->cascadeSubWindows();
}

void MainForm::closeAllWindows()
{
    // Each window asks its own save question; a Cancel keeps it and the rest.
    const auto windows = dataWindows();
    for (DataWindow *w : windows) {
        QMdiSubWindow *sub = subWindowOf(w);
        // Windows close in load order. The first refusal returns at once, so later windows are
        // never asked.
        if (sub && !sub->close())
            return;
    }
}

bool MainForm::CloseWindowByCaption(const QString &caption)
{
    const auto windows = dataWindows();
    for (DataWindow *w : windows) {
        // Only the first window with this caption is closed. The result is true even if that
        // window refused to close.
        if (w->windowTitle() == caption) {
            if (QMdiSubWindow *sub = subWindowOf(w))
                sub->close();
            return true;
        }
    }
    return false;
}

void MainForm::fillWindowsMenu()
{
    QMenu *menu = m_menus->menu(MenuName::Windows);
    // The arranging items stay; the list of windows below them is made anew.
    const auto old = menu->actions();
    for (QAction *a : old) {
        if (a->property(kWindowEntry).toBool()) {
            menu->removeAction(a);
            // Deleting the action, not just removing it from the menu, keeps old entries from
            // piling up on every opening.
            delete a;
        }
    }
    const auto subs = m_workspace->subWindowList(QMdiArea::CreationOrder);
    int n = 0;
    for (QMdiSubWindow *sub : subs) {
        auto *window = qobject_cast<DataWindow *>(sub->widget());
        if (!window)
            continue;
        // The separator is added only before the first window entry and is marked too, so it is
        // removed with the list next time. With no data windows the menu ends at the arranging
        // items.
        if (n == 0)
            menu->addSeparator()->setProperty(kWindowEntry, true);
        // Entries are numbered from 1 with an accelerator; the third window, titled T, reads "&3
        // T".
        QAction *a = menu->addAction(QStringLiteral("&%1 %2").arg(++n).arg(window->windowTitle()));
        a->setProperty(kWindowEntry, true);
        a->setCheckable(true);
        a->setChecked(window == m_active);
        // The QPointer makes the entry do nothing if its window was closed after the menu was
        // filled.
        connect(a, &QAction::triggered, this, [this, window = QPointer<DataWindow>(window)] {
            if (window)
                activate(window);
        });
    }
}

void MainForm::HideToolMenu()
{
    m_menus->HideToolMenu();
}

void MainForm::ShowToolMenu(const QString &tableName)
{
    m_menus->ShowToolMenu(tableName);
}

void MainForm::ViewMenu()
{
    // View mode shows the sort explorer bar and the window's toolbar, while EditCurrentMenu below
    // hides both.
    if (!m_active)
        return;
    ExamGrid &grid = m_active->ExamGrid1();
    m_menus->ViewMenu(grid.TableName());
    if (grid.grid())
        grid.grid()->setExplorerBar(FlexGrid::ExplorerBarSortShow);
    m_active->Toolbar1()->setVisible(true);
}

void MainForm::EditAllMenu()
{
    if (!m_active)
        return;
    m_menus->EditAllMenu(m_active->ExamGrid1().TableName());
}

void MainForm::EditCurrentMenu()
{
    if (!m_active)
        return;
    ExamGrid &grid = m_active->ExamGrid1();
    m_menus->EditCurrentMenu(grid.TableName());
    if (grid.grid())
        grid.grid()->setExplorerBar(FlexGrid::ExplorerBarNone);
    m_active->Toolbar1()->setVisible(false);
}

void MainForm::closeEvent(QCloseEvent *event)
{
    // Every window asks its own question; a Cancel keeps that window, and
    // with it the program, open rather than throwing its edits away.
    m_closing = true;
    const auto windows = dataWindows();
    for (DataWindow *w : windows) {
        // Every window is asked before any closes. On the first Cancel, all windows, including
        // those already asked, are kept loaded, and the close event is ignored.
        if (!w->queryUnload()) {
            for (DataWindow *asked : windows)
                asked->keepLoaded();
            m_closing = false;
            event->ignore();
            return;
        }
    }
    for (DataWindow *w : windows) {
        // All windows agreed, so their sub-windows are closed.
        if (QMdiSubWindow *sub = subWindowOf(w))
            sub->close();
    }
    if (m_filterForm)
        m_filterForm->hide();
    event->accept();
}
