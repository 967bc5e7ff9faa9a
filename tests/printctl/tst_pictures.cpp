// Pictures: the picture store (BMP entries, one per distinct picture), the
// picture members, report files with pictures (also ones written elsewhere),
// the replay's message, the decode cache and grid cell pictures.

#include "Picture_p.h"
#include "PwGrid.h"
#include "ReportBytes.h"
#include "ReportFile.h"
#include "tst_preview_support.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>


namespace {

// A picture of solid quarters: red, green / blue, yellow.
QImage quarters(int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // The right and lower halves begin at w / 2 and h / 2, so 40 × 20 gives four 20 × 10
            // quarters, and an odd size such as 5 gives the right half the extra column (x = 2 to
            // 4).
            const bool right = x >= w / 2, low = y >= h / 2;
            img.setPixel(x, y, !low ? (right ? qRgb(0, 160, 0) : qRgb(220, 0, 0)) : (right ? qRgb(240, 220, 0) : qRgb(0, 0, 200)));
        }
    }
    return img;
}

// Writes the image into the shared temporary folder under the given name and returns the full
// path, so a test can hand that path to the picture members.
QString saved(const QTemporaryDir &dir, const QString &name, const QImage &img, const char *format)
{
    const QString path = dir.filePath(name);
    // Quality 95 only matters for JPEG; a failed write aborts the whole run instead of letting
    // later comparisons fail for an unrelated reason.
    if (!img.save(path, format, 95))
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

// The "p" records of a page as their fields after the code.
QList<QStringList> pictureRecords(const Pagewright &pw, int page)
{
    QList<QStringList> out;
    // Records are separated by a double TAB, so the page text's leading "\t\t" yields an empty
    // first part that SkipEmptyParts drops; each record's fields are then split on single TABs
    // with the code first.
    for (const QString &r : pw.pageText(int16_t(page)).split(QStringLiteral("\t\t"), Qt::SkipEmptyParts)) {
        QStringList f = r.split(u'\t');
        // takeFirst removes the code, so a returned list starts at the picture index: index, x, y,
        // width, height.
        if (f.takeFirst() == u"p")
            out << f;
    }
    return out;
}

// Compares channel by channel; the default tolerance of 40 absorbs JPEG loss, and a tolerance of 0
// demands exact colours.
bool near(QRgb a, QRgb b, int tolerance = 40)
{
    return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance
           && std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

// The pixel at (x, y) twips of the printable area on a page replayed at 96 dpi.
QRgb pixelAt(const QImage &page, const Pagewright &pw, float x, float y)
{
    // At 96 dpi one pixel is 1440 / 96 = 15 twips, and the margins shift the printable area's
    // origin; with a left margin of 850, x = 360 gives (850 + 360) / 15 = 80.67, truncated to
    // pixel column 80.
    return page.pixel(int((pw.LeftMargin() + x) / 15), int((pw.TopMargin() + y) / 15));
}

QImage pageOf(Pagewright &pw, int page)
{
    // The page image spans the whole sheet at 96 dpi, ScaleWidth and ScaleHeight twips divided by
    // 15, so pixelAt's margin offsets land on the right pixels.
    return replayed(pw, page, QSize(int(pw.ScaleWidth() / 15), int(pw.ScaleHeight() / 15)));
}

// A 24-bit BMP as other installations write it, byte by byte: file header,
// BITMAPINFOHEADER, rows bottom-up in blue-green-red order, each padded to
// four bytes.
QByteArray handBmp(const QList<QList<QRgb>> &rowsTopDown)
{
    // The width comes from the first row, so every row must have the same length and the list must
    // not be empty.
    const int h = int(rowsTopDown.size());
    const int w = int(rowsTopDown.first().size());
    // Each BMP row is padded to a multiple of four bytes: 3 pixels give 9 bytes, rounded up to 12,
    // so 3 zero bytes follow.
    const int stride = (w * 3 + 3) / 4 * 4;
    QByteArray pixels;
    // BMP stores rows bottom-up when the height is positive, so the last given row is written
    // first.
    for (int r = h - 1; r >= 0; --r) {
        QByteArray row;
        for (QRgb c : rowsTopDown[r])
            row += char(qBlue(c)), row += char(qGreen(c)), row += char(qRed(c));
        row += QByteArray(stride - row.size(), '\0');
        pixels += row;
    }
    // 54 is the 14-byte file header plus the 40-byte BITMAPINFOHEADER. The fields are file size,
    // reserved, pixel offset, header size, width, height, planes, 24 bits, no compression, pixel
    // bytes, 3780 pixels per metre (about 96 dpi) both ways, and no palette. A 3 × 2 picture gives
    // 24 pixel bytes and a 78-byte file.
    return "BM" + i32(54 + int32_t(pixels.size())) + i32(0) + i32(54) + i32(40) + i32(w) + i32(h) + u16(1) + u16(24)
           + i32(0) + i32(int32_t(pixels.size())) + i32(3780) + i32(3780) + i32(0) + i32(0) + pixels;
}

QByteArray reportFileOf(const QByteArray &page1, const QList<QByteArray> &pictureFiles)
{
    // The parameter records that fill page slot 0: paper size, orientation and four margins of 850
    // twips.
    const QByteArray param = "\t\tpapersize\t9\t\torientation\t1\t\tleftmargin\t850\t\ttopmargin\t850"
                             "\t\tbottommargin\t850\t\trightmargin\t850";
    // The body begins with the picture count and the value 1, then each page slot as a u16 length
    // followed by its bytes: slot 0 the parameters, slot 1 the page.
    QByteArray inner = i32(int32_t(pictureFiles.size())) + i32(1) + u16(uint16_t(param.size())) + param
                       + u16(uint16_t(page1.size())) + page1;
    // The remaining slots up to ReportContent::PageSlots are written empty, as a zero length, so
    // the picture section starts where a reader expects it.
    for (int i = 2; i < ReportContent::PageSlots; ++i)
        inner += u16(0);
    // With no pictures nothing follows the page slots; otherwise a zero u16 separates them from
    // the entries.
    if (!pictureFiles.isEmpty()) {
        inner += u16(0);
        // Each entry is u16(1), its size counting the trailing zero byte, an i32 zero, the BMP
        // bytes and a '\0', the same ending the store's own entries have.
        for (const QByteArray &f : pictureFiles)
            inner += u16(1) + i32(int32_t(f.size()) + 1) + i32(0) + f + '\0';
    }
    // The whole body is deflated, prefixed by its uncompressed length.
    return i32(int32_t(inner.size())) + deflate(inner);
}

QString writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    // A failed open or a short write aborts the run, so a test never reads a half-written report.
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

} // namespace

// All test functions share m_dir; files go there under distinct names, except own.png and the
// per-pid library file, which are rewritten or removed by their own tests.
class TstPictures : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

private Q_SLOTS:
    // One entry for a picture drawn again, by any member; a BMP file and a
    // zero byte; another picture gets the next index.
    void identicalPicturesShareOneEntry()
    {
        // The same quarters at 40 × 20 and 20 × 40 are different pictures, so b must get an entry
        // of its own.
        const QString a = saved(m_dir, QStringLiteral("a.png"), quarters(40, 20), "PNG");
        const QString b = saved(m_dir, QStringLiteral("b.png"), quarters(20, 40), "PNG");
        Pagewright pw;
        pw.NewDoc();
        pw.NewPage();
        pw.PictureNameOut(a, 0, 0);
        pw.PictureNameOut(a, 3000, 0, 600, 600);
        pw.CellOutPictureName(a, 1000, 2, QStringLiteral("1111"), 1000);
        pw.NewPage();
        pw.PictureNameOut(b, 0, 0);
        // The image decoded from a's file has the same pixels as a, so the cell member reuses
        // index 1 instead of adding a third entry.
        pw.CellOutPicture(QImage(a));
        QCOMPARE(pw.pictureCount(), 2);
        QList<QString> indexes;
        for (const QStringList &f : pictureRecords(pw, 1) + pictureRecords(pw, 2))
            indexes << f[0];
        // Page 1 holds the two PictureNameOut records and the cell record, all index 1; page 2
        // holds b at index 2, then a again at 1.
        QCOMPARE(indexes, (QStringList{"1", "1", "1", "2", "1"}));

        // Probe gives access to the private picture store, which a plain Pagewright hides.
        Probe probe;
        probe.NewDoc();
        probe.NewPage();
        probe.PictureNameOut(a, 0, 0);
        const QByteArray entry = probe.priv()->pictures[1];
        QVERIFY(entry.startsWith("BM"));
        QVERIFY(entry.endsWith('\0'));
        QCOMPARE(entry, pwPictureEntry(quarters(40, 20)));
        // chopped(1) drops the entry's trailing zero byte before decoding, and the conversion lets
        // the decoded BMP be compared with the RGB32 original pixel for pixel.
        QCOMPARE(QImage::fromData(entry.chopped(1), "BMP").convertToFormat(QImage::Format_RGB32),
                 quarters(40, 20));
    }

    // The record fields after the code are index, x, y, width, height; each 0 is replaced by the
    // picture's own size in that direction alone, with no scaling to keep the aspect ratio.
    void ownSizeInTwips_data()
    {
        QTest::addColumn<float>("width");
        QTest::addColumn<float>("height");
        QTest::addColumn<QStringList>("recorded");
        QTest::newRow("own size") << 0.f << 0.f << QStringList{"1", "100", "200", "600", "300"};
        QTest::newRow("own height") << 1000.f << 0.f << QStringList{"1", "100", "200", "1000", "300"};
        // A fractional size is kept as written: 50.5 stays "50.5".
        QTest::newRow("own width") << 0.f << 50.5f << QStringList{"1", "100", "200", "600", "50.5"};
        QTest::newRow("given size") << 1440.f << 720.f << QStringList{"1", "100", "200", "1440", "720"};
    }

    // 40 × 20 pixels are 600 × 300 twips; a 0 never reaches the record.
    void ownSizeInTwips()
    {
        QFETCH(float, width);
        QFETCH(float, height);
        QFETCH(QStringList, recorded);
        const QString file = saved(m_dir, QStringLiteral("own.png"), quarters(40, 20), "PNG");
        Pagewright pw;
        pw.NewDoc();
        pw.NewPage();
        pw.PictureNameOut(file, 100, 200, width, height, true);
        QCOMPARE(pictureRecords(pw, 1), QList<QStringList>{recorded});
    }

    // Every place the file may be is run through both members, since only PictureNameOut reports a
    // missing file.
    void whereTheFileIsFound_data()
    {
        QTest::addColumn<QString>("where"); // "given", "library", "library, \\ folders", "nowhere"
        QTest::addColumn<bool>("cell");
        for (const char *where : {"given", "library", "library, \\ folders", "nowhere"}) {
            QTest::newRow(qPrintable(QStringLiteral("PictureNameOut, %1").arg(where))) << where << false;
            QTest::newRow(qPrintable(QStringLiteral("CellOutPictureName, %1").arg(where))) << where << true;
        }
    }

    // A name whose folder lacks the file is looked for in the library's folder;
    // when neither has it, PictureNameOut says so and the cell gives 0, silently.
    void whereTheFileIsFound()
    {
        QFETCH(QString, where);
        QFETCH(bool, cell);
        // The process id in the name keeps runs in parallel from colliding in the shared library
        // folder.
        const QString name = QStringLiteral("tst_pictures_%1.bmp").arg(QCoreApplication::applicationPid());
        QString path;
        if (where == u"given")
            path = saved(m_dir, name, quarters(8, 8), "BMP");
        else if (where.contains(u'\\'))
            path = QStringLiteral("C:\\图片\\") + name;
        else
            path = QStringLiteral("/no/such/folder/") + name;
        const QString inLibrary = pwLibraryFolder() + QLatin1Char('/') + name;
        QVERIFY(!pwLibraryFolder().isEmpty());
        if (where.startsWith(u"library"))
            saved(m_dir, name, quarters(8, 8), "BMP"), QFile::copy(m_dir.filePath(name), inLibrary);
        // The scope guard removes the library copy even when a later comparison fails and leaves
        // the function early.
        const auto cleanup = qScopeGuard([&] { QFile::remove(inLibrary); });

        Dialogs dialogs;
        Pagewright pw;
        pw.NewDoc();
        pw.NewPage();
        // -1 is no result CellOutPictureName gives in these cases: the found cases check it is
        // non-zero and the missing ones that it is 0.
        float result = -1;
        if (cell)
            result = pw.CellOutPictureName(path);
        else
            pw.PictureNameOut(path, 0, 0);
        const bool found = where != u"nowhere";
        QCOMPARE(pw.pictureCount(), found ? 1 : 0);
        if (cell)
            QCOMPARE(result != 0, found);
        // Only PictureNameOut with a missing file produces a message; the cell member and every
        // found case stay silent.
        QCOMPARE(dialogs.texts(), found || cell ? QStringList()
                                                : QStringList{QStringLiteral("图片文件 ") + path + QStringLiteral(" 不存在")});
    }

    // A file that is no picture draws and records nothing, without a message.
    void unreadableFileIsSkipped()
    {
        const QString file = writeFile(m_dir.filePath(QStringLiteral("notes.png")), "not a picture at all");
        Dialogs dialogs;
        Pagewright pw;
        pw.NewDoc();
        pw.NewPage();
        // The page text length before the calls shows afterwards that no record was added.
        const qsizetype before = pw.pageText(1).size();
        pw.PictureNameOut(file, 0, 0);
        QCOMPARE(pw.CellOutPictureName(file, 1000), 0.f);
        // A null QImage is refused as well and returns 0, like an undecodable file.
        QCOMPARE(pw.CellOutPicture(QImage(), 1000), 0.f);
        QCOMPARE(pw.pageText(1).size(), before);
        QCOMPARE(pw.pictureCount(), 0);
        QVERIFY(dialogs.said.isEmpty());
    }

    // The JPEG rows allow 40 per channel for lossy compression; "JPEG named .png" shows a file is
    // read by its content, not by its extension.
    void fileKinds_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("format");
        QTest::addColumn<int>("tolerance");
        QTest::newRow("PNG") << "k.png" << QByteArray("PNG") << 0;
        QTest::newRow("JPEG") << "k.jpg" << QByteArray("JPEG") << 40;
        QTest::newRow("BMP") << "k.bmp" << QByteArray("BMP") << 0;
        QTest::newRow("JPEG named .png") << "jpeg.png" << QByteArray("JPEG") << 40;
    }

    // Every kind is stored as a BMP and shows its quarters where it was put.
    void fileKinds()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, format);
        QFETCH(int, tolerance);
        const QString file = saved(m_dir, name, quarters(64, 64), format.constData());
        Probe pw;
        pw.NewDoc();
        pw.NewPage();
        // The picture covers 1440 × 1440 twips from (1440, 1440), so each quarter is 720 twips and
        // the quarters' centres lie 360 and 1080 twips inside.
        pw.PictureNameOut(file, 1440, 1440, 1440, 1440);
        QCOMPARE(pw.pictureCount(), 1);
        QVERIFY(pw.priv()->pictures[1].startsWith("BM"));
        // EndDoc finishes the document before pageOf replays page 1.
        pw.EndDoc();
        const QImage page = pageOf(pw, 1);
        QVERIFY(near(pixelAt(page, pw, 1440 + 360, 1440 + 360), qRgb(220, 0, 0), tolerance));
        QVERIFY(near(pixelAt(page, pw, 1440 + 1080, 1440 + 360), qRgb(0, 160, 0), tolerance));
        QVERIFY(near(pixelAt(page, pw, 1440 + 360, 1440 + 1080), qRgb(0, 0, 200), tolerance));
        QVERIFY(near(pixelAt(page, pw, 1440 + 1080, 1440 + 1080), qRgb(240, 220, 0), tolerance));
        // 100 twips above and left of the picture lies bare white paper.
        QCOMPARE(pixelAt(page, pw, 1440 - 100, 1440 - 100), qRgb(255, 255, 255));
    }

    // A transparent part lies on white paper: the BMP keeps no alpha.
    void transparentPartsAreWhite()
    {
        // Transparent everywhere except one black column at x = 5.
        QImage img(20, 20, QImage::Format_ARGB32);
        img.fill(Qt::transparent);
        for (int y = 0; y < 20; ++y)
            img.setPixel(5, y, qRgb(0, 0, 0));
        const QByteArray entry = pwPictureEntry(img);
        const QImage back = QImage::fromData(entry.chopped(1), "BMP");
        // The fully transparent pixel decodes as white, not black, so alpha was composed onto
        // white.
        QCOMPARE(back.pixel(10, 10), qRgb(255, 255, 255));
        QCOMPARE(back.pixel(5, 10), qRgb(0, 0, 0));
    }

    // A report file as other installations write it: a 24-bit BMP built byte
    // by byte, its rows padded, opens and shows its pixels where the record says.
    void reportWrittenElsewhereShowsItsPicture()
    {
        const QRgb red = qRgb(255, 0, 0), green = qRgb(0, 255, 0), blue = qRgb(0, 0, 255),
                   black = qRgb(0, 0, 0), yellow = qRgb(255, 255, 0), grey = qRgb(128, 128, 128);
        // Three pixels per row give a 9-byte row padded to 12, which exercises the padding reader.
        const QByteArray bmp = handBmp({{red, green, blue}, {black, yellow, grey}});
        // The page carries its own state records before a picture record at (1000, 500), sized
        // 2880 × 1920 twips.
        const QByteArray page = "\t\tf\t宋体\t\ts\t9\t\tb\t0\t\tu\t0\t\ta\t0\t\tc\t0\t\td\t0\t\tm\t13\t\tw\t1\t\tx\t0\t\ty\t0"
                                "\t\tp\t1\t1000\t500\t2880\t1920";
        const QString file = writeFile(m_dir.filePath(QStringLiteral("elsewhere.rpf")), reportFileOf(page, {bmp}));
        Dialogs dialogs;
        Probe pw;
        QVERIFY(pw.OpenReport(file));
        QCOMPARE(pw.pictureCount(), 1);
        QCOMPARE(dialogs.said.size(), 0);
        // 2880 × 1920 twips are 192 × 128 pixels: 64 to a picture pixel.
        const QImage shown = pw.pagePicture();
        const QImage painted = pageOf(pw, 1);
        const QRgb expected[2][3] = {{red, green, blue}, {black, yellow, grey}};
        for (int r = 0; r < 2; ++r) {
            for (int c = 0; c < 3; ++c) {
                // Each picture pixel spans 2880 / 3 = 960 twips, so its centre lies 480 twips
                // inside; for row 1, column 2 that is (1000 + 480 + 1920, 500 + 480 + 960).
                const float x = 1000 + 480 + c * 960.f, y = 500 + 480 + r * 960.f;
                // Pure colours and 64 page pixels to each picture pixel leave no blended edge at
                // the centre, so the match is exact for both the paint replay and the shown page.
                QCOMPARE(pixelAt(painted, pw, x, y), expected[r][c]);
                QCOMPARE(pixelAt(shown, pw, x, y), expected[r][c]);
            }
        }
    }

    // Save and reopen: the same pages and pictures, replayed pixel for pixel
    // alike; the PDF of the document holds the pictures.
    void saveAndReopenKeepPictures()
    {
        // A JPEG file and an in-memory picture give two distinct entries; the second page's cell
        // reuses the file's entry.
        const QString a = saved(m_dir, QStringLiteral("keep.jpg"), quarters(48, 32), "JPEG");
        Pagewright pw;
        pw.NewDoc();
        pw.NewPage();
        pw.PictureNameOut(a, 500, 500);
        pw.CellOutPicture(quarters(10, 10), 2000, 2, QStringLiteral("1111"), 1000, 2, false);
        pw.NewPage();
        pw.CellOutPictureName(a);
        pw.EndDoc();
        const QString file = m_dir.filePath(QStringLiteral("keep.rpf"));
        QVERIFY(pw.SaveReport(file));

        Probe back;
        QVERIFY(back.OpenReport(file));
        QCOMPARE(back.pictureCount(), 2);
        // The reopened store must equal elements 0 to 2 of the saved one, which cover indexes 1
        // and 2.
        QCOMPARE(back.priv()->pictures, PagewrightTestAccess::d(pw)->pictures.mid(0, 3));
        for (int page = 1; page <= 2; ++page) {
            QCOMPARE(back.pageText(int16_t(page)), pw.pageText(int16_t(page)));
            // Equal page texts and equal stores must replay to identical pixels.
            QCOMPARE(pageOf(back, page), pageOf(pw, page));
        }
        const QString pdf = m_dir.filePath(QStringLiteral("keep.pdf"));
        QVERIFY(back.SavePdf(pdf));
        QFile f(pdf);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // "/Subtype /Image" marks an image object in a PDF, so at least one picture reached the
        // export.
        QVERIFY(f.readAll().contains("/Subtype /Image"));
    }

    // What a report could not hold again is refused: a picture over 32 M
    // pixels is not drawn, and a content that the reader would refuse is not
    // written (a save that reports success must open again).
    void tooLargeForAReport()
    {
        // 6000 × 6000 is 36 M pixels, over the 32 M limit; one bit per pixel keeps the test's own
        // memory small.
        QImage huge(6000, 6000, QImage::Format_Mono);
        huge.fill(1);
        Pagewright pw;
        pw.NewDoc();
        pw.NewPage();
        pw.CellOutPicture(huge, 1000, 2, QStringLiteral("1111"), 1000);
        QCOMPARE(pw.pictureCount(), 0);

        ReportContent c;
        c.pageCount = 1;
        c.pages[0] = QStringLiteral("\t\tpapersize\t9");
        c.pages[1] = QStringLiteral("\t\tp\t1\t0\t0\t100\t100");
        // The header claims 10000 × 10000 = 100 M pixels with no pixel data, so the limit is
        // checked on the declared size before any decoding.
        const QByteArray header = "BM" + i32(0) + i32(0) + i32(54) + i32(40) + i32(10000) + i32(10000) + u16(1)
                                  + u16(24) + i32(0) + i32(0) + i32(3780) + i32(3780) + i32(0) + i32(0);
        c.pictures.append(header + '\0');
        const QString file = m_dir.filePath(QStringLiteral("huge.rpf"));
        QString error;
        QVERIFY(!ReportFile::write(file, c, &error));
        QVERIFY(error.contains(QStringLiteral("万像素")));
        // A refused write leaves no file behind, not even a partial one.
        QVERIFY(!QFile::exists(file));
    }

    void replayMessage_data()
    {
        QTest::addColumn<QByteArray>("record");
        QTest::addColumn<QList<QByteArray>>("pictures");
        QTest::addColumn<QString>("message");
        // Index 5 against a one-picture store, index 0 against an empty store, and an entry that
        // starts like a BMP but cannot be decoded.
        QTest::newRow("index beyond the store") << QByteArray("\t\tp\t5\t0\t0\t100\t100")
                                                << QList<QByteArray>{handBmp({{0}})}
                                                << QStringLiteral("输出图片失败图片库中没有第5张图片");
        QTest::newRow("index 0") << QByteArray("\t\tp\t0\t0\t0\t100\t100") << QList<QByteArray>{}
                                 << QStringLiteral("输出图片失败图片库中没有第0张图片");
        QTest::newRow("bytes no picture") << QByteArray("\t\tp\t1\t0\t0\t100\t100")
                                          << QList<QByteArray>{QByteArray("BM broken")}
                                          << QStringLiteral("输出图片失败第1张图片的数据不是可以读取的图片");
    }

    // Showing the page tells the operator once per record, the rest of the
    // page is drawn; a paint or an export replay only skips the picture.
    void replayMessage()
    {
        QFETCH(QByteArray, record);
        QFETCH(QList<QByteArray>, pictures);
        QFETCH(QString, message);
        // A horizontal line record from (0, 2000) to (3000, 2000) follows the broken picture, to
        // show that the rest of the page is still drawn.
        const QByteArray page = record + "\t\tl\t0\t2000\t3000\t2000";
        const QString file = writeFile(m_dir.filePath(QStringLiteral("broken.rpf")), reportFileOf(page, pictures));
        Dialogs dialogs;
        Probe pw;
        QVERIFY(pw.OpenReport(file));
        // Opening a report shows page 1, which gives the message exactly once.
        QCOMPARE(dialogs.texts(), QStringList{message});
        // The line after the picture is drawn all the same.
        const QImage shown = pw.pagePicture();
        bool line = false;
        // Scans ±60 twips around y = 2000 in 15-twip (one-pixel) steps for a dark pixel, allowing
        // for rounding of the line's position.
        for (float y = 1940; y <= 2060; y += 15)
            line = line || qGray(pixelAt(shown, pw, 1500, y)) < 100;
        QVERIFY(line);
        // A paint replay of the same page must not add a second message.
        pageOf(pw, 1);
        QCOMPARE(dialogs.texts(), QStringList{message});
    }

    void cellOutPicture_data()
    {
        // The picture is 40 × 20 pixels: 600 × 300 twips; cell margins 60 / 30.
        QTest::addColumn<float>("cellwidth");
        QTest::addColumn<float>("cellheight");
        QTest::addColumn<int>("halign");
        QTest::addColumn<int>("valign");
        QTest::addColumn<bool>("autoresize");
        QTest::addColumn<QStringList>("picture"); // x, y, width, height relative to the cell
        QTest::addColumn<float>("advance");
        QTest::addColumn<float>("bottom");
        // With no cell size the cell is the picture plus margins: 600 + 60 + 60 = 720 wide and 300
        // + 30 + 30 = 360 high.
        QTest::newRow("own size") << 0.f << 0.f << 2 << 2 << true << QStringList{"60", "30", "600", "300"} << 720.f
                                  << 360.f;
        // Stretching fills the inner area: 2000 - 120 = 1880 by 1000 - 60 = 940.
        QTest::newRow("stretched") << 2000.f << 1000.f << 2 << 2 << true << QStringList{"60", "30", "1880", "940"}
                                   << 2000.f << 1000.f;
        // Centred: x = (2000 - 600) / 2 = 700, y = (1000 - 300) / 2 = 350.
        QTest::newRow("centred") << 2000.f << 1000.f << 2 << 2 << false << QStringList{"700", "350", "600", "300"}
                                 << 2000.f << 1000.f;
        QTest::newRow("left, top") << 2000.f << 1000.f << 0 << 1 << false << QStringList{"60", "30", "600", "300"}
                                   << 2000.f << 1000.f;
        // Right and bottom: x = 2000 - 60 - 600 = 1340, y = 1000 - 30 - 300 = 670.
        QTest::newRow("right, bottom") << 2000.f << 1000.f << 1 << 3 << false
                                       << QStringList{"1340", "670", "600", "300"} << 2000.f << 1000.f;
        // Horizontal code 7 and vertical code 0 fall back to right and bottom.
        QTest::newRow("other codes: right, bottom") << 2000.f << 1000.f << 7 << 0 << false
                                                    << QStringList{"1340", "670", "600", "300"} << 2000.f << 1000.f;
        // A picture larger than the 280 × 140 inner area is cut to it, not scaled.
        QTest::newRow("cut to the inner area") << 400.f << 200.f << 2 << 2 << false
                                               << QStringList{"60", "30", "280", "140"} << 400.f << 200.f;
    }

    // Where the picture goes in its cell, and the cell's border and advance.
    void cellOutPicture()
    {
        QFETCH(float, cellwidth);
        QFETCH(float, cellheight);
        QFETCH(int, halign);
        QFETCH(int, valign);
        QFETCH(bool, autoresize);
        QFETCH(QStringList, picture);
        QFETCH(float, advance);
        QFETCH(float, bottom);
        Pagewright pw;
        pw.setleftcellmargin(60);
        pw.setRightcellmargin(60);
        pw.setTopCellMargin(30);
        pw.setBottomCellMargin(30);
        pw.NewDoc();
        pw.NewPage();
        pw.setCurrentX(1000);
        pw.setCurrentY(2000);
        const float result = pw.CellOutPicture(quarters(40, 20), cellwidth, int16_t(halign),
                                               QStringLiteral("1111"), cellheight, int16_t(valign), autoresize);
        // The result is the cell's bottom edge; CurrentX advances by the cell width while CurrentY
        // stays on the row.
        QCOMPARE(result, 2000 + bottom);
        QCOMPARE(pw.CurrentX(), 1000 + advance);
        QCOMPARE(pw.CurrentY(), 2000.f);
        const QStringList f = pictureRecords(pw, 1).value(0);
        QCOMPARE(f.size(), 5);
        QCOMPARE((QStringList{QString::number(f[1].toFloat() - 1000), QString::number(f[2].toFloat() - 2000), f[3],
                              f[4]}),
                 picture);
        // The cell's border record runs from the cell's corner (1000, 2000) to its opposite
        // corner.
        QVERIFY(pw.pageText(1).contains(QStringLiteral("\t\te\t1000\t2000\t%1\t%2\t0")
                                            .arg(1000 + advance)
                                            .arg(2000 + bottom)));
    }

    // No fixed temporary file: two controls side by side keep their own
    // pictures, and nothing needs the current folder (here one that is gone,
    // where not even root can create a file).
    void noTemporaryFileInTheCurrentFolder()
    {
        // Scaling 2 × 2 quarters to 20 × 20 gives solid 10 × 10 blocks, red at top left.
        const QString red = saved(m_dir, QStringLiteral("red.png"), quarters(2, 2).scaled(20, 20), "PNG");
        QImage blueImg(20, 20, QImage::Format_RGB32);
        blueImg.fill(qRgb(0, 0, 255));
        const QString blue = saved(m_dir, QStringLiteral("blue.png"), blueImg, "PNG");
        const QString home = QDir::currentPath();
        const QString gone = m_dir.filePath(QStringLiteral("gone"));
        QVERIFY(QDir().mkpath(gone));
        QVERIFY(QDir::setCurrent(gone));
        // The process's current folder is removed while still current, so any file written
        // relative to it would fail.
        QVERIFY(QDir().rmdir(gone));
        // Restores the former current folder even if a check fails, so later tests run where they
        // started.
        const auto back = qScopeGuard([&] { QDir::setCurrent(home); });

        Pagewright one, two;
        one.NewDoc();
        two.NewDoc();
        one.NewPage();
        two.NewPage();
        for (int i = 0; i < 3; ++i) {
            one.PictureNameOut(blue, 0, float(i) * 1440, 1440, 1440);
            two.PictureNameOut(red, 0, float(i) * 1440, 1440, 1440);
        }
        one.EndDoc();
        two.EndDoc();
        // (720, 720) is the centre of the first blue picture; the red control is sampled at (360,
        // 360), inside its picture's top-left red quarter.
        QCOMPARE(pixelAt(one.pagePicture(), one, 720, 720), qRgb(0, 0, 255));
        QCOMPARE(pixelAt(two.pagePicture(), two, 360, 360), qRgb(220, 0, 0));
        // The third picture, at y = 2880, is checked in a full paint replay as well.
        QCOMPARE(pixelAt(pageOf(one, 1), one, 720, 2880 + 720), qRgb(0, 0, 255));
    }

    // A picture is decoded once for a page shown, repainted and shown again,
    // and once for all pages that repeat it.
    void decodedOncePerPicture()
    {
        const QString logo = saved(m_dir, QStringLiteral("logo.png"), quarters(30, 30), "PNG");
        Probe pw;
        pw.NewDoc();
        for (int i = 0; i < 4; ++i) {
            pw.NewPage();
            pw.PictureNameOut(logo, 0, 0);
            QImage own(10, 10, QImage::Format_RGB32);
            // Each page's own picture has a different red value, so it is a new picture each time,
            // while the logo repeats.
            own.fill(qRgb(10 * i, 0, 0));
            pw.CellOutPicture(own);
        }
        pw.EndDoc();
        const int afterFirst = pw.priv()->pictureCache.decodes();
        // Finishing the document shows page 1, which decodes its two pictures: the logo and page
        // 1's own.
        QCOMPARE(afterFirst, 2);
        pageOf(pw, 1);
        pw.MyShowPage(1);
        // Painting page 1 and showing it again reuse both decoded pictures.
        QCOMPARE(pw.priv()->pictureCache.decodes(), afterFirst);
        for (int page = 2; page <= 4; ++page)
            pw.MyShowPage(int16_t(page));
        // Pages 2 to 4 decode only their own pictures, one each; the logo comes from the cache.
        QCOMPARE(pw.priv()->pictureCache.decodes(), afterFirst + 3);
    }

    // Grid printing draws a cell's picture under its text, in the picture's
    // own alignment (4: centre, middle), unstretched.
    void gridCellPicture()
    {
        PwMSHFlexGrid g;
        g.setrows(2);
        g.setcols(2);
        for (int32_t r = 0; r < 2; ++r) {
            g.setRowHeight(r, 1000);
            for (int32_t c = 0; c < 2; ++c) {
                // Each cell gets the text "格" followed by its row and column, so "格11" finds the
                // cell that holds the picture.
                g.setTextMatrix(r, c, QStringLiteral("格%1%2").arg(r).arg(c));
                g.setcolwidth(c, 2000);
            }
        }
        g.setRow(1);
        g.setCol(1);
        g.setCellPicture(quarters(40, 20));
        // Alignment code 4 places the picture at the centre, middle of its cell.
        g.setCellPictureAlignment(4);
        Pagewright pw;
        pw.NewDoc();
        pw.NewPage();
        pw.PrintMshflexgrid(&g);
        const QList<QStringList> p = pictureRecords(pw, 1);
        QCOMPARE(p.size(), 1);
        // 40 × 20 pixels recorded as 600 × 300 twips: the own size, although the cell is 2000 ×
        // 1000.
        QCOMPARE(p[0][3], QStringLiteral("600"));
        QCOMPARE(p[0][4], QStringLiteral("300"));
        const QString text = pw.pageText(1);
        // The picture record comes before the cell's text in the page, so the text is drawn over
        // it.
        QVERIFY(text.indexOf(QStringLiteral("\t\tp\t")) < text.indexOf(QStringLiteral("格11")));
    }
};

// QTEST_MAIN supplies main, which creates the application and runs every private slot in order.
QTEST_MAIN(TstPictures)
#include "tst_pictures.moc"
