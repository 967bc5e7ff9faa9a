#pragma once

class MainForm;
class PrintPreview;

// Creates the preview window (hidden) with its control, hands the control to
// ExamAdmin1, and wires the main window's document commands: tickets, sign-in
// tables, certificates, certificate numbers and dates, the certificate layout
// tools, the issuing authority and the opening of report files.
PrintPreview *wireDocumentCommands(MainForm &form);
