#pragma once

#include "TempDatabase.h"
#include "TestRows.h"

#include "grid/ExamGrid.h"
#include "grid/FlexGrid.h"

#include <QStringList>
#include <QTest>

// The grid tests' batch of registrations (centres: TestRows::addCentres).
struct GridFixture : TempDatabase
{
    // Registrations of one batch, 序号 1..n, names given, 会计基础 0, 1, 0, ….
    void addRegs(const QString &batch, const QStringList &names)
    {
        QList<TestRows::RegRow> regs;
        for (int i = 0; i < names.size(); ++i)
            regs.append({.batch = batch,
                         .serial = i + 1,
                         .name = names.at(i),
                         .basics = i % 2 ? QStringLiteral("1") : QStringLiteral("0")});
        TestRows::addRegs(conn, regs);
    }
};

inline const QString kCentFields = QStringLiteral("[考点编号],[考点名称],[地址],[试室数量]");

// Centres C1..Cn (names N1..Nn) bound to a grid with all four columns.
struct CentGrid
{
    GridFixture f;
    FlexGrid g;
    ExamGrid eg;
    explicit CentGrid(int n)
    {
        TestRows::addCentres(f.conn, n);
        eg.Init(&g, &f.conn, QStringLiteral("Cent"), kCentFields, QString());
    }
};
