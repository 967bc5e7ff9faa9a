// kvo: the exam administration program.

#include "MainForm.h"
#include "base/Prompter.h"
#include "base/SaveWhole.h"
#include "db/DatabaseChoice.h"
#include "windows/ChineseUi.h"
#include "windows/WidgetPrompter.h"

#include "windows/DataWindow.h"
#include "grid/SettingsFormInfo.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QFileInfo>
#include <QImage>
#include <QTimer>

#include <cstdio>
#include <algorithm>
#include <string_view>
#include <variant>

namespace {

// database and screenshot stay empty when their options are absent; open stays null unless --open
// names a known settings window.
struct StartOptions
{
    QString database;
    const SettingsFormInfo *open = nullptr;
    QString screenshot;
};

// Writes the text as UTF-8 followed by a newline, so Chinese messages reach stderr intact.
void printError(const QString &text)
{
    std::fputs(text.toUtf8().constData(), stderr);
    std::fputs("\n", stderr);
}

// Reads the command line before any window exists, so that --help, --version
// and a wrong option work without a display. An exit status when the program
// must stop here.
std::variant<StartOptions, int> parseCommandLine(int argc, char **argv)
{
    // This plain QCoreApplication lives only until the function returns, before main builds the
    // QApplication, so the two application objects never exist at the same time.
    QCoreApplication app(argc, argv);
    QCommandLineParser args;
    args.setApplicationDescription(QStringLiteral("Examora exam administration"));
    args.addHelpOption();
    args.addVersionOption();
    const QCommandLineOption dbOption(QStringLiteral("db"),
                                      QStringLiteral("Database: a file, or a PostgreSQL server database "
                                                     "postgresql://user@host[:port]/dbname (password from ~/.pgpass). "
                                                     "Default: the one chosen under 设置 > 数据库..., else "
                                                     "Data.KVO beside the program."),
                                      QStringLiteral("file|url"));
    // The settings windows' names are used both in the --open help text and in the error for an
    // unknown name.
    QStringList forms;
    for (const SettingsFormInfo &s : SettingsForms::all())
        forms << s.formName;
    const QCommandLineOption openOption(QStringLiteral("open"),
                                        QStringLiteral("Settings window to open at start: ") + forms.join(u", ")
                                            + QLatin1Char('.'),
                                        QStringLiteral("window"));
    const QCommandLineOption shotOption(QStringLiteral("screenshot"),
                                        QStringLiteral("Save a picture of the main window to a PNG file and quit."),
                                        QStringLiteral("png"));
    args.addOptions({dbOption, openOption, shotOption});
    // Options are read back below only after process has accepted the command line.
    args.process(app);  // prints help, version or the wrong option and exits

    StartOptions options;
    options.database = args.value(dbOption);
    options.screenshot = args.value(shotOption);
    if (args.isSet(openOption)) {
        options.open = SettingsForms::find(args.value(openOption));
        // An unknown window name stops the program with status 2 and lists the valid names.
        if (!options.open) {
            printError(QStringLiteral("kvo: 没有名为“%1”的窗口。可以打开的窗口：%2")
                           .arg(args.value(openOption), forms.join(u", ")));
            return 2;
        }
    }
    // The platform counts as chosen when QT_QPA_PLATFORM is set or an argument is exactly
    // "-platform". Only when it is not chosen are DISPLAY and WAYLAND_DISPLAY checked; with both
    // empty the program stops with status 1 and a hint.
    const bool platformChosen = !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")
                                || std::find(argv, argv + argc, std::string_view("-platform")) != argv + argc;
    if (!platformChosen && qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
        printError(QStringLiteral("kvo: 这里没有显示器，窗口无法打开。\n"
                                  "在虚拟显示器上启动：xvfb-run -a -s \"-screen 0 1600x1000x24\" kvo\n"
                                  "不用窗口的命令行：kvo-cli --help"));
        return 1;
    }
    return options;
}

} // namespace

int main(int argc, char **argv)
{
    // Name and version are set before parsing, so that --help and --version print them.
    QApplication::setApplicationName(appTitle());
    QApplication::setApplicationVersion(QStringLiteral(KVO_VERSION));
    const auto parsed = parseCommandLine(argc, argv);
    // The int alternative carries the exit status from parseCommandLine.
    if (const int *status = std::get_if<int>(&parsed))
        return *status;
    const StartOptions &options = std::get<StartOptions>(parsed);

    QApplication app(argc, argv);
    installChineseUi(app);

    WidgetPrompter prompter;
    PrompterGuard guard(&prompter);

    MainForm form;
    prompter.setParent(&form);
    // The command line's database, else this user's choice, else Data.KVO.
    const QString chosen = DatabaseChoice::atStart(options.database);
    if (!form.startUp(chosen)) {
        // A failure ends the program when the database came from --db or when no database was
        // chosen. Only a stored choice gets the fallback: the operator is warned and startUp() is
        // tried again with no database named.
        if (!options.database.isEmpty() || chosen.isEmpty())
            return 1;
        // A stored choice that cannot be opened must not lock the operator out.
        prompter.message(QStringLiteral("改用程序的数据库文件“%1”。可在“设置 → 数据库...”中重新选择。")
                             .arg(DatabaseChoice::shown({})),
                         appTitle(), Prompter::Buttons::Ok, Prompter::Icon::Warning);
        if (!form.startUp())
            return 1;
    }
    form.showMaximized();

    // The requested settings window opens after the main window is maximized.
    if (options.open)
        form.showSettingsForm(options.open->kind);
    if (!options.screenshot.isEmpty()) {
        const QString file = options.screenshot;
        // The 800 ms delay gives the maximized window time to lay out and paint. The format comes
        // from the file's suffix, so "shot.jpg" gives "jpg", and PNG is used when there is no
        // suffix. A write failure only logs a warning, and the program quits either way.
        QTimer::singleShot(800, &form, [&form, file] {
            const QImage shot = form.grab().toImage();
            const QByteArray format = QFileInfo(file).suffix().toLatin1();
            QString error;
            const auto write = [&](QIODevice &f) { return shot.save(&f, format.isEmpty() ? "PNG" : format.constData()); };
            if (!saveWhole(file, write, &error))
                qWarning("cannot write %s: %s", qPrintable(file), qPrintable(error));
            QApplication::quit();
        });
    }
    return app.exec();
}
