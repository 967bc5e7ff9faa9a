/*
 * Keeps the verbs in a function-local static list in registration order. find returns the first
 * verb whose name matches exactly, case-sensitively, or null.
 */
#include "CliVerbs.h"

namespace {
QList<CliVerb> &registry()
{
    static QList<CliVerb> verbs;
    return verbs;
}
} // namespace

void CliVerbs::add(CliVerb verb)
{
    registry().append(std::move(verb));
}

const QList<CliVerb> &CliVerbs::all()
{
    return registry();
}

const CliVerb *CliVerbs::find(const QString &name)
{
    for (const CliVerb &v : registry()) {
        if (v.name == name)
            return &v;
    }
    return nullptr;
}
