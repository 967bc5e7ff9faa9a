/*
 * Turns a report's content into the bytes of a report file and back. innerContent lays out two
 * counts, each page slot's text behind a 16-bit length, the picture entries, and a trailer holding
 * whole any page longer than that length allows; encode zlib-compresses it behind its own length.
 * decode checks that length against the file size and the bounds, inflates into a buffer that
 * grows only as output arrives, and passes the result to parseInner, which walks it with a
 * bounds-checked Reader in the same order and ends with pwCheckReportCost. write refuses what the
 * reader would refuse and saves through pwSaveWhole; read accepts only a regular file within
 * MaxFileBytes.
 */
#include "ReportFile.h"

#include "ReportBounds_p.h"
#include "ReportFileText_p.h"
#include "SaveWhole_p.h"

#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <zlib.h>

#include <algorithm>
#include <climits>

namespace {

// Marker that opens the trailer of long pages; parseInner looks for it right after the picture
// entries.
constexpr char LongPageMagic[4] = {'P', 'W', 'L', 'P'};
// Largest length the 16-bit field of a page slot holds; a longer page is written cut to a prefix
// in the table and whole in the trailer.
constexpr int MaxShortPage = 0xFFFF;
// zlib cannot expand data by more than about 1032:1; a header claiming more is
// a lie and must not size an allocation.
constexpr qint64 MaxInflateRatio = 1040;
// Smallest valid inner content: the picture count and the page count (4 bytes each) and a zero
// length for every page slot.
constexpr qint64 MinInner = 8 + qint64(ReportContent::PageSlots) * 2;

void putI32(QByteArray &out, int32_t v)
{
    char b[4];
    qToLittleEndian<int32_t>(v, b);
    out.append(b, 4);
}

void putU16(QByteArray &out, uint16_t v)
{
    char b[2];
    qToLittleEndian<uint16_t>(v, b);
    out.append(b, 2);
}

// Where a page too long for the 16-bit count is cut for the table: at the start
// of its last record that still lies within the limit. TAB (0x09) is never a
// trail byte in GB18030, so a TAB pair in the bytes is a record boundary.
qsizetype shortPrefixLength(const QByteArray &bytes)
{
    // Searching back from MaxShortPage - 1 keeps the prefix at most 65534 bytes. For a 70000-byte
    // page with records at 0, 40000 and 65600, the pair found is at 40000, so 40000 bytes go to
    // the table. No pair, or one only at 0, gives 0: the slot holds an empty text. Ending just
    // before a record keeps the prefix a valid page text that the whole text starts with, which
    // readLongPages requires.
    const qsizetype pos = bytes.lastIndexOf(QByteArrayView("\t\t"), MaxShortPage - 1);
    return pos > 0 ? pos : 0;
}

// Bounds-checked reading of the inner content.
class Reader
{
public:
    explicit Reader(const QByteArray &data) : m_data(data) {}

    qsizetype remaining() const { return m_data.size() - m_pos; }
    bool atEnd() const { return m_pos == m_data.size(); }

    bool i32(int32_t *v)
    {
        if (remaining() < 4)
            return false;
        *v = qFromLittleEndian<int32_t>(m_data.constData() + m_pos);
        m_pos += 4;
        return true;
    }
    bool u16(uint16_t *v)
    {
        if (remaining() < 2)
            return false;
        *v = qFromLittleEndian<uint16_t>(m_data.constData() + m_pos);
        m_pos += 2;
        return true;
    }
    bool bytes(qint64 n, QByteArray *out)
    {
        // A negative n fails here, so a negative count read from the file cannot move the position
        // back.
        if (n < 0 || n > remaining())
            return false;
        *out = m_data.mid(m_pos, qsizetype(n));
        m_pos += qsizetype(n);
        return true;
    }
    bool startsWith(QByteArrayView v) const
    {
        // Looks only from the current position; m_pos never passes the end, so the slice is valid.
        return QByteArrayView(m_data).sliced(m_pos).startsWith(v);
    }

private:
    // A reference: the array passed in must outlive the Reader.
    const QByteArray &m_data;
    qsizetype m_pos = 0;
};

ReportReadResult failure(const QString &why)
{
    ReportReadResult r;
    r.error = why;
    return r;
}

// An entry is a 16-bit dimension count: 0 for an empty entry, or 1 followed by a byte count, a
// lower bound that is read and ignored, and the bytes, the layout innerContent writes. A count
// that is negative or longer than what remains fails in Reader::bytes.
bool readPicture(Reader &in, QByteArray *bytes, QString *why)
{
    uint16_t dims = 0;
    if (!in.u16(&dims)) {
        *why = QStringLiteral("图片数据不完整");
        return false;
    }
    if (dims == 0) {
        bytes->clear();
        return true;
    }
    if (dims != 1) {
        *why = QStringLiteral("图片数据的维数不正确");
        return false;
    }
    int32_t count = 0;
    int32_t lowerBound = 0;
    if (!in.i32(&count) || !in.i32(&lowerBound) || !in.bytes(count, bytes)) {
        *why = QStringLiteral("图片数据不完整");
        return false;
    }
    return true;
}

// Called only when the marker is next, so the 4-byte read of the marker cannot fail.
bool readLongPages(Reader &in, ReportContent &c, QString *why)
{
    QByteArray magic;
    int32_t count = 0;
    in.bytes(4, &magic);
    if (!in.i32(&count) || count < 0 || count > ReportContent::PageSlots) {
        *why = QStringLiteral("长页面的数目不正确");
        return false;
    }
    for (int32_t k = 0; k < count; ++k) {
        int32_t index = 0;
        int32_t length = 0;
        QByteArray bytes;
        // Only pages longer than MaxShortPage are written here, so a shorter length marks a
        // damaged file.
        if (!in.i32(&index) || !in.i32(&length) || index < 0 || index >= ReportContent::PageSlots
            || length <= MaxShortPage || !in.bytes(length, &bytes)) {
            *why = QStringLiteral("长页面的数据不完整");
            return false;
        }
        if (length > PwReportBounds::MaxPageBytes) {
            *why = QStringLiteral("第%1页的文本超过%2 MB的上限").arg(index).arg(PwReportBounds::MaxPageBytes >> 20);
            return false;
        }
        QString text;
        // The whole text must extend the prefix the table held for that slot; a repeated index
        // must extend the text the earlier entry set.
        if (!ReportFile::decodePageText(bytes, &text) || !text.startsWith(c.pages[index])) {
            *why = QStringLiteral("第%1页的文本不正确").arg(index);
            return false;
        }
        c.pages[index] = text;
    }
    return true;
}

} // namespace

QByteArray ReportFile::encodePageText(const QString &text)
{
    return pwgb::encode(text);
}

bool ReportFile::decodePageText(const QByteArray &bytes, QString *text)
{
    // An empty slot is an empty page.
    if (bytes.isEmpty()) {
        text->clear();
        return true;
    }
    // A page text is either empty or a run of records, each led by two TABs.
    *text = pwgb::decode(bytes);
    // pwgb::decode never fails (bad bytes become U+FFFD), so the leading TAB pair is the only test
    // of a page text.
    return text->startsWith(QLatin1String("\t\t"));
}

QByteArray ReportFile::innerContent(const ReportContent &c)
{
    QList<QByteArray> encoded;
    encoded.reserve(ReportContent::PageSlots);
    // Reserve estimate: the fixed part, every slot's encoded text, and 10 header bytes (2 + 4 + 4)
    // per picture entry.
    qsizetype total = MinInner;
    for (int i = 0; i < ReportContent::PageSlots; ++i) {
        // Slots past the end of c.pages are written as empty texts.
        encoded.append(encodePageText(i < c.pages.size() ? c.pages[i] : QString()));
        total += encoded.last().size();
    }
    for (const QByteArray &p : c.pictures)
        total += 10 + p.size();

    QByteArray out;
    out.reserve(total);
    putI32(out, c.pictureCount());
    putI32(out, c.pageCount);
    QList<int> longPages;
    for (int i = 0; i < ReportContent::PageSlots; ++i) {
        const QByteArray &b = encoded[i];
        qsizetype n = b.size();
        // The table gets the prefix cut at a record boundary; the index is kept so the whole text
        // goes into the trailer.
        if (n > MaxShortPage) {
            longPages.append(i);
            n = shortPrefixLength(b);
        }
        putU16(out, uint16_t(n));
        out.append(b.constData(), n);
    }
    if (c.pictureCount() > 0) {
        // parseInner reads pictureCount + 1 entries, index 0 included, so the count written first
        // must match the entries written here.
        putU16(out, 0); // entry 0 stays empty
        for (int i = 1; i < c.pictures.size(); ++i) {
            putU16(out, 1);
            putI32(out, int32_t(c.pictures[i].size()));
            putI32(out, 0);
            out.append(c.pictures[i]);
        }
    }
    // The trailer appears only when some page needed it, so a file without long pages ends after
    // the pictures.
    if (!longPages.isEmpty()) {
        out.append(LongPageMagic, 4);
        putI32(out, int32_t(longPages.size()));
        for (int i : longPages) {
            putI32(out, i);
            putI32(out, int32_t(encoded[i].size()));
            out.append(encoded[i]);
        }
    }
    return out;
}

// Reads in the order innerContent writes; any byte left over at the end fails the whole file, and
// the cost check runs only on content parsed completely.
ReportReadResult ReportFile::parseInner(const QByteArray &inner)
{
    Reader in(inner);
    ReportReadResult r;
    ReportContent &c = r.content;
    int32_t pictureCount = 0;
    if (!in.i32(&pictureCount) || !in.i32(&c.pageCount))
        return failure(QStringLiteral("文件内容不完整"));
    // pageCount must lie below PageSlots; a negative one fails too.
    if (c.pageCount < 0 || c.pageCount >= ReportContent::PageSlots)
        return failure(QStringLiteral("页数%1不正确").arg(c.pageCount));
    for (int i = 0; i < ReportContent::PageSlots; ++i) {
        uint16_t len = 0;
        QByteArray bytes;
        if (!in.u16(&len) || !in.bytes(len, &bytes))
            return failure(QStringLiteral("第%1页的文本不完整").arg(i));
        if (!decodePageText(bytes, &c.pages[i]))
            return failure(QStringLiteral("第%1页的文本不正确").arg(i));
    }
    // Every picture entry takes at least two bytes: a count beyond that is a lie.
    if (pictureCount < 0 || (pictureCount > 0 && qint64(pictureCount) + 1 > in.remaining() / 2))
        return failure(QStringLiteral("图片数%1不正确").arg(pictureCount));
    if (pictureCount > PwReportBounds::MaxPictures)
        return failure(QStringLiteral("图片数%1超过%2的上限").arg(pictureCount).arg(PwReportBounds::MaxPictures));
    if (pictureCount > 0) {
        // One slot more than the count because entry 0 is read like the others; its bytes are then
        // dropped.
        c.pictures.resize(qsizetype(pictureCount) + 1);
        QString why;
        for (int32_t i = 0; i <= pictureCount; ++i) {
            if (!readPicture(in, &c.pictures[i], &why))
                return failure(why);
        }
        c.pictures[0].clear();
    }
    // Without the marker any remaining byte is refused below as extra data.
    if (in.startsWith(QByteArrayView(LongPageMagic, 4))) {
        QString why;
        if (!readLongPages(in, c, &why))
            return failure(why);
    }
    if (!in.atEnd())
        return failure(QStringLiteral("文件末尾有多余的数据"));
    QString why;
    if (!pwCheckReportCost(c, &why))
        return failure(why);
    r.ok = true;
    return r;
}

QByteArray ReportFile::encode(const ReportContent &content)
{
    const QByteArray inner = innerContent(content);
    // compressBound gives zlib's worst case, so one buffer holds the output; it is cut to the real
    // length afterwards.
    uLongf destLen = compressBound(uLong(inner.size()));
    QByteArray out(qsizetype(4 + destLen), Qt::Uninitialized);
    // The header is the inner length as a little-endian int32; write reads it back and refuses a
    // negative or too large value.
    qToLittleEndian<int32_t>(int32_t(inner.size()), out.data());
    compress(reinterpret_cast<Bytef *>(out.data() + 4), &destLen,
             reinterpret_cast<const Bytef *>(inner.constData()), uLong(inner.size()));
    out.resize(qsizetype(4 + destLen));
    return out;
}

ReportReadResult ReportFile::decode(const QByteArray &file)
{
    if (file.size() < 4)
        return failure(QStringLiteral("文件太短"));
    const int32_t n = qFromLittleEndian<int32_t>(file.constData());
    const qint64 packed = file.size() - 4;
    // avail_in is a uInt, so packed input past UINT_MAX could not be handed to zlib in one piece.
    if (packed > qint64(UINT_MAX) || file.size() > PwReportBounds::MaxFileBytes)
        return failure(QStringLiteral("文件超过%1 MB的上限").arg(PwReportBounds::MaxFileBytes >> 20));
    // A header length below the smallest content, or above what zlib could expand the input to, is
    // refused before any allocation. A 10-byte file has 6 packed bytes, so n may be at most 6240.
    if (n < MinInner || qint64(n) > packed * MaxInflateRatio)
        return failure(QStringLiteral("文件头中的长度%1不正确").arg(n));
    if (n > PwReportBounds::MaxContentBytes)
        return failure(QStringLiteral("解压后的长度%1超过%2 MB的上限").arg(n).arg(PwReportBounds::MaxContentBytes >> 20));

    // Inflate in memory, growing the buffer only as far as the data really goes.
    QByteArray inner;
    // Starts at min(n, packed * 8 + 65536) and doubles up to n. For 1000 packed bytes and n =
    // 1,000,000 the buffer goes 73,536, 147,072, 294,144, 588,288, then 1,000,000, each step only
    // after inflate filled the last.
    inner.resize(qsizetype(std::min<qint64>(n, packed * 8 + 65536)));
    z_stream zs{};
    if (inflateInit(&zs) != Z_OK)
        return failure(QStringLiteral("数据解压失败"));
    zs.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(file.constData() + 4));
    zs.avail_in = uInt(packed);
    int rc = Z_OK;
    while (rc == Z_OK) {
        if (zs.total_out == uLong(inner.size())) {
            if (inner.size() == n) {
                // Full: one more byte of output would exceed the header's length.
                char probe;
                // One spare byte: only Z_STREAM_END with that byte unused proves the stream ends
                // exactly at n; any further output or an unfinished stream becomes Z_DATA_ERROR.
                zs.next_out = reinterpret_cast<Bytef *>(&probe);
                zs.avail_out = 1;
                rc = inflate(&zs, Z_FINISH);
                if (rc != Z_STREAM_END || zs.avail_out == 0)
                    rc = Z_DATA_ERROR;
                break;
            }
            inner.resize(qsizetype(std::min<qint64>(n, qint64(inner.size()) * 2)));
        }
        // The pointer is set again each turn because resize may move the buffer.
        zs.next_out = reinterpret_cast<Bytef *>(inner.data() + zs.total_out);
        zs.avail_out = uInt(inner.size() - qsizetype(zs.total_out));
        // The loop runs while inflate returns Z_OK; Z_BUF_ERROR, when input runs out before the
        // stream ends, leaves the loop and fails below.
        rc = inflate(&zs, Z_NO_FLUSH);
    }
    // Read before inflateEnd releases the stream.
    const uLong produced = zs.total_out;
    const uInt unused = zs.avail_in;
    inflateEnd(&zs);
    if (rc != Z_STREAM_END)
        return failure(QStringLiteral("数据解压失败,文件已损坏或不是报表文件"));
    // The stream ended before the header's length was reached.
    if (produced != uLong(n))
        return failure(QStringLiteral("解压后的长度与文件头不符"));
    // Bytes after the end of the zlib stream.
    if (unused != 0)
        return failure(QStringLiteral("文件末尾有多余的数据"));
    return parseInner(inner);
}

bool ReportFile::write(const QString &path, const ReportContent &content, QString *error)
{
    // A saved report must open again: what the reader would refuse (pictures
    // too large, too many of them on a page) is not written. Only pictures
    // make a document of the control's own that heavy; the walk over every
    // record is spared the others.
    QString why;
    if (content.pictureCount() > 0 && !pwCheckReportCost(content, &why)) {
        if (error)
            *error = why;
        return false;
    }
    const QByteArray bytes = encode(content);
    // The same limits decode enforces, so a file written here can be read again.
    const int32_t inner = qFromLittleEndian<int32_t>(bytes.constData());
    if (inner < 0 || inner > PwReportBounds::MaxContentBytes || bytes.size() > PwReportBounds::MaxFileBytes) {
        if (error)
            *error = QStringLiteral("报表内容超过%1 MB的上限").arg(PwReportBounds::MaxContentBytes >> 20);
        return false;
    }
    // pwSaveWhole replaces the file only after a complete write, so a failure leaves any older
    // file as it was.
    return pwSaveWhole(
        path, [&bytes](QIODevice &f) { return f.write(bytes) == bytes.size(); }, error);
}

ReportReadResult ReportFile::read(const QString &path)
{
    // Only a regular file of a plausible size: a device or a pipe would be
    // read without end, and a file that grows while read is cut at the limit.
    if (!QFileInfo(path).isFile())
        return failure(QStringLiteral("%1不是普通文件").arg(path));
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return failure(f.errorString());
    // Size is checked on the open file; the read below still stops at MaxFileBytes + 1, so a file
    // that grew meanwhile reaches decode over the bound and is refused there.
    if (f.size() > PwReportBounds::MaxFileBytes)
        return failure(QStringLiteral("文件超过%1 MB的上限").arg(PwReportBounds::MaxFileBytes >> 20));
    return decode(f.read(PwReportBounds::MaxFileBytes + 1));
}
