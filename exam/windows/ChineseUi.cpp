#include "ChineseUi.h"

#include "base/ProgramFiles.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

bool installChineseUi(QCoreApplication &app)
{
    const QLocale chinese(QLocale::Chinese, QLocale::China);
    QLocale::setDefault(chinese);
    // Owned by the application: a translator must outlive every dialog.
    auto *qt = new QTranslator(&app);
    // The system's Qt translations, else the copy installed with the program.
    if (!qt->load(chinese, QStringLiteral("qtbase"), QStringLiteral("_"),
                  QLibraryInfo::path(QLibraryInfo::TranslationsPath))
        && !qt->load(chinese, QStringLiteral("qtbase"), QStringLiteral("_"),
                     ProgramFiles::find(QStringLiteral("translations")))) {
        delete qt;
        return false;
    }
    return QCoreApplication::installTranslator(qt);
}
