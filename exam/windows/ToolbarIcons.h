#pragma once

#include <QIcon>
#include <QList>
#include <QPixmap>
#include <QSize>
#include <QString>

// The program's pictures, drawn rather than shipped: the toolbars' image
// lists and the workspace background; and the program's own icon, the one
// the desktop entry shows (dist/examora.svg, built in as a resource).
namespace ToolbarIcons {

// The program's icon (drawn by Qt's SVG icon engine).
QIcon programIcon();

// One picture by name: "save", "add", "delete", "clear", "copy", "paste",
// "undo", "filter", "unfilter", "refresh", "edit", "quit", "rooms", "people",
// "capacity", "calendar", "number", "page", "print", "import", "export",
// "shuffle", "cert". An unknown name gives a plain sheet.
QIcon icon(const QString &name);

// The image list of the main toolbar, in button order.
QList<QIcon> mainToolbarImages();

// The picture behind the workspace, for a workspace of the given size.
QPixmap workspaceBackground(const QSize &size);

} // namespace ToolbarIcons
