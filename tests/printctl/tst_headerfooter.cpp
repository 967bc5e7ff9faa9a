// Headers and footers: the page-number placeholders, the header and footer
// font, where the lines go, and the host's state afterwards.

#include "Records.h"
#include "tst_preview_support.h"

#include <QTest>

namespace {

// The records of page `page` written after `from` characters, as "code|f2|f3…".
QStringList recordsSince(const Pagewright &pw, int page, qsizetype from = 0)
{
    QStringList out;
    for (const QString &r :
         pw.pageText(int16_t(page)).mid(from).split(QStringLiteral("\t\t"), Qt::SkipEmptyParts))
        out << QString(r).replace(QLatin1Char('\t'), QLatin1Char('|'));
    return out;
}

QStringList texts(const QStringList &records)
{
    QStringList out;
    for (const QString &r : records) {
        if (r.startsWith(QLatin1String("t|")))
            out << r.mid(2);
    }
    return out;
}

} // namespace

class TstHeaderFooter : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void placeholders_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("page of pages")
            << QStringLiteral("第[&P]页 共[&N]页") << QStringLiteral("第3页 共12页");
        QTest::newRow("lower case kept") << QStringLiteral("[&p]/[&n]") << QStringLiteral("[&p]/[&n]");
        QTest::newRow("every occurrence") << QStringLiteral("[&P]-[&P]/[&N]") << QStringLiteral("3-3/12");
        QTest::newRow("incomplete kept") << QStringLiteral("[&P [P] &N]") << QStringLiteral("[&P [P] &N]");
    }

    // The handlers of EndDoc draw on each page; page 3 of 12 gets the texts.
    void placeholders()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        Pagewright pw;
        pw.NewDoc();
        for (int i = 0; i < 12; ++i)
            pw.NewPage();
        connect(&pw, &Pagewright::PrintFooter, &pw, [&](int32_t page, int32_t) {
            if (page == 3)
                pw.FooterOut(text, QString(), QString());
        });
        connect(&pw, &Pagewright::PrintHeader, &pw, [&](int32_t page, int32_t) {
            if (page == 3)
                pw.HeaderOut(QString(), QString(), text);
        });
        pw.EndDoc();
        QCOMPARE(texts(recordsSince(pw, 3)), (QStringList{expected, expected}));
        QCOMPARE(texts(recordsSince(pw, 2)), QStringList());
    }

    void hostStateIsKept_data()
    {
        QTest::addColumn<bool>("header");
        QTest::addColumn<QString>("footerFontName");
        QTest::addColumn<QString>("recordedName");
        QTest::newRow("header") << true << QStringLiteral("隶书") << QStringLiteral("隶书");
        QTest::newRow("footer") << false << QStringLiteral("隶书") << QStringLiteral("隶书");
        QTest::newRow("header, no font name") << true << QString() << QStringLiteral("楷体_GB2312");
        QTest::newRow("footer, no font name") << false << QString() << QStringLiteral("楷体_GB2312");
    }

    // Called in the middle of a page: the line records its whole position and
    // font, sits in the top or bottom margin, and the host carries on with its
    // own font, position and cell margins.
    void hostStateIsKept()
    {
        QFETCH(bool, header);
        QFETCH(QString, footerFontName);
        QFETCH(QString, recordedName);
        Probe pw;
        pw.NewDoc();
        pw.NewPage();
        pw.setFooterFontName(footerFontName);
        pw.setFooterFontSize(10);
        pw.setFontName(QStringLiteral("黑体"));
        pw.setFontSize(15);
        pw.setFontBold(true);
        pw.setFontitalic(true);
        pw.setFontStrikethru(true);
        pw.setleftcellmargin(80);
        pw.setRightcellmargin(90);
        pw.setTopCellMargin(100);
        pw.setBottomCellMargin(110);
        pw.setCurrentX(500);
        pw.setCurrentY(700);
        pw.TextOut(QStringLiteral("正文"));
        pw.setCurrentX(500);
        pw.setCurrentY(1200);
        const PwFont hostFont = pw.priv()->font;
        const qsizetype mark = pw.pageText(1).size();

        if (header)
            pw.HeaderOut(QStringLiteral("左[&P]"), QStringLiteral("中"), QStringLiteral("右[&N]"));
        else
            pw.FooterOut(QStringLiteral("左[&P]"), QStringLiteral("中"), QStringLiteral("右[&N]"));

        QCOMPARE(pw.priv()->font, hostFont);
        QCOMPARE(pw.priv()->out->font(), hostFont);
        QCOMPARE(pw.CurrentX(), 500.0f);
        QCOMPARE(pw.CurrentY(), 1200.0f);
        QCOMPARE(pw.leftcellmargin(), int16_t(80));
        QCOMPARE(pw.Rightcellmargin(), int16_t(90));
        QCOMPARE(pw.TopCellMargin(), int16_t(100));
        QCOMPARE(pw.BottomCellMargin(), int16_t(110));

        const QStringList line = recordsSince(pw, 1, mark);
        QCOMPARE(texts(line),
                 (QStringList{QStringLiteral("左1"), QStringLiteral("中"), QStringLiteral("右1")}));
        // The first text carries the whole position and font (underline and
        // italic too, though the host's underline is off as well).
        QVERIFY(line.size() >= 8);
        QCOMPARE(line.mid(2, 6), (QStringList{QStringLiteral("f|") + recordedName, QStringLiteral("s|10"),
                                              QStringLiteral("b|0"), QStringLiteral("u|0"),
                                              QStringLiteral("a|0"), QStringLiteral("t|左1")}));
        QCOMPARE(line[0], QStringLiteral("x|0")); // left-aligned, no cell margin
        QVERIFY(line[1].startsWith(QLatin1String("y|")));
        const float y = line[1].mid(2).toFloat();
        if (header) {
            QVERIFY2(y > -pw.TopMargin() && y < 0, qPrintable(line[1])); // centred in the top margin
        } else {
            QCOMPARE(y, pw.GetPrintHeight()); // at the top of the bottom margin
        }

        // The host's next text records its position and font again.
        const qsizetype afterLine = pw.pageText(1).size();
        pw.TextOut(QStringLiteral("续"));
        QCOMPARE(recordsSince(pw, 1, afterLine),
                 (QStringList{QStringLiteral("x|500"), QStringLiteral("y|1200"), QStringLiteral("f|黑体"),
                              QStringLiteral("s|15"), QStringLiteral("b|1"), QStringLiteral("a|1"),
                              QStringLiteral("t|续")}));
    }
};

QTEST_MAIN(TstHeaderFooter)
#include "tst_headerfooter.moc"
