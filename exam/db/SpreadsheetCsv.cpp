// Comma separated text. The encoding is told by the content: a BOM, else
// UTF-8 when every byte sequence is valid UTF-8, else GB18030 (a superset of
// GBK, what Chinese spreadsheet programs write by default).

#include "SpreadsheetSource_p.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringDecoder>

namespace {

constexpr qint64 kChunk = 1 << 20;

QStringDecoder detectDecoder(QFile &f)
{
    const QByteArray head = f.peek(4);
    if (head.startsWith("\xEF\xBB\xBF"))
        return QStringDecoder(QStringDecoder::Utf8);
    if (head.startsWith("\xFF\xFE"))
        return QStringDecoder(QStringDecoder::Utf16LE);
    if (head.startsWith("\xFE\xFF"))
        return QStringDecoder(QStringDecoder::Utf16BE);
    QStringDecoder utf8(QStringDecoder::Utf8);
    while (!f.atEnd()) {
        const QString ignored = utf8.decode(f.read(kChunk));  // decoding happens on conversion
        if (utf8.hasError())
            break;
    }
    const bool isUtf8 = !utf8.hasError();
    f.seek(0);
    return isUtf8 ? QStringDecoder(QStringDecoder::Utf8) : QStringDecoder("GB18030");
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
        m_decoder = detectDecoder(m_file);
        refill();
        if (m_buf.startsWith(QChar(0xFEFF)))
            m_pos = 1;
        // Tab separated text saved under a .csv name is common enough to accept.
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
