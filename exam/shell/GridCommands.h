#pragma once

#include <QString>

#include <functional>

class ExamAdmin;
class ExamGrid;
class MainForm;

// The one way a command on a data window's rows is wired into the main
// window's command table.
namespace GridCommands {

// Stands for every table in tableNames: a command for any data window.
inline const QString AnyTable = QStringLiteral("*");

// The active window's grid when it shows one of tableNames ("|" between
// them; brackets and case ignored), else nullptr: the commands of one window
// must never draw, rebuild or renumber another window's rows.
ExamGrid *activeGridOf(MainForm &form, const QString &tableNames);

enum class Save { NotAsked, AskedFirst };
using Action = std::function<void(ExamAdmin &, ExamGrid &)>;

// Wires command: in the command frame, finds the active window's grid of
// tableNames (without one the command does nothing), asks the save question
// first when `save` says so (Cancel or a failed save stops it), then runs
// action with the main window's ExamAdmin.
void wire(MainForm &form, const QString &command, const QString &tableNames, Save save, Action action);

} // namespace GridCommands
