#pragma once

#include "SpreadsheetReader.h"

#include <QString>
#include <QStringList>

#include <memory>

// One file format behind SpreadsheetReader. A source delivers the raw rows of
// "sheet1" in order, empty ones included, each cell at its column index.
class SpreadsheetSource
{
public:
    virtual ~SpreadsheetSource() = default;

    // Opens the file and positions before the first row of "sheet1".
    virtual bool open() = 0;
    // Fills `cells` (cleared first; trailing cells may be missing) and the
    // sheet's row number (from 1). False at the end or on an error.
    virtual bool nextRow(int &rowNumber, SpreadsheetRow &cells) = 0;
    // The sheet's last row number, when the format tells it before the rows
    // are read; -1 when not.
    virtual int lastRow() const { return -1; }

    SpreadsheetError error() const { return m_error; }
    QString cause() const { return m_cause; }
    // What the operator should check though the file was read.
    const QStringList &warnings() const { return m_warnings; }

protected:
    void warn(const QString &what) { m_warnings.append(what); }
    bool fail(SpreadsheetError e, const QString &cause)
    {
        m_error = e;
        m_cause = cause;
        return false;
    }

private:
    SpreadsheetError m_error = SpreadsheetError::None;
    QString m_cause;
    QStringList m_warnings;
};

std::unique_ptr<SpreadsheetSource> makeXlsxSource(const QString &fileName);
std::unique_ptr<SpreadsheetSource> makeXlsSource(const QString &fileName);
std::unique_ptr<SpreadsheetSource> makeCsvSource(const QString &fileName);
// A compound (OLE) file holding an encrypted Office Open XML package.
bool isEncryptedPackage(const QString &fileName);
bool isEncryptedPackage(QByteArrayView file);
// Whether a number format shows a date or time: built-in ids, or a format code
// with date letters outside quoted text, escapes and [colour] brackets. The
// .xlsx and .xls readers share it, so both read the same cells as dates.
bool isDateFormat(int id, const QString &code);
