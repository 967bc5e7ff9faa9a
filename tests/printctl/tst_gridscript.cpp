// kvo-cli report script: a script of properties, grids and calls runs the
// control, writes the measured grids and the report; a bad script is refused
// with the call and the key, and nothing is written.

#include "CliProcess.h"
#include "ReportFile.h"
#include "Records.h"

#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

// Runs the kvo-cli "report script" command as a separate process. Each slot writes a JSON script,
// runs the tool on it, and checks the exit code, the result lines on standard output and the files
// the options asked for.
class TstGridScript : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    using Run = CliProcessRun;

    Run script(const QByteArray &json, const QStringList &options)
    {
        const QString file = m_dir.filePath(QStringLiteral("s.json"));
        QFile f(file);
        // Truncate is needed because every call rewrites the same s.json, and a shorter script
        // must not keep the tail of the previous one.
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(json);
        f.close();
        return runKvoCli(QStringList{QStringLiteral("report"), QStringLiteral("script"), file} + options, 60000);
    }

private Q_SLOTS:
    void runsAndWritesGridsAndReport()
    {
        const QString rpf = m_dir.filePath(QStringLiteral("o.rpf"));
        const QString gridOut = m_dir.filePath(QStringLiteral("g.json"));
        // Grid "g" has one fixed row and two data rows, and column 1 has the width -1. NewPage and
        // set return nothing. PrintMshflexgrid and GetHeightByLine each print "op=value".
        const Run r = script(R"({"properties": {"PaperSize": 9, "LeftMargin": 850, "FooterFontName": "黑体", "FooterFontSize": 10},
            "grids": {"g": {"FixedRows": 1, "cells": [["考号", "姓名"], ["1", "张三\n丰"], ["2", "李四"]],
                            "colwidth": [1009, -1]}},
            "calls": [{"op": "NewPage"}, {"op": "set", "CurrentY": 500},
                      {"op": "PrintMshflexgrid", "objtoprint": "g", "title": "名单"},
                      {"op": "GetHeightByLine", "lines": 1}]})",
                             {QStringLiteral("--rpf"), rpf, QStringLiteral("--grid-out"), gridOut});
        QCOMPARE(r.rc, 0);
        const QStringList lines = r.out.split(u'\n', Qt::SkipEmptyParts);
        // Exactly two lines are expected because NewPage and set write nothing to standard output.
        QCOMPARE(lines.size(), 2);
        QCOMPARE(lines[0], QStringLiteral("PrintMshflexgrid=1965")); // 1005 kept of 1009, and the default 960
        QVERIFY(lines[1].startsWith(QStringLiteral("GetHeightByLine=")));
        QFile f(gridOut);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QJsonObject g = QJsonDocument::fromJson(f.readAll()).object()[QStringLiteral("grids")][QStringLiteral("g")]
                                  .toObject();
        // Row 1 is the first row after the fixed row. The line feed inside "张三\n丰" is gone from
        // the grid that is written out.
        QCOMPARE(g[QStringLiteral("cells")].toArray()[1].toArray()[1].toString(), QStringLiteral("张三丰"));
        // The -1 width of column 1 comes back as 960, the same 960 that adds to 1005 to give the
        // 1965 printed above.
        QCOMPARE(g[QStringLiteral("colwidth")].toArray()[1].toDouble(), 960.0);
        const ReportReadResult report = ReportFile::read(rpf);
        QVERIFY(report.ok);
        QCOMPARE(report.content.pageCount, 1);
        // Records on a page start with two tabs, and a single tab separates their fields. The
        // grid's title is drawn as a "t" text record on page 1.
        QVERIFY(report.content.pages[1].contains(QStringLiteral("\t\tt\t名单")));
    }

    // "bag" is read as a host reads the control's property bag, before the
    // properties; --bag-out writes the bag after the calls.
    void propertyBagInAndOut()
    {
        const QString bagOut = m_dir.filePath(QStringLiteral("bag.json"));
        // Reads the bag file afresh on each call. A file that is missing or cannot be opened gives
        // an empty object, so a failure shows as wrong values and not as a crash.
        const auto written = [&bagOut] {
            QFile f(bagOut);
            return f.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(f.readAll()).object() : QJsonObject();
        };
        // The empty script "{}" writes the bag with its defaults, for example a bottom margin of
        // 850 and a minimum font size of 7.
        QCOMPARE(script("{}", {QStringLiteral("--bag-out"), bagOut}).rc, 0);
        QJsonObject bag = written();
        QCOMPARE(bag[QStringLiteral("bottommargin")].toInt(), 850);
        QCOMPARE(bag[QStringLiteral("fontsizemin")].toInt(), 7);
        // zoom is written only when a bag supplied it, as the second run shows with 80.
        QVERIFY(!bag.contains(QStringLiteral("zoom")));

        const QString rpf = m_dir.filePath(QStringLiteral("b.rpf"));
        const Run r = script(R"({"bag": {"bottommargin": 1000, "zoom": 80, "font": {"name": "黑体", "size": 10.5}},
            "properties": {"LeftMargin": 700}, "calls": [{"op": "NewPage"}, {"op": "TextOut", "title": "甲"}]})",
                             {QStringLiteral("--bag-out"), bagOut, QStringLiteral("--rpf"), rpf});
        QVERIFY2(r.rc == 0, qPrintable(r.err));
        bag = written();
        QCOMPARE(bag[QStringLiteral("bottommargin")].toInt(), 1000);
        QCOMPARE(bag[QStringLiteral("topmargin")].toInt(), 1134); // not in the bag: its read default
        // LeftMargin comes from "properties", which are applied after the bag is read, and it
        // shows up in the bag that is written out.
        QCOMPARE(bag[QStringLiteral("leftmargin")].toInt(), 700);
        QCOMPARE(bag[QStringLiteral("zoom")].toInt(), 80);
        QCOMPARE(bag[QStringLiteral("font")][QStringLiteral("size")].toDouble(), 10.5);
        const ReportReadResult report = ReportFile::read(rpf);
        QVERIFY(report.ok);
        // Page 0 of the report holds the bag values as records, while drawing starts on page 1.
        // There the text is drawn in the bag's font 黑体.
        QVERIFY(report.content.pages[0].contains(QStringLiteral("\t\tbottommargin\t1000")));
        QVERIFY(report.content.pages[1].contains(QStringLiteral("\t\tf\t黑体")));
    }

    // Headers, footers and pictures by file name; one stored copy of a picture
    // drawn twice; a missing picture file gives a cell of 0.
    void headersFootersAndPictures()
    {
        // A 30 by 20 blue PNG gives a picture file that loads.
        QImage img(30, 20, QImage::Format_RGB32);
        img.fill(qRgb(0, 0, 255));
        const QString png = m_dir.filePath(QStringLiteral("blue.png"));
        QVERIFY(img.save(png));
        const QString rpf = m_dir.filePath(QStringLiteral("pictures.rpf"));
        // Both %1 placeholders take the same PNG path, and %2 takes a file that does not exist.
        const QByteArray json = QStringLiteral(R"({"calls": [{"op": "NewPage"},
            {"op": "PictureNameOut", "picturename": "%1", "X": 100, "Y": 200},
            {"op": "CellOutPicture", "pic": "%1", "cellwidth": 1000, "cellheight": 500},
            {"op": "CellOutPictureName", "picname": "%2"},
            {"op": "HeaderOut", "strCenter": "第[&P]页"}, {"op": "FooterOut", "strRight": "共[&N]页"}]})")
                                    .arg(png, m_dir.filePath(QStringLiteral("none.png")))
                                    .toUtf8();
        const Run r = script(json, {QStringLiteral("--rpf"), rpf});
        QCOMPARE(r.rc, 0);
        // Only the two cell calls print a result. CellOutPicture reports 500, the cellheight it
        // was given.
        QCOMPARE(r.out.split(u'\n', Qt::SkipEmptyParts),
                 (QStringList{QStringLiteral("CellOutPicture=500"), QStringLiteral("CellOutPictureName=0")}));
        const ReportReadResult report = ReportFile::read(rpf);
        QVERIFY(report.ok);
        QCOMPARE(report.content.pictureCount(), 1);
        const QString page = report.content.pages[1];
        // The 30 by 20 pixel picture at X 100 and Y 200 is recorded as 450 by 300 twips, which is
        // 15 twips per pixel.
        QVERIFY(page.contains(QStringLiteral("\t\tp\t1\t100\t200\t450\t300")));
        // PictureNameOut and CellOutPicture both refer to stored picture 1, so the record prefix
        // appears twice.
        QCOMPARE(page.count(QStringLiteral("\t\tp\t1\t")), 2);
        // With a single page, both [&P] and [&N] become 1.
        QVERIFY(page.contains(QStringLiteral("\t\tt\t第1页")));
        QVERIFY(page.contains(QStringLiteral("\t\tt\t共1页")));
    }

    // Each row gives a script and text that the error output must contain. Calls are numbered from
    // 1 as "第N个调用 op", the other sections are named "properties", "表格g" and "bag", and the refused
    // key is quoted. A bag value of the wrong type is reported as 属性"key" and not as the bare key.
    void refusals_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("message");
        QTest::newRow("unknown member") << QByteArray(R"({"calls": [{"op": "NewPage"}, {"op": "Foo"}]})")
                                        << QStringLiteral("第2个调用 Foo: \"op\"");
        QTest::newRow("unknown parameter")
            << QByteArray(R"({"calls": [{"op": "CellOut", "strout": "a", "cellwidht": 5}]})")
            << QStringLiteral("第1个调用 CellOut: \"cellwidht\"");
        QTest::newRow("wrong type") << QByteArray(R"({"calls": [{"op": "TitleOut", "title": 5}]})")
                                    << QStringLiteral("第1个调用 TitleOut: \"title\"");
        QTest::newRow("unknown grid")
            << QByteArray(R"({"calls": [{"op": "PrintMshflexgrid", "objtoprint": "nog"}]})")
            << QStringLiteral("第1个调用 PrintMshflexgrid: \"objtoprint\"");
        QTest::newRow("unknown property") << QByteArray(R"({"properties": {"Papersize": 9}})")
                                          << QStringLiteral("properties: \"Papersize\"");
        QTest::newRow("bad grid key")
            << QByteArray(R"({"grids": {"g": {"cells": [["a"]], "CellChecked": [[1]]}}})")
            << QStringLiteral("表格g: \"CellChecked\"");
        QTest::newRow("picture file that does not load")
            << QByteArray(R"({"calls": [{"op": "NewPage"}, {"op": "CellOutPicture", "pic": "/no/such.png"}]})")
            << QStringLiteral("第2个调用 CellOutPicture: \"pic\"");
        // The bad call comes third, after two calls that are valid, yet the run still exits with 1
        // and no PDF is written.
        QTest::newRow("a late bad call stops the whole script")
            << QByteArray(R"({"calls": [{"op": "NewPage"}, {"op": "TextOut", "title": "a"}, {"op": "set", "X": 1}]})")
            << QStringLiteral("第3个调用 set: \"X\"");
        QTest::newRow("unknown bag key") << QByteArray(R"({"bag": {"bottomargin": 9}})")
                                         << QStringLiteral("bag: \"bottomargin\"");
        QTest::newRow("bag value of the wrong type") << QByteArray(R"({"bag": {"zoom": true}})")
                                                     << QStringLiteral("bag: 属性\"zoom\"");
    }
    // Each refusal must exit with code 1, name the call and key on standard error, and leave no
    // PDF behind.
    void refusals()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, message);
        const QString pdf = m_dir.filePath(QStringLiteral("bad.pdf"));
        const Run r = script(json, {QStringLiteral("--pdf"), pdf});
        QCOMPARE(r.rc, 1);
        QVERIFY2(r.err.contains(message), qPrintable(r.err));
        QVERIFY(!QFile::exists(pdf));
    }
};

QTEST_MAIN(TstGridScript)
#include "tst_gridscript.moc"
