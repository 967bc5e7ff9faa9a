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

// The one option parser of kvo-cli: options with a value ("--batch B"),
// flags ("--overwrite") and the remaining words, options named without "--".
struct CliOptions
{
    QStringList words;
    QHash<QString, QString> values;
    QSet<QString> flags;

    QString value(const QString &name) const { return values.value(name); }
    bool given(const QString &name) const { return values.contains(name) || flags.contains(name); }
    // A batch name given with the option name, read as the batch dialog reads
    // a typed name: blanks at both ends dropped. Every verb reads batches so.
    QString batch(const QString &name = QStringLiteral("batch")) const { return value(name).trimmed(); }

    // Where options may stand: anywhere among the words (a verb's), or only
    // before the first word, which with every word after it is kept as it is
    // (the global options before the verb).
    enum class Options { Anywhere, BeforeFirstWord };

    // Parses args. A missing value or an unknown option is printed to err
    // and gives false.
    bool parse(const QStringList &args, QTextStream &err, const QStringList &valued, const QStringList &flagNames,
               Options where = Options::Anywhere);
    // Parses a verb's words, ctx.args.
    bool parse(CliContext &ctx, const QStringList &valued, const QStringList &flagNames)
    {
        return parse(ctx.args, ctx.err, valued, flagNames);
    }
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
