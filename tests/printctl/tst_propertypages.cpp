// The property pages and the about window: millimetre conversions, pages
// filled from the control, applied to it, a refused page beside applied ones,
// and both dialogs opened from the preview and closed again.

#include "tst_preview_support.h"

#include "PropertyPages_p.h"

#include <QAction>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

namespace {

// Runs the library's dialogs through `fn` instead of exec().
class DialogRunner
{
public:
    // Tests the property dialog and the about window through real widgets, found by object name on
    // each page. DialogRunner swaps the library's dialog runner for a callback that records each
    // dialog's title and drives it in place of exec(), restoring the previous runner when
    // destroyed. child fetches a widget from a named page or stops the run. Millimetre text and
    // twips are checked for rounding and for a lossless round trip. Pages are filled from a
    // control prepared by setNonDefaults, edited, and applied through OK or Apply, and a page
    // refusing bad text stays unapplied while the others apply.
    explicit DialogRunner(std::function<void(QDialog &)> fn)
    {
        // The callback captures this, so the runner must outlive every dialog run while it is
        // installed. The title is recorded before fn runs, so it is kept even when fn closes the
        // dialog.
        m_previous = pwSetDialogRunner([this, fn](QDialog &d) {
            titles << d.windowTitle();
            fn(d);
        });
    }
    // Restores the runner installed before this one, so later code sees it again.
    ~DialogRunner() { pwSetDialogRunner(m_previous); }

    QStringList titles;

private:
    // Runner that was in place before construction, put back by the destructor.
    PwDialogRunner m_previous;
};

// Looks up a widget by object name on the page with the given object name. qFatal stops the whole
// run, so callers never receive null, and a renamed widget shows up as that message.
template<typename W>
W *child(PwPropertyDialog &dlg, const char *page, const char *name)
{
    PwPropertyPage *p = dlg.page(QLatin1String(page));
    W *w = p ? p->findChild<W *>(QLatin1String(name)) : nullptr;
    if (!w)
        qFatal("no %s on page %s", name, page);
    return w;
}

// Shorthands for the two widget kinds the tests edit most.
QLineEdit *box(PwPropertyDialog &dlg, const char *page, const char *name)
{
    return child<QLineEdit>(dlg, page, name);
}

QComboBox *combo(PwPropertyDialog &dlg, const char *page, const char *name)
{
    return child<QComboBox>(dlg, page, name);
}

// A control whose properties all differ from a new control's.
void setNonDefaults(Pagewright &pw)
{
    // The twips values show distinct millimetre texts: 100 shows 1.76, 850 shows 14.99, 567 shows
    // 10 and 1417 shows 24.99.
    pw.setTopCellMargin(100);
    pw.setBottomCellMargin(850);
    pw.setleftcellmargin(0);
    pw.setRightcellmargin(567);
    pw.setcellrowspace(0.5f);
    pw.setRowSpace(1.3f);
    pw.setNumberMulline(true);
    pw.setDateMulline(false);
    pw.setFontSizeMin(9);
    pw.setOrientation(2);
    pw.setTopMargin(1134);
    pw.setBottomMargin(850);
    pw.setLeftMargin(1417);
    pw.setRightMargin(0);
    pw.setDrawWidth(3);
    pw.setprintlinetimes(2.5f);
    pw.setDrawStyle(4);
    pw.setDrawMode(7);
    pw.setToolBarvisible(false);
    pw.setFooterFontName(QStringLiteral("黑体"));
    pw.setFooterFontSize(11);
    pw.setFontName(QStringLiteral("楷体_GB2312"));
    pw.setFontSize(10.5f);
    pw.setFontBold(true);
    pw.setFontUnderline(true);
    pw.setForeColor(pwRgb(255, 0, 0));
}

} // namespace

class TstPropertyPages : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // One millimetre is 56.7 twips. So 850 twips is 14.991 mm and shows as 14.99, and the largest
    // Integer, 32767, is 577.901 mm and shows as 577.9.
    void millimetres_data()
    {
        QTest::addColumn<int>("twips");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("applied");
        QTest::newRow("850 twips, 15 mm is 850.5: to the even 850") << 850 << "14.99" << "15" << 850;
        QTest::newRow("1134 twips, 20 mm") << 1134 << "20" << "20" << 1134;
        QTest::newRow("567 twips, 10 mm") << 567 << "10" << "10" << 567;
        QTest::newRow("50 twips, 1 mm is 56.7") << 50 << "0.88" << "1" << 57;
        QTest::newRow("0") << 0 << "0" << " 0 " << 0;
        QTest::newRow("1417 twips; 5 mm is 283.5: to the even 284") << 1417 << "24.99" << "5" << 284;
        QTest::newRow("largest") << 32767 << "577.9" << "577.9" << 32767;
    }

    void millimetres()
    {
        QFETCH(int, twips);
        QFETCH(QString, shown);
        QFETCH(QString, typed);
        QFETCH(int, applied);
        QCOMPARE(pwMmText(twips), shown);
        // The test trims the typed text itself, so the spaced row checks only that the trimmed
        // text converts.
        QCOMPARE(pwTwipsFromMm(typed.trimmed().toDouble()), double(applied));
    }

    // A box shown and applied unedited gives the same twips for every value.
    void millimetresRoundTrip()
    {
        // Every Integer from 0 to 32767 is tried, so an unedited box never shifts a value. For
        // example, 850 shows 14.99, and 14.99 × 56.7 = 849.93 rounds back to 850.
        for (int t = 0; t <= 32767; ++t)
            if (pwTwipsFromMm(pwMmText(t).toDouble()) != t)
                QFAIL(qPrintable(QStringLiteral("%1 twips come back as %2").arg(t).arg(pwTwipsFromMm(pwMmText(t).toDouble()))));
    }

    void pagesShowTheControlsValues()
    {
        Probe pw;
        setNonDefaults(pw);
        PwPropertyDialog dlg(&pw);

        // The five pages have the object names page1, page2, page3, font and color that child uses
        // below.
        QCOMPARE(dlg.tabs()->count(), 5);
        QStringList captions;
        for (int i = 0; i < dlg.tabs()->count(); ++i)
            captions << dlg.tabs()->tabText(i);
        QCOMPARE(captions, (QStringList{"单元格格式", "页面设置", "其他", "字体", "颜色"}));

        // Each margin box shows its twips in millimetres; TopCellMargin's 100 twips is 1.7637 mm,
        // shown as 1.76.
        QCOMPARE(box(dlg, "page1", "TopCellMargin")->text(), QStringLiteral("1.76"));
        QCOMPARE(box(dlg, "page1", "BottomCellMargin")->text(), QStringLiteral("14.99"));
        QCOMPARE(box(dlg, "page1", "leftcellmargin")->text(), QStringLiteral("0"));
        QCOMPARE(box(dlg, "page1", "Rightcellmargin")->text(), QStringLiteral("10"));
        QCOMPARE(combo(dlg, "page1", "cellrowspace")->currentText(), QStringLiteral("0.5"));
        QCOMPARE(combo(dlg, "page1", "RowSpace")->currentText(), QStringLiteral("1.3"));
        QVERIFY(child<QCheckBox>(dlg, "page1", "NumberMulline")->isChecked());
        QVERIFY(!child<QCheckBox>(dlg, "page1", "DateMulline")->isChecked());
        QCOMPARE(combo(dlg, "page1", "FontSizeMin")->currentText(), QStringLiteral("9"));

        QVERIFY(child<QRadioButton>(dlg, "page2", "landscape")->isChecked());
        QVERIFY(!child<QRadioButton>(dlg, "page2", "portrait")->isChecked());
        QCOMPARE(box(dlg, "page2", "TopMargin")->text(), QStringLiteral("20"));
        QCOMPARE(box(dlg, "page2", "BottomMargin")->text(), QStringLiteral("14.99"));
        QCOMPARE(box(dlg, "page2", "LeftMargin")->text(), QStringLiteral("24.99"));
        QCOMPARE(box(dlg, "page2", "RightMargin")->text(), QStringLiteral("0"));

        QCOMPARE(box(dlg, "page3", "DrawWidth")->text(), QStringLiteral("3"));
        QCOMPARE(box(dlg, "page3", "printlinetimes")->text(), QStringLiteral("2.5"));
        QCOMPARE(combo(dlg, "page3", "DrawStyle")->currentText(), QStringLiteral("4双点划线"));
        QCOMPARE(combo(dlg, "page3", "DrawMode")->currentText(),
                 QStringLiteral("7 异或笔 － 画笔的颜色以及显示颜色的组合，只取其一。 "));
        QVERIFY(!child<QCheckBox>(dlg, "page3", "ToolBarvisible")->isChecked());
        QCOMPARE(combo(dlg, "page3", "FooterFontName")->currentText(), QStringLiteral("黑体"));
        QCOMPARE(combo(dlg, "page3", "FooterFontSize")->currentText(), QStringLiteral("11"));

        QCOMPARE(combo(dlg, "font", "FontName")->currentText(), QStringLiteral("楷体_GB2312"));
        QCOMPARE(combo(dlg, "font", "FontSize")->currentText(), QStringLiteral("10.5"));
        QVERIFY(child<QCheckBox>(dlg, "font", "FontBold")->isChecked());
        QVERIFY(!child<QCheckBox>(dlg, "font", "Fontitalic")->isChecked());
        QVERIFY(child<QCheckBox>(dlg, "font", "FontUnderline")->isChecked());
        // The colour page holds the control's value, and its label spells out the three
        // components.
        QCOMPARE(static_cast<PwColorPage *>(dlg.page(QStringLiteral("color")))->color(), pwRgb(255, 0, 0));
        QCOMPARE(child<QLabel>(dlg, "color", "colorValue")->text(), QStringLiteral("RGB(255, 0, 0)"));

        // Filled, nothing is changed yet.
        for (PwPropertyPage *p : dlg.pages())
            QVERIFY2(!p->isChanged(), qPrintable(p->objectName()));
        QVERIFY(!dlg.applyButton()->isEnabled());
    }

    // Values outside the lists show no entry; applying the page then keeps them.
    void valuesOutsideTheLists()
    {
        Probe pw;
        // These values are not among the list entries, so each combo has no current item.
        pw.setDrawMode(0);
        pw.setDrawStyle(9);
        pw.setFontSizeMin(3.5f);
        PwPropertyDialog dlg(&pw);
        QCOMPARE(combo(dlg, "page3", "DrawMode")->currentIndex(), -1);
        QCOMPARE(combo(dlg, "page3", "DrawStyle")->currentIndex(), -1);
        QCOMPARE(combo(dlg, "page1", "FontSizeMin")->currentIndex(), -1);
        // Edits on page3 and page1 mark those pages changed so they are written, and the combos
        // without an entry must then leave the control's values alone.
        box(dlg, "page3", "DrawWidth")->setText(QStringLiteral("2"));
        box(dlg, "page1", "TopCellMargin")->setText(QStringLiteral("2"));
        QVERIFY(dlg.applyChanges());
        QCOMPARE(pw.DrawWidth(), int16_t(2));
        QCOMPARE(pw.DrawMode(), 0);
        QCOMPARE(pw.DrawStyle(), 9);
        QCOMPARE(pw.FontSizeMin(), 3.5f);
    }

    void applyingWritesTheControl()
    {
        Probe pw;
        setNonDefaults(pw);
        PwPropertyDialog dlg(&pw);
        Dialogs messages;

        // 1 mm is 56.7 twips and is applied as 57; 2.5 mm is 141.75 twips and is applied as 142.
        box(dlg, "page1", "TopCellMargin")->setText(QStringLiteral("1"));
        box(dlg, "page1", "Rightcellmargin")->setText(QStringLiteral("2.5"));
        combo(dlg, "page1", "cellrowspace")->setCurrentText(QStringLiteral("1.2"));
        combo(dlg, "page1", "RowSpace")->setEditText(QStringLiteral("两倍")); // not numeric: kept, no message
        child<QCheckBox>(dlg, "page1", "NumberMulline")->setChecked(false);
        combo(dlg, "page1", "FontSizeMin")->setCurrentText(QStringLiteral("5"));

        // Portrait is orientation 1. 15 mm is 850.5 twips and rounds to the even 850.
        child<QRadioButton>(dlg, "page2", "portrait")->setChecked(true);
        box(dlg, "page2", "TopMargin")->setText(QStringLiteral("15"));

        box(dlg, "page3", "DrawWidth")->setText(QStringLiteral("2"));
        box(dlg, "page3", "printlinetimes")->setText(QStringLiteral("1.5"));
        QComboBox *mode = combo(dlg, "page3", "DrawMode");
        // Mode entries are found by their full text, trailing space included; this one is mode 13.
        mode->setCurrentIndex(mode->findText(QStringLiteral("13 复制笔（缺省值） － 由 ForeColor 属性指定的颜色。 ")));
        combo(dlg, "page3", "DrawStyle")->setCurrentIndex(2);
        child<QCheckBox>(dlg, "page3", "ToolBarvisible")->setChecked(true);
        combo(dlg, "page3", "FooterFontName")->setEditText(QStringLiteral("隶书"));
        combo(dlg, "page3", "FooterFontSize")->setEditText(QStringLiteral("14"));

        combo(dlg, "font", "FontName")->setEditText(QStringLiteral("黑体"));
        combo(dlg, "font", "FontSize")->setEditText(QStringLiteral("16"));
        child<QCheckBox>(dlg, "font", "FontBold")->setChecked(false);
        child<QCheckBox>(dlg, "font", "Fontitalic")->setChecked(true);
        // This swatch gives the control pwRgb(0, 0, 255), as checked below.
        child<QToolButton>(dlg, "color", "color9")->click(); // light blue

        // Each of the five pages has at least one edit, so every page reports a change and Apply
        // is enabled.
        for (PwPropertyPage *p : dlg.pages())
            QVERIFY2(p->isChanged(), qPrintable(p->objectName()));
        QVERIFY(dlg.applyButton()->isEnabled());
        // OK writes all changed pages and accepts the dialog. No message appears because every
        // value is valid.
        dlg.okButton()->click();
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
        QVERIFY(messages.texts().isEmpty());
        QVERIFY(dlg.appliedAny());

        QCOMPARE(pw.TopCellMargin(), int16_t(57));
        QCOMPARE(pw.Rightcellmargin(), int16_t(142)); // 141.75
        QCOMPARE(pw.BottomCellMargin(), int16_t(850)); // shown 14.99, applied back unchanged
        QCOMPARE(pw.cellrowspace(), 1.2f);
        QCOMPARE(pw.RowSpace(), 1.3f);
        QVERIFY(!pw.NumberMulline());
        QCOMPARE(pw.FontSizeMin(), 5.0f);
        QCOMPARE(pw.Orientation(), int16_t(1));
        QCOMPARE(pw.TopMargin(), int16_t(850));
        // LeftMargin was not edited, so its shown 24.99 is applied back as 1417.
        QCOMPARE(pw.LeftMargin(), int16_t(1417));
        QCOMPARE(pw.DrawWidth(), int16_t(2));
        QCOMPARE(pw.printlinetimes(), 1.5f);
        QCOMPARE(pw.DrawMode(), 13);
        QCOMPARE(pw.DrawStyle(), 2);
        QVERIFY(pw.ToolBarvisible());
        // Turning ToolBarvisible on gives the toolbar a height again.
        QVERIFY(pw.ui()->toolbar->height() > 0);
        QCOMPARE(pw.FooterFontName(), QStringLiteral("隶书"));
        QCOMPARE(pw.FooterFontSize(), int16_t(14));
        QCOMPARE(pw.FontName(), QStringLiteral("黑体"));
        QCOMPARE(pw.FontSize(), 16.0f);
        QVERIFY(!pw.FontBold() && pw.Fontitalic() && pw.FontUnderline());
        QCOMPARE(pw.ForeColor(), pwRgb(0, 0, 255));
        // Colour and draw mode also reach the page picture, not only the control's properties.
        QCOMPARE(pw.priv()->pagePicture.foreColor, pwRgb(0, 0, 255));
        QCOMPARE(pw.priv()->pagePicture.drawMode, 13);
    }

    // Only changed pages are written: a value changed in the control while the
    // dialog is open survives applying another page.
    void unchangedPagesAreNotWritten()
    {
        Probe pw;
        PwPropertyDialog dlg(&pw);
        // These changes come after the dialog was built. Only page1 is edited, so page2 and page3
        // are not written and cannot overwrite them.
        pw.setTopMargin(100);
        pw.setDrawWidth(4);
        box(dlg, "page1", "TopCellMargin")->setText(QStringLiteral("3"));
        dlg.applyButton()->click();
        // 3 mm is 170.1 twips, applied as 170, and Apply is disabled again once it has run.
        QCOMPARE(pw.TopCellMargin(), int16_t(170));
        QCOMPARE(pw.TopMargin(), int16_t(100));
        QCOMPARE(pw.DrawWidth(), int16_t(4));
        QVERIFY(!dlg.applyButton()->isEnabled());
    }

    void refusedPageLeavesTheOthersApplied_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        // Each row names the page, the widget given bad text and a fragment of the single message
        // expected.
        QTest::newRow("margin not a number") << "page2" << "TopMargin" << "十五" << "“上边距”的值“十五”不是数字";
        QTest::newRow("margin empty") << "page2" << "LeftMargin" << "" << "“左边距”的值“”不是数字";
        // 600 mm is 34020 twips, beyond the Integer limit of 32767, which is about 577.9 mm.
        QTest::newRow("margin beyond an Integer") << "page2" << "BottomMargin" << "600"
                                                  << "“下边距”的值“600”超出范围,只能在0到577.9毫米之间";
        QTest::newRow("negative margin") << "page2" << "RightMargin" << "-5" << "超出范围";
        // The comma makes the text non-numeric.
        QTest::newRow("cell margin, decimal comma") << "page1" << "BottomCellMargin" << "1,5"
                                                    << "“单元格下边距”的值“1,5”不是数字";
        QTest::newRow("draw width not a number") << "page3" << "DrawWidth" << "粗" << "“画线宽度”的值“粗”不是数字";
        // Draw width starts at 1, so 0 is refused even though it is a number.
        QTest::newRow("draw width 0") << "page3" << "DrawWidth" << "0" << "只能在1到32767之间";
        QTest::newRow("line times not a number") << "page3" << "printlinetimes" << "abc" << "“打印线宽倍数”";
        QTest::newRow("footer font name blank") << "page3" << "FooterFontName" << "  " << "“页眉页脚字体名称”不能为空";
        QTest::newRow("font size not a number") << "font" << "FontSize" << "大" << "“大小”的值“大”不是数字";
    }

    void refusedPageLeavesTheOthersApplied()
    {
        QFETCH(QString, page);
        QFETCH(QString, name);
        QFETCH(QString, text);
        QFETCH(QString, message);
        Probe pw;
        // Kept to show that a refused page2 leaves orientation as the new control had it.
        const int16_t orientation = pw.Orientation();
        PwPropertyDialog dlg(&pw);
        Dialogs messages;

        // A valid edit on every page, and the bad text on one.
        child<QRadioButton>(dlg, "page2", "landscape")->setChecked(true);
        box(dlg, "page1", "TopCellMargin")->setText(QStringLiteral("3"));
        box(dlg, "page3", "printlinetimes")->setText(QStringLiteral("2"));
        child<QCheckBox>(dlg, "font", "FontBold")->setChecked(true);
        PwPropertyPage *bad = dlg.page(page);
        // The field is either an editable combo, which takes the text through setEditText, or a
        // line edit.
        QComboBox *list = bad->findChild<QComboBox *>(name);
        if (list)
            list->setEditText(text);
        else
            bad->findChild<QLineEdit *>(name)->setText(text);

        // OK applies page by page. The valid pages are written, and the bad one raises one message
        // naming its field and page caption. The dialog stays open on that page, with the
        // offending widget reported by refusedAt.
        dlg.okButton()->click();
        QCOMPARE(messages.texts().size(), 1);
        QVERIFY2(messages.texts()[0].contains(message), qPrintable(messages.texts()[0]));
        QVERIFY(messages.texts()[0].contains(QStringLiteral("“%1”页的设置没有应用").arg(bad->caption())));
        QCOMPARE(messages.said[0].title, QStringLiteral("提示信息"));
        QVERIFY(dlg.result() != QDialog::Accepted);
        QCOMPARE(dlg.tabs()->currentWidget(), bad);
        QVERIFY(bad->isChanged());
        QCOMPARE(bad->refusedAt(), list ? static_cast<QWidget *>(list) : bad->findChild<QLineEdit *>(name));

        // Nothing of the refused page, all of the others.
        QCOMPARE(pw.Orientation() == 2, page != u"page2");
        // Each check holds exactly when its page was not the refused one.
        QCOMPARE(pw.TopCellMargin() == 170, page != u"page1");
        QCOMPARE(pw.printlinetimes() == 2.0f, page != u"page3");
        QCOMPARE(pw.FontBold(), page != u"font");
        if (page == u"page2")
            QCOMPARE(pw.Orientation(), orientation);

        // Put right, the page applies and the dialog closes.
        if (list)
            list->setEditText(QStringLiteral("2"));
        else
            bad->findChild<QLineEdit *>(name)->setText(QStringLiteral("2"));
        // 2 is valid for every field in the table. So the second OK raises no new message, applies
        // the corrected page and accepts the dialog.
        dlg.okButton()->click();
        QCOMPARE(messages.texts().size(), 1);
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
        QVERIFY(pw.Orientation() == 2 && pw.TopCellMargin() == 170 && pw.printlinetimes() == 2.0f && pw.FontBold());
    }

    void cancelAppliesNothing()
    {
        Probe pw;
        PwPropertyDialog dlg(&pw);
        box(dlg, "page2", "TopMargin")->setText(QStringLiteral("30"));
        dlg.cancelButton()->click();
        QCOMPARE(dlg.result(), int(QDialog::Rejected));
        // 850 is the new control's top margin, untouched by the cancelled edit.
        QCOMPARE(pw.TopMargin(), int16_t(850));
        QVERIFY(!dlg.appliedAny());
    }

    // The toolbar button and the context menu open the dialog; what it applied
    // asks the host for the document again.
    void previewOffersTheDialog()
    {
        Probe pw;
        pw.NewDoc();
        pw.NewPage();
        pw.EndDoc();
        QSignalSpy refresh(&pw, &Pagewright::NeedRefresh);
        bool change = true;
        // Each dialog the preview opens is shown, edited only while change is set, and closed with
        // OK inside the runner in place of exec().
        DialogRunner runner([&](QDialog &d) {
            auto &dlg = dynamic_cast<PwPropertyDialog &>(d);
            d.show();
            QVERIFY(d.isVisible());
            // 25 mm is 1417.5 twips, rounded to the even 1418.
            if (change)
                box(dlg, "page2", "LeftMargin")->setText(QStringLiteral("25"));
            dlg.okButton()->click();
            QVERIFY(!d.isVisible());
        });
        pw.ui()->cb_property->click();
        QCOMPARE(pw.LeftMargin(), int16_t(1418));
        // The applied margin makes the control emit NeedRefresh once.
        QCOMPARE(refresh.count(), 1);
        change = false;
        // A right-button release on the page opens the context menu; the menu is closed and its
        // properties action triggered directly.
        Q_EMIT pw.ui()->p->rightReleased(QPoint(5, 5));
        pw.ui()->mymenu->close();
        QVERIFY(pw.ui()->properties->isEnabled());
        pw.ui()->properties->trigger();
        QCOMPARE(refresh.count(), 1); // nothing applied
        // Both ways in opened a dialog with the same title.
        QCOMPARE(runner.titles, (QStringList{"属性页", "属性页"}));
    }

    void aboutOpensAndCloses()
    {
        Probe pw;
        // Without a screen and without a runner it returns at once.
        pw.About();

        QString shown;
        // Collects every label's text and checks that the single button closes the dialog as
        // accepted.
        DialogRunner runner([&](QDialog &d) {
            d.show();
            QVERIFY(d.isVisible());
            for (QLabel *l : d.findChildren<QLabel *>())
                shown += l->text();
            const QList<QPushButton *> buttons = d.findChildren<QPushButton *>();
            QCOMPARE(buttons.size(), 1);
            QCOMPARE(buttons[0]->text(), QStringLiteral("确定"));
            buttons[0]->click();
            QVERIFY(!d.isVisible());
            QCOMPARE(d.result(), int(QDialog::Accepted));
        });
        pw.About();
        QCOMPARE(runner.titles, QStringList{QStringLiteral("关于 Pagewright")});
        QVERIFY(shown.contains(QStringLiteral("Pagewright 打印控件")));
        // The version text must match what the build defines in PAGEWRIGHT_VERSION.
        QVERIFY(shown.contains(QStringLiteral(PAGEWRIGHT_VERSION)));
    }

    // The colour page's own chooser goes through the runner too.
    void otherColour()
    {
        Probe pw;
        PwPropertyDialog dlg(&pw);
        // The other-colour button opens a QColorDialog through the same runner, and accepting it
        // with a colour sets the page's colour.
        DialogRunner runner([](QDialog &d) {
            auto &chooser = dynamic_cast<QColorDialog &>(d);
            chooser.setCurrentColor(QColor(10, 20, 30));
            chooser.accept();
        });
        child<QPushButton>(dlg, "color", "otherColor")->click();
        // The chosen colour marks the page changed, so applyChanges writes it to ForeColor.
        QVERIFY(dlg.page(QStringLiteral("color"))->isChanged());
        QVERIFY(dlg.applyChanges());
        QCOMPARE(pw.ForeColor(), pwRgb(10, 20, 30));
    }
};

QTEST_MAIN(TstPropertyPages)
#include "tst_propertypages.moc"
