#pragma once

#include <QString>

class DataWindow;
class MainMenus;
class QMenu;

// What a window may ask of the main window it lives in. The shell's main
// window implements it and registers itself; windows never see the main
// window's class, so they can be built and tested without it.
class WindowHost
{
public:
    // The host of this run; null before the main window exists (and in tests
    // that show a window alone).
    static WindowHost *instance();

    virtual MainMenus &menus() const = 0;
    virtual QMenu *PopUp1() const = 0;
    virtual void setStatusText(const QString &text) = 0;

    // The active data window, null when none; make a window the active one.
    virtual DataWindow *activeDataWindow() const = 0;
    virtual void activate(DataWindow *window) = 0;
    // Puts a new data window into the workspace and makes it the active one.
    virtual void addDataWindow(DataWindow *window) = 0;
    // Closes the data window with this caption; false when none is open.
    virtual bool CloseWindowByCaption(const QString &caption) = 0;

    // Menu states for the active window and its edit mode.
    virtual void HideToolMenu() = 0;
    virtual void ShowToolMenu(const QString &tableName) = 0;
    virtual void ViewMenu() = 0;
    virtual void EditAllMenu() = 0;
    virtual void EditCurrentMenu() = 0;

    // Runs a command as its menu item would.
    virtual void runCommand(const QString &name) = 0;
    // Saves the active window as the save command does; false when the save
    // failed (the failure has been shown).
    virtual bool Save_Click() = 0;

protected:
    WindowHost();
    virtual ~WindowHost();
    WindowHost(const WindowHost &) = delete;
    WindowHost &operator=(const WindowHost &) = delete;
};
