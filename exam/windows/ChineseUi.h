#pragma once

class QCoreApplication;

// The program speaks Chinese whatever the desktop's language: Qt's own
// translations (message box buttons, file, print and page setup dialogs)
// and the Chinese locale (the calendar's month and day names). Call once,
// before the first window. False when Qt's Chinese translation is not
// installed (package qt6-translations-l10n); the locale is set all the same.
bool installChineseUi(QCoreApplication &app);
