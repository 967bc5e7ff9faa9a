#include "SpreadsheetBiffScan_p.h"
#include "SpreadsheetReader.h"
#include "SpreadsheetSource_p.h"

#include <QFile>
#include <QHash>
#include <QList>
#include <QtEndian>

#include <algorithm>
#include <functional>

namespace {

constexpr quint32 kEndOfChain = 0xFFFFFFFE;
constexpr qsizetype kMaxRecordBody = 8224;  // the BIFF8 limit on the data of one record
constexpr quint32 kMaxRows = 65536;
constexpr quint32 kMaxColumns = 256;

// Record types.
enum : quint16 {
    kFormula = 0x0006,
    kEof = 0x000A,
    kFilePass = 0x002F,
    kDateMode = 0x0022,
    kContinue = 0x003C,
    kBoundSheet = 0x0085,
    kMulRk = 0x00BD,
    kMulBlank = 0x00BE,
    kRString = 0x00D6,
    kXf = 0x00E0,
    kMergedCells = 0x00E5,
    kSst = 0x00FC,
    kLabelSst = 0x00FD,
    kBlank = 0x0201,
    kNumber = 0x0203,
    kLabel = 0x0204,
    kBoolErr = 0x0205,
    kString = 0x0207,
    kDimension = 0x0200,
    kArray = 0x0221,
    kTable = 0x0236,
    kRk = 0x027E,
    kShrFmla = 0x04BC,
    kFormat = 0x041E,
    kBof = 0x0809,
};

// Why a file is refused; thrown inside the scan, caught at its top.
struct Damage
{
    QString what;
};

[[noreturn]] void damaged(const QString &what)
{
    throw Damage{what};
}

quint16 u16(QByteArrayView b, qsizetype at)
{
    return biffU16(b, at);
}

quint32 u32(QByteArrayView b, qsizetype at)
{
    return biffU32(b, at);
}

// A compound file read just far enough to take one stream out of it.
class Compound
{
public:
    explicit Compound(const QByteArray &file) : m_file(file) {}

    // Finds the stream named name1 or name2 (letter case ignored): false when
    // there is none. Its bytes are at `at` in the file when its sectors are one
    // run there, else in `copy`. Throws Damage.
    bool stream(const QString &name1, const QString &name2, qsizetype &at, qsizetype &size, QByteArray &copy);

private:
    using SectorReader = std::function<QByteArrayView(quint32)>;
    // Follows a chain through `table`: a sector outside the first `count`
    // sectors, or more steps than there are sectors (a cycle), is damage.
    // Returns the sectors of the chain in order.
    static QList<quint32> walk(quint32 start, const QList<quint32> &table, quint32 count);
    static QByteArray chain(quint32 start, const QList<quint32> &table, quint32 count, qsizetype sectorSize,
                            const SectorReader &read);
    QByteArrayView sector(quint32 s) const
    {
        return QByteArrayView(m_file).sliced((qsizetype(s) + 1) << m_shift, qsizetype(1) << m_shift);
    }

    const QByteArray &m_file;
    int m_shift = 9;
};

QList<quint32> Compound::walk(quint32 start, const QList<quint32> &table, quint32 count)
{
    QList<quint32> out;
    quint32 steps = 0;
    for (quint32 s = start; s != kEndOfChain; s = table.at(s)) {
        if (s >= count || s >= quint32(table.size()))
            damaged(QStringLiteral("扇区链指向文件之外"));
        if (++steps > count)
            damaged(QStringLiteral("扇区链首尾相接，成了环"));
        out.append(s);
    }
    return out;
}

QByteArray Compound::chain(quint32 start, const QList<quint32> &table, quint32 count, qsizetype sectorSize,
                           const SectorReader &read)
{
    const QList<quint32> sectors = walk(start, table, count);
    QByteArray out;
    out.reserve(sectors.size() * sectorSize);
    for (quint32 s : sectors)
        out += read(s);
    return out;
}

bool Compound::stream(const QString &name1, const QString &name2, qsizetype &at, qsizetype &size, QByteArray &copy)
{
    if (m_file.size() < 512 || !m_file.startsWith(QByteArray::fromHex("D0CF11E0A1B11AE1")))
        return false;
    const quint16 shift = u16(m_file, 0x1E);
    if ((shift != 9 && shift != 12) || u16(m_file, 0x20) != 6)
        damaged(QStringLiteral("扇区大小无效"));
    m_shift = shift;
    const qsizetype sectorSize = qsizetype(1) << m_shift;
    const quint32 sectors = quint32(qMax<qsizetype>(0, m_file.size() - sectorSize) / sectorSize);
    const int perSector = int(sectorSize / 4);

    // The FAT sectors: 109 in the header, the rest in the DIFAT chain.
    const quint32 fatCount = u32(m_file, 0x2C);
    if (fatCount == 0 || fatCount > sectors)
        damaged(QStringLiteral("扇区表无效"));
    QList<quint32> fatSectors;
    for (int i = 0; i < 109 && quint32(fatSectors.size()) < fatCount; ++i)
        fatSectors.append(u32(m_file, 0x4C + i * 4));
    quint32 steps = 0;
    for (quint32 d = u32(m_file, 0x44); quint32(fatSectors.size()) < fatCount; ++steps) {
        if (d >= sectors || steps >= sectors)
            damaged(QStringLiteral("扇区表无效"));
        const QByteArrayView s = sector(d);
        for (int i = 0; i < perSector - 1 && quint32(fatSectors.size()) < fatCount; ++i)
            fatSectors.append(u32(s, i * 4));
        d = u32(s, sectorSize - 4);
    }
    QList<quint32> fat(qsizetype(fatCount) * perSector);
    quint32 *entry = fat.data();
    for (quint32 f : fatSectors) {
        if (f >= sectors)
            damaged(QStringLiteral("扇区表无效"));
        qFromLittleEndian<quint32>(sector(f).data(), perSector, entry);
        entry += perSector;
    }
    const SectorReader readSector = [this](quint32 s) { return sector(s); };
    const QByteArray dir = chain(u32(m_file, 0x30), fat, sectors, sectorSize, readSector);

    quint32 rootStart = kEndOfChain;
    quint32 rootSize = 0;
    for (qsizetype e = 0; e + 128 <= dir.size(); e += 128) {
        // A name is read by its stated length from its 64-byte field.
        const int nameBytes = u16(dir, e + 64);
        if (nameBytes > 64 || nameBytes % 2 != 0 || (nameBytes > 0 && u16(dir, e + nameBytes - 2) != 0))
            damaged(QStringLiteral("目录项的名称无效"));
        QString name;
        for (int i = 0; i + 2 < nameBytes; i += 2)
            name += QChar(u16(dir, e + i));
        if (!name.isValidUtf16())
            damaged(QStringLiteral("目录项的名称无效"));
        const quint8 type = quint8(dir.at(e + 66));
        const quint32 start = u32(dir, e + 116);
        const quint32 length = u32(dir, e + 120);
        if (type == 5) {  // the root holds the mini stream
            rootStart = start;
            rootSize = length;
            continue;
        }
        if (type != 2 || (name.compare(name1, Qt::CaseInsensitive) != 0 && name.compare(name2, Qt::CaseInsensitive) != 0))
            continue;
        if (length >= u32(m_file, 0x38)) {
            const QList<quint32> run = walk(start, fat, sectors);
            if (run.size() * sectorSize < qsizetype(length))
                damaged(QStringLiteral("工作簿数据不完整"));
            // Writers lay a stream out in one run of sectors as a rule: it is
            // then read where it is, without a copy.
            bool contiguous = true;
            for (qsizetype i = 1; contiguous && i < run.size(); ++i)
                contiguous = run.at(i) == run.at(i - 1) + 1;
            if (contiguous && !run.isEmpty()) {
                at = (qsizetype(run.first()) + 1) << m_shift;
                size = length;
                return true;
            }
            copy.reserve(run.size() * sectorSize);
            for (quint32 s : run)
                copy += sector(s);
        } else {
            QList<quint32> minifat;
            const QByteArray mf = chain(u32(m_file, 0x3C), fat, sectors, sectorSize, readSector);
            for (qsizetype i = 0; i + 4 <= mf.size(); i += 4)
                minifat.append(u32(mf, i));
            const QByteArray mini = chain(rootStart, fat, sectors, sectorSize, readSector).left(rootSize);
            copy = chain(start, minifat, quint32(mini.size() / 64), 64,
                         [&mini](quint32 s) { return QByteArrayView(mini).sliced(qsizetype(s) * 64, 64); });
        }
        if (copy.size() < qsizetype(length))
            damaged(QStringLiteral("工作簿数据不完整"));
        copy.truncate(length);
        at = 0;
        size = length;
        return true;
    }
    return false;
}

// The bodies of one record and the CONTINUE records after it, read as one
// run of bytes. A string's characters may break across two bodies; the new
// body then starts with the string's flags again.
class Records
{
public:
    // `bodies` outlive the reader; it starts at `position`.
    explicit Records(const QList<QByteArrayView> &bodies, quint32 position = 0)
        : m_bodies(bodies), m_body(position >> 16), m_at(position & 0xFFFF)
    {
    }
    // Where the reader is, for a reader to start there later.
    quint32 position() const { return quint32(m_body) << 16 | quint32(m_at); }

    bool atEnd() const
    {
        for (qsizetype b = m_body; b < m_bodies.size(); ++b) {
            if (m_bodies.at(b).size() > (b == m_body ? m_at : 0))
                return false;
        }
        return true;
    }
    quint8 u8() { return quint8(take(1)[0]); }
    quint16 u16() { return ::u16(take(2), 0); }
    quint32 u32() { return ::u32(take(4), 0); }
    void skip(qsizetype n)
    {
        while (n > 0) {
            const qsizetype step = qMin<qsizetype>(n, qMax<qsizetype>(1, left()));
            take(step);
            n -= step;
        }
    }
    // The characters of a string of `count` characters after its flags,
    // appended to `out` when given. 8-bit characters are the low bytes of
    // UTF-16 (Latin-1).
    void characters(quint32 count, bool wide, bool canContinue, QString *out = nullptr)
    {
        char16_t high = 0;  // a high surrogate waiting for its low half
        if (out)
            out->reserve(count);
        while (count > 0) {
            if (left() == 0) {
                if (!canContinue)
                    damaged(QStringLiteral("文字超出记录"));
                next();
                const quint8 flags = u8();
                if (flags & ~0x01)
                    damaged(QStringLiteral("文字编码无效"));
                wide = flags & 1;
            }
            const quint32 n = qMin<quint32>(count, quint32(left() / (wide ? 2 : 1)));
            if (n == 0)
                damaged(QStringLiteral("文字超出记录"));
            const QByteArrayView chars = take(qsizetype(n) * (wide ? 2 : 1));
            if (wide) {
                for (quint32 i = 0; i < n; ++i) {
                    const char16_t c = ::u16(chars, qsizetype(i) * 2);
                    if (high ? (c < 0xDC00 || c > 0xDFFF) : (c >= 0xDC00 && c <= 0xDFFF))
                        damaged(QStringLiteral("文字编码无效"));
                    high = c >= 0xD800 && c <= 0xDBFF ? c : 0;
                }
                if (out) {
                    const qsizetype was = out->size();
                    out->resize(was + n);
                    qFromLittleEndian<quint16>(chars.data(), n, out->data() + was);
                }
            } else {
                if (high)
                    damaged(QStringLiteral("文字编码无效"));
                if (out)
                    out->append(QLatin1StringView(chars.data(), chars.size()));
            }
            count -= n;
        }
        if (high)
            damaged(QStringLiteral("文字编码无效"));
    }

private:
    qsizetype left() const { return m_body >= m_bodies.size() ? 0 : m_bodies.at(m_body).size() - m_at; }
    void next()
    {
        if (++m_body >= m_bodies.size())
            damaged(QStringLiteral("文字超出记录"));
        m_at = 0;
    }
    QByteArrayView take(qsizetype n)
    {
        if (left() < n) {
            while (!atEnd() && left() == 0)
                next();
            if (left() < n)
                damaged(QStringLiteral("文字超出记录"));
        }
        const QByteArrayView v = m_bodies.at(m_body).sliced(m_at, n);
        m_at += n;
        return v;
    }

    const QList<QByteArrayView> &m_bodies;
    qsizetype m_body = 0;
    qsizetype m_at = 0;
};

// A string of a cell, a format or a sheet name (no runs, no phonetic data):
// its length (8 or 16 bits), flags, characters, all inside the one record
// unless `continues` holds the CONTINUE records after it.
QString plainString(QList<QByteArrayView> bodies, qsizetype at, bool shortLength, bool decode = true)
{
    const bool canContinue = bodies.size() > 1;
    Records r(bodies);
    r.skip(at);
    const quint32 count = shortLength ? r.u8() : r.u16();
    const quint8 flags = r.u8();
    if (flags & ~0x01)
        damaged(QStringLiteral("文字编码无效"));
    QString out;
    r.characters(count, flags & 1, canContinue, decode ? &out : nullptr);
    return out;
}

// A string of the shared string table: its length, flags, the counts of its
// runs and phonetic data, its characters (decoded into `out` when given),
// then its runs and phonetic data.
void sharedString(Records &r, QString *out)
{
    const quint16 count = r.u16();
    const quint8 flags = r.u8();
    if (flags & ~0x0D)
        damaged(QStringLiteral("文字编码无效"));
    const quint16 runs = flags & 0x08 ? r.u16() : 0;
    const quint32 phonetic = flags & 0x04 ? r.u32() : 0;
    r.characters(count, flags & 1, true, out);
    r.skip(qsizetype(runs) * 4);
    r.skip(phonetic);
}

// The shared string table: as many strings as it says it has, each inside
// the SST record and its CONTINUE records. Returns where each starts; they
// are decoded when a cell shows them.
std::vector<quint32> sharedStrings(const QList<QByteArrayView> &bodies)
{
    if (bodies.size() > 0xFFFF)
        damaged(QStringLiteral("共享文字表不完整"));
    Records r(bodies);
    r.skip(4);  // total uses
    const quint32 unique = r.u32();
    std::vector<quint32> out;
    // Each string takes three bytes at least: the count is no reason to
    // reserve more than the records can hold.
    qsizetype bytes = 0;
    for (QByteArrayView b : bodies)
        bytes += b.size();
    out.reserve(qMin<qsizetype>(unique, bytes / 3));
    for (quint32 i = 0; i < unique; ++i) {
        if (r.atEnd())
            damaged(QStringLiteral("共享文字表不完整"));
        out.push_back(r.position());
        sharedString(r, nullptr);
    }
    return out;
}

// The record at `at` lies inside `book`; those after it are checked here.
QList<QByteArrayView> withContinues(QByteArrayView book, qsizetype at)
{
    QList<QByteArrayView> bodies;
    bodies.append(book.sliced(at + 4, u16(book, at + 2)));
    for (at += 4 + u16(book, at + 2); at + 4 <= book.size() && u16(book, at) == kContinue; at += 4 + u16(book, at + 2)) {
        if (at + 4 + u16(book, at + 2) > book.size())
            damaged(QStringLiteral("记录超出了工作簿的末尾"));
        bodies.append(book.sliced(at + 4, u16(book, at + 2)));
    }
    return bodies;
}

// The least a cell record of each type holds; 0 for records that are no cells.
qsizetype cellRecordMinimum(quint16 type)
{
    switch (type) {
    case kLabelSst:
        return 10;
    case kNumber:
        return 14;
    case kRk:
        return 10;
    case kMulRk:
        return 12;
    case kLabel:
    case kRString:
        return 9;
    case kBoolErr:
        return 8;
    case kFormula:
        return 20;
    default:
        return 0;
    }
}

} // namespace

BiffDateKind biffDateKind(int formatId, const QString &code)
{
    if (!isDateFormat(formatId, code))
        return BiffDateKind::None;
    if (code.isEmpty()) {  // a built-in format
        if ((formatId >= 18 && formatId <= 21) || (formatId >= 32 && formatId <= 35) || (formatId >= 45 && formatId <= 47))
            return BiffDateKind::Time;
        return formatId == 22 ? BiffDateKind::DateTime : BiffDateKind::Date;
    }
    // The letters of the first section outside quoted text, escapes and
    // brackets; "m" stands for minutes beside hours or seconds.
    bool date = false;
    bool time = false;
    bool month = false;
    for (qsizetype i = 0; i < code.size(); ++i) {
        const QChar c = code.at(i);
        if (c == u'"') {
            const qsizetype end = code.indexOf(u'"', i + 1);
            if (end < 0)
                break;
            i = end;
        } else if (c == u'\\' || c == u'_' || c == u'*') {
            ++i;
        } else if (c == u'[') {
            const qsizetype end = code.indexOf(u']', i);
            const QString inner = code.mid(i + 1, end - i - 1).toLower();
            time = time || inner.startsWith(u'h') || inner.startsWith(u'm') || inner.startsWith(u's');
            if (end < 0)
                break;
            i = end;
        } else if (c == u';') {
            break;
        } else {
            switch (c.toLower().unicode()) {
            case u'y': case u'd':
                date = true;
                break;
            case u'h': case u's':
                time = true;
                break;
            case u'm':
                month = true;
                break;
            default:
                break;
            }
        }
    }
    date = date || (month && !time);
    if (date && time)
        return BiffDateKind::DateTime;
    return time ? BiffDateKind::Time : BiffDateKind::Date;
}

QString BiffBook::sharedString(quint32 i) const
{
    QString out;
    if (i >= sharedStrings.size())
        return out;  // a later table shorter than the first that the cells were checked against
    try {
        Records r(m_sst, sharedStrings.at(i));
        ::sharedString(r, &out);
    } catch (const Damage &) {
        // checked when the book was read
    }
    return out;
}

QString biffRecordString(QByteArrayView stream, qsizetype recordAt)
{
    const bool isString = u16(stream, recordAt) == kString;
    try {
        return plainString(isString ? withContinues(stream, recordAt)
                                    : QList<QByteArrayView>{stream.sliced(recordAt + 4, u16(stream, recordAt + 2))},
                           isString ? 0 : 6, false);
    } catch (const Damage &) {
        return QString();  // checked when the book was read
    }
}

bool isEncryptedPackage(QByteArrayView file)
{
    // The directory of such a compound file names the stream "EncryptedPackage"
    // (UTF-16); an .xls never does.
    static const QByteArrayView marker(reinterpret_cast<const char *>(u"EncryptedPackage"), 32);
    return std::search(file.begin(), file.end(), std::boyer_moore_horspool_searcher(marker.begin(), marker.end()))
           != file.end();
}

void BiffBook::read(const QString &fileName, const QString &sheetName)
{
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly))
        return;
    if (f.size() > kMaxBiffFile) {
        facts.tooLarge = true;
        return;
    }
    try {
        m_file = f.readAll();
        f.close();
        if (isEncryptedPackage(QByteArrayView(m_file))) {
            facts.readable = true;
            facts.encrypted = true;
            return;
        }
        if (!Compound(m_file).stream(QStringLiteral("Workbook"), QStringLiteral("Book"), m_streamAt, m_streamSize, m_copy))
            return;
        const QByteArrayView book = stream();
        if (book.isEmpty())
            return;
        facts.readable = true;

        // Every record of the workbook, each inside the stream.
        QList<qsizetype> sheetStarts;  // where BOF records are
        QList<quint32> sheetOffsets;   // what BOUNDSHEET records point at
        qsizetype sheetAt = -1;
        QList<int> xfFormats;
        QHash<int, QString> formats;
        for (qsizetype at = 0; at + 4 <= book.size();) {
            const quint16 type = u16(book, at);
            const qsizetype len = u16(book, at + 2);
            if (len > kMaxRecordBody || at + 4 + len > book.size())
                damaged(QStringLiteral("记录超出了工作簿的末尾"));
            const QByteArrayView body = book.sliced(at + 4, len);
            if (at == 0 && (type != kBof || len < 4 || u16(body, 0) != 0x0600))
                damaged(QStringLiteral("不是 Excel 97-2003 格式，请在电子表格程序中另存为 .xls 或 .xlsx 后再导入"));
            switch (type) {
            case kFilePass:  // the rest is ciphertext
                facts.encrypted = true;
                return;
            case kBof:
                sheetStarts.append(at);
                break;
            case kBoundSheet:
                if (len < 8)
                    damaged(QStringLiteral("工作表记录太短"));
                sheetOffsets.append(u32(body, 0));
                if (plainString({body}, 6, true).compare(sheetName, Qt::CaseInsensitive) == 0 && sheetAt < 0)
                    sheetAt = u32(body, 0);
                break;
            case kSst:
                m_sst = withContinues(book, at);
                sharedStrings = ::sharedStrings(m_sst);
                break;
            case kFormat:
                if (len < 5)
                    damaged(QStringLiteral("格式记录太短"));
                formats.insert(u16(body, 0), plainString({body}, 2, false));
                break;
            case kXf:
                if (len >= 4)
                    xfFormats.append(u16(body, 2));
                break;
            case kDateMode:
                if (len >= 2)
                    date1904 = u16(body, 0) == 1;
                break;
            case kLabel:
            case kRString:
                if (len < 9)
                    damaged(QStringLiteral("单元格记录太短"));
                plainString({body}, 6, false, false);
                break;
            case kLabelSst:
                if (len < 10 || u32(body, 6) >= sharedStrings.size())
                    damaged(QStringLiteral("单元格指向不存在的文字"));
                break;
            case kString:
                plainString(withContinues(book, at), 0, false, false);
                break;
            case kDimension:
                if (len < 12 || u32(body, 0) > u32(body, 4) || u32(body, 4) > kMaxRows
                    || u16(body, 8) > u16(body, 10) || u16(body, 10) > kMaxColumns)
                    damaged(QStringLiteral("工作表的行列范围无效"));
                break;
            default:
                break;
            }
            at += 4 + len;
        }
        for (quint32 offset : std::as_const(sheetOffsets)) {
            if (!sheetStarts.contains(qsizetype(offset)))
                damaged(QStringLiteral("工作表的位置无效"));
        }
        dateXf.reserve(xfFormats.size());
        for (int id : std::as_const(xfFormats))
            dateXf.push_back(biffDateKind(id, formats.value(id)));
        if (sheetAt < 0)
            return;
        sheetFound = true;

        // The sheet's records up to its own EOF; charts inside have their own
        // BOF and EOF, and records of their own that look like cells.
        int depth = 0;
        bool ordered = true;
        // Room for as many cells as the stream can hold (six bytes each at
        // least): pages of it that stay unused cost no memory.
        cells.reserve(std::min<size_t>(size_t(book.size()) / 6, size_t(kMaxRows) * kMaxColumns));
        for (qsizetype at = sheetAt; at + 4 <= book.size();) {
            const quint16 type = u16(book, at);
            const quint16 len = u16(book, at + 2);
            const QByteArrayView body = book.sliced(at + 4, len);
            if (type == kBof)
                ++depth;
            else if (type == kEof && --depth <= 0)
                break;
            if (depth == 1 && type == kMergedCells && len >= 10 && u16(body, 0) > 0 && facts.mergedRange.isEmpty()) {
                facts.mergedRange = SpreadsheetReader::columnName(u16(body, 6)) + QString::number(u16(body, 2) + 1)
                                    + QLatin1Char(':') + SpreadsheetReader::columnName(u16(body, 8))
                                    + QString::number(u16(body, 4) + 1);
            }
            const qsizetype minimum = depth == 1 ? cellRecordMinimum(type) : 0;
            if (minimum > 0) {
                if (len < minimum)
                    damaged(QStringLiteral("单元格记录太短"));
                const quint16 row = u16(body, 0);
                const quint16 column = u16(body, 2);
                // A MULRK record: six bytes a cell and the last column at its end.
                const int count = type == kMulRk ? int((len - 6) / 6) : 1;
                if ((type == kMulRk && (len - 6) % 6 != 0) || column + count > int(kMaxColumns)
                    || cells.size() + count > size_t(kMaxRows) * kMaxColumns)
                    damaged(QStringLiteral("工作表的行列范围无效"));
                quint32 cellAt = quint32(at);
                // A formula's text result is in the STRING record after it
                // (and the formulas it shares); without one the cell is empty.
                bool present = true;
                if (type == kFormula && u16(body, 12) == 0xFFFF && quint8(body[6]) == 0) {
                    present = false;
                    for (qsizetype next = at + 4 + len; next + 4 <= book.size(); next += 4 + u16(book, next + 2)) {
                        const quint16 t = u16(book, next);
                        if (t == kString) {
                            cellAt = quint32(next);
                            present = true;
                        }
                        if (t != kShrFmla && t != kArray && t != kTable)
                            break;
                    }
                }
                if (present) {
                    ordered = ordered && (cells.empty() || cells.back().row <= row);
                    for (int i = 0; i < count; ++i)
                        cells.push_back(BiffCellRef{cellAt, row, quint16(column + i)});
                    columns = qMax(columns, column + count);
                }
            }
            at += 4 + len;
        }
        if (!ordered)
            std::stable_sort(cells.begin(), cells.end(),
                             [](const BiffCellRef &a, const BiffCellRef &b) { return a.row < b.row; });
    } catch (const Damage &d) {
        facts.damage = d.what;
    }
}
