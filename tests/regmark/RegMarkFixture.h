#pragma once

#include "db/Connection.h"
#include "db/DataFile.h"
#include "db/RecordSet.h"
#include "db/SpreadsheetWriter.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// A fresh database in a temporary folder, open, and small spreadsheets made
// on the spot.
struct RegMarkFixture
{
    QTemporaryDir dir;
    QString path;
    std::unique_ptr<Connection> conn;

    RegMarkFixture()
    {
        path = dir.filePath(QStringLiteral("Data.KVO"));
        DataFile::writeFreshDatabase(path);
        conn = std::make_unique<Connection>();
        conn->setConnectionString(QStringLiteral("Data Source=") + path);
        conn->open();
    }

    QString file(const QString &name) const { return dir.filePath(name); }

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

    // Registrations of one batch, 序号 1..n.
    void addRegs(const QString &batch, const QStringList &names, const QStringList &flags = {})
    {
        Transaction t(*conn);
        for (int i = 0; i < names.size(); ++i)
            conn->execute(QStringLiteral("insert into Reg(报名批次名称,序号,姓名,会计基础,准考证号) values(?,?,?,?,?)"),
                          {batch, i + 1, names.at(i), flags.value(i), QStringLiteral("%1").arg(1001 + i)});
        t.commit();
    }

    QStringList column(const QString &sql, const QVariantList &params = {})
    {
        QStringList out;
        RecordSet rs;
        rs.open(*conn, sql, RecordSet::UpdateMode::Batch, params);
        for (rs.moveFirst(); !rs.eof(); rs.moveNext())
            out << rs.value(0).toString();
        return out;
    }

    int count(const QString &table) { return conn->scalar(QStringLiteral("select count(*) from ") + table).toInt(); }

    QByteArray bytes() const
    {
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }
};
