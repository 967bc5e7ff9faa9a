// Comma separated text. The encoding is told by the content: a BOM, else
// UTF-8 when every byte sequence is valid UTF-8, else GB18030 (a superset of
// GBK, what Chinese spreadsheet programs write by default). A file with lines
// of both is refused; bytes that are not GB18030 either are named in a warning.

#include "SpreadsheetSource_p.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringDecoder>

namespace {

constexpr qint64 kChunk = 1 << 20;
constexpr int kNamedPlaces = 5;  // invalid bytes named one by one; the rest counted
// What a spreadsheet cell and row hold at most: a longer field or a wider row
// is no table but a damaged or hostile file, and must not take gigabytes.
constexpr qsizetype kMaxField = 32767;
constexpr qsizetype kMaxColumns = 16384;

// One pass over the bytes of a text file without a UTF-16 BOM: which lines
// are UTF-8 with characters beyond ASCII, which are no UTF-8 at all, and
// where (row and column of the comma separated text) bytes are no GB18030.
// Separators, quotes and line breaks are ASCII, and no multi-byte character
// of either encoding contains an ASCII byte that could be one of them.
class EncodingScan
{
public:
    explicit EncodingScan(char separator) : m_separator(separator) {}

    void add(QByteArrayView bytes)
    {
        for (const char ch : bytes)
            byte(quint8(ch));
    }
    void finish()
    {
        endLine();
        if (m_gbState != 0)
            invalidGb();
    }

    int firstUtf8Line = 0;    // a line with a multi-byte UTF-8 character, 0 when none
    int firstInvalidLine = 0; // a line that is not UTF-8, 0 when none
    int invalidGbCount = 0;
    QList<std::pair<int, int>> invalidGbPlaces;  // (row from 1, column from 0)

private:
    void byte(quint8 b)
    {
        utf8Byte(b);
        gbByte(b);
        if (b == '\n') {
            endLine();
            ++m_line;
        }
    }

    void endLine()
    {
        if (m_utf8Need > 0)
            m_lineInvalid = true;
        if (m_lineInvalid && !firstInvalidLine)
            firstInvalidLine = m_line;
        if (m_lineWide && !m_lineInvalid && !firstUtf8Line)
            firstUtf8Line = m_line;
        m_utf8Need = 0;
        m_lineInvalid = m_lineWide = false;
    }

    // The UTF-8 decoder's rules: no overlong forms, no surrogates, nothing past U+10FFFF.
    void utf8Byte(quint8 b)
    {
        if (m_utf8Need > 0) {
            if (b < m_utf8Low || b > m_utf8High) {
                m_lineInvalid = true;
                m_utf8Need = 0;
                utf8Byte(b);
                return;
            }
            m_utf8Low = 0x80;
            m_utf8High = 0xBF;
            if (--m_utf8Need == 0 && m_utf8Length >= 3)
                m_lineWide = true;
            return;
        }
        if (b < 0x80)
            return;
        m_utf8Low = 0x80;
        m_utf8High = 0xBF;
        if (b >= 0xC2 && b <= 0xDF) {
            m_utf8Need = 1;
        } else if (b >= 0xE0 && b <= 0xEF) {
            m_utf8Need = 2;
            if (b == 0xE0)
                m_utf8Low = 0xA0;
            else if (b == 0xED)
                m_utf8High = 0x9F;
        } else if (b >= 0xF0 && b <= 0xF4) {
            m_utf8Need = 3;
            if (b == 0xF0)
                m_utf8Low = 0x90;
            else if (b == 0xF4)
                m_utf8High = 0x8F;
        } else {
            m_lineInvalid = true;
            return;
        }
        m_utf8Length = m_utf8Need + 1;
    }

    // GB18030: ASCII, two bytes (81-FE, 40-7E or 80-FE), or four (81-FE, 30-39, 81-FE, 30-39).
    void gbByte(quint8 b)
    {
        switch (m_gbState) {
        case 1:
            if ((b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFE)) {
                m_gbState = 0;
                return;
            }
            if (b >= 0x30 && b <= 0x39) {
                m_gbState = 2;
                return;
            }
            break;
        case 2:
            if (b >= 0x81 && b <= 0xFE) {
                m_gbState = 3;
                return;
            }
            break;
        case 3:
            if (b >= 0x30 && b <= 0x39) {
                m_gbState = 0;
                return;
            }
            break;
        default:
            if (b >= 0x81 && b <= 0xFE) {
                m_gbState = 1;
                m_fieldEmpty = false;
                return;
            }
            if (b >= 0x80) {
                invalidGb();
                m_fieldEmpty = false;
                return;
            }
            csvByte(char(b));
            return;
        }
        // A broken sequence: its lead is invalid, this byte starts afresh.
        invalidGb();
        m_gbState = 0;
        gbByte(b);
    }

    void invalidGb()
    {
        ++invalidGbCount;
        const std::pair<int, int> place{m_row, m_column};
        if (invalidGbPlaces.size() < kNamedPlaces && (invalidGbPlaces.isEmpty() || invalidGbPlaces.last() != place))
            invalidGbPlaces.append(place);
    }

    // The row and column structure, as CsvSource::nextRow reads it.
    void csvByte(char c)
    {
        if (m_quoteEnded) {
            m_quoteEnded = false;
            if (c == '"') {
                return;  // a doubled quote inside quotes
            }
            m_quoted = false;
        }
        if (m_quoted) {
            if (c == '"')
                m_quoteEnded = true;
            return;
        }
        if (c == '"' && m_fieldEmpty) {
            m_quoted = true;
            m_fieldEmpty = false;
        } else if (c == m_separator) {
            ++m_column;
            m_fieldEmpty = true;
        } else if (c == '\n') {
            ++m_row;
            m_column = 0;
            m_fieldEmpty = true;
        } else if (c != '\r') {
            m_fieldEmpty = false;
        }
    }

    char m_separator;
    int m_line = 1;
    bool m_lineInvalid = false;
    bool m_lineWide = false;
    int m_utf8Need = 0;
    int m_utf8Length = 0;
    quint8 m_utf8Low = 0x80;
    quint8 m_utf8High = 0xBF;
    int m_gbState = 0;
    int m_row = 1;
    int m_column = 0;
    bool m_fieldEmpty = true;
    bool m_quoted = false;
    bool m_quoteEnded = false;
};

// Tab separated text saved under a .csv name is common enough to accept: a
// first line with tabs and no comma.
char separatorOf(QByteArrayView head)
{
    const qsizetype eol = head.indexOf('\n');
    const QByteArrayView first = eol < 0 ? head : head.first(eol);
    return !first.contains(',') && first.contains('\t') ? '\t' : ',';
}

// "2026-03-15", "2026/3/15", optionally followed by a time "8:30" or "08:30:00".
SpreadsheetCell typedCell(const QString &text)
{
    if (text.size() >= 8 && text.size() <= 19 && text.at(0).isDigit() && (text.at(4) == u'-' || text.at(4) == u'/')) {
        static const QRegularExpression re(QStringLiteral(
            "^(\\d{4})[-/](\\d{1,2})[-/](\\d{1,2})(?:[ T](\\d{1,2}):(\\d{2})(?::(\\d{2}))?)?$"));
        const QRegularExpressionMatch m = re.match(text);
        if (m.hasMatch()) {
            const QDate d(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
            const QTime t = m.capturedLength(4) ? QTime(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt())
                                                : QTime();
            if (d.isValid() && (!m.capturedLength(4) || t.isValid()))
                return SpreadsheetCell::fromDateTime(d, t.msecsSinceStartOfDay() ? t : QTime());
        }
    }
    return SpreadsheetCell::fromText(text);
}

class CsvSource : public SpreadsheetSource
{
public:
    explicit CsvSource(const QString &fileName) : m_file(fileName) {}

    bool open() override
    {
        if (!m_file.open(QIODevice::ReadOnly))
            return fail(SpreadsheetError::CannotOpen, QStringLiteral("无法读取（%1）").arg(m_file.errorString()));
        if (!chooseDecoder())
            return false;
        refill();
        if (m_buf.startsWith(QChar(0xFEFF)))
            m_pos = 1;
        const qsizetype eol = m_buf.indexOf(u'\n', m_pos);
        const QStringView first = QStringView(m_buf).mid(m_pos, eol < 0 ? -1 : eol - m_pos);
        if (!first.contains(u',') && first.contains(u'\t'))
            m_separator = u'\t';
        return true;
    }

    bool nextRow(int &rowNumber, SpreadsheetRow &cells) override
    {
        cells.clear();
        if (m_pos >= m_buf.size() && !refill())
            return false;
        rowNumber = ++m_row;
        QString field;
        bool quoted = false;
        bool wasQuoted = false;
        for (;;) {
            if (m_pos >= m_buf.size() && !refill()) {
                if (quoted)
                    return fail(SpreadsheetError::Damaged,
                                QStringLiteral("第 %1 行的引号没有结束，文件不完整").arg(rowNumber));
                cells.append(wasQuoted ? SpreadsheetCell::fromText(field) : typedCell(field));
                return true;
            }
            const QChar c = m_buf.at(m_pos++);
            if (field.size() > kMaxField)
                return fail(SpreadsheetError::Damaged,
                            QStringLiteral("第 %1 行 %2 列的文字超过了 %3 个字符的上限，文件已损坏或不是表格")
                                .arg(rowNumber)
                                .arg(SpreadsheetReader::columnName(int(cells.size())))
                                .arg(kMaxField));
            if (quoted) {
                if (c != u'"') {
                    field += c;
                } else if (m_pos >= m_buf.size() && !refill()) {
                    quoted = false;
                } else if (m_buf.at(m_pos) == u'"') {
                    field += c;
                    ++m_pos;
                } else {
                    quoted = false;
                }
            } else if (c == u'"' && field.isEmpty()) {
                quoted = wasQuoted = true;
            } else if (c == m_separator || c == u'\n') {
                if (cells.size() >= kMaxColumns)
                    return fail(SpreadsheetError::Damaged,
                                QStringLiteral("第 %1 行超过了 %2 列的上限，文件已损坏或不是表格").arg(rowNumber).arg(kMaxColumns));
                cells.append(wasQuoted ? SpreadsheetCell::fromText(field) : typedCell(field));
                field.clear();
                wasQuoted = false;
                if (c == u'\n')
                    return true;
            } else if (c != u'\r') {
                field += c;
            }
        }
    }

private:
    bool chooseDecoder()
    {
        const QByteArray head = m_file.peek(kChunk);
        if (head.startsWith("\xFF\xFE") || head.startsWith("\xFE\xFF")) {
            m_decoder = QStringDecoder(head.startsWith("\xFF") ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE);
            return true;
        }
        const bool bom = head.startsWith("\xEF\xBB\xBF");
        EncodingScan scan(separatorOf(head));
        while (!m_file.atEnd())
            scan.add(m_file.read(kChunk));
        scan.finish();
        m_file.seek(0);
        if (!scan.firstInvalidLine) {
            m_decoder = QStringDecoder(QStringDecoder::Utf8);
            return true;
        }
        // Lines of UTF-8 beside lines of something else: whichever way the
        // file is read, some of its text would come out garbled.
        if (bom || scan.firstUtf8Line) {
            const int utf8Line = scan.firstUtf8Line ? scan.firstUtf8Line : 1;
            return fail(SpreadsheetError::Damaged,
                        QStringLiteral("文件混用了两种文字编码：第 %1 行是 UTF-8，第 %2 行却不是（可能是 GBK）。"
                                       "请在电子表格程序中打开，整个另存为一种编码后再导入")
                            .arg(utf8Line)
                            .arg(scan.firstInvalidLine));
        }
        m_decoder = QStringDecoder("GB18030");
        if (scan.invalidGbCount > 0) {
            QStringList places;
            for (const auto &[row, column] : std::as_const(scan.invalidGbPlaces))
                places.append(QStringLiteral("第 %1 行 %2 列").arg(row).arg(SpreadsheetReader::columnName(column)));
            if (scan.invalidGbCount > places.size() && places.size() == kNamedPlaces)
                places.append(QStringLiteral("……"));
            warn(QStringLiteral("%1有无法识别的字节（共 %2 个，不是有效的 GBK 文字），已存为“\uFFFD”，请核对这些单元格")
                     .arg(places.join(QStringLiteral("、")))
                     .arg(scan.invalidGbCount));
        }
        return true;
    }

    // Appends the next decoded chunk, dropping what was consumed already.
    bool refill()
    {
        if (m_file.atEnd())
            return false;
        m_buf.remove(0, m_pos);
        m_pos = 0;
        m_buf += m_decoder.decode(m_file.read(kChunk));
        return true;
    }

    QFile m_file;
    QStringDecoder m_decoder;
    QString m_buf;
    qsizetype m_pos = 0;
    int m_row = 0;
    QChar m_separator = u',';
};

} // namespace

std::unique_ptr<SpreadsheetSource> makeCsvSource(const QString &fileName)
{
    return std::make_unique<CsvSource>(fileName);
}
