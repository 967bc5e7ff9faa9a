#pragma once

class MainForm;

// Wires the main window's commands of batches, spreadsheets and database
// copies: Reg, Mark, Import, Export, DlTemplate, ExportToExamSys, BackUp, Restore.
void wireRegMarkCommands(MainForm &form);
