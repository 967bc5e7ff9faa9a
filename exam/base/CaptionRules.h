#pragma once

#include <QString>

// Batch names and mark-view captions are read from window captions.
namespace CaptionRules {

// The batch of a registration or marks window: its caption with every
// " 报名管理" and every " 成绩管理" removed.
QString batchName(const QString &caption);

// The caption of the mark view opened from a window with this caption:
// batch + " " + the caption's last four characters + "成绩视图".
QString markViewCaption(const QString &caption);

} // namespace CaptionRules
