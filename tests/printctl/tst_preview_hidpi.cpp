// On a high-dpi screen the page is drawn at the screen's resolution, not
// scaled up from the 96-dpi page picture.

#include "tst_preview_support.h"

#include <QApplication>
#include <QTest>

class TstPreviewHidpi : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void pageIsSharp()
    {
        Probe pw;
        pw.resize(900, 700);
        pw.show();
        pw.NewDoc();
        pw.NewPage();
        pw.setFontSize(10.5f);
        pw.TextOut(QStringLiteral("准考证 考生姓名：张三"));
        pw.EndDoc();
        QWidget *p = pw.ui()->p;
        QCOMPARE(p->devicePixelRatioF(), 2.0);
        const QImage shown = p->grab().toImage();
        QCOMPARE(shown.size(), p->size() * 2);
        const QImage blurred =
            pw.pagePicture().scaled(shown.size(), Qt::IgnoreAspectRatio, Qt::FastTransformation).convertToFormat(shown.format());
        QVERIFY(shown != blurred);
        // The sharp copy draws the same things: dark where the text is.
        const int y = qRound((850 + 100) / 15.0) * 2;
        const int x = qRound((850 + 100) / 15.0) * 2;
        bool dark = false;
        for (int dy = -20; dy <= 20 && !dark; ++dy)
            for (int dx = 0; dx < 200 && !dark; ++dx)
                dark = qGray(shown.pixel(x + dx, y + dy)) < 100;
        QVERIFY(dark);
    }
};

int main(int argc, char **argv)
{
    qputenv("QT_SCALE_FACTOR", "2");
    QApplication app(argc, argv);
    TstPreviewHidpi test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_preview_hidpi.moc"
