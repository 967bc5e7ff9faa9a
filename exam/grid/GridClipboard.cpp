/*
 * Routes copy and paste through the system clipboard when a GUI application object exists;
 * otherwise it uses one process-wide string, so core-only runs and tests still round-trip text.
 */
#include "GridClipboard.h"

#include <QClipboard>
#include <QGuiApplication>

namespace GridClipboard {

namespace {
QString &localText()
{
    static QString s;
    return s;
}

QClipboard *systemClipboard()
{
    // The cast fails under a plain QCoreApplication, where QGuiApplication::clipboard() cannot be
    // used.
    return qobject_cast<QGuiApplication *>(QCoreApplication::instance()) ? QGuiApplication::clipboard()
                                                                          : nullptr;
}
} // namespace

QString text()
{
    if (QClipboard *c = systemClipboard())
        return c->text();
    return localText();
}

void setText(const QString &text)
{
    if (QClipboard *c = systemClipboard()) {
        c->clear();
        c->setText(text);
        return;
    }
    localText() = text;
}

} // namespace GridClipboard
