// The control's properties as a host keeps them: the values of a new control,
// the property bag read and written, and the changed-property signal.

#include "Pagewright_p.h"
#include "PropertyBag.h"

#include <QJsonObject>
#include <QMetaMethod>

#include <charconv>
#include <cmath>
#include <limits>

namespace {

// What a bag value must be for its property.
enum class Kind { Integer, Long, Single, Boolean, Text, Font };

// One entry of readOrder: the key spelled exactly as the bag holds it, case included, and the kind
// whyNot checks its value against before anything is set.
struct BagKey
{
    QString key;
    Kind kind;
};

// The keys in the order they are read. The two font attribute keys are only
// read, never written (the strikethrough key is "(fontstrikethru", opening
// parenthesis and all, as hosts' bags have it); "scaleheight" and
// "scalewidth" are only written.
const QList<BagKey> &readOrder()
{
    // Built on the first call and shared after it. pwPropertyBagKeys lists this order,
    // ReadProperties checks in it, and "font" is checked as an object of attributes rather than a
    // single value.
    static const QList<BagKey> keys = {
        {QStringLiteral("bottomcellmargin"), Kind::Integer},
        {QStringLiteral("bottommargin"), Kind::Integer},
        {QStringLiteral("drawstyle"), Kind::Long},
        {QStringLiteral("drawmode"), Kind::Long},
        {QStringLiteral("drawwidth"), Kind::Integer},
        {QStringLiteral("(fontstrikethru"), Kind::Boolean},
        {QStringLiteral("fontunderline"), Kind::Boolean},
        {QStringLiteral("forecolor"), Kind::Long},
        {QStringLiteral("leftcellmargin"), Kind::Integer},
        {QStringLiteral("leftmargin"), Kind::Integer},
        {QStringLiteral("orientation"), Kind::Integer},
        {QStringLiteral("rightcellmargin"), Kind::Integer},
        {QStringLiteral("rightmargin"), Kind::Integer},
        {QStringLiteral("topcellmargin"), Kind::Integer},
        {QStringLiteral("topmargin"), Kind::Integer},
        {QStringLiteral("currentx"), Kind::Single},
        {QStringLiteral("currenty"), Kind::Single},
        {QStringLiteral("ToolBarvisible"), Kind::Boolean},
        {QStringLiteral("font"), Kind::Font},
        {QStringLiteral("papersize"), Kind::Integer},
        {QStringLiteral("rowspace"), Kind::Single},
        {QStringLiteral("cellrowspace"), Kind::Single},
        {QStringLiteral("printlinetimes"), Kind::Single},
        {QStringLiteral("numbermulline"), Kind::Boolean},
        {QStringLiteral("datemulline"), Kind::Boolean},
        {QStringLiteral("fontsizemin"), Kind::Single},
        {QStringLiteral("footerfontname"), Kind::Text},
        {QStringLiteral("footerfontsize"), Kind::Integer},
        {QStringLiteral("zoom"), Kind::Integer},
    };
    return keys;
}

// The value is rounded first and then compared, so for the Integer range 32767.4 passes and
// 32767.5 (which rounds to 32768) fails. Strings, booleans and null never pass.
bool inRange(const QJsonValue &v, double lo, double hi)
{
    // Whole numbers are taken as the host gives them, halves going to the even neighbour.
    return v.isDouble() && std::nearbyint(v.toDouble()) >= lo && std::nearbyint(v.toDouble()) <= hi;
}

// Why v cannot be a value of kind, or "" when it can.
QString whyNot(Kind kind, const QJsonValue &v)
{
    // Each reason is a fragment that ReadProperties puts after the quoted key, so it reads as one
    // sentence with it.
    switch (kind) {
    case Kind::Integer:
        return inRange(v, std::numeric_limits<int16_t>::min(), std::numeric_limits<int16_t>::max())
            ? QString()
            : QStringLiteral("应为-32768到32767之间的整数");
    case Kind::Long:
        return inRange(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max())
            ? QString()
            : QStringLiteral("应为32位整数");
    // Infinity and NaN fail the comparison, so only finite numbers of float magnitude pass; 1e39,
    // for example, is refused.
    case Kind::Single:
        return v.isDouble() && std::abs(v.toDouble()) <= std::numeric_limits<float>::max() ? QString()
                                                                                            : QStringLiteral("应为数值");
    // A number is accepted as a flag too; boolean() later turns any nonzero number into true.
    case Kind::Boolean:
        return v.isBool() || v.isDouble() ? QString() : QStringLiteral("应为true或false");
    case Kind::Text:
        return v.isString() ? QString() : QStringLiteral("应为文字");
    // Every attribute present is checked and missing ones are allowed, because fontFrom keeps the
    // current value for them. An unknown attribute refuses the whole bag. For example {"size": 0}
    // ends up as 属性"font"的"size"应为正的字号.
    case Kind::Font: {
        if (!v.isObject())
            return QStringLiteral("应为字体对象");
        const QJsonObject f = v.toObject();
        // QJsonObject iterates its keys in sorted order, so when several attributes are bad, the
        // one reported is the first by name.
        for (auto it = f.constBegin(); it != f.constEnd(); ++it) {
            const QString &k = it.key();
            const QJsonValue &a = it.value();
            QString why;
            if (k == u"name")
                why = a.isString() && !a.toString().isEmpty() ? QString() : QStringLiteral("应为字体名称");
            else if (k == u"size")
                why = a.isDouble() && a.toDouble() > 0 && a.toDouble() <= 2048 ? QString()
                                                                                : QStringLiteral("应为正的字号");
            else if (k == u"bold" || k == u"italic" || k == u"underline" || k == u"strikethrough")
                why = a.isBool() ? QString() : QStringLiteral("应为true或false");
            else if (k == u"weight")
                why = inRange(a, 0, 1000) ? QString() : QStringLiteral("应为0到1000之间的整数");
            else if (k == u"charset")
                why = inRange(a, 0, 255) ? QString() : QStringLiteral("应为0到255之间的整数");
            else
                why = QStringLiteral("不是字体的属性");
            if (!why.isEmpty())
                return QStringLiteral("的\"%1\"%2").arg(k, why);
        }
        return QString();
    }
    }
    return QString();
}

// Rounds the same way inRange checked, so a value that passed the check still lies inside the
// target type's range when the caller casts it.
double whole(const QJsonValue &v) { return std::nearbyint(v.toDouble()); }
// JSON true and false are taken as they are; a number counts as true when it is nonzero, so 0 is
// false and 0.5 is true.
bool boolean(const QJsonValue &v) { return v.isBool() ? v.toBool() : v.toDouble() != 0; }

// A Single as the shortest decimal that reads back as the same Single
// (0.2, not 0.20000000298…), so that bags stay readable and compare with
// their defaults.
QJsonValue single(float f)
{
    char buf[32];
    // With no format or precision given, to_chars writes the shortest text that parses back to the
    // same float, for example "0.2" for 0.2f; that text fits easily in the buffer.
    const auto r = std::to_chars(buf, buf + sizeof buf, f);
    // Reading the text as a double gives the double nearest to 0.2. That is why it compares equal
    // to the literal 0.2 passed as a default in WriteProperties, so the key can be left out.
    return QString::fromLatin1(buf, r.ptr - buf).toDouble();
}

// Writes every attribute under the names whyNot's Font case accepts, so a written font always
// reads back. The strikethru member is stored under "strikethrough".
QJsonObject fontObject(const PwFont &f)
{
    return {{QStringLiteral("name"), f.name},
            {QStringLiteral("size"), f.size},
            {QStringLiteral("bold"), f.bold},
            {QStringLiteral("italic"), f.italic},
            {QStringLiteral("underline"), f.underline},
            {QStringLiteral("strikethrough"), f.strikethru},
            {QStringLiteral("weight"), single(f.weight)},
            {QStringLiteral("charset"), f.charset}};
}

// The font of a bag: the attributes it names over `f`. A weight without a
// bold flag decides bold, and a bold flag without a weight decides the weight.
PwFont fontFrom(const QJsonObject &o, PwFont f)
{
    // toString with a fallback keeps the current name when the bag has no name; whyNot has already
    // refused an empty or non-string name.
    f.name = o.value(QStringLiteral("name")).toString(f.name);
    if (o.contains(QStringLiteral("size")))
        f.size = pwRoundFontSize(o.value(QStringLiteral("size")).toDouble());
    // toBool with a fallback keeps each current flag when its attribute is absent.
    f.italic = o.value(QStringLiteral("italic")).toBool(f.italic);
    f.underline = o.value(QStringLiteral("underline")).toBool(f.underline);
    f.strikethru = o.value(QStringLiteral("strikethrough")).toBool(f.strikethru);
    const bool hasBold = o.contains(QStringLiteral("bold"));
    const bool hasWeight = o.contains(QStringLiteral("weight"));
    if (hasBold)
        f.bold = o.value(QStringLiteral("bold")).toBool();
    if (hasWeight)
        f.weight = float(whole(o.value(QStringLiteral("weight"))));
    // Examples: {"weight": 600} makes the font bold, since 600 > 550; {"bold": true} sets the
    // weight to 700. When both are given, both are taken as they stand, even if they disagree.
    if (hasBold && !hasWeight)
        f.weight = f.bold ? 700 : 400;
    if (hasWeight && !hasBold)
        f.bold = f.weight > 550;
    // whyNot has already limited the charset to 0..255 after rounding, so the cast keeps the
    // value.
    if (o.contains(QStringLiteral("charset")))
        f.charset = int16_t(whole(o.value(QStringLiteral("charset"))));
    return f;
}

} // namespace

// The keys in read order. The list includes the two font keys that are only read and leaves out
// scaleheight and scalewidth, which are only written.
QStringList pwPropertyBagKeys()
{
    QStringList keys;
    for (const BagKey &k : readOrder())
        keys << k.key;
    return keys;
}

// quietMarks holds back every mark while it is nonzero. The QMetaMethod is looked up only once,
// and the key's QString is built only when something is connected to the signal.
void PagewrightPrivate::markChanged(const char *key)
{
    // Setters run often while a document is drawn: no text is made for nobody.
    static const QMetaMethod signal = QMetaMethod::fromSignal(&Pagewright::propertyChanged);
    if (quietMarks == 0 && q->isSignalConnected(signal))
        Q_EMIT q->propertyChanged(QString::fromLatin1(key));
}

// Sets each value through its public setter, so each setter's own handling and change mark run.
// For absent keys ReadProperties falls back to its own defaults, and some of those differ from
// these: margins are 1134 there and 850 here, top and bottom cell margins 100 versus 50, and the
// smallest font size 6 versus 7.
void PagewrightPrivate::initProperties()
{
    q->setBottomCellMargin(50);
    q->setBottomMargin(850);
    q->setprintlinetimes(3);
    q->setDrawStyle(0);
    q->setDrawMode(13);
    q->setDrawWidth(1);
    q->setFontName(QStringLiteral("宋体"));
    q->setFontSize(12);
    q->setFontBold(false);
    q->setFontStrikethru(false);
    q->setFontUnderline(false);
    q->setForeColor(0);
    q->setleftcellmargin(50);
    q->setLeftMargin(850);
    q->setOrientation(PwOrientation::Portrait);
    q->setRightcellmargin(50);
    q->setRightMargin(850);
    q->setTopCellMargin(50);
    q->setTopMargin(850);
    q->setToolBarvisible(true);
    // Set directly, with no setter and no change mark.
    pageCount = 0;
    q->setRowSpace(1);
    q->setcellrowspace(0.2f);
    q->setPaperSize(PwPaper::A4);
    q->setNumberMulline(false);
    q->setDateMulline(true);
    q->setFontSizeMin(7);
    q->setFooterFontName(QStringLiteral("楷体_GB2312"));
    q->setFooterFontSize(9);
    q->setZoom(100);
}

// Works in two passes. The first pass checks every present key and stops at the first bad one. The
// second pass sets every property in a fixed order, and a key absent from the bag takes the
// default given below rather than keeping its current value. The font is the exception, and
// scaleheight and scalewidth are not read at all.
bool Pagewright::ReadProperties(const PwPropertyBag &bag, QString *error)
{
    // Checked whole first: a bag with one bad value changes nothing.
    for (const BagKey &k : readOrder()) {
        // Undefined as the fallback tells an absent key apart from one that holds null; null is
        // present and fails every kind.
        const QJsonValue v = bag.ReadProperty(k.key, QJsonValue(QJsonValue::Undefined));
        if (v.isUndefined())
            continue;
        const QString why = whyNot(k.kind, v);
        if (!why.isEmpty()) {
            // For example 属性"zoom"应为-32768到32767之间的整数; the caller may pass no error pointer and
            // get only false.
            if (error)
                *error = QStringLiteral("属性\"%1\"%2").arg(k.key, why);
            return false;
        }
    }
    const auto value = [&bag](const char *key, const QJsonValue &def) {
        return bag.ReadProperty(QLatin1String(key), def);
    };
    // The values were range-checked above, so the rounding and cast cannot wrap; for example
    // 1133.6 becomes 1134.
    const auto integer = [&value](const char *key, int def) { return int16_t(whole(value(key, def))); };
    const auto long32 = [&value](const char *key, int def) { return int32_t(whole(value(key, def))); };
    // Narrowing to float keeps the value finite, because the Single check limited the magnitude to
    // float's range.
    const auto real = [&value](const char *key, double def) { return float(value(key, def).toDouble()); };
    const auto flag = [&value](const char *key, bool def) { return boolean(value(key, def)); };

    setBottomCellMargin(integer("bottomcellmargin", 100));
    setBottomMargin(integer("bottommargin", 1134));
    setDrawStyle(long32("drawstyle", 0));
    setDrawMode(long32("drawmode", 13));
    setDrawWidth(integer("drawwidth", 1));
    // Never written, so a bag read back always turns both off.
    setFontStrikethru(flag("(fontstrikethru", false));
    setFontUnderline(flag("fontunderline", false));
    setForeColor(long32("forecolor", 0));
    setleftcellmargin(integer("leftcellmargin", 50));
    setLeftMargin(integer("leftmargin", 1134));
    setOrientation(integer("orientation", PwOrientation::Portrait));
    setRightcellmargin(integer("rightcellmargin", 50));
    setRightMargin(integer("rightmargin", 1134));
    setTopCellMargin(integer("topcellmargin", 100));
    setTopMargin(integer("topmargin", 1134));
    setCurrentX(real("currentx", 0));
    setCurrentY(real("currenty", 0));
    setToolBarvisible(flag("ToolBarvisible", true));
    // Without a font in the bag the output surface's font stays, which is the current one.
    const QJsonValue font = value("font", QJsonValue(QJsonValue::Undefined));
    // Any font present has already passed the Font check, so here it is always an object.
    if (font.isObject()) {
        // Merged onto the current font and set directly rather than through setters, so one "font"
        // mark covers all its attributes.
        d->font = fontFrom(font.toObject(), d->font);
        d->applyFontToSurface();
        d->markChanged("font");
    }
    setPaperSize(integer("papersize", PwPaper::A4));
    setRowSpace(real("rowspace", 1));
    setcellrowspace(real("cellrowspace", 0.2));
    setprintlinetimes(real("printlinetimes", 3));
    setNumberMulline(flag("numbermulline", false));
    d->dateMulline = flag("datemulline", true); // stored without a change mark
    setFontSizeMin(real("fontsizemin", 6));
    // The Text check guarantees a string, so toString keeps the bag's text as it is.
    setFooterFontName(value("footerfontname", QStringLiteral("楷体_GB2312")).toString());
    setFooterFontSize(integer("footerfontsize", 9));
    setZoom(integer("zoom", 100));
    return true;
}

// Names new to the bag are appended in this order and names already in it are replaced where they
// stand; toJsonText keeps that order. scaleheight and scalewidth are written here although
// ReadProperties never reads them.
void Pagewright::WriteProperties(PwPropertyBag &bag) const
{
    bag.WriteProperty(QStringLiteral("bottomcellmargin"), d->bottomCellMargin);
    bag.WriteProperty(QStringLiteral("bottommargin"), d->bottomMargin);
    bag.WriteProperty(QStringLiteral("drawstyle"), d->drawStyle);
    bag.WriteProperty(QStringLiteral("drawmode"), d->drawMode);
    bag.WriteProperty(QStringLiteral("drawwidth"), d->drawWidth);
    bag.WriteProperty(QStringLiteral("font"), fontObject(d->font));
    bag.WriteProperty(QStringLiteral("forecolor"), d->foreColor);
    bag.WriteProperty(QStringLiteral("leftcellmargin"), d->leftCellMargin);
    bag.WriteProperty(QStringLiteral("leftmargin"), d->leftMargin);
    bag.WriteProperty(QStringLiteral("orientation"), d->orientation);
    bag.WriteProperty(QStringLiteral("rightcellmargin"), d->rightCellMargin);
    bag.WriteProperty(QStringLiteral("rightmargin"), d->rightMargin);
    bag.WriteProperty(QStringLiteral("topcellmargin"), d->topCellMargin);
    bag.WriteProperty(QStringLiteral("topmargin"), d->topMargin);
    // Singles go through single() so the bag holds "0.2" rather than the float's longer expansion.
    bag.WriteProperty(QStringLiteral("currentx"), single(d->currentX));
    bag.WriteProperty(QStringLiteral("currenty"), single(d->currentY));
    bag.WriteProperty(QStringLiteral("scaleheight"), single(d->scaleHeight));
    bag.WriteProperty(QStringLiteral("scalewidth"), single(d->scaleWidth));
    bag.WriteProperty(QStringLiteral("papersize"), d->paperSize);
    bag.WriteProperty(QStringLiteral("ToolBarvisible"), d->toolBarVisible);
    // These are left out while they keep their defaults.
    bag.WriteProperty(QStringLiteral("rowspace"), single(d->rowSpace), 1);
    bag.WriteProperty(QStringLiteral("cellrowspace"), single(d->cellRowSpace), 0.2);
    bag.WriteProperty(QStringLiteral("printlinetimes"), single(d->printLineTimes), 3);
    bag.WriteProperty(QStringLiteral("numbermulline"), d->numberMulline, false);
    bag.WriteProperty(QStringLiteral("datemulline"), d->dateMulline, true);
    bag.WriteProperty(QStringLiteral("fontsizemin"), single(d->fontSizeMin), 6);
    bag.WriteProperty(QStringLiteral("footerfontname"), d->footerFontName, QStringLiteral("楷体_GB2312"));
    bag.WriteProperty(QStringLiteral("footerfontsize"), d->footerFontSize, 9);
    bag.WriteProperty(QStringLiteral("zoom"), Zoom(), 100);
}
