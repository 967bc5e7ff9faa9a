// Build step: writes the import templates beside the program.

#include "SpreadsheetTemplates.h"

#include <QCoreApplication>
#include <QTextStream>

// Exits with 2 on a wrong argument count and 1 when a template cannot be written, printing the
// message to standard error; otherwise exits with 0.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTextStream err(stderr);
    const QStringList args = app.arguments();
    if (args.size() != 2) {
        err << "usage: kvo-spreadsheet-templates FOLDER\n";
        return 2;
    }
    QString error;
    if (!writeSpreadsheetTemplates(args.at(1), &error)) {
        err << error << "\n";
        return 1;
    }
    return 0;
}
