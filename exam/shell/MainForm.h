#pragma once

#include "grid/SettingsFormInfo.h"
#include "windows/WindowHost.h"

#include <QHash>
#include <QMainWindow>
#include <QPointer>

#include <functional>
#include <memory>

class Connection;
class DataWindow;
class ExamAdmin;
class ExamGrid;
class FilterForm;
class MainMenus;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QStatusBar;

// The program's main window "Examora": the MDI workspace of the data
// windows, the menu bar, the main toolbar, the status bar and the pop-up
// menu. It owns the database connection and ExamAdmin1, and routes every
// command to the active data window or, with that window's ExamGrid1, to
// ExamAdmin1.
class MainForm : public QMainWindow, public WindowHost
{
    Q_OBJECT
public:
    explicit MainForm(QWidget *parent = nullptr);
    ~MainForm() override;

    // The one main window of the run (null before it is created).
    static MainForm *instance();

    // Start-up in order: menus for no data window, the connection opened on
    // the database file (default: Data.KVO beside the program), the window
    // maximised, ExamAdmin1 created. False when the database cannot be
    // opened; the reason has been shown.
    bool startUp(const QString &databasePath = {});

    // The database the window works on: "" for the default file, a file
    // path or a server address (as given to startUp or switchDatabase).
    QString databasePlace() const { return m_place; }
    // Works on another database from now on: the open windows are closed
    // (each asks its save question; a Cancel keeps everything as it is),
    // the new database is opened and the settings windows that were open
    // are opened again on it. False, with the reason shown, when the
    // windows stayed or the database cannot be opened: the old one stays.
    bool switchDatabase(const QString &place);
    // "设置 → 数据库...": the database dialog, then the switch when asked.
    void chooseDatabase();

    Connection &AppConnection() const;
    ExamAdmin &ExamAdmin1() const;
    MainMenus &menus() const override { return *m_menus; }
    QMdiArea *workspace() const { return m_workspace; }
    QStatusBar *StatusBar1() const;
    QMenu *PopUp1() const override;
    FilterForm *filterForm();

    // The first status panel.
    QString statusText() const;
    void setStatusText(const QString &text) override;

    // The active data window (the MDI child with the focus), null when none.
    DataWindow *activeDataWindow() const override;
    // The open data windows in load order.
    QList<DataWindow *> dataWindows() const;

    // Puts a new data window into the workspace, maximised, and focuses it.
    void addDataWindow(DataWindow *window) override;
    // Focuses an open data window.
    void activate(DataWindow *window) override;
    // Loads the settings window if needed, shows and focuses it.
    DataWindow *showSettingsForm(SettingsKind kind);
    // The open settings window of a kind, null when not loaded.
    DataWindow *settingsForm(SettingsKind kind) const;
    // Unloads the first window (in load order) with this caption; true when one was found.
    bool CloseWindowByCaption(const QString &caption) override;

    // Menu states (for the active window's table and mode).
    void HideToolMenu() override;
    void ShowToolMenu(const QString &tableName) override;
    void ViewMenu() override;
    void EditAllMenu() override;
    void EditCurrentMenu() override;

    // Runs a command by name, as its menu item, toolbar button or a child
    // toolbar button does. Commands not yet wired do nothing; a name the
    // menus do not define is reported (Names::reportUnknown).
    void runCommand(const QString &name) override;
    // Whether a command has its handler; an unknown name is reported.
    bool isCommandWired(const QString &name) const;
    // Wires a command (the work of the areas that provide it).
    void wireCommand(const QString &name, std::function<void()> handler);

    // The commands other windows call by name.
    // Saves the active window; false when the save failed (already reported).
    bool Save_Click() override;
    void Import_Click();
    void MarkView_Click();
    void RandomizeRows_Click();
    void SortByPrevious_Click();
    void SetNumInRoom_Click();
    void AdminDivNum_Click();
    void TeamNum_Click();
    void About_Click();

    // Editing commands on the active window's grid.
    void Add_Click();
    void Del_Click();
    void Clear_Click();
    void Copy_Click();
    void CopyWithHeadings_Click();
    void Undo_Click();
    void Redo_Click();
    void Paste_Click();
    void Cancel_Click();
    void Filter_Click();
    void CancelFilter_Click();
    void Refresh_Click();
    void EditAll_Click();
    void EditCurrent_Click();
    void QuitEdit_Click();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void wireCommands();
    void onSubWindowActivated(QMdiSubWindow *sub);
    void onDataWindowGone(DataWindow *window);
    void fillWindowsMenu();
    void arrangeWindows(bool tile);
    void closeAllWindows();
    QMdiSubWindow *subWindowOf(DataWindow *window) const;
    // The active window's grid; throws when no data window is active.
    ExamGrid &activeGrid() const;
    void setColumnDefault(const QString &column, const QString &prompt, const QString &done);
    // The follow-up question after saving centres, days or sections.
    void askToInitialise(const QString &tableName, const QString &question, SettingsKind target,
                         const QString &command);

    bool m_closing = false;
    QString m_place;
    std::unique_ptr<Connection> m_connection;
    std::unique_ptr<ExamAdmin> m_examAdmin;
    MainMenus *m_menus = nullptr;
    QMdiArea *m_workspace = nullptr;
    QLabel *m_statusPanel = nullptr;
    QPointer<FilterForm> m_filterForm;
    // A plain pointer, cleared by onDataWindowGone: destroyed() comes from
    // QWidget's destructor, when the object is no DataWindow any more, and a
    // QPointer<DataWindow> can only be read there by an invalid downcast.
    // Every window in the workspace came through addDataWindow, which
    // connects that handler.
    DataWindow *m_active = nullptr;
    QHash<QString, std::function<void()>> m_commands;
};
