/*
 * Turns rows of spreadsheet cells into CSV bytes and writes them as one whole file. writeCsv sends
 * the header and then each row through CsvWriter, where cells get the formula guard, fields are
 * quoted where needed, and each record is joined, ended with CR LF and encoded. In GBK the first
 * character that cannot be encoded stops the export and is named. Records build up in a buffer
 * that is written through saveWhole, so a refused or failed export leaves no partial file.
 */
#include "CsvWriter.h"

#include "base/SaveWhole.h"

#include <QFileInfo>
#include <QIODevice>
#include <QStringDecoder>
#include <QStringEncoder>

namespace {

// The name the platform's converters know GBK by.
const char *const kGbk = "GBK";

// Texts that parse as a number are left alone: "-5" and "+1.5" stay as they are, while "-x",
// "=1+1" and "@a" count as formulas.
bool looksLikeFormula(const QString &text)
{
    if (text.isEmpty())
        return false;
    const QChar first = text.front();
    if (first != u'=' && first != u'+' && first != u'-' && first != u'@')
        return false;
    bool number = false;
    text.toDouble(&number);
    return !number;
}

// True when GBK holds every character of text (it comes back unchanged).
bool fitsGbk(const QString &text, QByteArray *bytes)
{
    QStringEncoder encode(kGbk);
    *bytes = encode(text);
    // The encoder's error flag is not enough on its own: the bytes are also decoded back and must
    // give text exactly.
    if (encode.hasError())
        return false;
    QStringDecoder decode(kGbk);
    const QString back = decode(*bytes);
    return !decode.hasError() && back == text;
}

} // namespace

CsvWriter::CsvWriter(CsvEncoding encoding) : m_encoding(encoding) {}

QByteArray CsvWriter::start() const
{
    return m_encoding == CsvEncoding::Utf8Bom ? QByteArray("\xEF\xBB\xBF") : QByteArray();
}

QString CsvWriter::fieldText(const SpreadsheetCell &cell)
{
    const QString text = cell.text();
    // Only cells typed as text get the apostrophe, so a number cell holding -3 is written bare.
    if (cell.type() == SpreadsheetCell::Type::Text && looksLikeFormula(text))
        return QLatin1Char('\'') + text;
    return text;
}

QString CsvWriter::quoted(const QString &field)
{
    // Blanks at either end also force quotes so that a reader which trims fields keeps them; a"b
    // is written as "a""b".
    const bool needs = field.contains(QLatin1Char(',')) || field.contains(QLatin1Char('"'))
                       || field.contains(QLatin1Char('\r')) || field.contains(QLatin1Char('\n'))
                       || (!field.isEmpty() && (field.front().isSpace() || field.back().isSpace()));
    if (!needs)
        return field;
    QString out = field;
    out.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + out + QLatin1Char('"');
}

std::optional<QByteArray> CsvWriter::record(const QStringList &fields, int *badField, QString *badChar) const
{
    QStringList parts;
    parts.reserve(fields.size());
    for (const QString &f : fields)
        parts << quoted(f);
    const QString line = parts.join(QLatin1Char(',')) + QLatin1String("\r\n");
    if (m_encoding == CsvEncoding::Utf8Bom)
        return line.toUtf8();
    QByteArray bytes;
    // The whole line is tried first. Quotes, commas and the line end are ASCII, so checking the
    // raw fields finds the same character.
    if (fitsGbk(line, &bytes))
        return bytes;
    // Name the first character that does not fit.
    for (int i = 0; i < fields.size(); ++i) {
        const QString &f = fields.at(i);
        for (qsizetype k = 0; k < f.size(); ++k) {
            // A surrogate pair is tested as one character, and k then skips its second half.
            const qsizetype len = f.at(k).isHighSurrogate() && k + 1 < f.size() ? 2 : 1;
            QByteArray one;
            if (!fitsGbk(f.mid(k, len), &one)) {
                if (badField)
                    *badField = i;
                if (badChar)
                    *badChar = f.mid(k, len);
                return std::nullopt;
            }
            k += len - 1;
        }
    }
    if (badField)
        *badField = -1;
    return std::nullopt;
}

bool writeCsv(const QString &fileName, CsvEncoding encoding, const QStringList &header, int count,
              const std::function<SpreadsheetRow(int)> &row, QString *error)
{
    const CsvWriter writer(encoding);
    QString refused;
    const auto write = [&](QIODevice &out) {
        // The file is unbuffered: records go out a megabyte at a time.
        QByteArray buffer = writer.start();
        const auto flush = [&] {
            const bool ok = out.write(buffer) == buffer.size();
            buffer.clear();
            return ok;
        };
        // r = -1 is the header, used as given without the formula guard.
        for (int r = -1; r < count; ++r) {
            QStringList fields;
            if (r < 0) {
                fields = header;
            } else {
                const SpreadsheetRow cells = row(r);
                for (const SpreadsheetCell &c : cells)
                    fields << CsvWriter::fieldText(c);
            }
            int bad = -1;
            QString ch;
            const std::optional<QByteArray> bytes = writer.record(fields, &bad, &ch);
            if (!bytes) {
                // The header is row 1, so row(r) is reported as row r + 2.
                refused = QStringLiteral("第 %1 行“%2”列的“%3”中有 GBK 不能表示的字符“%4”，没有导出。请改用 UTF-8 编码导出。")
                              .arg(r + 2)
                              .arg(header.value(bad), fields.value(bad), ch);
                return false;
            }
            buffer += *bytes;
            if (buffer.size() >= (1 << 20) && !flush())
                return false;
        }
        return flush();
    };
    QString saveError;
    // A refusal also makes saveWhole fail, so refused is what separates it from a write error.
    if (saveWhole(fileName, write, &saveError))
        return true;
    if (error)
        *error = !refused.isEmpty() ? refused
                                    : QStringLiteral("无法写入文件“%1”（%2）").arg(QFileInfo(fileName).fileName(), saveError);
    return false;
}
