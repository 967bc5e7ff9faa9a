#pragma once

#include <QString>

// The titles of the operator's message boxes besides the application's own
// (appTitle(), Prompter.h).
namespace Title {
inline const QString Ask = QStringLiteral("询问");
inline const QString Error = QStringLiteral("错误");
inline const QString Warning = QStringLiteral("警告");
inline const QString Notice = QStringLiteral("提示");
inline const QString Save = QStringLiteral("保存");
} // namespace Title
