#include "CaptionRules.h"

namespace CaptionRules {

QString batchName(const QString &caption)
{
    QString batch = caption;
    batch.remove(QStringLiteral(" 报名管理"));
    batch.remove(QStringLiteral(" 成绩管理"));
    return batch;
}

QString markViewCaption(const QString &caption)
{
    return batchName(caption) + QLatin1Char(' ') + caption.right(4) + QStringLiteral("成绩视图");
}

} // namespace CaptionRules
