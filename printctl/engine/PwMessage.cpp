/*
 * Sends every message through one replaceable hook that lives in a function-local static. When no
 * hook is installed, a default shows a QMessageBox. Without a usable screen it prints to stderr
 * and gives an affirmative answer instead. pwSetMessageHook swaps the hook and hands back the
 * previous one so a caller can restore it.
 */
#include "PwMessage.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMessageBox>
#include <QScreen>

#include <cstdio>

namespace {

PwMessageHook &hook()
{
    // Empty until pwSetMessageHook stores a callable; created on first use.
    static PwMessageHook h;
    return h;
}

bool hasScreen()
{
    // A QMessageBox needs a widget application, and the offscreen and minimal platforms have
    // nothing to show it on.
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return false;
    const QString platform = QGuiApplication::platformName();
    return platform != u"offscreen" && platform != u"minimal" && QGuiApplication::primaryScreen();
}

PwMessage::Answer defaultHook(const PwMessage &m)
{
    const QString title = m.title.isEmpty() ? QCoreApplication::applicationName() : m.title;
    if (!hasScreen()) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(title), qPrintable(m.text));
        // No dialog can be answered, so the message counts as accepted: Ok for Ok and OkCancel,
        // Yes for YesNo and YesNoCancel.
        return m.buttons == PwMessage::Buttons::Ok || m.buttons == PwMessage::Buttons::OkCancel
                   ? PwMessage::Answer::Ok
                   : PwMessage::Answer::Yes;
    }
    QMessageBox::StandardButtons buttons = QMessageBox::Ok;
    switch (m.buttons) {
    case PwMessage::Buttons::Ok: buttons = QMessageBox::Ok; break;
    case PwMessage::Buttons::OkCancel: buttons = QMessageBox::Ok | QMessageBox::Cancel; break;
    case PwMessage::Buttons::YesNo: buttons = QMessageBox::Yes | QMessageBox::No; break;
    case PwMessage::Buttons::YesNoCancel: buttons = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel; break;
    }
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    switch (m.icon) {
    case PwMessage::Icon::None: icon = QMessageBox::NoIcon; break;
    case PwMessage::Icon::Information: icon = QMessageBox::Information; break;
    case PwMessage::Icon::Question: icon = QMessageBox::Question; break;
    case PwMessage::Icon::Warning: icon = QMessageBox::Warning; break;
    case PwMessage::Icon::Critical: icon = QMessageBox::Critical; break;
    }
    QMessageBox box(icon, title, m.text, buttons, QApplication::activeWindow());
    switch (box.exec()) {
    case QMessageBox::Cancel: return PwMessage::Answer::Cancel;
    case QMessageBox::Yes: return PwMessage::Answer::Yes;
    case QMessageBox::No: return PwMessage::Answer::No;
    // Any other result, Ok included, maps to Ok.
    default: return PwMessage::Answer::Ok;
    }
}

} // namespace

PwMessageHook pwSetMessageHook(PwMessageHook h)
{
    // The old hook is moved out before the new one is stored, so the caller can put it back later
    // by passing it in again.
    PwMessageHook previous = std::move(hook());
    hook() = std::move(h);
    return previous;
}

PwMessage::Answer pwMessage(const QString &text, const QString &title, PwMessage::Buttons buttons,
                            PwMessage::Icon icon)
{
    return pwMessage(PwMessage{text, title, buttons, icon});
}

PwMessage::Answer pwMessage(const PwMessage &m)
{
    // An empty hook falls back to the default dialog or stderr output.
    return hook() ? hook()(m) : defaultHook(m);
}

QString pwPageLimitText()
{
    return QStringLiteral("总页数超出本程序设置的可打印的页数");
}
