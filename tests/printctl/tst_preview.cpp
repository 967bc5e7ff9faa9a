// The replay and the preview window: replay equals direct drawing, navigation,
// page entry, zoom, layout, dragging and the context menu.

#include "tst_preview_support.h"

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include <cmath>

class TstPreview : public QObject
{
    Q_OBJECT

    // A document of `pages` pages, finished and showing page 1.
    void build(Probe &pw, int pages)
    {
        pw.NewDoc();
        for (int i = 1; i <= pages; ++i) {
            pw.NewPage();
            pw.TextOut(QStringLiteral("第%1页").arg(i));
        }
        pw.EndDoc();
    }

    bool enabled(Probe &pw, QPushButton *PwPreview::*b) { return (pw.ui()->*b)->isEnabled(); }

private Q_SLOTS:
    void replayEqualsDirectDrawing_data()
    {
        QTest::addColumn<int>("zoom");
        QTest::newRow("zoom 100") << 100;
        QTest::newRow("zoom 50") << 50;
        QTest::newRow("zoom 75") << 75;
    }

    // The preview's replay gives the pixels that drawing the page gave, apart
    // from the margin marks it adds.
    void replayEqualsDirectDrawing()
    {
        QFETCH(int, zoom);
        Probe pw;
        pw.setZoom(int16_t(zoom));
        pw.NewDoc();
        pw.NewPage();
        drawEveryKind(pw, 1);
        const QImage drawn = pw.pagePicture();
        pw.NewPage(); // nothing drawn: shows the margin marks alone
        pw.EndDoc();
        pw.MyShowPage(2);
        const QImage marks = pw.pagePicture();
        // The shown page takes drawing at once, unrecorded: the direct drawing.
        const QString page2 = pw.pageText(2);
        drawEveryKind(pw, 1);
        const QImage direct = pw.pagePicture();
        QCOMPARE(pw.pageText(2), page2);
        pw.MyShowPage(1);
        const QImage shown = pw.pagePicture();
        QCOMPARE(shown.size(), marks.size());
        QCOMPARE(direct.size(), marks.size());
        // The picture looked at while the page was recorded.
        const QImage recorded = drawn.copy(QRect(QPoint(0, 0), shown.size()));
        int compared = 0;
        for (int y = 0; y < shown.height(); ++y) {
            for (int x = 0; x < shown.width(); ++x) {
                if (marks.pixel(x, y) != qRgb(255, 255, 255))
                    continue;
                if (shown.pixel(x, y) != direct.pixel(x, y) || shown.pixel(x, y) != recorded.pixel(x, y))
                    QFAIL(qPrintable(QStringLiteral("pixel %1,%2 differs").arg(x).arg(y)));
                ++compared;
            }
        }
        QVERIFY(compared > shown.width() * shown.height() * 9 / 10);
        QVERIFY(direct != sheetImage(direct.size()));
        // Onto any painter, unzoomed and without marks.
        if (zoom == 100)
            QVERIFY(replayed(pw, 1, drawn.size()) == drawn);
    }

    // The picture of a page being recorded is drawn when looked at; a look in
    // the middle of a page changes nothing the document records or keeps.
    void lookingWhileRecordingChangesNothing()
    {
        Probe quiet, looked;
        QImage seen;
        for (Probe *pw : {&quiet, &looked}) {
            pw->NewDoc();
            pw->NewPage();
            pw->setFontSize(16);
            pw->setForeColor(pwRgb(200, 0, 0));
            pw->TextOut(QStringLiteral("第一行"));
            if (pw == &looked)
                seen = pw->pagePicture();
            pw->TextOut(QStringLiteral("接着写"));
            pw->Newrow();
            pw->setDrawWidth(3);
            pw->LineOut(0, 800, 3000, 800);
            pw->NewPage();
            pw->TextOut(QStringLiteral("第二页"));
            pw->EndDoc();
        }
        for (int16_t page = 1; page <= 2; ++page)
            QCOMPARE(looked.pageText(page), quiet.pageText(page));
        QCOMPARE(looked.FontSize(), quiet.FontSize());
        QCOMPARE(looked.ForeColor(), quiet.ForeColor());
        QCOMPARE(looked.DrawWidth(), quiet.DrawWidth());
        QCOMPARE(looked.pagePicture(), quiet.pagePicture());
        // What was seen: the first line in red, not yet the line below it.
        int red = 0;
        for (int y = 0; y < seen.height(); ++y)
            for (int x = 0; x < seen.width(); ++x)
                red += qRed(seen.pixel(x, y)) > 150 && qGreen(seen.pixel(x, y)) < 100;
        QVERIFY(red > 20);
        const int lineY = qRound((looked.TopMargin() + 800) / 15.0);
        const int lineX = qRound((looked.LeftMargin() + 1500) / 15.0);
        QCOMPARE(seen.pixel(lineX, lineY), qRgb(255, 255, 255));
        QVERIFY(qGray(looked.pagePicture().pixel(lineX, lineY)) < 100);
    }

    // A hidden control draws the page it shows only when somebody looks at
    // it; the picture is the one a control in sight draws at once.
    void hiddenControlDrawsTheShownPageWhenLookedAt()
    {
        Probe hidden, shown;
        shown.resize(600, 400);
        shown.show();
        QVERIFY(shown.isVisible());
        for (Probe *pw : {&hidden, &shown}) {
            pw->NewDoc();
            pw->NewPage();
            drawEveryKind(*pw, 1);
            pw->NewPage();
            pw->TextOut(QStringLiteral("第二页"));
            pw->EndDoc();
        }
        QCOMPARE(hidden.pagePicture(), shown.pagePicture());
        QVERIFY(hidden.pagePicture() != sheetImage(hidden.pagePicture().size()));
        hidden.MyShowPage(2);
        shown.MyShowPage(2);
        QCOMPARE(hidden.pagePicture(), shown.pagePicture());
    }

    // Drawing a page for any output leaves the control as it was, even for
    // records that change everything or cannot be drawn; a paint says nothing.
    void replayLeavesTheControlAsItWas()
    {
        Dialogs dialogs;
        Probe pw;
        build(pw, 2);
        pw.priv()->pages[1] += QStringLiteral(
            "\t\tpapersize\t12345\t\torientation\t2\t\tleftmargin\t10\t\ttopmargin\t20"
            "\t\tf\t黑体\t\ts\t30\t\tb\t1\t\ta\t1\t\tu\t1\t\tc\t255\t\td\t2\t\tw\t5\t\tm\t7"
            "\t\tx\t400\t\ty\t900\t\tt\t文字\t\tp\t7\t100\t100\t500\t500");
        pw.setCurrentX(123);
        pw.setCurrentY(456);
        pw.setZoom(150);
        const auto properties = [&pw] {
            return QVariantList{pw.PaperSize(),   pw.Orientation(), pw.ScaleWidth(),    pw.ScaleHeight(),
                                pw.LeftMargin(),  pw.TopMargin(),   pw.RightMargin(),   pw.BottomMargin(),
                                pw.FontName(),    pw.FontSize(),    pw.FontBold(),      pw.Fontitalic(),
                                pw.FontUnderline(), pw.ForeColor(), pw.DrawStyle(),     pw.DrawWidth(),
                                pw.DrawMode(),    pw.CurrentX(),    pw.CurrentY(),      pw.Zoom(),
                                pw.CurrentPage(), pw.GetPages(),    pw.IsrealPrintt()};
        };
        const QVariantList before = properties();

        QImage sheet(400, 560, QImage::Format_RGB32);
        {
            QPainter painter(&sheet);
            pw.paintPage(1, painter);
        }
        QCOMPARE(properties(), before);
        QVERIFY(dialogs.said.isEmpty());
        // The page shown and the pages printed tell of the missing picture.
        const QString missing = QStringLiteral("输出图片失败图片库中没有第7张图片");
        pw.MyShowPage(1); // the preview's page picture
        QCOMPARE(properties(), before);
        QCOMPARE(dialogs.texts(), QStringList{missing});
        QVERIFY(pw.SavePdf(QDir::temp().filePath(QStringLiteral("pw_replay_scope.pdf"))));
        QCOMPARE(properties(), before);
        QCOMPARE(dialogs.texts(), (QStringList{missing, missing}));
    }

    // Codes in any case, trailing TAB pairs and unknown codes: as the canonical page.
    void replayReadsForgivingly()
    {
        Probe pw;
        pw.NewDoc();
        pw.NewPage();
        pw.LineOut(0, 0, 5000, 3000);
        pw.TextOut(QStringLiteral("考号"));
        pw.EndDoc();
        const QString canonical = pw.pageText(1);
        const QImage expected = replayed(pw, 1, pw.pagePicture().size());

        QString odd = canonical;
        odd.replace(QStringLiteral("\t\tl\t"), QStringLiteral("\t\tLineOut\t"));
        odd.replace(QStringLiteral("\t\tt\t"), QStringLiteral("\t\tLINETEXTOUT\t"));
        odd += QStringLiteral("\t\tsomething\t1\t2\t3\t4\t5\t6\t7\t\t\t\t\t\t");
        QVERIFY(odd != canonical);
        pw.priv()->pages[1] = odd;
        QVERIFY(replayed(pw, 1, expected.size()) == expected);
    }

    void showPageSizesPictureAndMarks()
    {
        Probe pw;
        pw.NewDoc();
        pw.NewPage();
        pw.EndDoc();
        const QImage at100 = pw.pagePicture();
        QCOMPARE(at100.width(), int(std::ceil(pw.ScaleWidth() / 15)));
        // Margin marks: blue at the top-left corner of the printable area.
        const int l = qRound(pw.LeftMargin() / 15.0);
        const int t = qRound(pw.TopMargin() / 15.0);
        QCOMPARE(QColor(at100.pixel(l - 5, t)), QColor(Qt::blue));
        QCOMPARE(QColor(at100.pixel(l, t - 5)), QColor(Qt::blue));

        // An empty page text leaves a cleared picture sized for the zoom.
        pw.setZoom(50);
        pw.MyShowPage(2);
        const QImage empty = pw.pagePicture();
        QCOMPARE(empty.width(), int(std::ceil(pw.ScaleWidth() / 30)));
        QCOMPARE(empty.pixel(l / 2 - 3, t / 2), qRgb(255, 255, 255));
        QVERIFY(!QGuiApplication::overrideCursor());
    }

    void navigation()
    {
        Probe pw;
        build(pw, 3);
        PwPreview *ui = pw.ui();
        QCOMPARE(ui->Text1->text(), QStringLiteral("共3页 第1页"));
        QVERIFY(!enabled(pw, &PwPreview::cb_first) && !enabled(pw, &PwPreview::cb_pre));
        QVERIFY(enabled(pw, &PwPreview::cb_next) && enabled(pw, &PwPreview::cb_last));
        ui->cb_next->click();
        QCOMPARE(pw.CurrentPage(), int16_t(2));
        QCOMPARE(ui->Text1->text(), QStringLiteral("共3页  第2页"));
        QVERIFY(enabled(pw, &PwPreview::cb_first) && enabled(pw, &PwPreview::cb_next));
        ui->cb_last->click();
        QCOMPARE(pw.CurrentPage(), int16_t(3));
        QVERIFY(!enabled(pw, &PwPreview::cb_next) && !enabled(pw, &PwPreview::cb_last));
        ui->cb_pre->click();
        ui->cb_first->click();
        QCOMPARE(pw.CurrentPage(), int16_t(1));

        Probe one;
        build(one, 1);
        for (auto b : {&PwPreview::cb_first, &PwPreview::cb_pre, &PwPreview::cb_next, &PwPreview::cb_last})
            QVERIFY(!enabled(one, b));
    }

    void pageEntry_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("page");
        QTest::newRow("not numeric") << "x2" << "错误,页码只能为数字" << "页码错误" << 1;
        QTest::newRow("zero") << "0" << "错误,当前页码只能在1到3之间" << "错误" << 1;
        QTest::newRow("above the count") << "4" << "错误,当前页码只能在1到3之间" << "错误" << 1;
        QTest::newRow("rounded") << " 2.4 " << QString() << QString() << 2;
        QTest::newRow("last") << "3" << QString() << QString() << 3;
    }

    void pageEntry()
    {
        QFETCH(QString, typed);
        QFETCH(QString, message);
        QFETCH(QString, title);
        QFETCH(int, page);
        Dialogs dialogs;
        Probe pw;
        build(pw, 3);
        pw.ui()->Text2->setText(typed);
        QTest::keyClick(pw.ui()->Text2, Qt::Key_Return);
        QCOMPARE(pw.CurrentPage(), int16_t(page));
        if (message.isEmpty()) {
            QVERIFY(dialogs.said.isEmpty());
        } else {
            QCOMPARE(dialogs.said.size(), 1);
            QCOMPARE(dialogs.said[0].text, message);
            QCOMPARE(dialogs.said[0].title, title);
        }
    }

    void zoomAndLayout()
    {
        Probe pw;
        pw.resize(600, 400);
        build(pw, 2);
        PwPreview *ui = pw.ui();
        const QSize at100 = ui->p->size();
        // A mark on the shown page survives choosing the zoom in effect: no redraw.
        pw.priv()->pagePicture.image()->setPixel(1, 1, qRgb(255, 0, 0));
        ui->Combo1->textActivated(QStringLiteral("100"));
        QCOMPARE(pw.pagePicture().pixel(1, 1), qRgb(255, 0, 0));

        ui->Combo1->textActivated(QStringLiteral("200"));
        QCOMPARE(pw.Zoom(), int16_t(200));
        QVERIFY(qAbs(ui->p->width() - at100.width() * 2) <= 1);
        QVERIFY(qAbs(ui->p->height() - at100.height() * 2) <= 1);
        QVERIFY(!ui->v1->isHidden() && !ui->h1->isHidden());
        // Dragging upward beyond the end leaves v1 at its maximum.
        ui->drag(QPointF(10, 10), QPointF(10, -100000));
        QCOMPARE(ui->v1->value(), ui->v1->maximum());
        QCOMPARE(ui->p->y(), -ui->v1->maximum());
        ui->drag(QPointF(10, 10), QPointF(10, 100000));
        QCOMPARE(ui->v1->value(), 0);
        // The horizontal bar moves the page sideways.
        ui->h1->setValue(ui->h1->maximum());
        QCOMPARE(ui->p->x(), -ui->h1->maximum());

        ui->Combo1->textActivated(QStringLiteral("25"));
        QVERIFY(ui->h1->isHidden());
        QCOMPARE(ui->p->x(), (ui->p1->width() - ui->p->width()) / 2);
        // Typed zooms outside 1 … 1000 are refused: they would ask for gigabytes.
        ui->Combo1->textActivated(QStringLiteral("5000"));
        QCOMPARE(pw.Zoom(), int16_t(25));
        // A zoom typed into the list and confirmed with Enter.
        ui->Combo1->setEditText(QStringLiteral("80"));
        QTest::keyClick(ui->Combo1->lineEdit(), Qt::Key_Return);
        QCOMPARE(pw.Zoom(), int16_t(80));

        pw.setToolBarvisible(false);
        QCOMPARE(ui->p1->y(), 0);
        QVERIFY(ui->toolbar->isHidden());
        pw.setToolBarvisible(true);
        QCOMPARE(ui->p1->y(), pwPx(420));
    }

    // "整页" fits the whole sheet into the grey area, "页宽" its width; the
    // page box shows the page shown, however it was reached.
    void fittingZoomsAndPageBox()
    {
        Probe pw;
        pw.resize(700, 500);
        build(pw, 3);
        PwPreview *ui = pw.ui();
        QCOMPARE(ui->Text2->text(), QStringLiteral("1"));
        ui->Combo1->textActivated(pwWholePageZoomText());
        QVERIFY(pw.Zoom() < 100);
        QVERIFY(ui->p->height() <= ui->p1->height() && ui->p->width() <= ui->p1->width());
        QVERIFY(ui->p->height() > ui->p1->height() * 3 / 4);  // and fills it
        QVERIFY(ui->v1->isHidden() && ui->h1->isHidden());
        ui->Combo1->textActivated(pwPageWidthZoomText());
        QVERIFY(ui->p->width() <= ui->p1->width());
        QVERIFY(ui->p->width() > ui->p1->width() * 3 / 4);
        QVERIFY(ui->h1->isHidden() && !ui->v1->isHidden());

        ui->cb_last->click();
        QCOMPARE(ui->Text2->text(), QStringLiteral("3"));
        ui->cb_pre->click();
        QCOMPARE(ui->Text2->text(), QStringLiteral("2"));
    }

    // 整页 and 页宽 last: the shown window resized, the page fits again, and
    // again, until a percentage is chosen; a refused entry leaves the fit.
    void fitLastsThroughResizes()
    {
        Probe pw;
        pw.resize(700, 500);
        pw.show();
        QVERIFY(QTest::qWaitForWindowExposed(&pw));
        build(pw, 2);
        PwPreview *ui = pw.ui();
        const auto fitsWhole = [ui] {
            return ui->p->height() <= ui->p1->height() && ui->p->width() <= ui->p1->width()
                   && ui->p->height() > ui->p1->height() * 3 / 4;
        };
        const auto fitsWidth = [ui] {
            return ui->p->width() <= ui->p1->width() && ui->p->width() > ui->p1->width() * 3 / 4;
        };
        ui->Combo1->textActivated(pwWholePageZoomText());
        QVERIFY(fitsWhole());
        const int16_t small = pw.Zoom();
        pw.resize(900, 1000);
        QTRY_VERIFY(pw.Zoom() > small);
        QVERIFY(fitsWhole());
        ui->Combo1->textActivated(QStringLiteral("abc"));
        pw.resize(700, 500);
        QTRY_VERIFY(qAbs(pw.Zoom() - small) <= 1);
        QVERIFY(fitsWhole());

        ui->Combo1->textActivated(pwPageWidthZoomText());
        const int16_t width = pw.Zoom();
        pw.resize(1000, 500);
        QTRY_VERIFY(pw.Zoom() > width);
        QVERIFY(fitsWidth());
        ui->cb_next->click();  // another page, the same fit
        QVERIFY(fitsWidth());
        // The document built again on landscape sheets: fitted as chosen.
        pw.setOrientation(PwOrientation::Landscape);
        build(pw, 1);
        QVERIFY(fitsWidth());

        ui->Combo1->textActivated(QStringLiteral("75"));
        QCOMPARE(pw.Zoom(), int16_t(75));
        pw.resize(700, 500);
        QTRY_COMPARE(ui->p1->width(), 700);
        QCOMPARE(pw.Zoom(), int16_t(75));
    }

    // The zoom list stores a typed 0, which reads as 100; anything outside
    // 0 … 1000 (or not a number) leaves the zoom as it was.
    void typedZoom_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("stored");
        QTest::addColumn<int>("reads");
        QTest::newRow("0") << "0" << 0 << 100;
        QTest::newRow("1000") << "1000" << 1000 << 1000;
        QTest::newRow("1001") << "1001" << 50 << 50;
        QTest::newRow("-1") << "-1" << 50 << 50;
        QTest::newRow("not a number") << "abc" << 50 << 50;
    }

    void typedZoom()
    {
        QFETCH(QString, typed);
        QFETCH(int, stored);
        QFETCH(int, reads);
        Probe pw;
        build(pw, 1);
        const QSize at100 = pw.pagePicture().size();
        pw.ui()->Combo1->textActivated(QStringLiteral("50"));
        pw.ui()->Combo1->setEditText(typed);
        QTest::keyClick(pw.ui()->Combo1->lineEdit(), Qt::Key_Return);
        QCOMPARE(int(pw.priv()->zoom), stored);
        QCOMPARE(int(pw.Zoom()), reads);
        if (stored == 0)
            QCOMPARE(pw.pagePicture().size(), at100);
    }

    void zoomProperty()
    {
        Probe pw;
        for (int v : {0, -5, 1001})
            pw.setZoom(int16_t(v));
        QCOMPARE(pw.Zoom(), int16_t(100));
        pw.setZoom(1000);
        QCOMPARE(pw.Zoom(), int16_t(1000));
    }

    void contextMenu()
    {
        Probe pw;
        build(pw, 1);
        PwPreview *ui = pw.ui();
        Q_EMIT ui->p->rightReleased(QPoint(5, 5));
        QVERIFY(ui->saveas->isEnabled() && ui->openfile->isEnabled());
        ui->mymenu->close();
        Q_EMIT ui->p1->rightReleased(QPoint(5, 5));
        QVERIFY(!ui->saveas->isEnabled() && ui->openfile->isEnabled());
        ui->mymenu->close();

        // Its entries lead to saving and opening.
        Dialogs dialogs;
        Q_EMIT ui->p->rightReleased(QPoint(5, 5));
        ui->mymenu->close();
        ui->saveas->trigger();
        ui->openfile->trigger();
        QCOMPARE(dialogs.requests, (QStringList{QStringLiteral("请选择要保存的报表文件"), QString()}));
    }

    void refreshAsksHostToRebuild()
    {
        Probe pw;
        build(pw, 1);
        QSignalSpy spy(&pw, &Pagewright::NeedRefresh);
        pw.MyRefresh();
        QCOMPARE(spy.count(), 1);
    }
};

QTEST_MAIN(TstPreview)
#include "tst_preview.moc"
