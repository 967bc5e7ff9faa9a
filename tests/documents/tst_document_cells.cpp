// Long texts in the fixed-height cells of the tickets and sign-in tables stay
// inside their cells, read back from the recorded pages.

#include "DocumentFixture.h"

namespace {

// A text line as recorded: where, in which size, what.
struct Line
{
    // x and y are taken from the most recent x and y records before the text, and size from the
    // most recent s record.
    float x = 0;
    float y = 0;
    double size = 0;
    QString text;
};

struct Box
{
    // Taken in order from the four fields of an e record.
    float left, top, right, bottom;
};

struct Page
{
    QList<Line> lines;
    QList<Box> boxes;
};

// Walks the page's records in order. x, y and s records set the current position and size, which
// carry over to every later t record until they are changed. An e record gives a box directly, and
// all other codes are skipped.
Page readPage(const DocumentFixture &f, int page)
{
    Page out;
    float x = 0;
    float y = 0;
    double size = 0;
    for (const QStringList &r : f.recordList(page)) {
        const QString code = r.value(0);
        if (code == u"x")
            x = r.value(1).toFloat();
        else if (code == u"y")
            y = r.value(1).toFloat();
        else if (code == u"s")
            size = r.value(1).toDouble();
        else if (code == u"t")
            out.lines.append({x, y, size, r.value(1)});
        else if (code == u"e")
            out.boxes.append({r.value(1).toFloat(), r.value(2).toFloat(), r.value(3).toFloat(), r.value(4).toFloat()});
    }
    return out;
}

// Appends piece until the string is at least chars long, then cuts it to exactly chars. A
// 10-character piece with chars 25 is appended three times to make 30 characters, then cut to 25.
QString repeated(const QString &piece, int chars)
{
    QString s;
    while (s.size() < chars)
        s += piece;
    return s.left(chars);
}

} // namespace

class TstDocumentCells : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void longTextsStayInTheirCells_data();
    void longTextsStayInTheirCells();
};

void TstDocumentCells::longTextsStayInTheirCells_data()
{
    QTest::addColumn<QString>("document");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("value");
    // whole is true when the value must be drawn in full. When it is false, the value must be cut
    // and its first line drawn at the minimum font size.
    QTest::addColumn<bool>("whole");
    const QString centre = QStringLiteral("澄霁市经济技术开发区财政局会计人员继续教育报名点");
    QTest::newRow("ticket: 24-character 报名点") << "ticket" << "报名点名称" << centre << true;
    QTest::newRow("ticket: 报名点 cut at the smallest size")
        << "ticket" << "报名点名称" << repeated(centre, 100) << false;
    QTest::newRow("list: 8-character name") << "list" << "姓名" << "欧阳司马长风清扬" << true;
    QTest::newRow("list: 30-character name cut") << "list" << "姓名" << repeated(QStringLiteral("阿卜杜热合曼·买买提"), 30) << false;
    QTest::newRow("seat chart: 20-character name")
        << "chart" << "姓名" << repeated(QStringLiteral("阿卜杜热合曼·买买提"), 20) << true;
}

void TstDocumentCells::longTextsStayInTheirCells()
{
    QFETCH(QString, document);
    QFETCH(QString, field);
    QFETCH(QString, value);
    QFETCH(bool, whole);
    DocumentFixture f;
    f.addExaminees(DocumentFixture::room(3));
    // Only ID 1 gets the long value; the other two examinees keep their fixture values.
    f.conn.execute(QStringLiteral("update Reg set %1 = ? where ID = 1").arg(field), {value});
    BoundGrid g;
    g.bindBatch(f.conn, QStringLiteral("B1"));
    if (document == u"ticket")
        f.admin.PrintAdmissionTicket(g.grid());
    else if (document == u"list")
        f.admin.PrintSignatureTable2(g.grid());
    else
        f.admin.PrintSignatureTable1(g.grid());
    const Page page = readPage(f, 1);

    // The lines the text was drawn in, one after the other.
    const QString shown = document == u"chart" ? QStringLiteral("姓名：") + value : value;
    qsizetype first = -1;
    for (qsizetype i = 0; i < page.lines.size() && first < 0; ++i) {
        // Lines of one character are skipped, because a single character could match the start of
        // the value by chance.
        if (page.lines[i].text.size() > 1 && shown.startsWith(page.lines[i].text))
            first = i;
    }
    QVERIFY(first >= 0);
    QString drawn;
    qsizetype last = first;
    // Lines are added while the joined text is still a prefix of the value. last ends one past the
    // final line that belongs to it.
    for (; last < page.lines.size() && shown.startsWith(drawn + page.lines[last].text); ++last)
        drawn += page.lines[last].text;
    const float minimum = f.myp.FontSizeMin();
    if (whole) {
        QCOMPARE(drawn, shown);
    } else {
        QVERIFY(shown.startsWith(drawn) && drawn.size() < shown.size());
        QCOMPARE(page.lines[first].size, double(minimum));
    }
    // Whether the value is whole or cut, its first line never goes below the minimum font size.
    QVERIFY(page.lines[first].size >= minimum);

    // Measures a line's height by setting the font and size on myp and asking for the height of a
    // sample text. It changes myp's font, which is only safe to do after printing.
    const auto lineHeight = [&f](double size) {
        f.myp.setFontName(QStringLiteral("宋体"));
        f.myp.setFontSize(float(size));
        return f.myp.TextHeight(QStringLiteral("测试"));
    };
    const Line &top = page.lines[first];
    float bottom = 0;
    qsizetype end = last;
    if (document == u"ticket") {
        // The next label row begins where this one ends.
        for (qsizetype i = last; i < page.lines.size() && bottom == 0; ++i) {
            if (page.lines[i].text == u"考点名称：")
                bottom = page.lines[i].y - f.myp.TopCellMargin();
        }
    } else {
        // The framed cell the text begins in; in the seat chart the identity
        // number below the name stays in it as well.
        for (const Box &b : page.boxes) {
            // If more than one box contains the line's start, the last one in the list sets the
            // bottom.
            if (top.x > b.left && top.x < b.right && top.y > b.top && top.y < b.bottom)
                bottom = b.bottom;
        }
        if (document == u"chart")
            end = last + 2;
    }
    QVERIFY(bottom > 0);
    for (qsizetype i = first; i < end; ++i) {
        const Line &l = page.lines[i];
        // A line stays inside its cell when its y plus the height of its font size is no lower
        // than the cell bottom.
        QVERIFY2(l.y + lineHeight(l.size) <= bottom,
                 qPrintable(QStringLiteral("%1 ends at %2, the cell at %3").arg(l.text).arg(l.y + lineHeight(l.size)).arg(bottom)));
    }
}

QTEST_MAIN(TstDocumentCells)
#include "tst_document_cells.moc"
