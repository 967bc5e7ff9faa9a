#pragma once

// A main window over a fresh temporary database, driven by scripted answers;
// used by every test area whose code runs inside the program's window.

#include "TempDatabase.h"

#include "base/Prompter.h"
#include "grid/ExamGrid.h"
#include "grid/FlexGrid.h"
#include "shell/MainForm.h"
#include "windows/DataWindow.h"
#include "windows/MainMenus.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>

#include <memory>

struct ShellFixture
{
    TempDatabase db;
    ScriptedPrompter prompter;
    std::unique_ptr<PrompterGuard> guard;
    std::unique_ptr<MainForm> form;

    // Statements run on the fresh database before the main window opens it;
    // the fixture's own connection is closed then, the window has its own.
    explicit ShellFixture(const QStringList &setup = {})
    {
        guard = std::make_unique<PrompterGuard>(&prompter);
        for (const QString &sql : setup)
            db.conn.execute(sql);
        db.conn.close();
        form = std::make_unique<MainForm>();
        if (!form->startUp(db.path))
            qFatal("start-up failed");
        form->show();
        QApplication::setActiveWindow(form.get());
    }

    ~ShellFixture()
    {
        // Nothing may be asked while the fixture goes.
        form.reset();
    }

    MainMenus &menus() { return form->menus(); }
    DataWindow *active() { return form->activeDataWindow(); }
    FlexGrid *grid() { return active()->Grid1(); }

    // Closes a data window as the operator does (its unload question included).
    void closeWindow(DataWindow *w)
    {
        for (QMdiSubWindow *sub : form->workspace()->subWindowList()) {
            if (sub->widget() == w)
                sub->close();
        }
        QApplication::processEvents();
    }

    // Drops the answers and recorded calls so far.
    void forget() { prompter.clear(); }
};
