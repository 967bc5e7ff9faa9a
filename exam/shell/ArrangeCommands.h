#pragma once

class MainForm;

// Wires the main window's arrangement commands (menus "工具", the registration
// and settings windows' toolbars) to ExamAdmin1 with the active window's grid.
void wireArrangeCommands(MainForm &form);
