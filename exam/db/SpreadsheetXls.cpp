// Excel 97-2003 workbooks (.xls) through FreeXL, which reads the whole sheet
// at open; such a sheet holds at most 65,536 rows.

#include "SpreadsheetBiffScan_p.h"
#include "SpreadsheetSource_p.h"

#include <QDateTime>
#include <QFile>

#include <freexl.h>

#include <vector>

namespace {

class XlsSource : public SpreadsheetSource
{
public:
    explicit XlsSource(const QString &fileName) : m_fileName(fileName) {}
    ~XlsSource() override
    {
        if (m_handle)
            freexl_close(m_handle);
    }

    bool open() override;
    bool nextRow(int &rowNumber, SpreadsheetRow &cells) override;

private:
    bool failCode(int code);

    QString m_fileName;
    const void *m_handle = nullptr;
    unsigned int m_rows = 0;
    unsigned short m_columns = 0;
    unsigned int m_next = 0;
    // FreeXL hands out the same pointer for each use of a shared string, so
    // the strings that repeat (names of places, sexes, flags, common names)
    // are decoded once and then shared by their cells. The strings used once
    // (identity numbers) would only fill a table of all: a slot per pointer
    // hash keeps the latest string there, its room fixed whatever the file.
    struct SharedSlot
    {
        const char *utf8 = nullptr;
        QString text;
    };
    static constexpr int kSharedSlotBits = 13;
    const QString &sharedString(const char *utf8);
    std::vector<SharedSlot> m_shared;
};

bool XlsSource::failCode(int code)
{
    if (code == FREEXL_BIFF_WORKBOOK_NOT_FOUND)
        return fail(SpreadsheetError::NotSpreadsheet, QStringLiteral("不是 Excel 工作簿（文件中没有工作簿）"));
    if (code == FREEXL_INSUFFICIENT_MEMORY)
        return fail(SpreadsheetError::Damaged, QStringLiteral("内存不足，无法读取"));
    return fail(SpreadsheetError::Damaged, QStringLiteral("工作簿已损坏或不完整（错误 %1）").arg(code));
}

bool XlsSource::open()
{
    const QByteArray path = QFile::encodeName(m_fileName);
    const BiffFacts facts = scanBiffWorkbook(m_fileName, QStringLiteral("sheet1"));
    if (facts.tooLarge)
        return fail(SpreadsheetError::Damaged,
                    QStringLiteral("工作簿过大，无法导入（文件超过了 %1 MB 的上限）").arg(kMaxBiffFile >> 20));
    if (facts.encrypted)
        return fail(SpreadsheetError::Encrypted, QStringLiteral("工作簿设有密码（已加密），请先在电子表格程序中取消密码"));
    // FreeXL would loop, allocate without bound or read past its buffers on
    // these: it sees only files the scan could read and found sound.
    if (!facts.damage.isEmpty())
        return fail(SpreadsheetError::Damaged, QStringLiteral("工作簿已损坏（%1）").arg(facts.damage));
    if (!facts.readable)
        return failCode(FREEXL_BIFF_WORKBOOK_NOT_FOUND);
    if (!facts.mergedRange.isEmpty())
        return fail(SpreadsheetError::MergedCells,
                    QStringLiteral("工作表“sheet1”含有合并单元格（%1），请先取消合并").arg(facts.mergedRange));
    // A password leaves FreeXL with nothing or garbage; the password flag is
    // read from the open handle, or, when opening failed, from a quick look.
    int rc = freexl_open(path.constData(), &m_handle);
    unsigned int password = FREEXL_BIFF_PLAIN;
    if (rc == FREEXL_OK) {
        freexl_get_info(m_handle, FREEXL_BIFF_PASSWORD, &password);
    } else {
        const void *info = nullptr;
        if (freexl_open_info(path.constData(), &info) == FREEXL_OK)
            freexl_get_info(info, FREEXL_BIFF_PASSWORD, &password);
        freexl_close(info);
    }
    if (password == FREEXL_BIFF_OBFUSCATED)
        return fail(SpreadsheetError::Encrypted, QStringLiteral("工作簿设有密码（已加密），请先在电子表格程序中取消密码"));
    if (rc != FREEXL_OK)
        return failCode(rc);
    unsigned int sheets = 0;
    freexl_get_info(m_handle, FREEXL_BIFF_SHEET_COUNT, &sheets);
    for (unsigned short i = 0; i < sheets; ++i) {
        const char *name = nullptr;
        if (freexl_get_worksheet_name(m_handle, i, &name) != FREEXL_OK || !name)
            continue;
        if (QString::fromUtf8(name).compare(QLatin1String("sheet1"), Qt::CaseInsensitive) != 0)
            continue;
        rc = freexl_select_active_worksheet(m_handle, i);
        if (rc == FREEXL_OK)
            rc = freexl_worksheet_dimensions(m_handle, &m_rows, &m_columns);
        return rc == FREEXL_OK || failCode(rc);
    }
    return fail(SpreadsheetError::NoSheet, QStringLiteral("找不到名为“sheet1”的工作表"));
}

const QString &XlsSource::sharedString(const char *utf8)
{
    if (m_shared.empty())
        m_shared.resize(size_t(1) << kSharedSlotBits);
    const size_t at = size_t((quint64(quintptr(utf8)) * 0x9E3779B97F4A7C15ULL) >> (64 - kSharedSlotBits));
    SharedSlot &slot = m_shared[at];
    if (slot.utf8 != utf8) {
        slot.utf8 = utf8;
        slot.text = QString::fromUtf8(utf8);
    }
    return slot.text;
}

bool XlsSource::nextRow(int &rowNumber, SpreadsheetRow &cells)
{
    if (m_next >= m_rows) {
        cells.clear();
        return false;
    }
    const unsigned int row = m_next++;
    rowNumber = int(row) + 1;
    // The row's cells are reused from row to row: each is set below.
    if (cells.size() != m_columns || !cells.isDetached()) {
        cells.clear();
        cells.resize(m_columns);
    }
    for (unsigned short col = 0; col < m_columns; ++col) {
        FreeXL_CellValue v;
        const int rc = freexl_get_cell_value(m_handle, row, col, &v);
        if (rc != FREEXL_OK) {
            m_next = m_rows;
            return failCode(rc);
        }
        SpreadsheetCell &cell = cells[col];
        switch (v.type) {
        case FREEXL_CELL_INT:
            cell = SpreadsheetCell::fromNumber(v.value.int_value);
            break;
        case FREEXL_CELL_DOUBLE:
            cell = SpreadsheetCell::fromNumber(v.value.double_value);
            break;
        case FREEXL_CELL_TEXT:
            cell = SpreadsheetCell::fromText(QString::fromUtf8(v.value.text_value));
            break;
        case FREEXL_CELL_SST_TEXT: {
            cell = SpreadsheetCell::fromText(sharedString(v.value.text_value));
            break;
        }
        case FREEXL_CELL_DATE:
            cell = SpreadsheetCell::fromDateTime(QDate::fromString(QLatin1String(v.value.text_value), Qt::ISODate), QTime());
            break;
        case FREEXL_CELL_DATETIME: {
            const QDateTime dt = QDateTime::fromString(QLatin1String(v.value.text_value), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
            cell = SpreadsheetCell::fromDateTime(dt.date(), dt.time());
            break;
        }
        case FREEXL_CELL_TIME:
            cell = SpreadsheetCell::fromDateTime(QDate(), QTime::fromString(QLatin1String(v.value.text_value), QStringLiteral("HH:mm:ss")));
            break;
        default:
            cell = SpreadsheetCell();
            break;
        }
    }
    return true;
}

} // namespace

std::unique_ptr<SpreadsheetSource> makeXlsSource(const QString &fileName)
{
    return std::make_unique<XlsSource>(fileName);
}

bool isEncryptedPackage(const QString &fileName)
{
    // The directory of such a compound file names the stream "EncryptedPackage"
    // (UTF-16); an .xls never does.
    static const QByteArray marker = QByteArray::fromRawData(
        reinterpret_cast<const char *>(u"EncryptedPackage"), 32);
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    QByteArray tail;
    while (!f.atEnd()) {
        const QByteArray chunk = tail + f.read(1 << 20);
        if (chunk.contains(marker))
            return true;
        tail = chunk.right(marker.size());
    }
    return false;
}
