#include "PwFont_p.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QStringList>
#include <QPaintDevice>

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

bool pwNeedsStrokedBold(const QFont &q)
{
    if (q.weight() < QFont::DemiBold)
        return false;
    const QString family = QFontInfo(q).family();
    const QStringList styles = QFontDatabase::styles(family);
    for (const QString &style : styles) {
        if (QFontDatabase::weight(family, style) >= QFont::DemiBold)
            return false;
    }
    return true;
}

bool pwHasEmLine(const QString &recordName)
{
    return pwFamilyFor(recordName) != recordName;
}

namespace {

// The baseline below the line top, in em: where the original fonts put it
// (220 of 256 units), a little higher for the Hei stand-in, whose Chinese
// characters reach lower than the others'.
qreal emAscent(const QString &recordName)
{
    return recordName == u"黑体" ? 215.0 / 256.0 : 220.0 / 256.0;
}

qreal emOn(const QFont &q, const QPaintDevice *device)
{
    return q.pointSizeF() * device->logicalDpiY() / 72.0;
}

} // namespace

qreal pwLineHeight(const PwFont &f, const QFont &q, const QPaintDevice *device)
{
    if (pwHasEmLine(f.name))
        return emOn(q, device);
    const QFontMetricsF fm(q, device);
    return fm.ascent() + fm.descent();
}

qreal pwLineAscent(const PwFont &f, const QFont &q, const QPaintDevice *device)
{
    if (pwHasEmLine(f.name))
        return emAscent(f.name) * emOn(q, device);
    return QFontMetricsF(q, device).ascent();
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
