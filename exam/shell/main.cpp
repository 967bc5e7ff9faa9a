// kvo: the exam administration program.

#include "WidgetPrompter.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Examora"));
    WidgetPrompter prompter;
    PrompterGuard guard(&prompter);
    // The main window arrives with the shell.
    prompter.message(QStringLiteral("Examora"), appTitle());
    return 0;
}
