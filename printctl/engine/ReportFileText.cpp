/*
 * Converts page texts between QString and GB18030 bytes. encode looks each BMP character up in a
 * table built on first use by encoding every non-surrogate BMP character in one call and splitting
 * the output per character; decode reads single bytes directly, two-byte codes through a table
 * built likewise from every lead and trail pair, and four-byte codes one at a time through
 * QStringDecoder. When a table could not be built, encode converts the whole text with
 * QStringEncoder and decode asks the converter for each two-byte code.
 */
#include "ReportFileText_p.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include <vector>

namespace {

// Bytes of one BMP character, up to four, and how many.
struct EncodeTable
{
    // Indexed by UTF-16 unit; byte i of the code sits at bits 8i, and a length of 0 marks a unit
    // with no entry, the surrogates.
    std::vector<uint32_t> bytes = std::vector<uint32_t>(0x10000, 0);
    std::vector<uint8_t> length = std::vector<uint8_t>(0x10000, 0);
    bool ok = false;
};

// The character of each two-byte code: index (lead - 0x81) * 191 + (trail - 0x40).
struct DecodeTable
{
    // 126 leads (0x81 to 0xFE) by 191 trail slots (0x40 to 0xFE). Lead 0x82 with trail 0x41 lands
    // at 1 * 191 + 1 = 192; the 0x7F slot of each row stays 0.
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
        // The split below needs the output in input order with no character dropped; on any error
        // or mismatch ok stays false.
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
        // Only when the pieces used up the output exactly is the table trusted.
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
        // Every pair is decoded in one call; codeIndex records, in the same order, where each
        // result belongs.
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
        // One character per pair is required to match results to codes; otherwise ok stays false.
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
    // Without the stateless flag, so surrogate pairs beyond the BMP are encoded as well.
    QStringEncoder enc("GB18030");
    return enc.encode(text);
}

// One four-byte code (lead, digit, lead, digit), or nothing when the
// platform's converter has no character for it.
bool decodeFour(const uint8_t *p, QString *into)
{
    QStringDecoder dec("GB18030", QStringConverter::Flag::Stateless);
    const QString ch = dec.decode(QByteArrayView(p, 4));
    if (dec.hasError() || ch.isEmpty())
        return false;
    into->append(ch);
    return true;
}

bool isDigit(uint8_t b)
{
    return b >= 0x30 && b <= 0x39;
}

bool isLead(uint8_t b)
{
    return b >= 0x81 && b <= 0xFE;
}

} // namespace

namespace pwgb {

QByteArray encode(const QString &text)
{
    const EncodeTable &t = encodeTable();
    if (!t.ok)
        return encodeSlowly(text);
    // At most four bytes per UTF-16 unit; the array is cut to what was written.
    QByteArray out(text.size() * 4, Qt::Uninitialized);
    char *dst = out.data();
    for (const QChar ch : text) {
        const char16_t u = ch.unicode();
        if (u < 0x80) {
            *dst++ = char(u);
            continue;
        }
        const unsigned len = t.length[u];
        // With a usable table only surrogates have no length, so one character beyond the BMP
        // sends the whole text to the converter.
        if (len == 0) // a surrogate: characters beyond the BMP
            return encodeSlowly(text);
        const uint32_t b = t.bytes[u];
        for (unsigned i = 0; i < len; ++i)
            *dst++ = char((b >> (8 * i)) & 0xFF);
    }
    out.resize(dst - out.constData());
    return out;
}

QString decode(const QByteArray &bytes)
{
    const DecodeTable &t = decodeTable();
    QString out;
    out.reserve(bytes.size());
    const auto *p = reinterpret_cast<const uint8_t *>(bytes.constData());
    const qsizetype size = bytes.size();
    for (qsizetype i = 0; i < size;) {
        const uint8_t b0 = p[i];
        if (b0 < 0x80) {
            out.append(QChar(char16_t(b0)));
            ++i;
            continue;
        }
        // Windows' Chinese code page gives the euro sign the byte GB18030 leaves out.
        if (b0 == 0x80) {
            out.append(QChar(u'\u20AC'));
            ++i;
            continue;
        }
        if (isLead(b0) && i + 1 < size) {
            const uint8_t b1 = p[i + 1];
            if (isTrail(b1)) {
                // A 0 entry means the table has no character for this pair, or there is no table;
                // the converter then decodes just these two bytes.
                const char16_t u = t.ok ? t.unit[size_t((b0 - 0x81) * 191 + (b1 - 0x40))] : 0;
                if (u != 0) {
                    out.append(QChar(u));
                } else {
                    QStringDecoder dec("GB18030", QStringConverter::Flag::Stateless);
                    out.append(dec.decode(QByteArrayView(p + i, 2)));
                }
                i += 2;
                continue;
            }
            // A lead, digit, lead, digit sequence is tried as one four-byte code; if the converter
            // refuses it, the lead falls through to U+FFFD.
            if (isDigit(b1) && i + 3 < size && isLead(p[i + 2]) && isDigit(p[i + 3]) && decodeFour(p + i, &out)) {
                i += 4;
                continue;
            }
        }
        // A byte no character begins with: shown, and the rest still read.
        out.append(QChar(QChar::ReplacementCharacter));
        // Only one byte is consumed, so the next byte is tried afresh as the start of a character.
        ++i;
    }
    return out;
}

} // namespace pwgb
