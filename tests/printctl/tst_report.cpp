// SaveReport and OpenReport on the control: round trip, report mode, the
// toolbar's messages, damaged files and read-only folders.

#include "ReportFile.h"
#include "tst_preview_support.h"

#include <QBuffer>
#include <QComboBox>
#include <QLineEdit>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

namespace {

// A small valid picture file with its trailing zero byte, as the store keeps it.
QByteArray pictureEntry()
{
    // An 8×6 picture filled with one colour, so any pixel of it that lands on a page can be
    // checked against Qt::darkCyan.
    QImage img(8, 6, QImage::Format_RGB32);
    img.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "BMP");
    // The appended zero byte makes this entry match the store's own entries byte for byte, so the
    // pictures lists compare equal after a save and reopen.
    return bytes + '\0';
}

} // namespace

// Each slot builds its own Probe objects, and m_dir holds every file the slots write until the
// test object goes away.
class TstReport : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    QString path(const QString &name) const { return m_dir.filePath(name); }

    // Three pages on A3 landscape with 567-twip margins and one picture.
    void build(Probe &pw)
    {
        pw.setPaperSize(8);
        pw.setOrientation(2);
        pw.setLeftMargin(567);
        pw.NewDoc();
        for (int i = 1; i <= 3; ++i) {
            pw.NewPage();
            drawEveryKind(pw, i);
        }
        // The picture goes straight into the control's store and its count, so that the p record
        // written next has a picture 1 to refer to.
        pw.priv()->pictures.append(pictureEntry());
        pw.priv()->pictureCount = 1;
        pw.MyWrite(QStringLiteral("p"), QStringLiteral("1"), QStringLiteral("500"), QStringLiteral("6000"),
                   QStringLiteral("1500"), QStringLiteral("900"));
        pw.EndDoc();
    }

private Q_SLOTS:
    void roundTrip()
    {
        Dialogs dialogs;
        Probe pw;
        build(pw);
        QVERIFY(pw.SaveReport(path(QStringLiteral("a.rpf"))));

        Probe other; // A4 portrait, 850 margins
        QVERIFY(other.OpenReport(path(QStringLiteral("a.rpf"))));
        QCOMPARE(other.GetPages(), int16_t(3));
        QCOMPARE(other.pictureCount(), 1);
        // Page 0 is the parameter page, so the loop checks it along with the three drawn pages.
        for (int i = 0; i <= 3; ++i)
            QCOMPARE(other.pageText(int16_t(i)), pw.pageText(int16_t(i)));
        QCOMPARE(other.priv()->pictures, pw.priv()->pictures);
        // The report's own paper and margins apply.
        QCOMPARE(other.PaperSize(), int16_t(8));
        QCOMPARE(other.Orientation(), int16_t(2));
        QCOMPARE(other.LeftMargin(), int16_t(567));
        // Width exceeds height only because the file's orientation replaced the portrait default
        // this control started with.
        QVERIFY(other.ScaleWidth() > other.ScaleHeight());
        QCOMPARE(other.CurrentPage(), int16_t(1));
        // Opening lands on page 1, and the page label names three pages in all with page 1 shown.
        QCOMPARE(other.ui()->Text1->text(), QStringLiteral("共3页 第1页"));
        // And it replays as the document it came from, picture included.
        const QSize sheet = pw.pagePicture().size();
        // Both controls replay page 3 at the original sheet size, so equal images mean the
        // reopened file draws exactly as the document it was saved from.
        const QImage replayedPage = replayed(other, 3, sheet);
        QVERIFY(replayedPage == replayed(pw, 3, sheet));
        // The picture sits 500 twips right and 6000 down inside the 567 left and 850 top margins.
        // Going 20 twips further in, at 15 twips a pixel, gives 1087/15 and 6870/15, rounded to
        // pixel (72, 458), and that pixel must have the picture's colour.
        QCOMPARE(QColor(replayedPage.pixel(qRound((567 + 520) / 15.0), qRound((850 + 6020) / 15.0))),
                 QColor(Qt::darkCyan));
        // A successful round trip raises no message box.
        QVERIFY(dialogs.said.isEmpty());
        // Neither saving nor opening leaves a file of this neighbouring name beside the report.
        QVERIFY(!QFile::exists(path(QStringLiteral("a.rpfp"))));
    }

    void reportMode()
    {
        Dialogs dialogs;
        Probe pw;
        build(pw);
        QVERIFY(pw.SaveReport(path(QStringLiteral("b.rpf"))));
        Probe other;
        // The spy stays at zero, so OpenReport never asks for footers and the pages are shown as
        // they were saved.
        QSignalSpy footers(&other, &Pagewright::PrintFooter);
        QVERIFY(other.OpenReport(path(QStringLiteral("b.rpf"))));
        QCOMPARE(footers.count(), 0);
        // Nothing is recorded, page setup is refused.
        const QString page1 = other.pageText(1);
        // In report mode MyWrite is ignored, so page 1's text stays exactly as loaded.
        other.MyWrite(QStringLiteral("x"), QStringLiteral("5"));
        QCOMPARE(other.pageText(1), page1);
        // The page setup button only answers with one message saying that the report's own page
        // settings stand.
        other.ui()->cb_page->click();
        QCOMPARE(dialogs.texts(),
                 QStringList{QStringLiteral("不能进行页面设置,当前显示的是打开的报表文件内容,其页面参数从文件中获取,页面设置无效")});

        // Zoom 50 redisplays the report's page; MyRefresh reads the file again.
        other.ui()->cb_next->click();
        // Choosing 50 in the zoom box redraws at 30 twips a pixel, twice the 15 of full size, so
        // the picture's width is the scale width over 30, rounded up.
        other.ui()->Combo1->textActivated(QStringLiteral("50"));
        QCOMPARE(other.pagePicture().width(), int(std::ceil(other.ScaleWidth() / 30)));
        // The page reached with the next button stays current through the zoom change.
        QCOMPARE(other.CurrentPage(), int16_t(2));
        // A different one-page document is saved over the same file while other still shows the
        // old one.
        pw.NewDoc();
        pw.NewPage();
        pw.EndDoc();
        QVERIFY(pw.SaveReport(path(QStringLiteral("b.rpf"))));
        // MyRefresh reads the file afresh instead of keeping the loaded copy, so the page count
        // drops from 3 to 1.
        other.MyRefresh();
        QCOMPARE(other.GetPages(), int16_t(1));

        // NewDoc ends report mode.
        other.NewDoc();
        other.NewPage();
        other.MyWrite(QStringLiteral("x"), QStringLiteral("5"));
        // Recording works again: the x record lands at the end of page 1 as two tabs, the key, a
        // tab and the value.
        QVERIFY(other.pageText(1).endsWith(QStringLiteral("\t\tx\t5")));
    }

    void damagedFileClearsTheControl()
    {
        Dialogs dialogs;
        QFile bad(path(QStringLiteral("bad.rpf")));
        QVERIFY(bad.open(QIODevice::WriteOnly));
        // The 19 bytes are a four-byte little-endian length of 16, then fifteen bytes of text that
        // are no deflate stream.
        bad.write(QByteArray("\x10\x00\x00\x00not zlib at all", 19));
        bad.close();

        Probe pw;
        // A built document is loaded first so the test can see the failure wipe it.
        build(pw);
        QVERIFY(!pw.OpenReport(bad.fileName()));
        QCOMPARE(dialogs.said.size(), 1);
        // The message opens with the fixed failure text and a carriage return, and the detail
        // after it pushes it past 30 characters.
        QVERIFY(dialogs.said[0].text.startsWith(QStringLiteral("打开报表文件失败,可能是不正确的报表文件格式\r")));
        QVERIFY(dialogs.said[0].text.size() > 30);
        QCOMPARE(dialogs.said[0].title, QStringLiteral("打开文件失败"));
        // After the failure the control holds nothing: no pages, no current page, no pictures, no
        // page text, report mode off and the p widget hidden.
        QCOMPARE(pw.GetPages(), int16_t(0));
        QCOMPARE(pw.CurrentPage(), int16_t(0));
        QCOMPARE(pw.pictureCount(), 0);
        QVERIFY(pw.pageText(1).isEmpty());
        QVERIFY(!pw.priv()->reportMode);
        QVERIFY(pw.ui()->p->isHidden());

        // A missing file or a cancelled dialog: false and silent.
        QVERIFY(!pw.OpenReport(path(QStringLiteral("missing.rpf"))));
        QVERIFY(!pw.OpenReport(QStringLiteral("  ")));
        // Still one message, so neither the missing file nor the blank name added a box.
        QCOMPARE(dialogs.said.size(), 1);
    }

    void opensFromReadOnlyFolder()
    {
        QTemporaryDir dir;
        Probe pw;
        build(pw);
        const QString file = dir.filePath(QStringLiteral("r.rpf"));
        QVERIFY(pw.SaveReport(file));
        // The folder loses write permission, so OpenReport must manage without creating anything
        // beside the file.
        QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner);
        Probe other;
        const bool opened = other.OpenReport(file);
        // Permissions come back before any check, because a failing QVERIFY returns at once and
        // QTemporaryDir could not then delete a file from a read-only folder.
        QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QVERIFY(opened);
        // The folder still holds only the report.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("r.rpf")});
    }

    void saveDialogAndMessages()
    {
        Dialogs dialogs;
        Probe pw;
        // Nothing built: no parameter page.
        QVERIFY(!pw.SaveReport(path(QStringLiteral("never.rpf"))));
        // On a control with no document, the toolbar's save button only reports that there is
        // nothing to save.
        pw.ui()->cb_save->click();
        QCOMPARE(dialogs.texts(), QStringList{QStringLiteral("不能保存,因为当前没有可供保存的数据")});

        // An empty document has a parameter page: SaveReport takes it.
        pw.NewDoc();
        pw.EndDoc();
        QVERIFY(pw.SaveReport(path(QStringLiteral("empty.rpf"))));
        // The file written for an empty document decodes without error.
        QVERIFY(ReportFile::read(path(QStringLiteral("empty.rpf"))).ok);

        // build runs on the same control, and its NewDoc replaces the empty document.
        build(pw);
        const QString target = path(QStringLiteral("c.rpf"));
        QFile existing(target);
        // A file with known content stands at the target, so the overwrite question appears and
        // the declined save can be shown to leave the file alone.
        QVERIFY(existing.open(QIODevice::WriteOnly));
        existing.write("keep me");
        existing.close();
        dialogs.said.clear();
        // Declined overwrite: false, file untouched, no success message.
        dialogs.files.push_back(target);
        // The fake dialogs hand out queued replies: the save dialog returns target and the
        // overwrite question gets No.
        dialogs.answers.push_back(PwMessage::Answer::No);
        pw.ui()->cb_save->click();
        // Only the overwrite question was shown; no success or failure message follows a refusal.
        QCOMPARE(dialogs.said.size(), 1);
        QCOMPARE(dialogs.said[0].text, QStringLiteral("文件") + target + QStringLiteral("已经存在,是否覆盖?"));
        QCOMPARE(dialogs.said[0].title, QStringLiteral("提示信息"));
        QCOMPARE(dialogs.said[0].buttons, PwMessage::Buttons::YesNo);
        QFile check(target);
        QVERIFY(check.open(QIODevice::ReadOnly));
        QCOMPARE(check.readAll(), QByteArray("keep me"));
        check.close();
        // Accepted: written, then the success message.
        dialogs.said.clear();
        // The target is queued again with no answer queued, and the save goes ahead, as the
        // message and the three pages read back show.
        dialogs.files.push_back(target);
        pw.ui()->cb_save->click();
        QCOMPARE(dialogs.texts().last(), QStringLiteral("报表保存为文件成功"));
        QCOMPARE(ReportFile::read(target).content.pageCount, 3);
        // The save dialog was opened with the prompt for choosing the report file.
        QCOMPARE(dialogs.requests.last(), QStringLiteral("请选择要保存的报表文件"));
    }

    // A hostile report's strokes far past the sheet are cut to it, which must
    // not change what shows: each row's two pages draw the same pixels.
    void farStrokesDrawAsCut_data()
    {
        QTest::addColumn<QString>("far");
        QTest::addColumn<QString>("near");
        // Each far row carries coordinates up to 1e30. Its near twin holds values that still reach
        // past the sheet but stay small, so both should draw the same clipped stroke.
        QTest::newRow("line across") << QStringLiteral("\t\tw\t3\t\tl\t-1e30\t500\t1e30\t500")
                                     << QStringLiteral("\t\tw\t3\t\tl\t-2000\t500\t20000\t500");
        QTest::newRow("line down") << QStringLiteral("\t\tl\t700\t1e30\t700\t-3e8")
                                   << QStringLiteral("\t\tl\t700\t30000\t700\t-2000");
        QTest::newRow("line from far away to the sheet") << QStringLiteral("\t\tw\t5\t\tl\t-1e20\t900\t2000\t900")
                                                         << QStringLiteral("\t\tw\t5\t\tl\t-3000\t900\t2000\t900");
        // The row that draws nothing compares a line lying wholly above the sheet with a page
        // holding only an x record.
        QTest::newRow("line wholly off the sheet") << QStringLiteral("\t\tl\t-1e30\t-1e6\t1e30\t-1e6")
                                                   << QStringLiteral("\t\tx\t0");
        QTest::newRow("box round the sheet") << QStringLiteral("\t\td\t1\t\te\t-1e9\t300\t1e9\t1e9\t0")
                                             << QStringLiteral("\t\td\t1\t\te\t-3000\t300\t30000\t30000\t0");
        QTest::newRow("filled box") << QStringLiteral("\t\tfilledboxout\t1000\t-1e30\t3000\t1e30\t255")
                                    << QStringLiteral("\t\tfilledboxout\t1000\t-3000\t3000\t30000\t255");
    }

    void farStrokesDrawAsCut()
    {
        QFETCH(QString, far);
        QFETCH(QString, near);
        QList<QImage> images;
        for (const QString &page : {far, near}) {
            ReportContent c;
            c.pageCount = 1;
            // Page 0 fixes the paper, the orientation and two margins, so both passes lay out the
            // same sheet.
            c.pages[0] = QStringLiteral("\t\tpapersize\t9\t\torientation\t1\t\tleftmargin\t850\t\ttopmargin\t850");
            c.pages[1] = page;
            const QString file = path(QStringLiteral("strokes.rpf"));
            // Each pass overwrites the same file and opens it in a fresh Probe, so the two images
            // differ only by the page record.
            QVERIFY(ReportFile::write(file, c));
            Probe pw;
            QVERIFY(pw.OpenReport(file));
            // Both pages replay at 794 × 1123 pixels, so the images compare pixel for pixel.
            images.append(replayed(pw, 1, QSize(794, 1123)));
        }
        // The far image must differ from a blank sheet, except in the row meant to draw nothing,
        // so two blank images cannot pass for a match.
        QVERIFY(images[0] != sheetImage(QSize(794, 1123)) || near == QStringLiteral("\t\tx\t0"));
        QCOMPARE(images[0], images[1]);
    }

    void failedSaveIsReported()
    {
        Dialogs dialogs;
        Probe pw;
        build(pw);
        // The folder does not exist, so the write fails and exactly one message reports it.
        QVERIFY(!pw.SaveReport(path(QStringLiteral("no/such/folder/x.rpf"))));
        QCOMPARE(dialogs.said.size(), 1);
        QVERIFY(dialogs.said[0].text.startsWith(QStringLiteral("保存报表文件失败")));
    }
};

QTEST_MAIN(TstReport)
#include "tst_report.moc"
