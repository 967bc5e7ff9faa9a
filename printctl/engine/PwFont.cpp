#include "PwFont.h"

#include <cmath>

double pwRoundFontSize(double size)
{
    return std::round(size * 10000.0) / 10000.0;
}

QString pwFamilyFor(const QString &recordName)
{
    // The documents name the fonts of the system they were made for; these
    // are the installed fonts that carry the same Chinese characters.
    if (recordName == u"宋体")
        return QStringLiteral("AR PL UMing CN");
    if (recordName == u"黑体")
        return QStringLiteral("WenQuanYi Zen Hei Mono");
    if (recordName == u"楷体_GB2312" || recordName == u"楷体")
        return QStringLiteral("AR PL UKai CN");
    return recordName;
}

QFont pwQFont(const PwFont &f, double pointSize)
{
    QFont q(pwFamilyFor(f.name));
    q.setPointSizeF(pointSize > 0 ? pointSize : 1.0);
    q.setBold(f.bold);
    q.setItalic(f.italic);
    q.setUnderline(f.underline);
    q.setStrikeOut(f.strikethru);
    q.setKerning(false);
    q.setHintingPreference(QFont::PreferNoHinting);
    return q;
}
