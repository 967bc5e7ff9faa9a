#pragma once

#include "TempDatabase.h"
#include "TestRows.h"

#include "db/SpreadsheetWriter.h"

#include <QDir>
#include <QStringList>
#include <QTest>

// The registration and mark tests' database, and small spreadsheets made on
// the spot.
struct RegMarkFixture : TempDatabase
{
    // The spreadsheets shared with the reader's tests (made by
    // scripts/make-spreadsheet-fixtures.py).
    static QString shared(const QString &name)
    {
        return QDir::cleanPath(QStringLiteral(KVO_TEST_DATA_DIR "/../../db/data/") + name);
    }

    // An .xlsx with the given header and rows of text (an empty text is an empty cell).
    QString xlsx(const QString &name, const QStringList &header, const QList<QStringList> &rows)
    {
        QList<SpreadsheetRow> cells;
        for (const QStringList &r : rows) {
            SpreadsheetRow row;
            for (const QString &t : r)
                row.append(t.isEmpty() ? SpreadsheetCell() : SpreadsheetCell::fromText(t));
            cells.append(row);
        }
        const QString f = file(name);
        QString error;
        if (!writeSpreadsheet(f, header, cells, &error))
            qFatal("fixture: %s", qPrintable(error));
        return f;
    }

    // Registrations of one batch, 序号 1..n, 准考证号 1001.., 会计基础 from flags (null past their end).
    void addRegs(const QString &batch, const QStringList &names, const QStringList &flags = {})
    {
        QList<TestRows::RegRow> regs;
        for (int i = 0; i < names.size(); ++i)
            regs.append({.batch = batch,
                         .serial = i + 1,
                         .ticket = QStringLiteral("%1").arg(1001 + i),
                         .name = names.at(i),
                         .basics = flags.value(i)});
        TestRows::addRegs(conn, regs);
    }
};
