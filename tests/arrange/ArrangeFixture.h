#pragma once

// The arrangement tests' database (installed as the program's connection),
// scripted answers, helpers that fill the settings tables and a registration
// batch, and the texts of a bound grid's column.

#include "TempDatabase.h"
#include "TestRows.h"

#include "arrange/BoundGrid.h"
#include "arrange/ExamAdmin.h"
#include "base/Prompter.h"

#include <QTest>

struct ArrangeFixture : TempDatabase
{
    ScriptedPrompter prompter;
    PrompterGuard guard{&prompter};

    ArrangeFixture() : TempDatabase(Install::AsApp) {}

    void addRooms(const QList<int> &seats, const QString &centre = QStringLiteral("C1"))
    {
        TestRows::addRooms(conn, seats, centre);
    }

    // A slot; an empty end time is stored as null.
    void addSlot(const QString &date, int sect, const QString &start, const QString &sgEnd,
                 const QString &dbEnd)
    {
        TestRows::addSlot(conn, date, sect, start, sgEnd, dbEnd);
    }

    // Registrations of a batch, one per flag (会计基础; "null" stores null), ID and 序号 in order.
    void addExaminees(const QStringList &flags, const QString &batch = QStringLiteral("B1"))
    {
        int n = count(QStringLiteral("Reg"));
        QList<TestRows::RegRow> regs;
        for (const QString &f : flags) {
            ++n;
            regs.append({.id = n,
                         .batch = batch,
                         .serial = n,
                         .name = QStringLiteral("考生%1").arg(n),
                         .basics = TestRows::flag(f)});
        }
        TestRows::addRegs(conn, regs);
    }

    // The first column of a query's rows, joined by commas.
    QString joined(const QString &sql) { return TempDatabase::column(sql).join(QLatin1Char(',')); }

    void setRange(const QString &type, const QVariant &start, const QVariant &last)
    {
        conn.execute(QStringLiteral("update Num set 开始考号=?, 结束考号=? where 类型=?"),
                     {start, last, type});
    }
    QString rangeStart(const QString &type)
    {
        return conn.scalar(QStringLiteral("select 开始考号 from Num where 类型=?"), {type}).toString();
    }

    // Texts of one column over all data rows of a grid.
    static QStringList column(ExamGrid &grid, const QString &name)
    {
        QStringList out;
        const int c = grid.colIndex(name);
        for (int r = 1; r < grid.grid()->rows(); ++r)
            out << grid.grid()->TextMatrix(r, c);
        return out;
    }
};

// n copies of text.
inline QStringList times(int n, const QString &text)
{
    QStringList out;
    for (int i = 0; i < n; ++i)
        out << text;
    return out;
}

// "001", "002", … from first to last.
inline QStringList serials(int first, int last, int width = 3)
{
    QStringList out;
    for (int i = first; i <= last; ++i)
        out << QStringLiteral("%1").arg(i, width, 10, QLatin1Char('0'));
    return out;
}
