// Excel 97-2003 workbooks (.xls): the cells of a sheet read straight from the
// records of the workbook stream (BIFF8), which BiffBook has read and checked.
// Such a sheet holds at most 65,536 rows and 256 columns.

#include "SpreadsheetBiffScan_p.h"
#include "SpreadsheetSource_p.h"

#include <QFile>

#include <cstring>

namespace {

const QString &encryptedText()
{
    static const QString text = QStringLiteral("工作簿设有密码（已加密），请先在电子表格程序中取消密码");
    return text;
}

class XlsSource : public SpreadsheetSource
{
public:
    explicit XlsSource(const QString &fileName) : m_fileName(fileName) {}

    bool open() override;
    bool nextRow(int &rowNumber, SpreadsheetRow &cells) override;
    int lastRow() const override { return m_book.cells.empty() ? 0 : m_book.cells.back().row + 1; }

private:
    // A number of a cell in the XF (format) given: a date when the format shows one.
    SpreadsheetCell number(double value, quint16 xf) const
    {
        if (xf < m_book.dateXf.size() && m_book.dateXf[xf] != BiffDateKind::None)
            return dateOf(value, m_book.dateXf[xf]);
        return SpreadsheetCell::fromNumber(value);
    }
    SpreadsheetCell dateOf(double serial, BiffDateKind kind) const;
    SpreadsheetCell cell(const BiffCellRef &ref);
    // The shared strings are decoded as cells show them. Those that repeat
    // (places, sexes, common names) are decoded once and then shared by
    // their cells; a slot per string index keeps the latest string there,
    // its room fixed whatever the file.
    const QString &sharedString(quint32 i)
    {
        Slot &slot = m_shared[i & (kSlots - 1)];
        if (slot.index != i) {
            slot.index = i;
            slot.text = m_book.sharedString(i);
        }
        return slot.text;
    }
    struct Slot
    {
        quint32 index = 0xFFFFFFFF;
        QString text;
    };
    static constexpr quint32 kSlots = 4096;
    std::vector<Slot> m_shared = std::vector<Slot>(kSlots);

    QString m_fileName;
    BiffBook m_book;
    QByteArrayView m_stream;
    size_t m_next = 0;
};

// An RK number: 30 bits of an integer or the high bits of a double, maybe
// times 100.
double rkValue(quint32 rk)
{
    double d = 0;
    if (rk & 2) {
        d = double(qint32(rk) >> 2);
    } else {
        const quint64 bits = quint64(rk & 0xFFFFFFFCu) << 32;
        std::memcpy(&d, &bits, sizeof d);
    }
    return rk & 1 ? d / 100 : d;
}

double doubleAt(QByteArrayView body, qsizetype at)
{
    const quint64 bits = quint64(biffU32(body, at)) | quint64(biffU32(body, at + 4)) << 32;
    double d = 0;
    std::memcpy(&d, &bits, sizeof d);
    return d;
}

bool XlsSource::open()
{
    m_book.read(m_fileName, QStringLiteral("sheet1"));
    const BiffFacts &facts = m_book.facts;
    if (facts.tooLarge) {
        if (isEncryptedPackage(m_fileName))
            return fail(SpreadsheetError::Encrypted, encryptedText());
        return fail(SpreadsheetError::Damaged,
                    QStringLiteral("工作簿过大，无法导入（文件超过了 %1 MB 的上限）").arg(kMaxBiffFile >> 20));
    }
    if (facts.encrypted)
        return fail(SpreadsheetError::Encrypted, encryptedText());
    if (!facts.damage.isEmpty())
        return fail(SpreadsheetError::Damaged, QStringLiteral("工作簿已损坏（%1）").arg(facts.damage));
    if (!facts.readable)
        return fail(SpreadsheetError::NotSpreadsheet, QStringLiteral("不是 Excel 工作簿（文件中没有工作簿）"));
    if (!facts.mergedRange.isEmpty())
        return fail(SpreadsheetError::MergedCells,
                    QStringLiteral("工作表“sheet1”含有合并单元格（%1），请先取消合并").arg(facts.mergedRange));
    if (!m_book.sheetFound)
        return fail(SpreadsheetError::NoSheet, QStringLiteral("找不到名为“sheet1”的工作表"));
    m_stream = m_book.stream();
    return true;
}

// The part of the date the format shows: a date format drops the time of
// day, a time format the day, and a format of both shows midnight too.
SpreadsheetCell XlsSource::dateOf(double serial, BiffDateKind kind) const
{
    const SpreadsheetCell c = SpreadsheetCell::fromSerial(serial, m_book.date1904);
    if (c.type() != SpreadsheetCell::Type::Date)
        return c;  // no date this format can show
    const QTime time = c.time().isValid() ? c.time() : QTime(0, 0);
    switch (kind) {
    case BiffDateKind::Date:
        return c.date().isValid() ? SpreadsheetCell::fromDateTime(c.date(), QTime()) : c;
    case BiffDateKind::Time:
        return SpreadsheetCell::fromDateTime(QDate(), time);
    default:
        return c.date().isValid() ? SpreadsheetCell::fromDateTime(c.date(), time) : c;
    }
}

SpreadsheetCell XlsSource::cell(const BiffCellRef &ref)
{
    const qsizetype at = ref.at;
    const QByteArrayView body = m_stream.sliced(at + 4, biffU16(m_stream, at + 2));
    switch (biffU16(m_stream, at)) {
    case 0x00FD:  // LABELSST
        return SpreadsheetCell::fromText(sharedString(biffU32(body, 6)));
    case 0x027E:  // RK
        return number(rkValue(biffU32(body, 6)), biffU16(body, 4));
    case 0x00BD: {  // MULRK
        const qsizetype rec = 4 + qsizetype(ref.column - biffU16(body, 2)) * 6;
        return number(rkValue(biffU32(body, rec + 2)), biffU16(body, rec));
    }
    case 0x0203:  // NUMBER
        return number(doubleAt(body, 6), biffU16(body, 4));
    case 0x0204:  // LABEL
    case 0x00D6:  // RSTRING
    case 0x0207:  // STRING, the text result of a formula
        return SpreadsheetCell::fromText(biffRecordString(m_stream, at));
    case 0x0205:  // BOOLERR: a truth value, or an error such as #DIV/0!
        if (body[7] == 0)
            return SpreadsheetCell::fromNumber(quint8(body[6]));
        return SpreadsheetCell();
    case 0x0006:  // FORMULA: its last result
        if (biffU16(body, 12) != 0xFFFF)
            return number(doubleAt(body, 6), biffU16(body, 4));
        if (body[6] == 1)  // a truth value
            return SpreadsheetCell::fromNumber(quint8(body[8]));
        return SpreadsheetCell();  // an error or empty text
    default:
        return SpreadsheetCell();
    }
}

bool XlsSource::nextRow(int &rowNumber, SpreadsheetRow &cells)
{
    const std::vector<BiffCellRef> &refs = m_book.cells;
    if (m_next >= refs.size()) {
        cells.clear();
        return false;
    }
    // Rows without cells are left out: the reader skips empty rows anyway.
    const quint16 row = refs[m_next].row;
    rowNumber = int(row) + 1;
    // The row's cells are reused from row to row: each is set below.
    if (cells.size() != m_book.columns || !cells.isDetached()) {
        cells.clear();
        cells.resize(m_book.columns);
    } else {
        for (SpreadsheetCell &c : cells)
            c = SpreadsheetCell();
    }
    for (; m_next < refs.size() && refs[m_next].row == row; ++m_next)
        cells[refs[m_next].column] = cell(refs[m_next]);
    return true;
}

} // namespace

std::unique_ptr<SpreadsheetSource> makeXlsSource(const QString &fileName)
{
    return std::make_unique<XlsSource>(fileName);
}

bool isEncryptedPackage(const QString &fileName)
{
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    // Read in pieces that overlap by the marker's length, so a large file
    // never sits in memory at once.
    constexpr qsizetype kOverlap = 32;
    QByteArray tail;
    while (!f.atEnd()) {
        const QByteArray chunk = tail + f.read(1 << 20);
        if (isEncryptedPackage(QByteArrayView(chunk)))
            return true;
        tail = chunk.right(kOverlap);
    }
    return false;
}
