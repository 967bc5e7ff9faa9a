// kvo: the exam administration program.

#include "MainForm.h"
#include "base/Prompter.h"
#include "base/SaveWhole.h"
#include "windows/WidgetPrompter.h"

#include "windows/DataWindow.h"
#include "grid/SettingsFormInfo.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QFileInfo>
#include <QImage>
#include <QTimer>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(appTitle());
    QApplication::setApplicationVersion(QStringLiteral(KVO_VERSION));

    QCommandLineParser args;
    args.setApplicationDescription(QStringLiteral("Examora exam administration"));
    args.addHelpOption();
    args.addVersionOption();
    const QCommandLineOption dbOption(QStringLiteral("db"), QStringLiteral("Database file (default: Data.KVO beside the program)."),
                                      QStringLiteral("file"));
    const QCommandLineOption openOption(QStringLiteral("open"),
                                        QStringLiteral("Settings window to open at start (CentForm, RoomForm, ...)."),
                                        QStringLiteral("window"));
    const QCommandLineOption shotOption(QStringLiteral("screenshot"),
                                        QStringLiteral("Save a picture of the main window to a PNG file and quit."),
                                        QStringLiteral("png"));
    args.addOptions({dbOption, openOption, shotOption});
    args.process(app);

    WidgetPrompter prompter;
    PrompterGuard guard(&prompter);

    MainForm form;
    prompter.setParent(&form);
    if (!form.startUp(args.value(dbOption)))
        return 1;
    form.showMaximized();

    if (args.isSet(openOption)) {
        if (const SettingsFormInfo *info = SettingsForms::find(args.value(openOption)))
            form.showSettingsForm(info->kind);
    }
    if (args.isSet(shotOption)) {
        const QString file = args.value(shotOption);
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
