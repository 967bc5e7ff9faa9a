/*
 * Finds the active data window's grid when the table it shows matches one of a "|"-separated list
 * of names, and wires grid commands that run inside CommandFrame::run only when such a grid
 * exists. When asked, the save question comes first, and then the action receives ExamAdmin1 and
 * that grid.
 */
#include "GridCommands.h"

#include "MainForm.h"
#include "base/CommandFrame.h"
#include "db/SqlName.h"
#include "grid/ExamGrid.h"
#include "windows/DataWindow.h"

namespace GridCommands {

ExamGrid *activeGridOf(MainForm &form, const QString &tableNames)
{
    DataWindow *w = form.activeDataWindow();
    if (!w)
        return nullptr;
    const QString shown = w->ExamGrid1().TableName();
    for (const QString &wanted : tableNames.split(QLatin1Char('|'))) {
        // With tableNames "Cent|Date", a window showing either table qualifies, while "*" accepts
        // the grid of any active data window.
        if (wanted == AnyTable || SqlName::same(shown, wanted))
            return &w->ExamGrid1();
    }
    return nullptr;
}

void wire(MainForm &form, const QString &command, const QString &tableNames, Save save, Action action)
{
    MainForm *f = &form;
    form.wireCommand(command, [f, tableNames, save, action] {
        CommandFrame::run([f, tableNames, save, action] {
            ExamGrid *grid = activeGridOf(*f, tableNames);
            if (!grid)
                return;
            if (save == Save::AskedFirst) {
                DataWindow *w = f->activeDataWindow();
                if (!CommandFrame::askSaveFirst(grid->Modified(), [w] { w->Save(); }))
                    return;
            }
            action(f->ExamAdmin1(), *grid);
        });
    });
}

} // namespace GridCommands
