#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QTextStream>

#include <functional>

// The verbs of kvo-cli. Each area of the program registers its own verbs from
// a register function called by the command line's main().
struct CliContext
{
    QString dbPath;     // --db FILE, "" when not given
    QStringList args;   // the words after the verb
    QTextStream &out;   // stdout, UTF-8
    QTextStream &err;   // stderr, UTF-8
};

struct CliVerb
{
    QString name;     // first word after the global options, e.g. "check"
    QString usage;    // one line, e.g. "--db FILE check"
    QString summary;  // what it does
    std::function<int(CliContext &)> run;  // exit status
};

class CliVerbs
{
public:
    static void add(CliVerb verb);
    static const QList<CliVerb> &all();
    static const CliVerb *find(const QString &name);
};
