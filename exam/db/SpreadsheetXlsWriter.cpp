#include "SpreadsheetXlsWriter.h"

#include "base/SaveWhole.h"

#include <QFileInfo>
#include <QtEndian>

#include <functional>

namespace {

constexpr quint32 kEndOfChain = 0xFFFFFFFE;
constexpr quint32 kFreeSector = 0xFFFFFFFF;
constexpr quint32 kFatSector = 0xFFFFFFFD;
constexpr quint16 kFirstCellXf = 16;  // the 16 style formats come first

class Bytes
{
public:
    void u8(quint8 v) { m_data.append(char(v)); }
    void u16(quint16 v) { append(qToLittleEndian(v)); }
    void u32(quint32 v) { append(qToLittleEndian(v)); }
    void raw(const QByteArray &b) { m_data.append(b); }
    void utf16(const QString &s) { m_data.append(reinterpret_cast<const char *>(s.utf16()), s.size() * 2); }
    // A string as the records take it: length (8 or 16 bit), flags (1 = UTF-16), characters.
    void text(const QString &s, bool shortLength)
    {
        shortLength ? u8(quint8(s.size())) : u16(quint16(s.size()));
        u8(1);
        utf16(s);
    }
    void record(quint16 type, const QByteArray &body)
    {
        u16(type);
        u16(quint16(body.size()));
        raw(body);
    }
    const QByteArray &data() const { return m_data; }
    QByteArray &data() { return m_data; }
    qsizetype size() const { return m_data.size(); }

private:
    template <typename T> void append(T v) { m_data.append(reinterpret_cast<const char *>(&v), sizeof v); }
    QByteArray m_data;
};

QByteArray body(const std::function<void(Bytes &)> &fill)
{
    Bytes b;
    fill(b);
    return b.data();
}

QByteArray bof(quint16 kind)
{
    return body([&](Bytes &b) {
        b.u16(0x0600);  // BIFF8
        b.u16(kind);    // 0x0005 workbook globals, 0x0010 worksheet
        b.u16(0x0DBB);
        b.u16(0x07CC);
        b.u32(0);
        b.u32(6);
    });
}

QByteArray xf(bool style, quint16 format)
{
    return body([&](Bytes &b) {
        b.u16(0);                          // font 0
        b.u16(format);                     // number format
        b.u16(style ? 0xFFF5 : 0x0001);    // style format / locked cell of the Normal style
        b.u16(0x0020);                     // aligned to the bottom
        b.u16(style ? 0xF400 : 0xFC00);    // attributes the format sets (a cell: its number format too)
        b.u32(0);                          // no borders
        b.u32(0);
        b.u16(0x20C0);                     // automatic pattern colours
    });
}

double width(const QString &text)
{
    double w = 0;
    for (const QChar c : text)
        w += c.unicode() >= 0x1100 ? 2.0 : 1.0;
    return w;
}

QByteArray workbookStream(const QList<QStringList> &rows)
{
    QStringList strings;  // the shared strings table
    qsizetype columns = 0;
    for (const QStringList &r : rows) {
        columns = qMax(columns, r.size());
        strings += r;
    }

    Bytes g;
    g.record(0x0809, bof(0x0005));
    g.record(0x0042, body([](Bytes &b) { b.u16(1200); }));  // UTF-16 code page
    g.record(0x003D, body([](Bytes &b) {                    // WINDOW1
        b.u16(0x01E0); b.u16(0x005A); b.u16(0x3FCF); b.u16(0x2A4E);
        b.u16(0x0038); b.u16(0); b.u16(0); b.u16(1); b.u16(0x0258);
    }));
    g.record(0x0022, body([](Bytes &b) { b.u16(0); }));  // 1900 date system
    // Font 4 does not exist in this format: five records make fonts 0-3 and 5.
    const QByteArray font = body([](Bytes &b) {
        b.u16(220); b.u16(0); b.u16(0x7FFF); b.u16(400); b.u16(0);
        b.u8(0); b.u8(0); b.u8(134); b.u8(0);  // GB2312 character set
        b.text(QStringLiteral("宋体"), true);
    });
    for (int i = 0; i < 5; ++i)
        g.record(0x0031, font);
    for (int i = 0; i < kFirstCellXf; ++i)
        g.record(0x00E0, xf(true, 0));
    g.record(0x00E0, xf(false, 49));  // text "@"
    g.record(0x0293, body([](Bytes &b) { b.u16(0x8000); b.u8(0); b.u8(0xFF); }));  // Normal
    const qsizetype sheetOffsetAt = g.size() + 4;
    g.record(0x0085, body([](Bytes &b) {  // BOUNDSHEET, offset patched below
        b.u32(0); b.u8(0); b.u8(0);
        b.text(QStringLiteral("sheet1"), true);
    }));
    // Shared strings, and where every eighth one starts for the index after them.
    QList<QPair<quint32, quint16>> buckets;
    const qsizetype sstStart = g.size();
    g.record(0x00FC, body([&](Bytes &b) {
        b.u32(quint32(strings.size()));
        b.u32(quint32(strings.size()));
        for (qsizetype i = 0; i < strings.size(); ++i) {
            if (i % 8 == 0)
                buckets.append({quint32(sstStart + 4 + b.size()), quint16(4 + b.size())});
            b.text(strings.at(i), false);
        }
    }));
    g.record(0x00FF, body([&](Bytes &b) {
        b.u16(8);
        for (const auto &bk : buckets) {
            b.u32(bk.first);
            b.u16(bk.second);
            b.u16(0);
        }
    }));
    g.record(0x000A, {});
    qToLittleEndian(quint32(g.size()), g.data().data() + sheetOffsetAt);

    g.record(0x0809, bof(0x0010));
    g.record(0x0200, body([&](Bytes &b) {  // DIMENSIONS
        b.u32(0); b.u32(quint32(rows.size())); b.u16(0); b.u16(quint16(columns)); b.u16(0);
    }));
    for (qsizetype c = 0; c < columns; ++c) {
        double w = 6;
        for (const QStringList &r : rows)
            w = qMax(w, width(r.value(c)));
        g.record(0x007D, body([&](Bytes &b) {  // COLINFO: width in 1/256 of a character
            b.u16(quint16(c)); b.u16(quint16(c)); b.u16(quint16(qMin(w + 2, 80.0) * 256));
            b.u16(kFirstCellXf); b.u16(0); b.u16(0);
        }));
    }
    quint32 index = 0;
    for (qsizetype r = 0; r < rows.size(); ++r) {
        for (qsizetype c = 0; c < rows.at(r).size(); ++c) {
            g.record(0x00FD, body([&](Bytes &b) {  // LABELSST
                b.u16(quint16(r)); b.u16(quint16(c)); b.u16(kFirstCellXf); b.u32(index++);
            }));
        }
    }
    g.record(0x023E, body([](Bytes &b) {  // WINDOW2: selected, grid lines, headers
        b.u16(0x06B6); b.u16(0); b.u16(0); b.u32(0x40); b.u32(0); b.u32(0);
    }));
    g.record(0x000A, {});
    return g.data();
}

// The compound file: header, one FAT sector, the "Workbook" stream (at least
// 4096 bytes, so that it lives in ordinary sectors), one directory sector.
QByteArray compoundFile(QByteArray stream)
{
    const qsizetype streamSize = qMax<qsizetype>(4096, (stream.size() + 511) / 512 * 512);
    stream.resize(streamSize, '\0');
    const quint32 streamSectors = quint32(streamSize / 512);
    const quint32 dirSector = 1 + streamSectors;

    Bytes f;
    f.raw(QByteArray::fromHex("D0CF11E0A1B11AE1"));
    f.raw(QByteArray(16, '\0'));
    f.u16(0x003E); f.u16(0x0003); f.u16(0xFFFE); f.u16(9); f.u16(6);
    f.raw(QByteArray(6, '\0'));
    f.u32(0);            // directory sectors (version 3: 0)
    f.u32(1);            // FAT sectors
    f.u32(dirSector);
    f.u32(0);
    f.u32(4096);         // mini stream cutoff
    f.u32(kEndOfChain);  // no mini FAT
    f.u32(0);
    f.u32(kEndOfChain);  // no further DIFAT
    f.u32(0);
    f.u32(0);            // DIFAT[0]: the FAT is sector 0
    for (int i = 1; i < 109; ++i)
        f.u32(kFreeSector);

    f.u32(kFatSector);
    for (quint32 s = 1; s <= streamSectors; ++s)
        f.u32(s == streamSectors ? kEndOfChain : s + 1);
    f.u32(kEndOfChain);  // the directory
    for (quint32 s = dirSector + 1; s < 128; ++s)
        f.u32(kFreeSector);

    f.raw(stream);

    auto entry = [&f](const QString &name, quint8 type, quint32 child, quint32 start, quint32 size) {
        Bytes e;
        e.utf16(name);
        e.raw(QByteArray(64 - e.size(), '\0'));
        e.u16(name.isEmpty() ? 0 : quint16((name.size() + 1) * 2));
        e.u8(type);
        e.u8(1);  // black
        e.u32(kFreeSector);
        e.u32(kFreeSector);
        e.u32(child);
        e.raw(QByteArray(16 + 4 + 16, '\0'));  // class id, state, times
        e.u32(start);
        e.u32(size);
        e.u32(0);
        f.raw(e.data());
    };
    entry(QStringLiteral("Root Entry"), 5, 1, kEndOfChain, 0);
    entry(QStringLiteral("Workbook"), 2, kFreeSector, 1, quint32(streamSize));
    entry(QString(), 0, kFreeSector, 0, 0);
    entry(QString(), 0, kFreeSector, 0, 0);
    return f.data();
}

} // namespace

bool writeXlsTextSheet(const QString &fileName, const QList<QStringList> &rows, QString *error)
{
    const QByteArray stream = workbookStream(rows);
    const QString shown = QFileInfo(fileName).fileName();
    if (stream.size() > 60 * 1024) {  // one FAT sector maps 126 sectors
        if (error)
            *error = QStringLiteral("无法写入文件“%1”（内容太多）").arg(shown);
        return false;
    }
    const QByteArray bytes = compoundFile(stream);
    QString why;
    if (!saveWhole(fileName, [&bytes](QIODevice &f) { return f.write(bytes) == bytes.size(); }, &why)) {
        if (error)
            *error = QStringLiteral("无法写入文件“%1”（%2）").arg(shown, why);
        return false;
    }
    return true;
}
