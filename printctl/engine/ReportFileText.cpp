#include "ReportFileText_p.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include <vector>

namespace {

// Bytes of one BMP character, up to four, and how many.
struct EncodeTable
{
    std::vector<uint32_t> bytes = std::vector<uint32_t>(0x10000, 0);
    std::vector<uint8_t> length = std::vector<uint8_t>(0x10000, 0);
    bool ok = false;
};

// The character of each two-byte code: index (lead - 0x81) * 191 + (trail - 0x40).
struct DecodeTable
{
    std::vector<char16_t> unit = std::vector<char16_t>(126 * 191, 0);
    bool ok = false;
};

bool isTrail(uint8_t b)
{
    return b >= 0x40 && b <= 0xFE && b != 0x7F;
}

const EncodeTable &encodeTable()
{
    static const EncodeTable table = [] {
        EncodeTable t;
        QString all;
        all.reserve(0x10000 - 0x800);
        for (char32_t c = 0; c < 0x10000; ++c) {
            if (c < 0xD800 || c > 0xDFFF)
                all.append(QChar(char16_t(c)));
        }
        QStringEncoder enc("GB18030", QStringConverter::Flag::Stateless);
        const QByteArray out = enc.encode(all);
        if (enc.hasError())
            return t;
        // The code is self-delimiting: one byte below 0x80, otherwise two bytes,
        // or four when the second byte is a digit.
        qsizetype pos = 0;
        for (const QChar ch : all) {
            if (pos >= out.size())
                return t;
            const auto b0 = uint8_t(out[pos]);
            int len = 1;
            if (b0 >= 0x80)
                len = pos + 1 < out.size() && uint8_t(out[pos + 1]) >= 0x30 && uint8_t(out[pos + 1]) <= 0x39 ? 4 : 2;
            if (pos + len > out.size())
                return t;
            uint32_t packed = 0;
            for (int i = 0; i < len; ++i)
                packed |= uint32_t(uint8_t(out[pos + i])) << (8 * i);
            t.bytes[ch.unicode()] = packed;
            t.length[ch.unicode()] = uint8_t(len);
            pos += len;
        }
        t.ok = pos == out.size();
        return t;
    }();
    return table;
}

const DecodeTable &decodeTable()
{
    static const DecodeTable table = [] {
        DecodeTable t;
        QByteArray pairs;
        std::vector<int> codeIndex;
        for (int lead = 0x81; lead <= 0xFE; ++lead) {
            for (int trail = 0x40; trail <= 0xFE; ++trail) {
                if (!isTrail(uint8_t(trail)))
                    continue;
                pairs.append(char(lead));
                pairs.append(char(trail));
                codeIndex.push_back((lead - 0x81) * 191 + (trail - 0x40));
            }
        }
        QStringDecoder dec("GB18030", QStringConverter::Flag::Stateless);
        const QString chars = dec.decode(pairs);
        if (dec.hasError() || chars.size() != qsizetype(codeIndex.size()))
            return t;
        for (size_t i = 0; i < codeIndex.size(); ++i)
            t.unit[size_t(codeIndex[i])] = chars[qsizetype(i)].unicode();
        t.ok = true;
        return t;
    }();
    return table;
}

QByteArray encodeSlowly(const QString &text)
{
    QStringEncoder enc("GB18030");
    return enc.encode(text);
}

bool decodeSlowly(const QByteArray &bytes, QString *text)
{
    QStringDecoder dec("GB18030", QStringConverter::Flag::Stateless);
    *text = dec.decode(bytes);
    return !dec.hasError();
}

} // namespace

namespace pwgb {

QByteArray encode(const QString &text)
{
    const EncodeTable &t = encodeTable();
    if (!t.ok)
        return encodeSlowly(text);
    QByteArray out(text.size() * 4, Qt::Uninitialized);
    char *dst = out.data();
    for (const QChar ch : text) {
        const char16_t u = ch.unicode();
        if (u < 0x80) {
            *dst++ = char(u);
            continue;
        }
        const unsigned len = t.length[u];
        if (len == 0) // a surrogate: characters beyond the BMP
            return encodeSlowly(text);
        const uint32_t b = t.bytes[u];
        for (unsigned i = 0; i < len; ++i)
            *dst++ = char((b >> (8 * i)) & 0xFF);
    }
    out.resize(dst - out.constData());
    return out;
}

bool decode(const QByteArray &bytes, QString *text)
{
    const DecodeTable &t = decodeTable();
    if (!t.ok)
        return decodeSlowly(bytes, text);
    QString out(bytes.size(), Qt::Uninitialized);
    QChar *dst = out.data();
    qsizetype n = 0;
    const auto *p = reinterpret_cast<const uint8_t *>(bytes.constData());
    const qsizetype size = bytes.size();
    for (qsizetype i = 0; i < size;) {
        const uint8_t b0 = p[i];
        if (b0 < 0x80) {
            dst[n++] = QChar(char16_t(b0));
            ++i;
            continue;
        }
        if (b0 == 0x80 || b0 == 0xFF || i + 1 >= size)
            return false;
        const uint8_t b1 = p[i + 1];
        if (!isTrail(b1)) // four-byte codes and errors: the platform decides
            return decodeSlowly(bytes, text);
        dst[n++] = QChar(t.unit[size_t((b0 - 0x81) * 191 + (b1 - 0x40))]);
        i += 2;
    }
    out.resize(n);
    *text = out;
    return true;
}

} // namespace pwgb
