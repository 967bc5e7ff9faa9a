#pragma once

#include "db/Connection.h"
#include "db/DataFile.h"

#include <QTemporaryDir>
#include <QTest>

#include <memory>

// A fresh copy of the shipped database in a temporary folder, open.
struct TempDb
{
    QTemporaryDir dir;
    QString path;
    Connection conn;

    TempDb()
    {
        path = dir.filePath(QStringLiteral("Data.KVO"));
        DataFile::writeFreshDatabase(path);
        conn.setConnectionString(QStringLiteral("Data Source=") + path);
        conn.open();
    }

    // Adds Reg rows (姓名, 报名批次名称, 会计基础) with ID 1..n.
    void addReg(const QList<QStringList> &rows)
    {
        for (const QStringList &r : rows)
            conn.execute(QStringLiteral("INSERT INTO Reg (姓名, 报名批次名称, 会计基础, 财经法规与会计职业道德) "
                                        "VALUES (?, ?, ?, '1')"),
                         {r.value(0), r.value(1), r.value(2)});
    }
};
