#pragma once

// A temporary database made from the schema, with helpers that fill the
// settings tables and a registration batch, and a batch grid bound headless
// as the registration window binds it.

#include "arrange/BoundGrid.h"
#include "arrange/ExamAdmin.h"
#include "db/Common.h"
#include "db/Connection.h"
#include "db/DataFile.h"
#include "base/Prompter.h"

#include <QTemporaryDir>
#include <QTest>

#include <memory>

struct ArrangeFixture
{
    QTemporaryDir dir;
    QString path;
    Connection conn;
    ScriptedPrompter prompter;
    PrompterGuard guard{&prompter};

    ArrangeFixture()
    {
        path = dir.filePath(QStringLiteral("Data.KVO"));
        DataFile::writeFreshDatabase(path);
        conn.setConnectionString(QStringLiteral("Data Source=") + path);
        conn.open();
        AppConnection::install(&conn);
    }
    ~ArrangeFixture() { AppConnection::install(nullptr); }

    void addRooms(const QList<int> &seats, const QString &centre = QStringLiteral("C1"))
    {
        int i = int(conn.scalar(QStringLiteral("select count(*) from Room")).toInt());
        for (int s : seats) {
            conn.execute(QStringLiteral("insert into Room (考点编号,考点名称,地址,试室号,试室人数) values (?,?,?,?,?)"),
                         {centre, QString(centre + QStringLiteral("考点")), QStringLiteral("地址"),
                          QStringLiteral("%1").arg(++i, 2, 10, QLatin1Char('0')), s});
        }
    }

    // A slot; an empty end time is stored as null.
    void addSlot(const QString &date, int sect, const QString &start, const QString &sgEnd, const QString &dbEnd)
    {
        auto t = [](const QString &s) { return s.isEmpty() ? QVariant() : QVariant(s + QStringLiteral(":00")); };
        conn.execute(QStringLiteral("insert into [Time] (考试日期,时段,开始时间,单科结束时间,双科结束时间) values (?,?,?,?,?)"),
                     {date, sect, t(start), t(sgEnd), t(dbEnd)});
    }

    // Registrations of a batch, one per flag (会计基础; "null" stores null), 序号 in order.
    void addExaminees(const QStringList &flags, const QString &batch = QStringLiteral("B1"))
    {
        int n = conn.scalar(QStringLiteral("select count(*) from Reg")).toInt();
        Transaction t(conn);
        for (const QString &f : flags) {
            ++n;
            conn.execute(QStringLiteral("insert into Reg (ID,报名批次名称,序号,姓名,会计基础) values (?,?,?,?,?)"),
                         {n, batch, n, QStringLiteral("考生%1").arg(n), f == u"null" ? QVariant() : QVariant(f)});
        }
        t.commit();
    }

    void setRange(const QString &type, const QVariant &start, const QVariant &last)
    {
        conn.execute(QStringLiteral("update Num set 开始考号=?, 结束考号=? where 类型=?"), {start, last, type});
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
