#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

#include <vector>

// An Excel 97-2003 workbook (BIFF8 in a compound file) read for the cells of
// one sheet. The file is read into memory once (never mapped: a file cut
// short by another program while it is read would kill the program), the
// "Workbook" stream taken out of it and every record checked before a cell
// is read: every sector chain is walked at most as many steps as the file has
// sectors, every record and every string must lie inside its record, and the
// sheet's cells must lie inside the 65,536 rows and 256 columns of the format.
struct BiffFacts
{
    bool readable = false;  // a compound file with a workbook stream was found
    bool encrypted = false;
    bool tooLarge = false;  // larger than kMaxBiffFile: not read at all
    QString damage;         // why the file is refused, "" when it is sound
    QString mergedRange;    // "A2:B3", "" when the sheet merges nothing
};

// The whole file and its workbook stream are held in memory at once: a
// workbook of this format with a full 65,536-row sheet stays far below.
constexpr qint64 kMaxBiffFile = qint64(256) << 20;

// A cell of the sheet: where its record lies in the stream (for a formula
// with a text result, its STRING record) and its place. Cells of a sheet are
// listed in the order of their rows, in record order within a row.
struct BiffCellRef
{
    quint32 at;
    quint16 row;
    quint16 column;
};

// What a number format shows of a date: the cell reads as that part alone,
// whatever the number holds besides.
enum class BiffDateKind : quint8 { None, Date, Time, DateTime };
BiffDateKind biffDateKind(int formatId, const QString &code);

struct BiffBook
{
    BiffFacts facts;
    bool sheetFound = false;
    std::vector<quint32> sharedStrings;  // where each shared string starts
    std::vector<BiffDateKind> dateXf;  // per XF index: what its number format shows
    bool date1904 = false;
    std::vector<BiffCellRef> cells;  // the sheet's cells, blank ones left out
    int columns = 0;             // one past the sheet's last column with a cell

    QByteArrayView stream() const
    {
        return m_copy.isNull() ? QByteArrayView(m_file).sliced(m_streamAt, m_streamSize) : QByteArrayView(m_copy);
    }

    // Shared string i; empty when there is none.
    QString sharedString(quint32 i) const;

    // Reads the workbook, its shared strings and formats, and finds the sheet
    // named `sheetName` (letter case ignored). Problems land in facts.
    void read(const QString &fileName, const QString &sheetName);

private:
    QByteArray m_file;
    QByteArray m_copy;  // the stream when its sectors are not one run of the file
    QList<QByteArrayView> m_sst;  // the SST record and its CONTINUE records
    qsizetype m_streamAt = 0;
    qsizetype m_streamSize = 0;
};

// Little-endian numbers of a record; the caller has checked that they lie inside.
inline quint16 biffU16(QByteArrayView b, qsizetype at)
{
    return quint16(quint8(b[at]) | quint8(b[at + 1]) << 8);
}

inline quint32 biffU32(QByteArrayView b, qsizetype at)
{
    return quint32(biffU16(b, at)) | quint32(biffU16(b, at + 2)) << 16;
}

// The text of a STRING record (a formula's text result) or a LABEL record's
// string at `at`, checked when the book was read.
QString biffRecordString(QByteArrayView stream, qsizetype recordAt);
