// kvo-cli: the operator's commands without windows, over the same core as kvo.

#include "base/CliVerbs.h"
#include "base/KvoError.h"
#include "base/Progress.h"
#include "base/Prompter.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTextStream>

#include <cstdio>
#include <memory>

#include <unistd.h>

// Register functions of the program's areas. Each area adds its verbs here.
// --- verb registrations (one line per area) ---
void registerArrangeVerbs();
void registerDbVerbs();
void registerDemoVerbs();
void registerDocumentVerbs();
void registerFileVerbs();
void registerPrinterVerbs();
void registerReportVerbs();
// --- end of verb registrations ---

static void registerAllVerbs()
{
    // --- verb register calls ---
    registerArrangeVerbs();
    registerDbVerbs();
    registerDemoVerbs();
    registerDocumentVerbs();
    registerFileVerbs();
    registerPrinterVerbs();
    registerReportVerbs();
    // --- end of verb register calls ---
}

namespace {

// Questions are answered with their defaults; long work shows one line of
// progress on stderr when that is a terminal, and nothing when it is not.
class CliPrompter : public ScriptedPrompter
{
public:
    CliPrompter() : m_line(stderr, isatty(fileno(stderr)) == 1) {}
    bool progress(const QString &label, qint64 done, qint64 total) override
    {
        m_line.show(label, done, total);
        return true;
    }
    void progressEnd() override { m_line.clear(); }

private:
    TerminalProgressLine m_line;
};

} // namespace

static void printUsage(QTextStream &out)
{
    out << "usage: kvo-cli [--db FILE|postgresql://USER@HOST[:PORT]/DBNAME] VERB [ARGS...]\n\n"
           "Without --db a verb works on the Data.KVO beside kvo-cli (never on the database chosen for kvo\n"
           "under 设置 > 数据库...; see the verb database). A server's password comes from ~/.pgpass,\n"
           "PGPASSFILE or a service file, never from the address.\n\nverbs:\n";
    for (const CliVerb &v : CliVerbs::all())
        out << "  kvo-cli " << v.usage << "\n      " << v.summary << "\n";
    out.flush();
}

int main(int argc, char **argv)
{
    // The print control is a widget; without a screen it draws offscreen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Without a session (root, a container, cron) Qt would complain on every
    // run that it has no runtime folder; a private one for this run keeps the
    // output the tool's own.
    std::unique_ptr<QTemporaryDir> runtimeDir;
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        runtimeDir = std::make_unique<QTemporaryDir>();
        if (runtimeDir->isValid())
            qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtimeDir->path()));
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("kvo-cli"));

    QTextStream out(stdout);
    QTextStream err(stderr);
    out.setEncoding(QStringConverter::Utf8);
    err.setEncoding(QStringConverter::Utf8);

    registerAllVerbs();

    CliOptions global;
    if (!global.parse(QApplication::arguments().mid(1), err, {QStringLiteral("db")}, {QStringLiteral("help")},
                      CliOptions::Options::BeforeFirstWord))
        return 2;
    if (global.given(QStringLiteral("help"))) {
        printUsage(out);
        return 0;
    }
    const QString db = global.value(QStringLiteral("db"));
    QStringList args = global.words;
    if (args.isEmpty()) {
        printUsage(err);
        return 2;
    }
    const QString verbName = args.takeFirst();
    const CliVerb *verb = CliVerbs::find(verbName);
    if (!verb) {
        err << "kvo-cli: unknown verb " << verbName << "\n";
        printUsage(err);
        return 2;
    }

    // Questions are answered with their defaults; every message is printed.
    CliPrompter prompter;
    prompter.setEcho([&out](const ScriptedPrompter::Call &c) {
        if (c.kind == ScriptedPrompter::Kind::Message) {
            if (!c.title.isEmpty())
                out << "[" << c.title << "] ";
            out << c.text << "\n";
            out.flush();
        }
    });
    PrompterGuard guard(&prompter);

    CliContext ctx{db, args, out, err};
    int rc = 1;
    try {
        rc = verb->run(ctx);
    } catch (const KvoError &e) {
        // A failure a verb did not report itself.
        err << e.message() << "\n";
    }
    out.flush();
    err.flush();
    return rc;
}
