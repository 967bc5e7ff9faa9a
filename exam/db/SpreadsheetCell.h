#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QTime>
#include <QVariant>

// One cell of a spreadsheet as the operator sees it: empty, text, number or
// date. Numbers that are whole come back as their digits ("110101800101001",
// never "1.10101800101001E+14" or "12.0"); text stays exactly as stored, so an
// 18-digit identity number kept as text is never touched.
class SpreadsheetCell
{
public:
    enum class Type { Empty, Text, Number, Date };

    SpreadsheetCell() = default;
    static SpreadsheetCell fromText(const QString &text);
    static SpreadsheetCell fromNumber(double value);
    // A date, a time of day or both; a null part is absent.
    static SpreadsheetCell fromDateTime(const QDate &date, const QTime &time);
    // A date stored as text by the database ("yyyy-MM-dd", "HH:mm:ss",
    // "yyyy-MM-dd HH:mm:ss", "HH:mm"); other text stays text.
    static SpreadsheetCell fromDateText(const QString &text);
    // A value read from the database: null, text, number, QDate/QTime/QDateTime;
    // with dateColumn, text in the database's date form becomes a date.
    static SpreadsheetCell fromValue(const QVariant &value, bool dateColumn = false);
    // An Excel serial day number (1900 or 1904 system) as a date and/or time.
    static SpreadsheetCell fromSerial(double serial, bool date1904 = false);

    Type type() const { return m_type; }
    bool isEmpty() const { return m_type == Type::Empty; }

    // The text the operator sees: text as stored, numbers in plain decimal,
    // dates "yyyy-MM-dd", times "HH:mm:ss", both "yyyy-MM-dd HH:mm:ss".
    QString text() const;
    // The text of a text cell, without a copy; empty for other cells.
    const QString &storedText() const { return m_text; }
    double number() const { return m_number; }
    QDate date() const { return m_date; }
    QTime time() const { return m_time; }

    // The value to bind into SQL: null, QString, qint64 (whole numbers),
    // double, or for dates the text form above (the database's date storage).
    QVariant value() const;

    bool operator==(const SpreadsheetCell &o) const;

    // Plain decimal without exponent, at most 15 significant digits as the
    // spreadsheet shows them; whole numbers without ".0".
    static QString formatNumber(double value);

private:
    Type m_type = Type::Empty;
    QString m_text;
    double m_number = 0;
    QDate m_date;
    QTime m_time;
};

using SpreadsheetRow = QList<SpreadsheetCell>;
