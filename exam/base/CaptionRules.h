#pragma once

#include <QString>

// Batch names and mark-view captions are read from window captions.
namespace CaptionRules {

// The batch of a registration or marks window, the one rule for taking it
// back out of a caption: the caption without its trailing " 报名管理" or
// " 成绩管理" (a caption without either is the batch as it is). The same
// words inside the batch name stay.
QString batchName(const QString &caption);

// The caption of the mark view opened from a window with this caption:
// batch + " " + the caption's last four characters + "成绩视图".
QString markViewCaption(const QString &caption);

} // namespace CaptionRules
