#include "SpreadsheetBiffScan_p.h"
#include "SpreadsheetReader.h"

#include <QFile>
#include <QList>

#include <functional>

namespace {

constexpr quint32 kEndOfChain = 0xFFFFFFFE;
constexpr qsizetype kMaxRecordBody = 8224;  // the BIFF8 limit on the data of one record
constexpr quint32 kMaxRows = 65536;
constexpr quint32 kMaxColumns = 256;

// Why a file is refused; thrown inside the scan, caught at its top.
struct Damage
{
    QString what;
};

[[noreturn]] void damaged(const QString &what)
{
    throw Damage{what};
}

// Little-endian numbers; the caller has checked that they lie inside `b`.
quint16 u16(QByteArrayView b, qsizetype at)
{
    return quint16(quint8(b[at]) | quint8(b[at + 1]) << 8);
}

quint32 u32(QByteArrayView b, qsizetype at)
{
    return quint32(u16(b, at)) | quint32(u16(b, at + 2)) << 16;
}

// A compound file read just far enough to take one stream out of it.
class Compound
{
public:
    explicit Compound(const QByteArray &file) : m_file(file) {}

    // The stream named name1 or name2 (letter case ignored); empty when there
    // is none. Throws Damage.
    QByteArray stream(const QString &name1, const QString &name2);

private:
    using SectorReader = std::function<QByteArrayView(quint32)>;
    // Follows a chain through `table`: a sector outside the first `count`
    // sectors, or more steps than there are sectors (a cycle), is damage.
    static QByteArray chain(quint32 start, const QList<quint32> &table, quint32 count, const SectorReader &read);
    QByteArrayView sector(quint32 s) const
    {
        return QByteArrayView(m_file).sliced((qsizetype(s) + 1) << m_shift, qsizetype(1) << m_shift);
    }

    const QByteArray &m_file;
    int m_shift = 9;
};

QByteArray Compound::chain(quint32 start, const QList<quint32> &table, quint32 count, const SectorReader &read)
{
    QByteArray out;
    quint32 steps = 0;
    for (quint32 s = start; s != kEndOfChain; s = table.at(s)) {
        if (s >= count || s >= quint32(table.size()))
            damaged(QStringLiteral("扇区链指向文件之外"));
        if (++steps > count)
            damaged(QStringLiteral("扇区链首尾相接，成了环"));
        out += read(s);
    }
    return out;
}

QByteArray Compound::stream(const QString &name1, const QString &name2)
{
    if (m_file.size() < 512 || !m_file.startsWith(QByteArray::fromHex("D0CF11E0A1B11AE1")))
        return QByteArray();
    const quint16 shift = u16(m_file, 0x1E);
    if ((shift != 9 && shift != 12) || u16(m_file, 0x20) != 6)
        damaged(QStringLiteral("扇区大小无效"));
    m_shift = shift;
    const qsizetype size = qsizetype(1) << m_shift;
    const quint32 sectors = quint32(qMax<qsizetype>(0, m_file.size() - size) / size);
    const int perSector = int(size / 4);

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
        d = u32(s, size - 4);
    }
    QList<quint32> fat;
    fat.reserve(qsizetype(fatCount) * perSector);
    for (quint32 f : fatSectors) {
        if (f >= sectors)
            damaged(QStringLiteral("扇区表无效"));
        const QByteArrayView s = sector(f);
        for (int i = 0; i < perSector; ++i)
            fat.append(u32(s, i * 4));
    }
    const SectorReader readSector = [this](quint32 s) { return sector(s); };
    const QByteArray dir = chain(u32(m_file, 0x30), fat, sectors, readSector);

    quint32 rootStart = kEndOfChain;
    quint32 rootSize = 0;
    for (qsizetype e = 0; e + 128 <= dir.size(); e += 128) {
        // FreeXL converts every name by its stated length from a 64-byte field.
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
        QByteArray data;
        if (length >= u32(m_file, 0x38)) {
            data = chain(start, fat, sectors, readSector);
        } else {
            QList<quint32> minifat;
            const QByteArray mf = chain(u32(m_file, 0x3C), fat, sectors, readSector);
            for (qsizetype i = 0; i + 4 <= mf.size(); i += 4)
                minifat.append(u32(mf, i));
            const QByteArray mini = chain(rootStart, fat, sectors, readSector).left(rootSize);
            data = chain(start, minifat, quint32(mini.size() / 64),
                         [&mini](quint32 s) { return QByteArrayView(mini).sliced(qsizetype(s) * 64, 64); });
        }
        if (data.size() < qsizetype(length))
            damaged(QStringLiteral("工作簿数据不完整"));
        data.truncate(length);
        return data;
    }
    return QByteArray();
}

// The bodies of one record and the CONTINUE records after it, read as one
// run of bytes. A string's characters may break across two bodies; the new
// body then starts with the string's flags again.
class Records
{
public:
    explicit Records(QList<QByteArrayView> bodies) : m_bodies(std::move(bodies)) {}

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
    // The characters of a string of `count` characters after its flags.
    void characters(quint32 count, bool wide, bool canContinue)
    {
        char16_t high = 0;  // a high surrogate waiting for its low half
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
            for (quint32 i = 0; wide && i < n; ++i) {
                const char16_t c = ::u16(chars, qsizetype(i) * 2);
                if (high && (c < 0xDC00 || c > 0xDFFF))
                    damaged(QStringLiteral("文字编码无效"));
                if (!high && c >= 0xDC00 && c <= 0xDFFF)
                    damaged(QStringLiteral("文字编码无效"));
                high = c >= 0xD800 && c <= 0xDBFF ? c : 0;
            }
            if (!wide && high)
                damaged(QStringLiteral("文字编码无效"));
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
        while (!atEnd() && left() == 0)
            next();
        if (left() < n)
            damaged(QStringLiteral("文字超出记录"));
        const QByteArrayView v = m_bodies.at(m_body).sliced(m_at, n);
        m_at += n;
        return v;
    }

    QList<QByteArrayView> m_bodies;
    qsizetype m_body = 0;
    qsizetype m_at = 0;
};

// A string of a cell, a format or a sheet name (no runs, no phonetic data):
// its length (8 or 16 bits), flags, characters, all inside the one record.
void checkPlainString(QByteArrayView body, qsizetype at, bool shortLength)
{
    Records r({body});
    r.skip(at);
    const quint32 count = shortLength ? r.u8() : r.u16();
    const quint8 flags = r.u8();
    if (flags & ~0x01)
        damaged(QStringLiteral("文字编码无效"));
    r.characters(count, flags & 1, false);
}

// The shared string table: as many strings as it says it has, each inside
// the SST record and its CONTINUE records. Returns the number of strings.
quint32 checkSharedStrings(const QList<QByteArrayView> &bodies)
{
    Records r(bodies);
    r.skip(4);  // total uses
    const quint32 unique = r.u32();
    for (quint32 i = 0; i < unique; ++i) {
        if (r.atEnd())
            damaged(QStringLiteral("共享文字表不完整"));
        const quint16 count = r.u16();
        const quint8 flags = r.u8();
        if (flags & ~0x0D)
            damaged(QStringLiteral("文字编码无效"));
        const quint16 runs = flags & 0x08 ? r.u16() : 0;
        const quint32 phonetic = flags & 0x04 ? r.u32() : 0;
        r.characters(count, flags & 1, true);
        r.skip(qsizetype(runs) * 4);
        r.skip(phonetic);
    }
    return unique;
}

// The name of a BOUNDSHEET record.
QString sheetNameOf(QByteArrayView body)
{
    const int count = quint8(body[6]);
    const bool wide = quint8(body[7]) & 1;
    QString name;
    for (int i = 0; i < count; ++i)
        name += wide ? QChar(u16(body, 8 + i * 2)) : QChar(quint8(body[8 + i]));
    return name;
}

} // namespace

BiffFacts scanBiffWorkbook(const QString &fileName, const QString &sheetName)
{
    BiffFacts facts;
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly))
        return facts;
    if (f.size() > kMaxBiffFile) {
        facts.tooLarge = true;
        return facts;
    }
    try {
        const QByteArray file = f.readAll();
        const QByteArray book = Compound(file).stream(QStringLiteral("Workbook"), QStringLiteral("Book"));
        if (book.isEmpty())
            return facts;
        facts.readable = true;

        // Every record, in the order FreeXL reads them.
        QList<QByteArrayView> sst;     // the SST record and its CONTINUE records
        QList<qsizetype> sheetStarts;  // where BOF records are
        QList<quint32> sheetOffsets;   // what BOUNDSHEET records point at
        qsizetype sheetAt = -1;
        quint32 sharedStrings = 0;
        for (qsizetype at = 0; at + 4 <= book.size();) {
            const quint16 type = u16(book, at);
            const qsizetype len = u16(book, at + 2);
            if (len > kMaxRecordBody || at + 4 + len > book.size())
                damaged(QStringLiteral("记录超出了工作簿的末尾"));
            const QByteArrayView body = QByteArrayView(book).sliced(at + 4, len);
            if (at == 0 && (type != 0x0809 || len < 4 || u16(body, 0) != 0x0600))
                damaged(QStringLiteral("不是 Excel 97-2003 格式，请在电子表格程序中另存为 .xls 或 .xlsx 后再导入"));
            if (!sst.isEmpty() && type != 0x003C) {
                sharedStrings = checkSharedStrings(sst);
                sst.clear();
            }
            switch (type) {
            case 0x002F:  // FILEPASS: the rest is ciphertext
                facts.encrypted = true;
                return facts;
            case 0x0809:  // BOF
                sheetStarts.append(at);
                break;
            case 0x0085:  // BOUNDSHEET
                if (len < 8)
                    damaged(QStringLiteral("工作表记录太短"));
                checkPlainString(body, 6, true);
                sheetOffsets.append(u32(body, 0));
                if (sheetAt < 0 && sheetNameOf(body).compare(sheetName, Qt::CaseInsensitive) == 0)
                    sheetAt = u32(body, 0);
                break;
            case 0x00FC:  // SST, CONTINUE records follow
                sst.append(body);
                break;
            case 0x003C:
                if (!sst.isEmpty())
                    sst.append(body);
                break;
            case 0x041E:  // FORMAT
                if (len < 5)
                    damaged(QStringLiteral("格式记录太短"));
                checkPlainString(body, 2, false);
                break;
            case 0x0204:  // LABEL
            case 0x00D6:  // RSTRING
                if (len < 9)
                    damaged(QStringLiteral("单元格记录太短"));
                checkPlainString(body, 6, false);
                break;
            case 0x00FD:  // LABELSST
                if (len < 10 || u32(body, 6) >= sharedStrings)
                    damaged(QStringLiteral("单元格指向不存在的文字"));
                break;
            case 0x0200:  // DIMENSION: FreeXL makes room for every cell it spans at once
                if (len < 12 || u32(body, 0) > u32(body, 4) || u32(body, 4) > kMaxRows
                    || u16(body, 8) > u16(body, 10) || u16(body, 10) > kMaxColumns)
                    damaged(QStringLiteral("工作表的行列范围无效"));
                break;
            default:
                break;
            }
            at += 4 + len;
        }
        if (!sst.isEmpty())
            checkSharedStrings(sst);
        for (quint32 offset : std::as_const(sheetOffsets)) {
            if (!sheetStarts.contains(qsizetype(offset)))
                damaged(QStringLiteral("工作表的位置无效"));
        }

        // The sheet's records up to its own EOF (charts inside have their own BOF/EOF).
        int depth = 0;
        for (qsizetype at = sheetAt; at >= 0 && at + 4 <= book.size();) {
            const quint16 type = u16(book, at);
            const quint16 len = u16(book, at + 2);
            if (type == 0x0809)
                ++depth;
            else if (type == 0x000A && --depth <= 0)
                break;
            if (type == 0x00E5 && len >= 10 && u16(book, at + 4) > 0) {
                const qsizetype r = at + 6;
                facts.mergedRange = SpreadsheetReader::columnName(u16(book, r + 4)) + QString::number(u16(book, r) + 1)
                                    + QLatin1Char(':') + SpreadsheetReader::columnName(u16(book, r + 6))
                                    + QString::number(u16(book, r + 2) + 1);
                break;
            }
            at += 4 + len;
        }
    } catch (const Damage &d) {
        facts.damage = d.what;
    }
    return facts;
}
