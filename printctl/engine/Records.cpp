#include "Records.h"
#include "Records_p.h"

#include <QVarLengthArray>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <cmath>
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

constexpr double exactPowersOf10[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                      1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};

// The field as written by formatSingle and its kin: an optional minus, digits
// and at most one point, 15 digits at most. Their value is the digits as a
// whole number divided by a power of ten, both exact in a double, so the one
// division rounds as a full decimal conversion does. False for anything else.
bool plainDecimal(QStringView s, double &v)
{
    const char16_t *p = s.utf16();
    const char16_t *end = p + s.size();
    const bool negative = p != end && *p == u'-';
    p += negative;
    uint64_t digits = 0;
    int count = 0;
    int fraction = -1;
    for (; p != end; ++p) {
        const char16_t c = *p;
        if (c >= u'0' && c <= u'9') {
            digits = digits * 10 + (c - u'0');
            ++count;
            if (fraction >= 0)
                ++fraction;
        } else if (c == u'.' && fraction < 0) {
            fraction = 0;
        } else {
            return false;
        }
    }
    if (count == 0 || count > 15)
        return false;
    v = double(digits) / exactPowersOf10[std::max(fraction, 0)];
    if (negative)
        v = -v;
    return true;
}

// Leading number of a field, as the old text-to-number conversion read it:
// surrounding spaces ignored, trailing text ignored, nothing readable is 0.
double leadingNumber(QStringView s)
{
    double plain;
    if (plainDecimal(s, plain))
        return plain;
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

namespace {

void appendField(QString &page, QStringView f)
{
    if (f.isEmpty()) {
        page += u' ';
    } else if (f.contains(u'\t')) {
        // A TAB inside a field would cut the page into wrong records.
        QString clean = f.toString();
        clean.replace(u'\t', u' ');
        page += clean;
    } else {
        page += f;
    }
}

} // namespace

void appendRecord(QString &page, const QString *fields, int available)
{
    const int n = available > 0 ? fieldCount(fields[0]) : 0;
    page += u"\t\t";
    for (int i = 0; i < n; ++i) {
        if (i > 0)
            page += u'\t';
        appendField(page, i < available ? QStringView(fields[i]) : QStringView());
    }
}

void appendRecord(QString &page, QStringView code, QStringView value)
{
    if (fieldCount(code) != 2) {
        const QString fields[2] = {code.toString(), value.toString()};
        appendRecord(page, fields, 2);
        return;
    }
    page += u"\t\t";
    appendField(page, code);
    page += u'\t';
    appendField(page, value);
}

namespace {

// Drops trailing zeros of a fixed-point text, and the point when nothing follows it.
QString trimmedFixed(const char *buf, const char *end)
{
    if (std::find(buf, end, '.') != end) {
        while (end > buf && end[-1] == '0')
            --end;
        if (end > buf && end[-1] == '.')
            --end;
    }
    QString s = QString::fromLatin1(buf, end - buf);
    return s == u"-0" ? QStringLiteral("0") : s;
}

} // namespace

namespace {

// The general form: 7 significant digits, never the exponent form.
int formatSingleGeneral(float v, char *out)
{
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, double(v), std::chars_format::general, 7);
    const char *e = std::find(buf, r.ptr, 'e');
    if (e == r.ptr) {
        std::memcpy(out, buf, size_t(r.ptr - buf));
        return int(r.ptr - buf);
    }
    // Plain decimal: spell out the 7 digits.
    int exponent = 0;
    std::from_chars(e + 1 + (e[1] == '+'), r.ptr, exponent);
    char digits[16];
    int nDigits = 0;
    const bool negative = buf[0] == '-';
    for (const char *p = buf + negative; p < e; ++p) {
        if (*p != '.')
            digits[nDigits++] = *p;
    }
    char *o = out;
    if (negative)
        *o++ = '-';
    if (exponent >= 0) {
        const int intDigits = exponent + 1;
        if (nDigits <= intDigits) {
            o = std::copy(digits, digits + nDigits, o);
            o = std::fill_n(o, intDigits - nDigits, '0');
        } else {
            o = std::copy(digits, digits + intDigits, o);
            *o++ = '.';
            o = std::copy(digits + intDigits, digits + nDigits, o);
        }
    } else {
        *o++ = '0';
        *o++ = '.';
        o = std::fill_n(o, -exponent - 1, '0');
        o = std::copy(digits, digits + nDigits, o);
    }
    return int(o - out);
}

constexpr uint64_t powersOf10[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000};
constexpr uint64_t powersOf5[] = {1, 5, 25, 125, 625, 3125, 15625};

// Most positions that are not whole twips lie in [1, 1e6): there the 7 digits
// come from exact integer arithmetic on the float's bits, rounded half to even
// as the general form does. False where that form must decide.
bool formatSingleFast(float v, char *out, int &length)
{
    const float a = std::fabs(v);
    if (!(a >= 1.0f && a < 1e6f))
        return false;
    uint32_t bits;
    std::memcpy(&bits, &a, sizeof bits);
    const uint64_t mantissa = (bits & 0x7fffffu) | 0x800000u;
    const int binaryExponent = int(bits >> 23) - 150;
    int intDigits = 1;
    while (intDigits < 6 && a >= float(powersOf10[intDigits]))
        ++intDigits;
    // a * 10^k has 7 digits before the point; exactly mantissa * 5^k * 2^(e + k).
    const int k = 7 - intDigits;
    const uint64_t n = mantissa * powersOf5[k];
    const int shift = -(binaryExponent + k);
    uint64_t q;
    if (shift <= 0) {
        q = n << -shift;
    } else {
        q = n >> shift;
        const uint64_t rest = n & ((uint64_t(1) << shift) - 1);
        const uint64_t half = uint64_t(1) << (shift - 1);
        if (rest > half || (rest == half && (q & 1)))
            ++q;
    }
    if (q >= powersOf10[7])
        return false;
    char *o = out;
    if (v < 0)
        *o++ = '-';
    const uint64_t whole = q / powersOf10[k];
    uint64_t fraction = q % powersOf10[k];
    o = std::to_chars(o, o + 8, whole).ptr;
    if (fraction != 0) {
        int places = k;
        while (fraction % 10 == 0) {
            fraction /= 10;
            --places;
        }
        *o++ = '.';
        for (int i = places - 1; i >= 0; --i) {
            o[i] = char('0' + fraction % 10);
            fraction /= 10;
        }
        o += places;
    }
    length = int(o - out);
    return true;
}

} // namespace

// std::to_chars ignores the C locale, which Qt sets from the environment.
int formatSingleChars(float v, char *out)
{
    if (v == 0 || !std::isfinite(v)) {
        out[0] = '0';
        return 1;
    }
    // Whole twips, most positions of a page: seven digits print as they are.
    if (std::fabs(v) < 1e7f && v == std::trunc(v))
        return int(std::to_chars(out, out + PwSingleChars, int32_t(v)).ptr - out);
    int length = 0;
    if (formatSingleFast(v, out, length))
        return length;
    return formatSingleGeneral(v, out);
}

QString formatSingle(float v)
{
    char buf[PwSingleChars];
    return QString::fromLatin1(buf, formatSingleChars(v, buf));
}

QString formatFontSize(double v)
{
    if (!std::isfinite(v))
        return QStringLiteral("0");
    char buf[128];
    const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 4);
    return trimmedFixed(buf, r.ptr);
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
