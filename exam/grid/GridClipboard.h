#pragma once

#include <QString>

// The clipboard the grids copy to and paste from: the system's (through
// QGuiApplication) when the program has a GUI application object, a
// process-wide text otherwise (a core-only run).
namespace GridClipboard {

QString text();
// Empties the clipboard, then puts text on it.
void setText(const QString &text);

} // namespace GridClipboard
