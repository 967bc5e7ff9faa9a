// The report file format at byte level: layout, round trip, and files that
// lie about themselves.

#include "ReportBytes.h"
#include "ReportFile.h"

#include <QStringDecoder>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <zlib.h>

using namespace Qt::StringLiterals;

namespace {

// A file is the four-byte declared length of the inner content followed by that content
// compressed; this overload declares the true length.
QByteArray fileOf(const QByteArray &inner)
{
    return i32(int32_t(inner.size())) + deflate(inner);
}

// Declares any length, so a test can make the header disagree with the data.
QByteArray fileOf(const QByteArray &inner, int32_t claimedLength)
{
    return i32(claimedLength) + deflate(inner);
}

// An inner content built by hand: pageCount, page 0, page 1, empty rest.
QByteArray handInner(int32_t pictures, int32_t pages, const QByteArray &page1, const QByteArray &tail = {})
{
    // Page 0 is always this fixed parameter record, with the same two-byte length prefix as page
    // 1.
    QByteArray param = "\t\tpapersize\t9";
    // The header gives the picture count, then the page count, whatever the tail really holds, so
    // both counts can be made to lie.
    QByteArray in = i32(pictures) + i32(pages) + u16(uint16_t(param.size())) + param
                    + u16(uint16_t(page1.size())) + page1;
    // Every slot from 2 up gets a zero length, so the table has its full size before the tail of
    // picture entries or a long-page trailer.
    for (int i = 2; i < ReportContent::PageSlots; ++i)
        in += u16(0);
    return in + tail;
}

// The header of a BMP of w × h pixels, 24 bits each: all a reader needs to
// tell its size; the pixels are not there.
QByteArray bmpHeader(int32_t w, int32_t h)
{
    // 54 is the 14-byte file header plus the 40-byte info header. w and h are given so a reader
    // learns the size, while no pixel bytes follow.
    return "BM" + i32(54 + 3 * w * h) + i32(0) + i32(54) + i32(40) + i32(w) + i32(h) + u16(1) + u16(24) + i32(0)
           + i32(0) + i32(2835) + i32(2835) + i32(0) + i32(0);
}

QByteArray pictureEntries(const QList<QByteArray> &files)
{
    // Entries follow the layout checked in layoutByteForByte, so hand-made pictures read like
    // written ones.
    QByteArray out = u16(0);
    for (const QByteArray &f : files)
        out += u16(1) + i32(int32_t(f.size()) + 1) + i32(0) + f + '\0';
    return out;
}

// Page 1 as a long page: the table holds nothing, the trailer the page.
QByteArray longPageFile(const QByteArray &page, int32_t pictures = 0, const QByteArray &pictureBytes = {})
{
    // The table's page 1 is empty, and the whole page follows the picture bytes behind the PWLP
    // mark, with its byte length stated just before it.
    return fileOf(handInner(pictures, 1, QByteArray(), pictureBytes + "PWLP" + i32(1) + i32(1)
                                                           + i32(int32_t(page.size())) + page));
}

QByteArray repeated(const QByteArray &head, const QByteArray &record, int times)
{
    QByteArray out = head;
    // Reserving once keeps the long rows, up to 360,000 records, from reallocating as they grow.
    out.reserve(head.size() + record.size() * times);
    for (int i = 0; i < times; ++i)
        out += record;
    return out;
}

ReportContent sample()
{
    ReportContent c;
    c.pageCount = 2;
    c.pages[0] = QStringLiteral("\t\tpapersize\t8\t\torientation\t2\t\tleftmargin\t567");
    // Page 1 mixes ASCII with Chinese that GBK covers, and page 2 holds a character outside GBK,
    // so both kinds of encoding are exercised.
    c.pages[1] = QStringLiteral("\t\tf\t宋体\t\ts\t10.5\t\tt\t准考证 考生姓名：张三\t\tl\t0\t0\t100\t ");
    c.pages[2] = QStringLiteral("\t\tt\t𠀀 beyond GBK\t\tp\t1\t0\t0\t100\t100");
    // Two picture byte strings with their trailing zeros; the layout test reads them back as
    // pictures 1 and 2.
    c.pictures.append(QByteArray("BM\x01\x02\x03", 5) + '\0');
    c.pictures.append(QByteArray("BM\xff", 3) + '\0');
    return c;
}

} // namespace

class TstReportFile : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void emptyDocumentIs4010Bytes()
    {
        ReportContent c;
        const QByteArray inner = ReportFile::innerContent(c);
        // An empty document still writes its whole page table, so the inner size is fixed at 4010
        // and both header counts are zero.
        QCOMPARE(inner.size(), 4010);
        QCOMPARE(inner.left(8), i32(0) + i32(0));
        const QByteArray file = ReportFile::encode(c);
        // The file's first four bytes, read little-endian, state that inner size before the
        // compressed data.
        QCOMPARE(qFromLittleEndian<int32_t>(file.constData()), 4010);
        QVERIFY(ReportFile::decode(file).ok);
    }

    void layoutByteForByte()
    {
        ReportContent c = sample();
        const QByteArray inner = ReportFile::innerContent(c);
        // Header, then page 0 in its exact bytes.
        QCOMPARE(inner.left(8), i32(2) + i32(2));
        const QByteArray p0 = c.pages[0].toLatin1();
        // Page 0 is pure ASCII here, so its Latin-1 bytes are its stored bytes, right after the
        // eight-byte header.
        QCOMPARE(inner.mid(8, 2 + p0.size()), u16(uint16_t(p0.size())) + p0);
        // Page 1 in GB18030 (GBK for these characters).
        const QByteArray p1 = QStringEncoder("GBK").encode(c.pages[1]);
        // Page 1 starts at 8 + 2 + the size of page 0.
        QCOMPARE(inner.mid(10 + p0.size(), 2 + p1.size()), u16(uint16_t(p1.size())) + p1);
        // Picture entries: entry 0 as a bare zero dimension count, then one
        // dimension with count = bytes incl. the trailing zero, lower bound 0.
        const QByteArray pictures = u16(0) + u16(1) + i32(6) + i32(0) + c.pictures[1] + u16(1) + i32(4) + i32(0)
                                    + c.pictures[2];
        QVERIFY(inner.endsWith(pictures));
    }

    void roundTrip()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("a.rpf"));
        const ReportContent c = sample();
        QVERIFY(ReportFile::write(path, c));
        const ReportReadResult r = ReportFile::read(path);
        QVERIFY2(r.ok, qPrintable(r.error));
        QCOMPARE(r.content.pageCount, 2);
        QCOMPARE(r.content.pages, c.pages);
        QCOMPARE(r.content.pictures, c.pictures);
        // Writing leaves only the target in the folder.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("a.rpf")});
    }

    // Files of other installations carry GBK; long pages read back whole
    // while the table keeps a cut at a record boundary.
    void gbkAndLongPages()
    {
        const QByteArray gbk = QStringEncoder("GBK").encode(QStringLiteral("\t\tt\t考场"));
        // Hand-made GBK bytes decode back to the same Chinese text.
        const ReportReadResult r = ReportFile::decode(fileOf(handInner(0, 1, gbk)));
        QVERIFY2(r.ok, qPrintable(r.error));
        QCOMPARE(r.content.pages[1], QStringLiteral("\t\tt\t考场"));

        ReportContent c;
        c.pageCount = 1;
        QString longPage;
        // Each step adds seven characters, which encode to ten bytes, so about 10,000 steps give
        // some 100,000 bytes, too many for a 16-bit length.
        while (longPage.size() < 70000)
            longPage += QStringLiteral("\t\tt\t座位号");
        c.pages[1] = longPage;
        c.pages[2] = QStringLiteral("\t\tx\t1");
        const QByteArray inner = ReportFile::innerContent(c);
        // Page 0 is empty, so its zero length sits at offset 8 and page 1's prefix at 10; that
        // prefix is the size of the cut kept in the table.
        const int prefix = qFromLittleEndian<uint16_t>(inner.constData() + 8 + 2);
        QVERIFY(prefix > 60000);
        // The cut begins with a record's opening tabs.
        QCOMPARE(inner.mid(8 + 4, 2), QByteArray("\t\t"));
        // Right after the cut comes page 2's length, 5 for its five bytes, so the cut did not
        // displace the rest of the table.
        QCOMPARE(inner.mid(8 + 4 + prefix, 2), u16(5));
        const ReportReadResult back = ReportFile::decode(ReportFile::encode(c));
        QVERIFY2(back.ok, qPrintable(back.error));
        // Decoding restores the long page whole from the trailer, not from the cut.
        QCOMPARE(back.content.pages[1], longPage);
        QCOMPARE(back.content.pages[2], c.pages[2]);
    }

    // The table codec gives the platform converter's bytes for every BMP
    // character, and reads every two-byte code back as the platform does.
    void textCodecMatchesPlatform()
    {
        QString all = QStringLiteral("\t\t");
        // Every BMP code point except the surrogate range, plus two characters beyond it, so both
        // two- and four-byte encodings appear.
        for (char32_t c = 1; c < 0x10000; ++c) {
            if (c < 0xD800 || c > 0xDFFF)
                all.append(QChar(char16_t(c)));
        }
        all += QStringLiteral("𠀀𪚥");
        const QByteArray ours = ReportFile::encodePageText(all);
        QCOMPARE(ours, QStringEncoder("GB18030").encode(all));
        QString back;
        QVERIFY(ReportFile::decodePageText(ours, &back));
        QCOMPARE(back, all);

        QByteArray pairs = "\t\t";
        // Every lead byte from 0x81 to 0xFE with every trail from 0x40 to 0xFE except 0x7F covers
        // the whole two-byte grid, and each pair must decode as the platform decoder does.
        for (int lead = 0x81; lead <= 0xFE; ++lead) {
            for (int trail = 0x40; trail <= 0xFE; ++trail) {
                if (trail != 0x7F)
                    pairs += QByteArray{char(lead), char(trail)};
            }
        }
        QVERIFY(ReportFile::decodePageText(pairs, &back));
        QCOMPARE(back, QStringDecoder("GB18030").decode(pairs));
    }

    // Files come from Windows installations: the euro sign of their code page
    // reads, and a byte that begins no character shows as U+FFFD while the
    // rest of the page still reads.
    void windowsBytesAndUndecodableBytes_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        // 0x80 alone reads as the euro sign, as on the Windows code page, and the 5 after it is
        // kept.
        QTest::newRow("euro of the Windows code page") << QByteArray("\t\tt\t\x80" "5") << u"\t\tt\t€5"_s;
        QTest::newRow("euro of GB18030") << QByteArray("\t\tt\t\xa2\xe3") << u"\t\tt\t€"_s;
        // 0xFF starts no character, so it becomes U+FFFD and the following 0x40 still reads as @.
        QTest::newRow("0xFF") << QByteArray("\t\tt\t\xff\x40") << u"\t\tt\t\uFFFD@"_s;
        // 0x7F is not a valid trail, so the lead alone is replaced and 0x7F is kept.
        QTest::newRow("lead before 0x7F") << QByteArray("\t\tt\t\x81\x7f") << u"\t\tt\t\uFFFD\x7f"_s;
        QTest::newRow("lead at the end") << QByteArray("\t\tt\tA\x81") << u"\t\tt\tA\uFFFD"_s;
        // A four-byte sequence missing its last byte: each lead is replaced on its own, and the
        // digit 0 between them is kept.
        QTest::newRow("four-byte code cut") << QByteArray("\t\tt\t\x81\x30\x81") << u"\t\tt\t\uFFFD0\uFFFD"_s;
        QTest::newRow("four-byte code") << QByteArray("\t\tt\t\x95\x32\x82\x36") << u"\t\tt\t𠀀"_s;
        // The lone lead does not swallow the tab, so the record after it still parses.
        QTest::newRow("before a record") << QByteArray("\t\tt\t\x81\t\tx\t1") << u"\t\tt\t\uFFFD\t\tx\t1"_s;
    }

    void windowsBytesAndUndecodableBytes()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        QString back;
        QVERIFY(ReportFile::decodePageText(bytes, &back));
        QCOMPARE(back, text);
        // And so the file opens.
        const ReportReadResult r = ReportFile::decode(fileOf(handInner(0, 1, bytes)));
        QVERIFY2(r.ok, qPrintable(r.error));
        QCOMPARE(r.content.pages[1], text);
    }

    void damagedFiles_data()
    {
        QTest::addColumn<QByteArray>("file");
        const QByteArray good = handInner(0, 1, "\t\tt\tA");
        // Two bytes cannot hold even the four-byte length.
        QTest::newRow("too short") << QByteArray("\x10\x0f");
        QTest::newRow("not zlib") << (i32(4010) + QByteArray(100, 'x'));
        // The declared length must match the inflated size exactly, so far above, one above, one
        // below and negative are all refused.
        QTest::newRow("length far beyond the data") << fileOf(good, 0x7fffffff);
        QTest::newRow("length larger than the data") << fileOf(good, int32_t(good.size()) + 1);
        QTest::newRow("length smaller than the data") << fileOf(good, int32_t(good.size()) - 1);
        QTest::newRow("negative length") << fileOf(good, -5);
        // Cutting at 30 bytes ends the stream partway; bytes after a complete stream are refused
        // too.
        QTest::newRow("truncated stream") << fileOf(good).left(30);
        QTest::newRow("garbage after stream") << (fileOf(good) + "zz");
        QTest::newRow("negative page count") << fileOf(handInner(0, -1, "\t\tt\tA"));
        // A negative page count and one above 2000 are both refused.
        QTest::newRow("page count beyond 2000") << fileOf(handInner(0, 2001, "\t\tt\tA"));
        // The header claims 100,000 pictures while the tail holds only entry 0.
        QTest::newRow("picture count beyond data") << fileOf(handInner(100000, 1, "\t\tt\tA", u16(0)));
        QTest::newRow("negative picture count") << fileOf(handInner(-3, 1, "\t\tt\tA"));
        // An entry claiming 50 bytes with none after it, and one with two dimensions, are both
        // refused.
        QTest::newRow("picture bytes cut") << fileOf(handInner(1, 1, "\t\tt\tA", u16(0) + u16(1) + i32(50) + i32(0)));
        QTest::newRow("picture with two dimensions")
            << fileOf(handInner(1, 1, "\t\tt\tA", u16(0) + u16(2) + i32(1) + i32(0) + i32(1) + i32(0) + "ab"));
        // The content must be used up exactly; one spare byte fails.
        QTest::newRow("extra bytes in content") << fileOf(good + "x");
        // Page text has to begin with a record's two tabs.
        QTest::newRow("page not a record") << fileOf(handInner(0, 1, "hello"));
        QTest::newRow("page table cut") << fileOf(good.left(3000));
        // The trailer claims 70,000 page bytes and carries none.
        QTest::newRow("long page trailer lies")
            << fileOf(handInner(0, 1, "\t\tt\tA", QByteArray("PWLP") + i32(1) + i32(1) + i32(70000)));

        // Sound in form, but past what a page may cost to read or draw.
        QTest::newRow("page beyond 2 MB") << longPageFile(repeated({}, "\t\tx\t1", 360000));
        // 20,001 line records, one past the limit the row names.
        QTest::newRow("more than 20,000 records on a page") << longPageFile(repeated({}, "\t\tl\t0\t0\t9\t9", 20001));
        // Size 500 is set once, then 20,000 text records follow, so the drawn area, not the record
        // count, is what fails.
        QTest::newRow("large letters") << longPageFile(repeated("\t\ts\t500", "\t\tt\tWWWW", 20000));
        // 1,000 boxes each spanning ±1e9 twips, every one covering the whole sheet.
        QTest::newRow("filled boxes over the sheet")
            << fileOf(handInner(0, 1, repeated({}, "\t\tfilledboxout\t-1e9\t-1e9\t1e9\t1e9\t0", 1000)));
        // The 10000 × 10000 header alone is enough to refuse the picture; no pixels are stored.
        QTest::newRow("picture of 100 M pixels")
            << fileOf(handInner(1, 1, "\t\tt\tA", pictureEntries({bmpHeader(10000, 10000)})));
        // Five draws of a 4000 × 4000 picture are 5 × 16 M = 80 M pixels, while
        // boundsLeaveRealDocuments draws it three times and passes.
        QTest::newRow("a page drawing 80 M picture pixels")
            << fileOf(handInner(1, 1, repeated({}, "\t\tp\t1\t0\t0\t100\t100", 5),
                                pictureEntries({bmpHeader(4000, 4000)})));
        // 70,001 empty entries are entry 0 plus 70,000 pictures, beyond 65,536.
        QTest::newRow("more than 65,536 pictures") << fileOf(handInner(70000, 1, "\t\tt\tA", repeated({}, u16(0), 70001)));
    }

    void damagedFiles()
    {
        QFETCH(QByteArray, file);
        const ReportReadResult r = ReportFile::decode(file);
        QVERIFY(!r.ok);
        QVERIFY(!r.error.isEmpty());
    }

    // The same pictures, drawn less often, are fine.
    void boundsLeaveRealDocuments()
    {
        // Three draws of the 16 M-pixel picture, 48 M pixels in all, with text at size 26, stay
        // within the limits.
        const ReportReadResult r = ReportFile::decode(fileOf(handInner(
            1, 1, repeated("\t\ts\t26", "\t\tp\t1\t0\t0\t100\t100\t\tt\tAdmission ticket", 3),
            pictureEntries({bmpHeader(4000, 4000)}))));
        QVERIFY2(r.ok, qPrintable(r.error));
    }

    void unreadableFile()
    {
        // read reports failure with a message when the file cannot be opened.
        const ReportReadResult r = ReportFile::read(QStringLiteral("/nonexistent/x.rpf"));
        QVERIFY(!r.ok);
        QVERIFY(!r.error.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TstReportFile)
#include "tst_reportfile.moc"
