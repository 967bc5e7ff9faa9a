#pragma once

#include <QHash>
#include <QList>
#include <QSet>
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

// The words after a verb: options with a value ("--batch B"), flags
// ("--overwrite") and the remaining words, options named without "--".
struct CliOptions
{
    QStringList words;
    QHash<QString, QString> values;
    QSet<QString> flags;

    QString value(const QString &name) const { return values.value(name); }
    bool given(const QString &name) const { return values.contains(name) || flags.contains(name); }

    // Parses ctx.args. A missing value or an unknown option is printed to
    // ctx.err and gives false.
    bool parse(CliContext &ctx, const QStringList &valued, const QStringList &flagNames);
};

// Prints "usage: kvo-cli <usage>" to ctx.err; returns the exit status 2.
int cliUsageError(CliContext &ctx, const QString &usage);

class CliVerbs
{
public:
    static void add(CliVerb verb);
    static const QList<CliVerb> &all();
    static const CliVerb *find(const QString &name);
};
