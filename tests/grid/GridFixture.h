#pragma once

#include "db/Connection.h"
#include "db/DataFile.h"
#include "db/RecordSet.h"

#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// A fresh database in a temporary folder, open, with helpers to fill tables.
struct GridFixture
{
    QTemporaryDir dir;
    std::unique_ptr<Connection> conn;

    GridFixture()
    {
        const QString path = dir.filePath(QStringLiteral("Data.KVO"));
        DataFile::writeFreshDatabase(path);
        conn = std::make_unique<Connection>();
        conn->setConnectionString(QStringLiteral("Data Source=") + path);
        conn->open();
    }

    // Centres "C1".. with names N1.. and room counts 1..n.
    void addCentres(int n)
    {
        Transaction t(*conn);
        for (int i = 1; i <= n; ++i)
            conn->execute(QStringLiteral("insert into Cent(考点编号,考点名称,地址,试室数量) values(?,?,?,?)"),
                          {QStringLiteral("C%1").arg(i), QStringLiteral("N%1").arg(i), QStringLiteral("A%1").arg(i), i});
        t.commit();
    }

    // Registrations of one batch, 序号 1..n, names given.
    void addRegs(const QString &batch, const QStringList &names)
    {
        Transaction t(*conn);
        for (int i = 0; i < names.size(); ++i)
            conn->execute(QStringLiteral("insert into Reg(报名批次名称,序号,姓名,会计基础) values(?,?,?,?)"),
                          {batch, i + 1, names.at(i), i % 2 ? QStringLiteral("1") : QStringLiteral("0")});
        t.commit();
    }

    QStringList column(const QString &sql)
    {
        QStringList out;
        RecordSet rs;
        rs.open(*conn, sql);
        for (rs.moveFirst(); !rs.eof(); rs.moveNext())
            out << rs.value(0).toString();
        return out;
    }
};
