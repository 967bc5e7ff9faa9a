/*
 * Decides what an unknown name does: an installed handler is used first, otherwise strict builds
 * stop fatally and others log a critical message.
 */
#include "CommandNames.h"

#include <QLoggingCategory>

#include <utility>

Q_DECLARE_LOGGING_CATEGORY(lcShell)

namespace {

Names::UnknownHandler &handler()
{
    // Empty until setUnknownHandler installs one.
    static Names::UnknownHandler h;
    return h;
}

bool strict()
{
#ifndef QT_NO_DEBUG
    return true;
#else
    // Read once and cached; setting the variable after the first check has no effect.
    static const bool set = qEnvironmentVariableIsSet("KVO_STRICT_NAMES");
    return set;
#endif
}

} // namespace

namespace Names {

void reportUnknown(const QString &kind, const QString &name)
{
    if (handler()) {
        handler()(kind, name);
        return;
    }
    if (strict())
        qFatal("Unknown %s name \"%s\": the menus do not define it", qPrintable(kind), qPrintable(name));
    qCCritical(lcShell, "Unknown %s name \"%s\" ignored: the menus do not define it", qPrintable(kind),
               qPrintable(name));
}

UnknownHandler setUnknownHandler(UnknownHandler h)
{
    return std::exchange(handler(), std::move(h));
}

} // namespace Names
