#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

class QAction;
class QMainWindow;
class QMenu;
class QMenuBar;
class QToolBar;

// The main window's menu bar, main toolbar `Toolbar1` and pop-up menu `PopUp1`,
// with the menu-state procedures that show what fits the active data window
// and its edit mode.
//
// Every menu item is a QAction whose objectName is the command name
// (Cmd::BackUp, Cmd::AutoArrangeTimeRoom, …, base/CommandNames.h); menus
// carry their names (MenuName::Sys, MenuName::Tool0 for Tool(0), …). Toolbar
// buttons are separate actions found by their tag, pop-up items by their own
// names (Cmd::popupItem(Cmd::Copy) is "Copy1"). `commandTriggered` reports
// the command to run: a pop-up item reports the main command of the same
// caption.
//
// The menu bar decides which commands a window offers: setItemShown shows or
// hides the pop-up item of the same command with the menu item, so the menu
// states and each window's own adjustments hold for both.
//
// A name these menus do not define is an error, not a no-op: every look-up
// and show/hide below reports it through Names::reportUnknown (fatal in tests
// and debug builds, logged and ignored for the operator).
class MainMenus : public QObject
{
    Q_OBJECT
public:
    explicit MainMenus(QMainWindow *window);

    QMenuBar *menuBar() const { return m_menuBar; }
    QToolBar *Toolbar1() const { return m_toolbar; }
    QMenu *PopUp1() const { return m_popup; }

    // A menu by name ("Sys", "Tool3", "PrintData0", …); null, reported, when none.
    QMenu *menu(const QString &name) const;
    // A menu item by command name; null, reported, when none.
    QAction *item(const QString &name) const;
    // A main toolbar button by tag; null, reported, when none.
    QAction *button(const QString &tag) const;
    // A pop-up item by name ("Copy1", …); null, reported, when none.
    QAction *popupItem(const QString &name) const;
    // Every command name a menu item, button or pop-up item can trigger.
    QStringList commandNames() const;
    // Whether name is one of commandNames() or a command that only a data
    // window's own toolbar triggers (Cmd::ExportToExamSys).
    bool isCommand(const QString &name) const;
    // isCommand, reporting an unknown name (Names::reportUnknown).
    bool checkCommand(const QString &name) const;

    // Whether a menu (by name) or item is visible in the menu bar.
    bool isMenuShown(const QString &name) const;
    bool isItemShown(const QString &name) const;
    bool isButtonShown(const QString &tag) const;
    bool isPopupItemShown(const QString &name) const;
    bool isToolbarShown() const;

    void setMenuShown(const QString &name, bool shown);
    // The menu item and the pop-up item of the same command, if any.
    void setItemShown(const QString &name, bool shown);
    void setButtonShown(const QString &tag, bool shown);
    void setToolbarShown(bool shown);

    // Enables exactly the commands that have a handler; the others stay in
    // place, greyed, until their work is wired.
    void enableCommands(const QStringList &wired);

    // The menu states.
    void HideToolMenu();
    void ShowToolMenu(const QString &tableName);
    void ViewMenu(const QString &tableName);
    void EditAllMenu(const QString &tableName);
    void EditCurrentMenu(const QString &tableName);

Q_SIGNALS:
    void commandTriggered(const QString &command);

private:
    QMenu *addMenu(QMenu *parent, const QString &caption, const QString &name);
    QAction *addItem(QMenu *menu, const QString &caption, const QString &name);
    void addButton(const QString &caption, const QString &tag, const QString &toolTip, int image);
    void buildMenuBar();
    void buildToolbar();
    void buildPopup();
    void setEditingShown(bool shown);
    void setModeShown(bool editing, bool filtering);

    QMainWindow *m_window;
    QMenuBar *m_menuBar = nullptr;
    QToolBar *m_toolbar = nullptr;
    QMenu *m_popup = nullptr;
    QHash<QString, QMenu *> m_menus;
    QHash<QString, QAction *> m_items;
    QHash<QString, QAction *> m_buttons;
    QHash<QString, QAction *> m_popupItems;
    QHash<QAction *, QString> m_commandOf;
};
