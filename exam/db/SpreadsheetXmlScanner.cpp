/*
 * Pulls XML tokens out of a QIODevice that is read in 256 KiB chunks into one buffer, m_buf, from
 * which consumed bytes are dropped on each refill. next() produces every token: it uses find() to
 * make sure a whole text run, tag, comment or CDATA section is buffered, then leaves name,
 * attributes and text as views into m_buf, valid only until the next call, whose refill may move
 * the buffer. fail() makes Error final, skipElement() and readRichText() are loops over next()
 * that count depth, and entities are decoded only when text is asked for.
 */
#include "SpreadsheetXmlScanner_p.h"

namespace {

constexpr qsizetype kChunk = 256 * 1024;
constexpr qsizetype kLongestEntity = 12;  // "&#x0010FFFF;"

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool isEntityChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '#';
}

// Bytes are gathered as UTF-8 and converted once at the end, so a numeric reference is added as
// its UTF-8 bytes among the others. A '&' with no ';' within reach is kept as it is, an unknown
// name such as "&nbsp;" is copied whole, and a numeric reference that does not parse adds nothing.
// Example: for "a&amp;b" semi stops at 4 on ';', ent is "amp", '&' is added, and i moves to the
// ';' so the loop resumes at 'b'.
void appendDecoded(QString &out, QByteArrayView raw)
{
    const qsizetype amp = raw.indexOf('&');
    if (amp < 0) {
        out += QString::fromUtf8(raw);
        return;
    }
    QByteArray bytes;
    bytes.reserve(raw.size());
    for (qsizetype i = 0; i < raw.size(); ++i) {
        if (raw[i] != '&') {
            bytes += raw[i];
            continue;
        }
        // An entity is a short run of letters, digits and '#' before a ';':
        // look only that far, so that a run of '&' costs no rescan of the rest.
        qsizetype semi = 1;
        while (semi < kLongestEntity && i + semi < raw.size() && isEntityChar(raw[i + semi]))
            ++semi;
        if (i + semi >= raw.size() || raw[i + semi] != ';') {
            bytes += raw[i];
            continue;
        }
        const QByteArrayView ent = raw.sliced(i + 1, semi - 1);
        if (ent == "lt") {
            bytes += '<';
        } else if (ent == "gt") {
            bytes += '>';
        } else if (ent == "amp") {
            bytes += '&';
        } else if (ent == "quot") {
            bytes += '"';
        } else if (ent == "apos") {
            bytes += '\'';
        } else if (ent.startsWith('#')) {
            bool ok = false;
            // "&#x41;" gives ent "#x41" and reads "41" in base 16, 65, so 'A'; "&#65;" reads "65"
            // in base 10 to the same result.
            const uint code = ent.size() > 1 && (ent[1] == 'x' || ent[1] == 'X') ? ent.sliced(2).toUInt(&ok, 16)
                                                                                : ent.sliced(1).toUInt(&ok, 10);
            if (ok) {
                const char32_t c = char32_t(code);
                bytes += QString::fromUcs4(&c, 1).toUtf8();
            }
        } else {
            bytes += raw.sliced(i, semi + 1).toByteArray();
        }
        i += semi;
    }
    out += QString::fromUtf8(bytes);
}

} // namespace

QByteArrayView SpreadsheetXmlScanner::localName(QByteArrayView qualified)
{
    const qsizetype colon = qualified.indexOf(':');
    return colon < 0 ? qualified : qualified.sliced(colon + 1);
}

// Reads more input, keeping what is not consumed yet. False at the end.
bool SpreadsheetXmlScanner::fill()
{
    if (m_eof)
        return false;
    // Dropping the consumed prefix keeps the buffer at the unread bytes plus one chunk, but it
    // moves every byte, so any view into m_buf taken earlier is stale afterwards.
    if (m_pos > 0) {
        m_buf.remove(0, m_pos);
        m_pos = 0;
    }
    const qsizetype old = m_buf.size();
    m_buf.resize(old + kChunk);
    const qint64 n = m_device->read(m_buf.data() + old, kChunk);
    m_buf.resize(old + qMax<qint64>(n, 0));
    if (n <= 0)
        m_eof = true;
    return n > 0;
}

SpreadsheetXmlScanner::Token SpreadsheetXmlScanner::fail(const char *what)
{
    return fail(QString::fromLatin1(what));
}

SpreadsheetXmlScanner::Token SpreadsheetXmlScanner::fail(const QString &what)
{
    // Only the first message is kept, so a follow-on failure does not replace the cause.
    if (m_token != Token::Error)
        m_error = what;
    return m_token = Token::Error;
}

// Where `what` starts at or after m_pos + from, reading more input as needed;
// -1 at the end of the input. Each byte is searched once, however often the
// buffer is refilled. A token longer than kMaxToken fails the scan (kTooLong):
// no part of a real workbook has one, and the buffer must stay bounded.
qsizetype SpreadsheetXmlScanner::find(const char *what, qsizetype from)
{
    // After a miss the search resumes this many bytes before the buffered end, so a delimiter
    // split across two chunks is still found: for "]]>" with 100 unread bytes ending in "]]", from
    // becomes 98. from is relative to m_pos, so it stays right when fill() shifts the buffer and
    // resets m_pos to 0.
    const qsizetype overlap = qsizetype(qstrlen(what)) - 1;
    for (;;) {
        const qsizetype at = m_buf.indexOf(what, m_pos + from);
        if (at >= 0)
            return at;
        from = qMax(from, m_buf.size() - m_pos - overlap);
        if (m_buf.size() - m_pos > kMaxToken) {
            fail(QStringLiteral("一段文字或一个标记超过了 %1 MB 的上限").arg(kMaxToken >> 20));
            return kTooLong;
        }
        if (!fill())
            return -1;
    }
}

// Where the search for the end of a comment or CDATA section may start: after its opening.
qsizetype SpreadsheetXmlScanner::cdataStart(const char *close)
{
    // 9 and 4 are the lengths of "<![CDATA[" and "<!--", so the opening's own characters cannot be
    // taken for the start of its end.
    return close[0] == ']' ? 9 : 4;
}

SpreadsheetXmlScanner::Token SpreadsheetXmlScanner::next()
{
    if (m_token == Token::Error || m_token == Token::End)
        return m_token;
    // A self-closing tag was returned as StartElement; this call supplies its EndElement, with
    // m_name still naming it.
    if (m_pendingEnd) {
        m_pendingEnd = false;
        m_selfClosing = false;
        return m_token = Token::EndElement;
    }
    for (;;) {
        if (m_pos >= m_buf.size() && !fill())
            return m_token = Token::End;
        if (m_buf.at(m_pos) != '<') {
            const qsizetype lt = find("<", 0);
            if (lt == kTooLong)
                return m_token;
            if (lt < 0) {
                if (!QByteArrayView(m_buf).sliced(m_pos).trimmed().isEmpty())
                    return fail("text after the root element");
                m_pos = m_buf.size();
                return m_token = Token::End;
            }
            m_text = QByteArrayView(m_buf).sliced(m_pos, lt - m_pos);
            m_textIsCData = false;
            m_pos = lt;
            return m_token = Token::Text;
        }
        // A tag: make sure all of it is in the buffer.
        const qsizetype gt = find(">", 0);
        if (gt == kTooLong)
            return m_token;
        if (gt < 0)
            return fail("unfinished tag");
        // Read only after find(), because a refill inside it moves the buffer and m_pos.
        const char second = m_pos + 1 < m_buf.size() ? m_buf.at(m_pos + 1) : '\0';
        if (second == '?' || second == '!') {
            const QByteArrayView rest = QByteArrayView(m_buf).sliced(m_pos);
            const char *close = rest.startsWith("<!--") ? "-->" : rest.startsWith("<![CDATA[") ? "]]>" : nullptr;
            if (!close) {  // <?xml ...?>, <!DOCTYPE ...>
                m_pos = gt + 1;
                continue;
            }
            const qsizetype end = find(close, cdataStart(close));
            if (end == kTooLong)
                return m_token;
            if (end < 0)
                return fail("unfinished comment or CDATA");
            const bool cdata = close[0] == ']';
            // Taken after the second find(), which may have shifted the buffer; start + 9 skips
            // "<![CDATA[" and end is where "]]>" begins.
            const qsizetype start = m_pos;
            m_pos = end + 3;
            if (!cdata)
                continue;
            m_text = QByteArrayView(m_buf).sliced(start + 9, end - start - 9);
            m_textIsCData = true;
            return m_token = Token::Text;
        }
        const QByteArrayView tag = QByteArrayView(m_buf).sliced(m_pos + 1, gt - m_pos - 1);
        m_pos = gt + 1;
        if (tag.startsWith('/')) {
            qsizetype n = 1;
            while (n < tag.size() && !isSpace(tag[n]))
                ++n;
            m_name = localName(tag.sliced(1, n - 1));
            return m_token = Token::EndElement;
        }
        // For <c r="A1"/> the tag is c r="A1"/ : the '/' is chopped, the name is c and m_tag keeps
        // r="A1" for attribute().
        m_selfClosing = tag.endsWith('/');
        const QByteArrayView body = m_selfClosing ? tag.chopped(1) : tag;
        qsizetype n = 0;
        while (n < body.size() && !isSpace(body[n]))
            ++n;
        if (n == 0)
            return fail("element without a name");
        m_name = localName(body.first(n));
        m_tag = body.sliced(n);
        m_pendingEnd = m_selfClosing;
        return m_token = Token::StartElement;
    }
}

// Walks m_tag as a name, blanks and '=', then a quoted value, comparing each local name with
// wanted. Namespace declarations are passed over by their raw name starting with "xmlns", so
// "xmlns:r" never answers for "r". An unquoted or unclosed value ends the walk with the empty
// result. Example: in  r="A1" t="s" asking for t skips the value A1 and returns s.
QByteArrayView SpreadsheetXmlScanner::attribute(QByteArrayView wanted) const
{
    const QByteArrayView t = m_tag;
    qsizetype i = 0;
    while (i < t.size()) {
        while (i < t.size() && isSpace(t[i]))
            ++i;
        const qsizetype nameStart = i;
        while (i < t.size() && t[i] != '=' && !isSpace(t[i]))
            ++i;
        const QByteArrayView name = localName(t.sliced(nameStart, i - nameStart));
        while (i < t.size() && (isSpace(t[i]) || t[i] == '='))
            ++i;
        if (i >= t.size())
            break;
        const char quote = t[i];
        const qsizetype end = t.indexOf(quote, i + 1);
        if ((quote != '"' && quote != '\'') || end < 0)
            break;
        if (name == wanted && !t.sliced(nameStart).startsWith("xmlns"))
            return t.sliced(i + 1, end - i - 1);
        i = end + 1;
    }
    return {};
}

QString SpreadsheetXmlScanner::tooLongText()
{
    return QStringLiteral("单元格文字超过了 %1 个字符的上限").arg(kMaxCellText);
}

QString SpreadsheetXmlScanner::text() const
{
    if (m_textIsCData)
        return QString::fromUtf8(m_text);
    QString out;
    appendDecoded(out, m_text);
    return out;
}

// Must be called with a StartElement as the current token. For a self-closing one the pending end
// arrives on the first next() and depth drops to 0 at once. False when the input ends or fails
// first.
bool SpreadsheetXmlScanner::skipElement()
{
    int depth = 1;
    while (depth > 0) {
        switch (next()) {
        case Token::StartElement:
            ++depth;
            break;
        case Token::EndElement:
            --depth;
            break;
        case Token::End:
        case Token::Error:
            return false;
        case Token::Text:
            break;
        }
    }
    return true;
}

// Called, like skipElement(), on the start tag, and consumes through its matching end. inText and
// inPhonetic hold the depth of the outermost <t> and <rPh>; text counts only inside the first and
// outside the second. Example: in <si><r><t>A</t></r><rPh><t>x</t></rPh></si> the <rPh> opens at
// depth 2, its <t> at depth 3 adds nothing, and the result is A. On End, Error or overflow it
// returns what was gathered, so callers check token().
QString SpreadsheetXmlScanner::readRichText()
{
    QString out;
    int depth = 1;
    int inText = 0;      // depth of the <t> element we are in, 0 outside
    int inPhonetic = 0;  // depth of an <rPh> element, 0 outside
    while (depth > 0) {
        switch (next()) {
        case Token::StartElement:
            ++depth;
            if (m_name == "rPh" && inPhonetic == 0)
                inPhonetic = depth;
            else if (m_name == "t" && inText == 0)
                inText = depth;
            break;
        case Token::EndElement:
            // Tested before depth drops, while depth is still that of the element being closed.
            if (inText == depth)
                inText = 0;
            if (inPhonetic == depth)
                inPhonetic = 0;
            --depth;
            break;
        case Token::Text:
            if (inText && !inPhonetic) {
                if (m_textIsCData)
                    out += QString::fromUtf8(m_text);
                else
                    appendDecoded(out, m_text);
                if (out.size() > kMaxCellText) {
                    fail(tooLongText());
                    return out;
                }
            }
            break;
        case Token::End:
        case Token::Error:
            return out;
        }
    }
    return out;
}
