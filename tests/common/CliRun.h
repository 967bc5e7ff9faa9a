#pragma once

// Runs a kvo-cli verb in the test's process, as kvo-cli's main() would after
// the global options: the verb's area registers its verbs once (register),
// then the words (the verb first) run on the database db.

#include "base/CliVerbs.h"

#include <QList>
#include <QStringList>
#include <QTextStream>

struct CliRun
{
    int rc = 0;
    QString out;
    QString err;
};

inline CliRun runCliVerb(void (*registerVerbs)(), const QString &db, const QStringList &words)
{
    static QList<void (*)()> registered;
    if (!registered.contains(registerVerbs)) {
        registerVerbs();
        registered.append(registerVerbs);
    }
    CliRun r;
    QTextStream out(&r.out);
    QTextStream err(&r.err);
    CliContext ctx{db, words.mid(1), out, err};
    r.rc = CliVerbs::find(words.first())->run(ctx);
    out.flush();
    err.flush();
    return r;
}
