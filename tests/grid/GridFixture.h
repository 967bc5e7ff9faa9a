#pragma once

#include "TempDatabase.h"
#include "TestRows.h"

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
