#include "SpreadsheetBiffScan_p.h"
#include "SpreadsheetReader.h"

#include <QFile>

#include <functional>

namespace {

constexpr quint32 kEndOfChain = 0xFFFFFFFE;

// Little-endian numbers of a record, 0 (or end of chain) past the end of the data.
quint16 u16(const QByteArray &b, qsizetype at)
{
    if (at < 0 || at + 2 > b.size())
        return 0;
    return quint16(quint8(b.at(at)) | quint8(b.at(at + 1)) << 8);
}

quint32 u32(const QByteArray &b, qsizetype at)
{
    if (at < 0 || at + 4 > b.size())
        return kEndOfChain;
    return quint32(u16(b, at)) | quint32(u16(b, at + 2)) << 16;
}

// A compound file read just far enough to take one stream out of it.
class Compound
{
public:
    explicit Compound(QByteArray file) : m_file(std::move(file)) {}

    QByteArray stream(const QString &name1, const QString &name2);

private:
    QByteArray chain(quint32 start, const QList<quint32> &fat, qsizetype sectorSize,
                     const std::function<QByteArray(quint32)> &sector) const;
    QByteArray sector(quint32 s) const { return m_file.mid((qsizetype(s) + 1) << m_shift, qsizetype(1) << m_shift); }

    QByteArray m_file;
    int m_shift = 9;
};

QByteArray Compound::chain(quint32 start, const QList<quint32> &fat, qsizetype sectorSize,
                           const std::function<QByteArray(quint32)> &read) const
{
    QByteArray out;
    // A chain longer than the table has a cycle: stop there.
    for (quint32 s = start, n = 0; s < quint32(fat.size()) && n <= quint32(fat.size()); s = fat.at(s), ++n) {
        const QByteArray part = read(s);
        if (part.size() < sectorSize)
            return QByteArray();
        out += part;
    }
    return out;
}

QByteArray Compound::stream(const QString &name1, const QString &name2)
{
    if (m_file.size() < 512 || !m_file.startsWith(QByteArray::fromHex("D0CF11E0A1B11AE1")))
        return QByteArray();
    m_shift = u16(m_file, 0x1E) == 12 ? 12 : 9;
    const qsizetype size = qsizetype(1) << m_shift;
    const int perSector = int(size / 4);

    // The FAT sectors: 109 in the header, more in the DIFAT chain.
    QList<quint32> fatSectors;
    for (int i = 0; i < 109; ++i)
        fatSectors.append(u32(m_file, 0x4C + i * 4));
    for (quint32 d = u32(m_file, 0x44), n = 0; d < kEndOfChain && n < 1000; ++n) {
        const QByteArray s = sector(d);
        for (int i = 0; i < perSector - 1; ++i)
            fatSectors.append(u32(s, i * 4));
        d = u32(s, size - 4);
    }
    QList<quint32> fat;
    for (quint32 f : fatSectors) {
        if (f >= kEndOfChain)
            continue;
        const QByteArray s = sector(f);
        for (int i = 0; i < perSector; ++i)
            fat.append(u32(s, i * 4));
    }
    auto readSector = [this](quint32 s) { return sector(s); };
    const QByteArray dir = chain(u32(m_file, 0x30), fat, size, readSector);

    QByteArray ministream;
    for (qsizetype e = 0; e + 128 <= dir.size(); e += 128) {
        const int nameBytes = qMin<int>(u16(dir, e + 64), 64);
        const QString name = nameBytes >= 2 ? QString::fromUtf16(reinterpret_cast<const char16_t *>(dir.constData() + e),
                                                                  nameBytes / 2 - 1)
                                            : QString();
        const quint8 type = quint8(dir.at(e + 66));
        const quint32 start = u32(dir, e + 116);
        const quint32 length = u32(dir, e + 120);
        if (type == 5) {  // the root holds the mini stream
            ministream = chain(start, fat, size, readSector);
            continue;
        }
        if (type != 2 || (name.compare(name1, Qt::CaseInsensitive) != 0 && name.compare(name2, Qt::CaseInsensitive) != 0))
            continue;
        if (length >= u32(m_file, 0x38))
            return chain(start, fat, size, readSector).left(length);
        QList<quint32> minifat;
        const QByteArray mf = chain(u32(m_file, 0x3C), fat, size, readSector);
        for (qsizetype i = 0; i + 4 <= mf.size(); i += 4)
            minifat.append(u32(mf, i));
        return chain(start, minifat, 64, [&ministream](quint32 s) { return ministream.mid(qsizetype(s) * 64, 64); })
            .left(length);
    }
    return QByteArray();
}

} // namespace

BiffFacts scanBiffWorkbook(const QString &fileName, const QString &sheetName)
{
    BiffFacts facts;
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly))
        return facts;
    const QByteArray book = Compound(f.readAll()).stream(QStringLiteral("Workbook"), QStringLiteral("Book"));
    if (book.isEmpty())
        return facts;
    facts.readable = true;

    // The globals: FILEPASS, and where the sheet's records start (BOUNDSHEET).
    qsizetype sheetAt = -1;
    qsizetype at = 0;
    while (at + 4 <= book.size()) {
        const quint16 type = u16(book, at);
        const quint16 len = u16(book, at + 2);
        const qsizetype body = at + 4;
        if (type == 0x002F) {
            facts.encrypted = true;
            return facts;
        }
        if (type == 0x0085 && len >= 8) {
            const int cch = quint8(book.at(body + 6));
            const bool wide = book.at(body + 7) & 1;
            const QString name = wide ? QString::fromUtf16(reinterpret_cast<const char16_t *>(book.constData() + body + 8),
                                                           qMin<qsizetype>(cch, (len - 8) / 2))
                                      : QString::fromLatin1(book.constData() + body + 8, qMin<int>(cch, len - 8));
            if (sheetAt < 0 && name.compare(sheetName, Qt::CaseInsensitive) == 0)
                sheetAt = u32(book, body);
        }
        at = body + len;
        if (type == 0x000A)
            break;
    }

    // The sheet's records up to its own EOF (charts inside have their own BOF/EOF).
    int depth = 0;
    for (at = sheetAt; at >= 0 && at + 4 <= book.size();) {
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
    return facts;
}
