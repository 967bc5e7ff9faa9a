#pragma once

// A temporary database, the print control with the preview window's
// settings, ExamAdmin on both, and readers of the recorded page texts.

#include "TempDatabase.h"
#include "TestRows.h"

#include "arrange/BoundGrid.h"
#include "arrange/ExamAdmin.h"
#include "base/Prompter.h"
#include "documents/PreviewSettings.h"
#include "grid/ExamGrid.h"
#include "grid/FlexGrid.h"

#include "Pagewright.h"

#include <QTest>

// One text drawn on a page, at the position recorded before it.
struct PageText
{
    float x = 0;
    float y = 0;
    QString text;
};

struct Examinee
{
    QString name;
    QString basics = QStringLiteral("0"); // 会计基础 flag; "null" stores null
    QString law = QStringLiteral("1");
    QString room = QStringLiteral("01");
    QString seat;
    QString centre = QStringLiteral("第一中学");
};

// The database comes first (the base), open and installed before anything
// that reads it is made.
struct DocumentFixture : TempDatabase
{
    ScriptedPrompter prompter;
    PrompterGuard guard{&prompter};
    Pagewright myp;
    ExamAdmin admin{&conn};

    DocumentFixture() : TempDatabase(Install::AsApp)
    {
        applyPreviewSettings(myp);
        admin.Init(&myp);
    }

    void addExaminees(const QList<Examinee> &list, const QString &batch = QStringLiteral("B1"))
    {
        int n = count(QStringLiteral("Reg"));
        QList<TestRows::RegRow> regs;
        for (const Examinee &e : list) {
            ++n;
            regs.append(
                {.id = n,
                 .batch = batch,
                 .serial = n,
                 .ticket = QStringLiteral("E%1").arg(n, 4, 10, QLatin1Char('0')),
                 .idNumber = QStringLiteral("4401%1").arg(n, 6, 10, QLatin1Char('0')),
                 .name = e.name.isEmpty() ? QStringLiteral("考生%1").arg(n) : e.name,
                 .sex = QStringLiteral("男"),
                 .basics = TestRows::flag(e.basics),
                 .law = e.law,
                 .centre = e.centre,
                 .address = QStringLiteral("人民路1号"),
                 .room = e.room,
                 .seat = e.seat.isEmpty() ? QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')) : e.seat,
                 .date = QStringLiteral("2026-12-20"),
                 .time = QStringLiteral("09:00-10:30")});
        }
        TestRows::addRegs(conn, regs);
    }

    // n single-subject examinees in room, seats 01.. in order.
    static QList<Examinee> room(int n, const QString &room = QStringLiteral("01"))
    {
        QList<Examinee> out;
        for (int i = 1; i <= n; ++i)
            out.append({QString(), QStringLiteral("0"), QStringLiteral("1"), room,
                        QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0'))});
        return out;
    }

    // The records of a page: each begins with two TABs, its fields apart by one.
    QList<QStringList> recordList(int page) const
    {
        QList<QStringList> out;
        const QStringList records =
            myp.pageText(int16_t(page)).split(QStringLiteral("\t\t"), Qt::SkipEmptyParts);
        for (const QString &r : records)
            out.append(r.split(QLatin1Char('\t')));
        return out;
    }

    // The texts of a page in the order drawn.
    QList<PageText> texts(int page) const
    {
        QList<PageText> out;
        float x = 0;
        float y = 0;
        for (const QStringList &r : recordList(page)) {
            const QString code = r.value(0);
            const QString value = r.value(1);
            if (code == u"x")
                x = value.toFloat();
            else if (code == u"y")
                y = value.toFloat();
            else if (code == u"t")
                out.append({x, y, value});
        }
        return out;
    }

    // The values of change records with this code on a page ("s": font sizes).
    QStringList records(int page, const QString &code) const
    {
        QStringList out;
        for (const QStringList &r : recordList(page)) {
            if (r.value(0) == code)
                out << r.value(1);
        }
        return out;
    }

    int countStarting(int page, const QString &prefix) const
    {
        int n = 0;
        for (const PageText &t : texts(page))
            n += t.text.startsWith(prefix) ? 1 : 0;
        return n;
    }

    bool has(int page, const QString &text) const
    {
        for (const PageText &t : texts(page)) {
            if (t.text == text)
                return true;
        }
        return false;
    }
};
