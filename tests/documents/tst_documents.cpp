// Admission tickets and sign-in tables, read back from the recorded pages.

#include "base/Progress.h"
#include "DocumentFixture.h"

#include "documents/DocumentRules.h"

class TstDocuments : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs KVO_SKIP_WITHOUT_SERVER before any test function, so it applies to every test here.
    void initTestCase() { KVO_SKIP_WITHOUT_SERVER(); }
    void ticketsFourPerPageAtTheAnchors();
    void ticketCategory_data();
    void ticketCategory();
    void emptyBatchPrintsNothing();
    void closingThePreviewEndsTheDocument();
    void seatChartContinuesAndMixesKinds();
    void seatChartGroupsBySlotCentreAndRoom();
    void seatChartLeavesExcludedSeatsEmpty();
    void cancelledProgressEndsTheDocument();
    void listInvigilatorLine_data();
    void listInvigilatorLine();
    void listCategoryLooksAtTheRestOfTheGroup();
    void unarrangedRowsFormAGroup();
    void roomKindByTheOneRule_data();
    void roomKindByTheOneRule();
    void doorListsPerRoomInTwoSections();
};

void TstDocuments::ticketsFourPerPageAtTheAnchors()
{
    DocumentFixture f;
    f.addExaminees(DocumentFixture::room(5));
    BoundGrid g;
    g.bindBatch(f.conn, QStringLiteral("B1"));
    QCOMPARE(f.admin.PrintAdmissionTicket(g.grid()), DocumentOutcome::Printed);
    // Five examinees at four tickets a page need two pages.
    QCOMPARE(f.myp.GetPages(), int16_t(2));
    QCOMPARE(f.myp.PaperSize(), int16_t(9));
    QCOMPARE(f.myp.LeftMargin(), int16_t(567));

    const float W = f.myp.GetPrintWidth();
    const float H = f.myp.GetPrintHeight();
    // 1134 is the 567 left margin counted twice, so W is the paper width minus both margins: 11906
    // - 1134 = 10772.
    QCOMPARE(W, 11906.0f - 1134);
    // The title sits 1400 twips right of the anchor, relative to the margins.
    QList<QPair<float, float>> titles;
    QList<float> tops;
    for (const PageText &t : f.texts(1)) {
        if (t.text == u"准  考  证")
            titles.append({t.x, t.y});
    }
    QCOMPARE(titles.size(), 4);
    // With W = 10772, the right column's title is at 5386 + 1000 - 567 + 1400 = 7219.
    const float right = W / 2 + 1000 - 567 + 1400;
    QCOMPARE(titles[0].first, 1400.0f);
    QCOMPARE(titles[1].first, right);
    QCOMPARE(titles[2].first, 1400.0f);
    QCOMPARE(titles[3].first, right);
    QCOMPARE(titles[0].second, titles[1].second);
    // The lower row sits half the print height plus 800 below the upper one, minus the 567 margin.
    QCOMPARE(titles[2].second - titles[0].second, H / 2 + 800 - 567);
    // One ticket on page 2, at the top left.
    const QList<PageText> second = f.texts(2);
    QCOMPARE(f.countStarting(2, QStringLiteral("准  考  证")), 1);
    QCOMPARE(second.first().x, 1400.0f);
    QVERIFY(f.has(2, QStringLiteral("考生5")));
    QVERIFY(f.has(1, QStringLiteral("2026年澄霁市会计从业资格会计专业知识")));
}

void TstDocuments::ticketCategory_data()
{
    QTest::addColumn<QString>("basics");
    QTest::addColumn<QString>("law");
    QTest::addColumn<QString>("category");
    QTest::newRow("both") << "1" << "1" << "双科";
    QTest::newRow("second only") << "0" << "1" << "单科";
    // "null" is passed as the value of 会计基础, and it reads as single-subject just like "0".
    QTest::newRow("first null") << "null" << "1" << "单科";
    QTest::newRow("first only: no value") << "1" << "0" << "";
}

void TstDocuments::ticketCategory()
{
    QFETCH(QString, basics);
    QFETCH(QString, law);
    QFETCH(QString, category);
    DocumentFixture f;
    f.addExaminees({{QStringLiteral("甲"), basics, law}});
    BoundGrid g;
    g.bindBatch(f.conn, QStringLiteral("B1"));
    f.admin.PrintAdmissionTicket(g.grid());
    const QList<PageText> t = f.texts(1);
    // The last 考试类别： label found on the page is used.
    qsizetype label = -1;
    for (qsizetype i = 0; i < t.size(); ++i) {
        if (t[i].text == u"考试类别：")
            label = i;
    }
    QVERIFY(label >= 0);
    // Without a category the table head follows the label at once.
    QCOMPARE(t[label + 1].text, category.isEmpty() ? QStringLiteral("试室号") : category);
}

void TstDocuments::emptyBatchPrintsNothing()
{
    DocumentFixture f;
    // The examinees are stored under batch "other", so batch B1 is empty.
    f.addExaminees(DocumentFixture::room(2), QStringLiteral("other"));
    BoundGrid g;
    g.bindBatch(f.conn, QStringLiteral("B1"));
    using Print = DocumentOutcome (ExamAdmin::*)(ExamGrid &);
    // Each of the four print methods is called through a member pointer on the same empty grid.
    for (Print print : {&ExamAdmin::PrintAdmissionTicket, &ExamAdmin::PrintSignatureTable1,
                        &ExamAdmin::PrintSignatureTable2, &ExamAdmin::PrintDoorLists}) {
        // The prompter is cleared each time, so every method must add exactly one message of its
        // own.
        f.prompter.clear();
        QCOMPARE((f.admin.*print)(g.grid()), DocumentOutcome::Empty);
        QCOMPARE(f.prompter.messages(), QStringList{QStringLiteral("没有数据可以打印!")});
        QCOMPARE(f.myp.GetPages(), int16_t(0));
        QVERIFY(!f.admin.Printing);
    }
    // The sign-in tables leave the order alone when there is nothing to print.
    QVERIFY(!g.grid().Modified());
}

void TstDocuments::closingThePreviewEndsTheDocument()
{
    DocumentFixture f;
    f.addExaminees(DocumentFixture::room(12));
    BoundGrid g;
    g.bindBatch(f.conn, QStringLiteral("B1"));
    // As the preview window's close box does while page 2 is being made.
    QObject::connect(&f.myp, &Pagewright::NewPageEvent, &f.myp, [&f] {
        if (f.myp.GetPages() == 2)
            f.admin.Printing = false;
    });
    QCOMPARE(f.admin.PrintAdmissionTicket(g.grid()), DocumentOutcome::Cancelled);
    QCOMPARE(f.myp.GetPages(), int16_t(2));
    QCOMPARE(f.countStarting(2, QStringLiteral("准  考  证")), 1);
    QVERIFY(!f.admin.Printing);
}

void TstDocuments::seatChartContinuesAndMixesKinds()
{
    DocumentFixture f;
    QList<Examinee> list = DocumentFixture::room(60);
    list[4].basics = QStringLiteral("1"); // the fifth sits both subjects
    f.addExaminees(list);
    BoundGrid g;
    g.bindBatch(f.conn, QStringLiteral("B1"));
    QCOMPARE(f.admin.PrintSignatureTable1(g.grid()), DocumentOutcome::Printed);
    // Turns the paper size and orientation into a print width of 23811 - 1134 and a print height
    // of 15704.
    QCOMPARE(f.myp.PaperSize(), int16_t(8));
    QCOMPARE(f.myp.Orientation(), int16_t(2));
    QCOMPARE(f.myp.GetPrintWidth(), 23811.0f - 1134);
    QCOMPARE(f.myp.GetPrintHeight(), 15704.0f);
    QCOMPARE(f.myp.GetPages(), int16_t(2));
    // 7 rows of 8 boxes: 56 seats, the rest on the next page under the same header.
    QCOMPARE(f.countStarting(1, QStringLiteral("座位号：")), 56);
    QCOMPARE(f.countStarting(2, QStringLiteral("座位号：")), 4);
    QVERIFY(f.has(2, QStringLiteral("座位号：57")));
    // Page 1 includes the fifth examinee, who sits both subjects, so its header reads 单科+双科. Page
    // 2 holds only seats 57 to 60, all single-subject, and reads 单科.
    QVERIFY(f.has(1, QStringLiteral("考试类别：单科+双科")));
    QVERIFY(f.has(2, QStringLiteral("考试类别：单科")));
    QVERIFY(f.has(2, QStringLiteral("考点教室：01")));
    QVERIFY(f.has(1, QStringLiteral("2026年第一中学会计从业资格会计专业知识无纸化考试签到表")));
    // Printing the seat chart re-sorts the grid, so the grid is marked modified.
    QVERIFY(g.grid().Modified());
}

void TstDocuments::seatChartGroupsBySlotCentreAndRoom()
{
    DocumentFixture f;
    // Stored out of order: room 02 first, seats reversed.
    QList<Examinee> list = DocumentFixture::room(3, QStringLiteral("02"));
    list += DocumentFixture::room(3, QStringLiteral("01"));
    // The list is reversed, so room 01 comes first but its seats run 03, 02, 01. The printout must
    // still come out sorted.
    std::reverse(list.begin(), list.end());
    f.addExaminees(list);
    BoundGrid g;
    g.bindBatch(f.conn, QStringLiteral("B1"));
    f.admin.PrintSignatureTable1(g.grid());
    QCOMPARE(f.myp.GetPages(), int16_t(2));
    QVERIFY(f.has(1, QStringLiteral("考点教室：01")));
    QVERIFY(f.has(2, QStringLiteral("考点教室：02")));
    // Every page ends with the invigilators' line under the seat grid.
    for (int page : {1, 2})
        QVERIFY(f.has(page, QStringLiteral("监考员签名：___________________、___________________")));
    QCOMPARE(f.countStarting(1, QStringLiteral("座位号：")), 3);
    // The sort order puts examination date first, then time, centre, room and seat. Each room then
    // starts its own page with its seats in ascending order.
    QVERIFY(g.grid().SortExpr().startsWith(
        QStringLiteral("考试日期 Asc,考试时间 Asc,考点名称 Asc,考点教室 Asc,座位号 Asc")));
    const QList<PageText> t = f.texts(1);
    QStringList seats;
    for (const PageText &p : t) {
        if (p.text.startsWith(u"座位号："))
            seats << p.text;
    }
    QCOMPARE(seats, (QStringList{QStringLiteral("座位号：01"), QStringLiteral("座位号：02"), QStringLiteral("座位号：03")}));
}

void TstDocuments::seatChartLeavesExcludedSeatsEmpty()
{
    DocumentFixture f;
    // Seats 7 and 8 of room 01 stay empty, so do 20 (after the last examinee) and those of room 02.
    f.conn.execute(QStringLiteral("insert into Room (试室号,试室人数,停用座位) values ('01',30,'7-8,20'),('02',30,'1')"));
    QList<Examinee> list = DocumentFixture::room(10);
    // Examinees 7 to 10 are moved to seats 09 to 12 (i + 3 for i from 6 to 9), which skips the
    // excluded seats 07 and 08.
    for (int i = 6; i < 10; ++i)
        list[i].seat = QStringLiteral("%1").arg(i + 3, 2, 10, QLatin1Char('0'));
    list += DocumentFixture::room(1, QStringLiteral("02"));
    list.last().seat = QStringLiteral("02");
    f.addExaminees(list);
    BoundGrid g;
    g.bindBatch(f.conn, QStringLiteral("B1"));
    QCOMPARE(f.admin.PrintSignatureTable1(g.grid()), DocumentOutcome::Printed);
    QCOMPARE(f.myp.GetPages(), int16_t(2));
    // Returns -1, -1 when no seat label starting with that number is on the page.
    const auto boxOf = [&f](int page, const QString &seat) {
        for (const PageText &t : f.texts(page)) {
            if (t.text.startsWith(QStringLiteral("座位号：") + seat))
                return std::pair{t.x, t.y};
        }
        return std::pair{-1.0f, -1.0f};
    };
    // Eight boxes a row: seat 09 opens the second row, two boxes after seat 06.
    const auto first = boxOf(1, QStringLiteral("01"));
    const auto ninth = boxOf(1, QStringLiteral("09"));
    // Seat 09 has the same x as seat 01 on a lower row. This shows that empty boxes for seats 07
    // and 08 filled out the first row of eight.
    QCOMPARE(ninth.first, first.first);
    QVERIFY(ninth.second > first.second);
    // Ten seat labels on page 1, one for each examinee, means that excluded seats get a box but no
    // label.
    QCOMPARE(f.countStarting(1, QStringLiteral("座位号：")), 10);
    // Room 02's seat 02 sits in the same column as room 01's seat 02, because the box for its
    // excluded seat 01 is left empty.
    QCOMPARE(boxOf(2, QStringLiteral("02")).first, boxOf(1, QStringLiteral("02")).first);
}

// Cancelling the progress of a long document ends it as closing the preview does.
void TstDocuments::cancelledProgressEndsTheDocument()
{
    DocumentFixture f;
    f.addExaminees(DocumentFixture::room(60));
    BoundGrid g;
    g.bindBatch(f.conn, QStringLiteral("B1"));
    // The prompter cancels at the first progress step. Setting the interval to 0 makes that step
    // happen at once, and the old interval is restored afterwards.
    f.prompter.cancelProgressAt = 1;
    const int interval = Progress::interval();
    Progress::setInterval(0);
    DocumentOutcome outcome;
    {
        const Progress progress(QStringLiteral("正在生成文档"), 60);
        outcome = f.admin.PrintAdmissionTicket(g.grid());
    }
    Progress::setInterval(interval);
    QCOMPARE(outcome, DocumentOutcome::Cancelled);
    // Only the first page is made before the cancel ends the document.
    QCOMPARE(f.myp.GetPages(), int16_t(1));
    QVERIFY(!f.admin.Printing);
}

void TstDocuments::listInvigilatorLine_data()
{
    QTest::addColumn<int>("examinees");
    QTest::addColumn<int>("pages");
    QTest::addColumn<int>("linePage");
    QTest::addColumn<int>("rowsOnLastPage");
    // 36 rows leave no room for the line (36 + 7 > 42 row heights): carried.
    QTest::newRow("36 carried") << 36 << 2 << 2 << 0;
    QTest::newRow("30 same page") << 30 << 1 << 1 << 30;
    QTest::newRow("38 fill the page") << 38 << 2 << 2 << 0;
    QTest::newRow("40 continue") << 40 << 2 << 2 << 2;
}

void TstDocuments::listInvigilatorLine()
{
    QFETCH(int, examinees);
    QFETCH(int, pages);
    QFETCH(int, linePage);
    QFETCH(int, rowsOnLastPage);
    DocumentFixture f;
    f.addExaminees(DocumentFixture::room(examinees));
    BoundGrid g;
    g.bindBatch(f.conn, QStringLiteral("B1"));
    QCOMPARE(f.admin.PrintSignatureTable2(g.grid()), DocumentOutcome::Printed);
    QCOMPARE(f.myp.GetPrintHeight(), 15704.0f);
    QCOMPARE(f.myp.LeftMargin(), int16_t(850));
    QCOMPARE(f.myp.GetPages(), int16_t(pages));
    const QString line = QStringLiteral("监考员签名：___________________、___________________");
    for (int p = 1; p <= pages; ++p) {
        QCOMPARE(f.has(p, line), p == linePage);
        // Every page repeats the header and the column headings.
        QVERIFY(f.has(p, QStringLiteral("签名")));
        QVERIFY(f.has(p, QStringLiteral("考点教室：01")));
    }
    QCOMPARE(f.countStarting(pages, QStringLiteral("E0")), rowsOnLastPage);
    // When there is a second page, the first page holds all the examinees up to 38.
    if (pages > 1)
        QCOMPARE(f.countStarting(1, QStringLiteral("E0")), std::min(examinees, 38));
    // Two empty row heights lie between the last row and the line's cell.
    if (rowsOnLastPage > 0) {
        const QList<PageText> t = f.texts(linePage);
        float lastRow = 0;
        float lineY = 0;
        for (const PageText &p : t) {
            if (p.text.startsWith(u"E0"))
                lastRow = p.y;
            if (p.text == line)
                lineY = p.y;
        }
        // One row height is the print height divided into 42: 15704 / 42 ≈ 373.9. The line must
        // start between 3 and 4 row heights below the last row.
        const float h = f.myp.GetPrintHeight() / 42;
        QVERIFY(lineY >= lastRow + 3 * h);
        QVERIFY(lineY < lastRow + 4 * h);
    }
}

void TstDocuments::listCategoryLooksAtTheRestOfTheGroup()
{
    DocumentFixture f;
    QList<Examinee> list = DocumentFixture::room(45);
    // Index 42 is the 43rd examinee. With 38 rows on page 1, they fall on page 2.
    list[42].basics = QStringLiteral("1"); // on the second page
    list += DocumentFixture::room(2, QStringLiteral("02"));
    list.last().basics = QStringLiteral("1");
    f.addExaminees(list);
    BoundGrid g;
    g.bindBatch(f.conn, QStringLiteral("B1"));
    f.admin.PrintSignatureTable2(g.grid());
    QCOMPARE(f.myp.GetPages(), int16_t(3));
    // Page 1 holds only single-subject rows, yet it reads 单科+双科. The category is taken from the
    // rest of the room's group, not just the rows on the page.
    QVERIFY(f.has(1, QStringLiteral("考试类别：单科+双科")));
    QVERIFY(f.has(2, QStringLiteral("考试类别：单科+双科")));
    // Room 02 starts with a single-subject examinee, then a double one.
    QVERIFY(f.has(3, QStringLiteral("考试类别：单科+双科")));
    QVERIFY(f.has(3, QStringLiteral("考点教室：02")));
}

void TstDocuments::unarrangedRowsFormAGroup()
{
    DocumentFixture f;
    f.addExaminees({{QStringLiteral("甲"), QStringLiteral("1")}, {QStringLiteral("乙"), QStringLiteral("1")}});
    // Clearing every arrangement column puts both examinees in one group with an empty key.
    f.conn.execute(QStringLiteral("update Reg set 考点名称 = null, 考点教室 = null, 座位号 = null, 考试日期 = null, "
                                  "考试时间 = null"));
    BoundGrid g;
    g.bindBatch(f.conn, QStringLiteral("B1"));
    QCOMPARE(f.admin.PrintSignatureTable2(g.grid()), DocumentOutcome::Printed);
    QCOMPARE(f.myp.GetPages(), int16_t(1));
    // Both sit both subjects: the empty key of the group does not make them mixed.
    QVERIFY(f.has(1, QStringLiteral("考试类别：双科")));
    // The room label is printed with nothing after it.
    QVERIFY(f.has(1, QStringLiteral("考点教室：")));
    QVERIFY(f.has(1, QStringLiteral("年会计从业资格会计专业知识无纸化考试签到表")));
    QVERIFY(f.has(1, QStringLiteral("乙")));
    // The seat chart also prints the unarranged group on one page with the same category.
    f.admin.PrintSignatureTable1(g.grid());
    QCOMPARE(f.myp.GetPages(), int16_t(1));
    QVERIFY(f.has(1, QStringLiteral("考试类别：双科")));
}

void TstDocuments::doorListsPerRoomInTwoSections()
{
    DocumentFixture f;
    // 40 examinees in room 01 (more than one section holds), 3 in room 02.
    f.addExaminees(DocumentFixture::room(40) + DocumentFixture::room(3, QStringLiteral("02")));
    BoundGrid g;
    g.bindBatch(f.conn, QStringLiteral("B1"));
    QCOMPARE(f.admin.PrintDoorLists(g.grid()), DocumentOutcome::Printed);
    QCOMPARE(f.myp.GetPages(), int16_t(2));
    QVERIFY(f.has(1, QStringLiteral("考试日期：2026-12-20    考试时间：09:00-10:30")));
    QVERIFY(f.has(1, QStringLiteral("考生40")));
    QVERIFY(!f.has(1, QStringLiteral("考生41")));
    QVERIFY(f.has(2, QStringLiteral("第一中学  02考场")));
    QVERIFY(f.has(2, QStringLiteral("考生43")));
    // Both sections carry the headings; the second starts right of the first.
    int headings = 0;
    QList<float> boxLefts;
    for (const QStringList &r : f.recordList(1)) {
        // Counts the 准考证号 heading records (one per section) and collects the left edge of every
        // box drawn on page 1.
        headings += r.value(0) == u"t" && r.value(1) == u"准考证号";
        if (r.value(0) == u"e")
            boxLefts << r.value(1).toFloat();
    }
    QCOMPARE(headings, 2);
    // At least one box starts right of the page's middle, which is where the second section lies.
    QVERIFY(*std::max_element(boxLefts.begin(), boxLefts.end()) > f.myp.GetPrintWidth() / 2);
    QVERIFY(!f.admin.Printing);
}

QTEST_MAIN(TstDocuments)
void TstDocuments::roomKindByTheOneRule_data()
{
    QTest::addColumn<QStringList>("basics");
    QTest::addColumn<QStringList>("law");
    QTest::addColumn<QString>("category");
    // A room's kind follows 会计基础 exactly "1", as numbering and seating do.
    QTest::newRow("0 and empty are one kind") << QStringList{"0", "null", "0"} << QStringList{"1", "1", "1"}
                                              << QStringLiteral("单科");
    QTest::newRow("double whatever the second flag") << QStringList{"1", "1"} << QStringList{"1", "0"}
                                                     << QStringLiteral("双科");
    QTest::newRow("both kinds") << QStringList{"null", "1"} << QStringList{"1", "1"}
                                << QStringLiteral("单科+双科");
}

void TstDocuments::roomKindByTheOneRule()
{
    QFETCH(QStringList, basics);
    QFETCH(QStringList, law);
    QFETCH(QString, category);
    // Both the seat chart and the list are checked, each with a fresh fixture.
    for (const bool seatChart : {true, false}) {
        DocumentFixture f;
        QList<Examinee> list = DocumentFixture::room(int(basics.size()));
        for (qsizetype i = 0; i < list.size(); ++i) {
            list[i].basics = basics.at(i);
            list[i].law = law.at(i);
        }
        f.addExaminees(list);
        BoundGrid g;
        g.bindBatch(f.conn, QStringLiteral("B1"));
        QCOMPARE(seatChart ? f.admin.PrintSignatureTable1(g.grid()) : f.admin.PrintSignatureTable2(g.grid()),
                 DocumentOutcome::Printed);
        QVERIFY2(f.has(1, QStringLiteral("考试类别：") + category), seatChart ? "seat chart" : "list");
    }
}

#include "tst_documents.moc"
