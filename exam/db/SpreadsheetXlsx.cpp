// Office Open XML workbooks: a zip package read with minizip. The small parts
// (relationships, workbook, styles) go through QXmlStreamReader, the sheet and
// the shared strings through the faster SpreadsheetXmlScanner; every part is
// streamed, so the sheet never sits in memory whole.

#include "SpreadsheetSource_p.h"
#include "SpreadsheetXmlScanner_p.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QIODevice>
#include <QXmlStreamReader>

#include <minizip/unzip.h>

#include <functional>
#include <vector>

namespace {

// Shared message for a damaged workbook; %1 takes either the part path or a short reason, such as
// the scanner's own error text.
const QString kDamaged = QStringLiteral("工作簿已损坏或不完整（%1）");

// What a real workbook stays within; past these a file is refused rather than
// allowed to take gigabytes. A full sheet has 1,048,576 rows and 16,384
// columns; the small parts (relationships, workbook, styles) are kilobytes.
constexpr int kMaxRow = 1048576;
constexpr int kMaxColumn = 16384;
// 64 MiB of unpacked data per small part, enforced through the UnzipDevice limit that readPart
// passes; the sheet and the shared strings are read without this limit.
constexpr qint64 kMaxSmallPart = qint64(64) << 20;
// Caps the number of si entries; together with kMaxSharedChars it keeps every pool offset well
// inside the quint32 ends stored for each string.
constexpr qsizetype kMaxSharedStrings = qsizetype(1) << 24;  // 16,777,216
constexpr qsizetype kMaxSharedChars = qsizetype(1) << 26;    // 67,108,864
// Applies separately to the relationships of one .rels part and to the numFmt entries of the
// styles part.
constexpr qsizetype kMaxListed = 65536;  // number formats, relationships

// The current entry of a zip package as a sequential device.
class UnzipDevice : public QIODevice
{
public:
    // Reading past `limit` bytes fails (overLimit()).
    explicit UnzipDevice(unzFile zip, qint64 limit = -1) : m_zip(zip), m_limit(limit)
    {
        // The device is open only when minizip opened the current entry, so callers check isOpen()
        // before reading.
        if (unzOpenCurrentFile(m_zip) == UNZ_OK)
            QIODevice::open(QIODevice::ReadOnly);
    }
    // Closing in the destructor releases the zip's current entry even when a reader returns early.
    ~UnzipDevice() override { finish(); }
    bool isSequential() const override { return true; }
    bool failed() const { return m_failed; }
    bool overLimit() const { return m_overLimit; }
    // Closes the entry; false when its data did not match its checksum.
    bool finish()
    {
        // Already closed: a repeat call only reports the earlier outcome, so finish() can be
        // called explicitly and then again by the destructor.
        if (!isOpen())
            return !m_failed;
        close();
        // minizip reports a checksum mismatch when the entry is closed; any other failure to close
        // is treated as damage too.
        if (unzCloseCurrentFile(m_zip) != UNZ_OK)
            m_failed = true;
        return !m_failed;
    }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        // Each request to minizip is at most 1 MiB, because its length parameter is unsigned and
        // the requested size may be larger; a negative result means a read error.
        const int n = unzReadCurrentFile(m_zip, data, unsigned(qMin<qint64>(maxSize, 1 << 20)));
        if (n < 0) {
            m_failed = true;
            return -1;
        }
        m_read += n;
        // The bytes are already in the buffer, but the read is reported as failed so the XML
        // reader stops, and readPart can then report overLimit() instead of a parse error.
        if (m_limit >= 0 && m_read > m_limit) {
            m_failed = m_overLimit = true;
            return -1;
        }
        return n;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    unzFile m_zip;
    // Maximum number of unpacked bytes, or negative for no limit.
    qint64 m_limit;
    qint64 m_read = 0;
    // Set by a read error, by passing the limit, or by a failed close, and never cleared.
    bool m_failed = false;
    bool m_overLimit = false;
};

// Column index of a cell reference such as "AB12" (0-based), -1 when none,
// kMaxColumn when past the last column "XFD".
int columnOfRef(QByteArrayView ref)
{
    int col = 0;
    qsizetype i = 0;
    // Letters are read in base 26 with A as 1: "AB12" gives 1*26+2 = 28, returned as 27. The loop
    // also stops once the value passes kMaxColumn, so a long run of letters cannot overflow int.
    for (; i < ref.size() && col <= kMaxColumn; ++i) {
        const char c = ref.at(i);
        if (c >= 'A' && c <= 'Z')
            col = col * 26 + (c - 'A' + 1);
        else if (c >= 'a' && c <= 'z')
            col = col * 26 + (c - 'a' + 1);
        else
            break;
    }
    // No leading letter gives -1. "XFD" gives (24*26+6)*26+4 = 16384 and is returned as 16383; any
    // larger value is clamped to kMaxColumn+1 first, so callers get exactly kMaxColumn.
    return i == 0 ? -1 : qMin(col, kMaxColumn + 1) - 1;
}

// Reads the sheet named "sheet1" one row at a time. open() follows the package relationships to
// the workbook, records the 1904 flag, the date styles and the shared strings, and leaves the
// sheet entry open. nextRow() then scans that entry one row per call.
class XlsxSource : public SpreadsheetSource
{
public:
    explicit XlsxSource(const QString &fileName) : m_fileName(fileName) {}
    ~XlsxSource() override
    {
        // The scanner goes first because it reads from m_sheet. The device goes next because its
        // finish() uses m_zip, so the zip handle is closed last.
        m_xml.reset();
        m_sheet.reset();
        if (m_zip)
            unzClose(m_zip);
    }

    // Must succeed before nextRow() yields any rows; on failure error() holds the reason.
    bool open() override;
    bool nextRow(int &rowNumber, SpreadsheetRow &cells) override;

private:
    bool locate(const QString &part);
    bool readPart(const QString &part, const std::function<void(QXmlStreamReader &)> &parse);
    bool readRelationships(const QString &part, QHash<QString, QString> &targets, QHash<QString, QString> *byType);
    bool readStyles(const QString &part);
    bool readSharedStrings(const QString &part);
    bool readCell(SpreadsheetRow &cells, int &nextColumn);
    bool xmlFailed();
    bool tooLarge(const QString &what);
    QString sharedString(size_t i) const;

    QString m_fileName;
    unzFile m_zip = nullptr;
    // The shared strings end to end, and where each ends: a table of millions
    // of short strings costs four bytes a string beyond its characters.
    QString m_stringPool;
    // m_stringEnds[i] is the pool offset one past string i; each string starts at the previous
    // end, or at 0 for the first.
    std::vector<quint32> m_stringEnds;
    // One flag per cellXfs entry, in document order, so a cell's s attribute indexes it directly.
    std::vector<bool> m_dateStyles;
    bool m_date1904 = false;
    std::unique_ptr<UnzipDevice> m_sheet;
    std::unique_ptr<SpreadsheetXmlScanner> m_xml;
    // Number of the last row returned; each new row number must be greater.
    int m_lastRow = 0;
    // Once set, nextRow() returns false at once; it is set at the end of the sheet and by the
    // fatal errors met while reading rows.
    bool m_done = false;
    // Set when </worksheet> is met; a scan that ends without it is reported as incomplete.
    bool m_sawSheetEnd = false;
};

bool XlsxSource::locate(const QString &part)
{
    // For example, "XL/Workbook.xml" finds "xl/workbook.xml".
    return unzLocateFile(m_zip, part.toUtf8().constData(), 2 /* any case */) == UNZ_OK;
}

bool XlsxSource::readPart(const QString &part, const std::function<void(QXmlStreamReader &)> &parse)
{
    // A missing part returns false without setting an error, which lets callers tell an absent
    // optional part from a damaged one.
    if (!locate(part))
        return false;
    UnzipDevice dev(m_zip, kMaxSmallPart);
    if (!dev.isOpen())
        return fail(SpreadsheetError::Damaged, kDamaged.arg(part));
    QXmlStreamReader xml(&dev);
    xml.setNamespaceProcessing(false);
    parse(xml);
    // The limit is checked before the parser's error, because breaking off the read also leaves
    // the XML unfinished.
    if (dev.overLimit())
        return tooLarge(QStringLiteral("“%1”超过了 %2 MB 的上限").arg(part).arg(kMaxSmallPart >> 20));
    // The parse callback may already have failed through tooLarge(), and that message is kept.
    if (error() != SpreadsheetError::None)
        return false;
    // finish() also checks the checksum, so a part that parsed but was corrupted is still
    // rejected.
    if (xml.hasError() || !dev.finish())
        return fail(SpreadsheetError::Damaged, kDamaged.arg(part));
    return true;
}

// Relationship targets by id (and by the last word of their type), as paths
// inside the package.
bool XlsxSource::readRelationships(const QString &part, QHash<QString, QString> &targets,
                                   QHash<QString, QString> *byType)
{
    const QString base = part.section(u'/', 0, -3);  // "xl/_rels/workbook.xml.rels" -> "xl"
    return readPart(part, [&](QXmlStreamReader &xml) {
        while (!xml.atEnd()) {
            if (xml.readNext() != QXmlStreamReader::StartElement || xml.name() != u"Relationship")
                continue;
            if (targets.size() >= kMaxListed) {
                tooLarge(QStringLiteral("“%1”列出的关系超过了 %2 个的上限").arg(part).arg(kMaxListed));
                return;
            }
            const QXmlStreamAttributes a = xml.attributes();
            QString target = a.value(QLatin1StringView("Target")).toString();
            // Absolute targets drop the leading slash. Relative ones are joined to the base and
            // cleaned: "worksheets/sheet1.xml" under "xl" becomes "xl/worksheets/sheet1.xml", and
            // "../x.xml" resolves upward.
            target = target.startsWith(u'/') ? target.mid(1)
                                             : QDir::cleanPath(base.isEmpty() ? target : base + u'/' + target);
            // A repeated id or type replaces the earlier target.
            targets.insert(a.value(QLatin1StringView("Id")).toString(), target);
            if (byType)
                byType->insert(a.value(QLatin1StringView("Type")).toString().section(u'/', -1), target);
        }
    });
}

bool XlsxSource::readStyles(const QString &part)
{
    QHash<int, QString> formats;
    return readPart(part, [&](QXmlStreamReader &xml) {
        // Only xf elements inside cellXfs are counted, so the flags line up with the indexes that
        // cell s attributes use.
        bool inCellXfs = false;
        while (!xml.atEnd()) {
            const auto token = xml.readNext();
            if (token == QXmlStreamReader::EndElement && xml.name() == u"cellXfs") {
                inCellXfs = false;
            } else if (token == QXmlStreamReader::StartElement) {
                const QStringView name = xml.name();
                if (name == u"numFmt") {
                    if (formats.size() >= kMaxListed) {
                        tooLarge(QStringLiteral("数字格式超过了 %1 个的上限").arg(kMaxListed));
                        return;
                    }
                    const QXmlStreamAttributes a = xml.attributes();
                    // A custom format is known only to xf entries read after it; an id without one
                    // is looked up with an empty code, which leaves only the built-in id ranges.
                    formats.insert(a.value(QLatin1StringView("numFmtId")).toInt(), a.value(QLatin1StringView("formatCode")).toString());
                } else if (name == u"cellXfs") {
                    inCellXfs = true;
                } else if (inCellXfs && name == u"xf") {
                    const int id = xml.attributes().value(QLatin1StringView("numFmtId")).toInt();
                    m_dateStyles.push_back(isDateFormat(id, formats.value(id)));
                    xml.skipCurrentElement();
                }
            }
        }
    });
}

bool XlsxSource::readSharedStrings(const QString &part)
{
    if (!locate(part))
        return false;
    // There is no byte limit here; the count and character caps below bound the memory instead.
    UnzipDevice dev(m_zip);
    if (!dev.isOpen())
        return fail(SpreadsheetError::Damaged, kDamaged.arg(part));
    SpreadsheetXmlScanner xml(&dev);
    SpreadsheetXmlScanner::Token token;
    while ((token = xml.next()) != SpreadsheetXmlScanner::Token::End) {
        if (token == SpreadsheetXmlScanner::Token::Error)
            return fail(SpreadsheetError::Damaged,
                        kDamaged.arg(xml.errorString().isEmpty() || dev.failed() ? part : xml.errorString()));
        if (token != SpreadsheetXmlScanner::Token::StartElement)
            continue;
        if (xml.name() == "si") {
            if (qsizetype(m_stringEnds.size()) >= kMaxSharedStrings)
                return tooLarge(QStringLiteral("共享文字超过了 %1 条的上限").arg(kMaxSharedStrings));
            // A self-closing si is an empty string; it still gets an end below, so later indexes
            // stay aligned.
            if (!xml.isSelfClosing())
                m_stringPool += xml.readRichText();
            if (m_stringPool.size() > kMaxSharedChars)
                return tooLarge(QStringLiteral("共享文字总长超过了 %1 个字符的上限").arg(kMaxSharedChars));
            // For example, the strings "abc", "", "de" leave the pool "abcde" with ends 3, 3, 5.
            m_stringEnds.push_back(quint32(m_stringPool.size()));
        } else if (xml.name() == "sst") {
            // The count is only a hint; a damaged file must not make us reserve gigabytes.
            const qsizetype n = xml.attribute("uniqueCount").toLongLong();
            // At most about a million entries are reserved; any further ones are added as they
            // come.
            if (n > 0)
                m_stringEnds.reserve(size_t(qMin<qsizetype>(n, 1 << 20)));
        }
    }
    if (!dev.finish())
        return fail(SpreadsheetError::Damaged, kDamaged.arg(part));
    return true;
}

bool XlsxSource::open()
{
    m_zip = unzOpen64(QFile::encodeName(m_fileName).constData());
    if (!m_zip)
        return fail(SpreadsheetError::Damaged, QStringLiteral("工作簿已损坏或不完整（无法解开压缩包）"));

    QString workbook = QStringLiteral("xl/workbook.xml");
    QHash<QString, QString> rootRels;
    QHash<QString, QString> rootByType;
    // The root relationships name the workbook part; when they are absent or have no
    // officeDocument entry, "xl/workbook.xml" is tried.
    if (readRelationships(QStringLiteral("_rels/.rels"), rootRels, &rootByType) && rootByType.contains(QStringLiteral("officeDocument")))
        workbook = rootByType.value(QStringLiteral("officeDocument"));
    // A root .rels that exists but fails to read stops here; a missing one does not.
    if (error() != SpreadsheetError::None)
        return false;
    if (!locate(workbook))
        return fail(SpreadsheetError::NotSpreadsheet, QStringLiteral("不是 Excel 工作簿（压缩包中没有工作簿）"));

    QString sheetId;
    bool found = false;
    // Only the first sheet named sheet1, in any case, is taken; its relationship id selects the
    // sheet part below.
    if (!readPart(workbook, [&](QXmlStreamReader &xml) {
            while (!xml.atEnd()) {
                if (xml.readNext() != QXmlStreamReader::StartElement)
                    continue;
                const QXmlStreamAttributes a = xml.attributes();
                if (xml.name() == u"workbookPr") {
                    const QStringView v = a.value(QLatin1StringView("date1904"));
                    m_date1904 = v == u"1" || v == u"true";
                } else if (xml.name() == u"sheet" && !found
                           && a.value(QLatin1StringView("name")).compare(u"sheet1", Qt::CaseInsensitive) == 0) {
                    found = true;
                    for (const QXmlStreamAttribute &at : a) {
                        if (at.name() == u"id")
                            sheetId = at.value().toString();
                    }
                }
            }
        }))
        return false;
    if (!found)
        return fail(SpreadsheetError::NoSheet, QStringLiteral("找不到名为“sheet1”的工作表"));

    // "xl/workbook.xml" gives dir "xl" and relsPart "xl/_rels/workbook.xml.rels"; a workbook at
    // the package root gives "_rels/workbook.xml.rels".
    const QString dir = workbook.section(u'/', 0, -2);
    const QString relsPart = (dir.isEmpty() ? QString() : dir + u'/') + QStringLiteral("_rels/")
                             + workbook.section(u'/', -1) + QStringLiteral(".rels");
    QHash<QString, QString> rels;
    QHash<QString, QString> byType;
    // A missing rels part and an id it does not list are both reported as damage.
    if (!readRelationships(relsPart, rels, &byType) || !rels.contains(sheetId))
        return fail(SpreadsheetError::Damaged, kDamaged.arg(QStringLiteral("找不到工作表“sheet1”的内容")));

    // Styles and shared strings are optional: a missing part (false with no error) is skipped,
    // while a failed read aborts.
    if (byType.contains(QStringLiteral("styles")) && !readStyles(byType.value(QStringLiteral("styles"))) && error() != SpreadsheetError::None)
        return false;
    if (byType.contains(QStringLiteral("sharedStrings")) && !readSharedStrings(byType.value(QStringLiteral("sharedStrings")))
        && error() != SpreadsheetError::None)
        return false;

    const QString sheetPart = rels.value(sheetId);
    if (!locate(sheetPart))
        return fail(SpreadsheetError::Damaged, kDamaged.arg(sheetPart));
    // The sheet is opened last, because the zip handle has one current entry and it must stay on
    // the sheet while rows are read.
    m_sheet = std::make_unique<UnzipDevice>(m_zip);
    if (!m_sheet->isOpen())
        return fail(SpreadsheetError::Damaged, kDamaged.arg(sheetPart));
    m_xml = std::make_unique<SpreadsheetXmlScanner>(m_sheet.get());
    return true;
}

// Marks the source done so that nextRow() stops, then reports the limit as damage with the given
// detail.
bool XlsxSource::tooLarge(const QString &what)
{
    m_done = true;
    return fail(SpreadsheetError::Damaged, QStringLiteral("工作簿过大，无法导入（%1）").arg(what));
}

QString XlsxSource::sharedString(size_t i) const
{
    // With ends 3, 3, 5, index 1 gives the empty slice at 3 and index 2 gives "de"; callers check
    // i against m_stringEnds.size() first.
    const quint32 start = i == 0 ? 0 : m_stringEnds[i - 1];
    return m_stringPool.sliced(start, m_stringEnds[i] - start);
}

bool XlsxSource::xmlFailed()
{
    m_done = true;
    // The scanner's message is used only when it has one and the device did not fail; otherwise a
    // generic incomplete-data reason is given.
    return fail(SpreadsheetError::Damaged,
                kDamaged.arg(m_sheet->failed() || m_xml->errorString().isEmpty() ? QStringLiteral("数据不完整")
                                                                                  : m_xml->errorString()));
}

bool XlsxSource::nextRow(int &rowNumber, SpreadsheetRow &cells)
{
    using Token = SpreadsheetXmlScanner::Token;
    // Cleared first, so a false return or an empty row carries no cells over from the previous
    // call.
    cells.clear();
    if (m_done || !m_xml)
        return false;
    SpreadsheetXmlScanner &xml = *m_xml;
    // Everything outside row elements is passed over until the next row, a mergeCell or the end of
    // the data.
    for (Token token = xml.next(); token != Token::End; token = xml.next()) {
        if (token == Token::Error)
            return xmlFailed();
        if (token == Token::EndElement && xml.name() == "worksheet")
            m_sawSheetEnd = true;
        if (token != Token::StartElement)
            continue;
        if (xml.name() == "row") {
            const qint64 r = xml.attribute("r").toLongLong();
            // A row without r follows the last one: after r="2", a row with no r becomes 3. A
            // non-numeric r reads as 0 and is handled the same way.
            const qint64 number = r > 0 ? r : qint64(m_lastRow) + 1;
            // Checked in 64 bits before the cast to int below, so a huge r cannot wrap around.
            if (number > kMaxRow) {
                m_done = true;
                return fail(SpreadsheetError::Damaged,
                            kDamaged.arg(QStringLiteral("行号 %1 超出了最大行号 %2").arg(number).arg(kMaxRow)));
            }
            // Rows come in order, each once: a sheet has no more rows than that.
            if (number <= m_lastRow) {
                m_done = true;
                return fail(SpreadsheetError::Damaged,
                            kDamaged.arg(QStringLiteral("第 %1 行出现在第 %2 行之后").arg(number).arg(m_lastRow)));
            }
            m_lastRow = int(number);
            rowNumber = m_lastRow;
            int nextColumn = 0;
            // A self-closing row has no cells; next() consumes its implied end, and the row is
            // returned empty.
            if (xml.isSelfClosing()) {
                xml.next();
                return true;
            }
            // Reads cells until </row>; readCell() consumes each c element through its end.
            for (token = xml.next(); token != Token::End && token != Token::Error; token = xml.next()) {
                if (token == Token::EndElement && xml.name() == "row")
                    return true;
                if (token == Token::StartElement && xml.name() == "c" && !readCell(cells, nextColumn))
                    return false;
            }
            // The data ended or broke inside the row.
            return xmlFailed();
        }
        // A merged cell refuses the whole sheet; its ref attribute is shown to the user.
        if (xml.name() == "mergeCell") {
            m_done = true;
            return fail(SpreadsheetError::MergedCells,
                        QStringLiteral("工作表“sheet1”含有合并单元格（%1），请先取消合并")
                            .arg(QString::fromUtf8(xml.attribute("ref"))));
        }
    }
    // The end of the data must be the end of the sheet, with a sound checksum.
    if (!m_sawSheetEnd || !m_sheet->finish())
        return xmlFailed();
    // Clean end of the sheet: later calls return false at once.
    m_done = true;
    return false;
}

bool XlsxSource::readCell(SpreadsheetRow &cells, int &nextColumn)
{
    using Token = SpreadsheetXmlScanner::Token;
    SpreadsheetXmlScanner &xml = *m_xml;
    const QByteArrayView ref = xml.attribute("r");
    // A cell without r takes the column after the previous cell, or column 0 for the first cell of
    // the row.
    const int column = ref.isEmpty() ? nextColumn : columnOfRef(ref);
    if (column < 0)
        return xmlFailed();
    if (column >= kMaxColumn) {
        m_done = true;
        return fail(SpreadsheetError::Damaged,
                    kDamaged.arg(QStringLiteral("单元格 %1 超出了最后一列 XFD")
                                     .arg(QString::fromLatin1(ref.first(qMin<qsizetype>(ref.size(), 20))))));
    }
    nextColumn = column + 1;
    // Cell types: s(hared string), inlineStr, str (formula text), b(oolean),
    // e(rror), d(ate), n(umber, also when absent).
    const QByteArrayView t = xml.attribute("t");
    // "str" is mapped to 'S' so it is not confused with 's' for shared strings; inlineStr arrives
    // below as 'i'.
    const char type = t == "str" ? 'S' : t.isEmpty() ? 'n' : t.at(0);
    // A missing s reads as 0, the first cellXfs entry.
    const int style = xml.attribute("s").toInt();

    QString value;
    bool hasValue = false;
    bool formula = false;
    SpreadsheetCell cell;
    if (!xml.isSelfClosing()) {
        // Walks the cell's children up to </c>; children other than v, f and is are skipped whole.
        for (Token token = xml.next(); !(token == Token::EndElement && xml.name() == "c"); token = xml.next()) {
            if (token == Token::End || token == Token::Error)
                return xmlFailed();
            if (token != Token::StartElement)
                continue;
            if (xml.name() == "v") {
                hasValue = true;
                // The text may arrive in several pieces; they are joined here and capped at
                // kMaxCellText.
                while ((token = xml.next()) == Token::Text) {
                    value += xml.text();
                    if (value.size() > SpreadsheetXmlScanner::kMaxCellText) {
                        m_done = true;
                        return fail(SpreadsheetError::Damaged, kDamaged.arg(SpreadsheetXmlScanner::tooLongText()));
                    }
                }
            } else if (xml.name() == "f") {
                formula = true;
                if (!xml.skipElement())
                    return xmlFailed();
            } else if (xml.name() == "is") {
                // The inline string becomes the cell directly; hasValue stays false, so the typed
                // branches below leave it alone.
                cell = SpreadsheetCell::fromText(xml.readRichText());
            } else if (!xml.skipElement()) {
                return xmlFailed();
            }
        }
    } else {
        xml.next();  // the implied end of <c/>
    }

    // A formula whose result was not saved cannot be imported; the message names the cell, for
    // example "B7".
    if (formula && !hasValue) {
        m_done = true;
        return fail(SpreadsheetError::Formula,
                    QStringLiteral("单元格 %1%2 的公式没有计算结果，请在电子表格程序中打开、保存后再导入")
                        .arg(SpreadsheetReader::columnName(column))
                        .arg(m_lastRow));
    }
    if (!hasValue) {
        // an inline string was read above, or the cell holds only a format
    } else if (type == 's') {
        bool ok = false;
        const qulonglong i = QStringView(value).toULongLong(&ok);
        // The index must parse and fall inside the table; a negative or non-numeric value fails
        // toULongLong.
        if (!ok || i >= m_stringEnds.size()) {
            m_done = true;
            return fail(SpreadsheetError::Damaged,
                        kDamaged.arg(QStringLiteral("单元格 %1%2 的文字不存在")
                                         .arg(SpreadsheetReader::columnName(column))
                                         .arg(m_lastRow)));
        }
        cell = SpreadsheetCell::fromText(sharedString(size_t(i)));
    } else if (type == 'S' || type == 'e' || type == 'i') {
        cell = SpreadsheetCell::fromText(value);
    } else if (type == 'b') {
        // Any value other than "1" reads as FALSE.
        cell = SpreadsheetCell::fromText(value == u"1" ? QStringLiteral("TRUE") : QStringLiteral("FALSE"));
    } else if (type == 'd') {
        const QDateTime dt = QDateTime::fromString(value, Qt::ISODate);
        // A value at midnight is stored with a null time, so a plain date stays a date without a
        // time.
        cell = dt.isValid() ? SpreadsheetCell::fromDateTime(dt.date(), dt.time().msecsSinceStartOfDay() ? dt.time()
                                                                                                         : QTime())
                            : SpreadsheetCell::fromText(value);
    } else {
        // A number with a date style becomes a date serial read with the workbook's 1904 flag; a
        // value that does not parse is kept as text.
        bool ok = false;
        const double d = value.toDouble(&ok);
        if (!ok)
            cell = SpreadsheetCell::fromText(value);
        else if (style >= 0 && size_t(style) < m_dateStyles.size() && m_dateStyles[size_t(style)])
            cell = SpreadsheetCell::fromSerial(d, m_date1904);
        else
            cell = SpreadsheetCell::fromNumber(d);
    }
    // Empty cells are not stored, so the row grows only to its last non-empty cell and any gaps
    // stay default cells.
    if (cell.isEmpty())
        return true;
    if (cells.size() <= column)
        cells.resize(column + 1);
    cells[column] = std::move(cell);
    return true;
}

} // namespace

bool isDateFormat(int id, const QString &code)
{
    // Built-in format ids in these ranges count as dates without looking at the code. Any other
    // format code is scanned outside quotes and escapes, up to the first ';'.
    if ((id >= 14 && id <= 22) || (id >= 27 && id <= 36) || (id >= 45 && id <= 47) || (id >= 50 && id <= 58))
        return true;
    if (code.isEmpty() || code.compare(QLatin1String("General"), Qt::CaseInsensitive) == 0)
        return false;
    bool quoted = false;
    for (qsizetype i = 0; i < code.size(); ++i) {
        const QChar c = code.at(i);
        if (c == u'"') {
            quoted = !quoted;
        } else if (quoted) {
            continue;
        } else if (c == u'\\' || c == u'_' || c == u'*') {
            ++i;
        } else if (c == u'[') {
            // Bracketed elapsed-time codes such as [h] or [mm] mean a time. Other bracket
            // contents, like [Red], are skipped whole, so the d in Red is not taken for a day.
            const qsizetype end = code.indexOf(u']', i);
            const QString inner = code.mid(i + 1, end - i - 1).toLower();
            if (inner == u"h" || inner == u"hh" || inner == u"m" || inner == u"mm" || inner == u"s"
                || inner == u"ss")
                return true;
            // Without a closing bracket, the rest of the code is not scanned.
            if (end < 0)
                break;
            i = end;
        } else if (c == u';') {
            break;  // the first section decides
        } else {
            // The first y, m, d, h or s outside quotes and brackets decides: "yyyy-mm-dd" and
            // "h:mm" are dates, while "0.00" and "#,##0" are not.
            switch (c.toLower().unicode()) {
            case u'y': case u'm': case u'd': case u'h': case u's':
                return true;
            default:
                break;
            }
        }
    }
    return false;
}

std::unique_ptr<SpreadsheetSource> makeXlsxSource(const QString &fileName)
{
    // Returns the source unopened; open() must succeed before nextRow() returns any rows.
    return std::make_unique<XlsxSource>(fileName);
}
