#pragma once

#include "TempDatabase.h"
#include "TestRows.h"

#include <QTest>

// The database tests' rows: name, batch and 会计基础, 财经法规 always taken.
struct TempDb : TempDatabase
{
    // Adds Reg rows (姓名, 报名批次名称, 会计基础) with ID 1..n.
    void addReg(const QList<QStringList> &rows)
    {
        QList<TestRows::RegRow> regs;
        for (const QStringList &r : rows)
            regs.append(
                {.batch = r.value(1), .name = r.value(0), .basics = r.value(2), .law = QStringLiteral("1")});
        TestRows::addRegs(conn, regs);
    }
};
