#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QIODevice>
#include <QString>

// A pull scanner for the two large parts of a workbook, the sheet and its
// shared strings. QXmlStreamReader handles the small parts; on these it spends
// more time tokenising than everything else of an import together, while the
// parts use only elements, attributes, text, the predefined and numeric
// entities and CDATA. Names are compared without their prefix ("x:row" is
// "row"). Anything malformed stops the scan with an error.
class SpreadsheetXmlScanner
{
public:
    enum class Token { StartElement, EndElement, Text, End, Error };

    explicit SpreadsheetXmlScanner(QIODevice *device) : m_device(device) {}

    Token next();
    Token token() const { return m_token; }

    // Of the current element tag: its local name, whether it closes itself
    // ("<c/>"), and the raw value of an attribute by local name (entities not
    // decoded; "" when absent). Valid until the next call of next().
    QByteArrayView name() const { return m_name; }
    bool isSelfClosing() const { return m_selfClosing; }
    QByteArrayView attribute(QByteArrayView localName) const;
    // The current text, entities decoded.
    QString text() const;
    QByteArrayView rawText() const { return m_text; }

    // Skips to the end of the current start element.
    bool skipElement();
    // The text of a rich text element (<si>, <is>) up to its end tag: its <t>
    // elements, plain or in runs <r>, without phonetic guides <rPh>. Longer
    // than kMaxCellText characters, it fails the scan.
    QString readRichText();
    // The message for a cell text over kMaxCellText characters.
    static QString tooLongText();

    QString errorString() const { return m_error; }

    // No text, tag, comment or CDATA section may be longer (in bytes).
    static constexpr qsizetype kMaxToken = qsizetype(16) << 20;
    // A cell holds at most this many characters.
    static constexpr qsizetype kMaxCellText = 32767;

private:
    static constexpr qsizetype kTooLong = -2;
    bool fill();
    qsizetype find(const char *what, qsizetype from);
    static qsizetype cdataStart(const char *close);
    Token fail(const char *what);
    Token fail(const QString &what);
    static QByteArrayView localName(QByteArrayView qualified);

    QIODevice *m_device;
    QByteArray m_buf;
    qsizetype m_pos = 0;
    bool m_eof = false;
    Token m_token = Token::Text;
    QByteArrayView m_name;
    QByteArrayView m_tag;  // the inside of the current tag after the name
    QByteArrayView m_text;
    bool m_textIsCData = false;
    bool m_selfClosing = false;
    bool m_pendingEnd = false;  // a self-closing tag still owes its end
    QString m_error;
};
