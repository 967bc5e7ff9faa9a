#include "Records.h"

#include <QVarLengthArray>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <cmath>
#include <cstdio>
#include <limits>

namespace pw {

namespace {

struct LongName
{
    QStringView name;
    QStringView code;
};

constexpr LongName longNames[] = {
    {u"currentx", u"x"},    {u"currenty", u"y"},    {u"lineout", u"l"},     {u"linetextout", u"t"},
    {u"fontsize", u"s"},    {u"fontname", u"f"},    {u"fontbold", u"b"},    {u"mypictureout", u"p"},
    {u"fontitalic", u"a"},  {u"fontundline", u"u"}, {u"forecolor", u"c"},   {u"drawstyle", u"d"},
    {u"drawmode", u"m"},    {u"drawwidth", u"w"},   {u"boxout", u"e"},
};

bool is(QStringView code, QStringView name)
{
    return code.compare(name, Qt::CaseInsensitive) == 0;
}

// Leading number of a field, as the old text-to-number conversion read it:
// surrounding spaces ignored, trailing text ignored, nothing readable is 0.
double leadingNumber(QStringView s)
{
    QVarLengthArray<char, 64> buf;
    qsizetype i = 0;
    while (i < s.size() && s[i].isSpace())
        ++i;
    if (i < s.size() && s[i] == u'+')
        ++i;
    for (; i < s.size() && buf.size() < 63; ++i) {
        const char16_t c = s[i].unicode();
        if (c >= 0x80)
            break;
        buf.append(char(c));
    }
    double v = 0;
    const auto r = std::from_chars(buf.data(), buf.data() + buf.size(), v);
    if (r.ec != std::errc() || !std::isfinite(v))
        return 0;
    return v;
}

} // namespace

QString shortCode(const QString &code)
{
    for (const LongName &n : longNames) {
        if (is(code, n.name))
            return n.code.toString();
    }
    return code;
}

int fieldCount(QStringView code)
{
    if (code.size() == 1) {
        switch (code[0].toLower().unicode()) {
        case u'x': case u'y': case u's': case u'f': case u'b': case u'u': case u'a':
        case u'c': case u'd': case u'w': case u'm': case u't':
            return 2;
        case u'l':
            return 5;
        case u'e': case u'p':
            return 6;
        default:
            return 8;
        }
    }
    static constexpr QStringView two[] = {
        u"papersize", u"orientation", u"topmargin", u"bottommargin", u"leftmargin", u"rightmargin",
        u"currentx", u"currenty", u"fontsize", u"fontname", u"fontbold", u"fontundline", u"fontitalic",
        u"forecolor", u"drawstyle", u"drawmode", u"drawwidth", u"linetextout"};
    for (QStringView n : two) {
        if (is(code, n))
            return 2;
    }
    if (is(code, u"dotout"))
        return 4;
    if (is(code, u"lineout"))
        return 5;
    if (is(code, u"filledboxout") || is(code, u"boxout") || is(code, u"mypictureout") || is(code, u"mypicture"))
        return 6;
    return 8;
}

void appendRecord(QString &page, const QString *fields, int available)
{
    const int n = available > 0 ? fieldCount(fields[0]) : 0;
    page += u"\t\t";
    for (int i = 0; i < n; ++i) {
        if (i > 0)
            page += u'\t';
        const QString empty;
        const QString &f = i < available ? fields[i] : empty;
        if (f.isEmpty()) {
            page += u' ';
        } else if (f.contains(u'\t')) {
            // A TAB inside a field would cut the page into wrong records.
            QString clean = f;
            clean.replace(u'\t', u' ');
            page += clean;
        } else {
            page += f;
        }
    }
}

QString formatSingle(float v)
{
    if (v == 0 || !std::isfinite(v))
        return QStringLiteral("0");
    char buf[96];
    int len = std::snprintf(buf, sizeof buf, "%.7g", double(v));
    if (std::memchr(buf, 'e', size_t(len))) {
        // Plain decimal, never the exponent form.
        const int exponent = int(std::floor(std::log10(std::fabs(double(v)))));
        const int decimals = std::clamp(6 - exponent, 0, 60);
        len = std::snprintf(buf, sizeof buf, "%.*f", decimals, double(v));
        if (decimals > 0) {
            while (len > 0 && buf[len - 1] == '0')
                --len;
            if (len > 0 && buf[len - 1] == '.')
                --len;
        }
    }
    QString s = QString::fromLatin1(buf, len);
    if (s == u"-0")
        return QStringLiteral("0");
    return s;
}

QString formatFontSize(double v)
{
    char buf[64];
    int len = std::snprintf(buf, sizeof buf, "%.4f", v);
    while (len > 0 && buf[len - 1] == '0')
        --len;
    if (len > 0 && buf[len - 1] == '.')
        --len;
    QString s = QString::fromLatin1(buf, len);
    return s == u"-0" ? QStringLiteral("0") : s;
}

QString formatLong(int32_t v)
{
    return QString::number(v);
}

float parseSingle(QStringView s)
{
    const double v = leadingNumber(s);
    const double lim = double(std::numeric_limits<float>::max());
    return float(std::clamp(v, -lim, lim));
}

double parseFontSize(QStringView s)
{
    return std::round(leadingNumber(s) * 10000.0) / 10000.0;
}

int32_t parseLong(QStringView s)
{
    const double v = std::nearbyint(leadingNumber(s));
    return int32_t(std::clamp(v, double(std::numeric_limits<int32_t>::min()),
                              double(std::numeric_limits<int32_t>::max())));
}

int16_t parseInteger(QStringView s)
{
    const double v = std::nearbyint(leadingNumber(s));
    return int16_t(std::clamp(v, double(std::numeric_limits<int16_t>::min()),
                              double(std::numeric_limits<int16_t>::max())));
}

} // namespace pw
