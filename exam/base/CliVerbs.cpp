/*
 * Keeps a process-wide list of kvo-cli verbs and splits each command line into words, valued
 * options and flags.
 */
#include "CliVerbs.h"

namespace {
// A function-local static, built on first use by add, all or find.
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

// Searches in registration order, so the first verb added under a name wins. The pointer stays
// valid only until the next add.
const CliVerb *CliVerbs::find(const QString &name)
{
    for (const CliVerb &v : registry()) {
        if (v.name == name)
            return &v;
    }
    return nullptr;
}

bool CliOptions::parse(const QStringList &a, QTextStream &err, const QStringList &valued, const QStringList &flagNames,
                       Options where)
{
    for (qsizetype i = 0; i < a.size(); ++i) {
        const QString &w = a.at(i);
        if (!w.startsWith(QLatin1String("--"))) {
            if (where == Options::BeforeFirstWord) {
                // Here the first plain word and every word after it are kept as they are, even
                // ones starting with "--".
                words << a.mid(i);
                return true;
            }
            words << w;
            continue;
        }
        const QString name = w.mid(2);
        if (valued.contains(name)) {
            if (i + 1 >= a.size()) {
                err << "kvo-cli: " << w << " 需要一个值\n";
                return false;
            }
            // The next argument is taken as the value even if it starts with "--". A repeated
            // option keeps its last value.
            values.insert(name, a.at(++i));
        } else if (flagNames.contains(name)) {
            flags.insert(name);
        } else {
            err << "kvo-cli: 未知选项 " << w << "\n";
            return false;
        }
    }
    return true;
}

int cliUsageError(CliContext &ctx, const QString &usage)
{
    ctx.err << "usage: kvo-cli " << usage << "\n";
    return 2;
}
