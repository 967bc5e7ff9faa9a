/*
 * Derives a batch name and a mark-view caption from window captions.
 */
#include "CaptionRules.h"

namespace CaptionRules {

QString batchName(const QString &caption)
{
    for (const QString &suffix : {QStringLiteral(" 报名管理"), QStringLiteral(" 成绩管理")}) {
        if (caption.endsWith(suffix))
            return caption.chopped(suffix.size());
    }
    return caption;
}

QString markViewCaption(const QString &caption)
{
    // For example, "2025 报名管理" gives "2025 报名管理成绩视图".
    return batchName(caption) + QLatin1Char(' ') + caption.right(4) + QStringLiteral("成绩视图");
}

} // namespace CaptionRules
