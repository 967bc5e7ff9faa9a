// Exam numbers from the 单科 and 双科 ranges, selected blocks, the next free
// number, the grouping rule and the IDs of added rows.

#include "ArrangeFixture.h"

#include <QtTest>

namespace {
const QString kWarning = QStringLiteral("剩下的考号不够用，请重新设置考号后再执行此操作！");
}

class TestExamNumbers : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { KVO_SKIP_WITHOUT_SERVER(); }
    void autoGenerate_data();
    void autoGenerate();
    void autoGenerateCancelled();
    void generateSelectedBlock();
    void nextExamNum();
    void findGroupEndRow();
    void addRowsWithId();
};

void TestExamNumbers::autoGenerate_data()
{
    QTest::addColumn<QStringList>("flags");
    QTest::addColumn<QStringList>("single");  // start, end
    QTest::addColumn<QStringList>("dbl");
    QTest::addColumn<QStringList>("numbers");  // in the sorted grid's order
    QTest::addColumn<QString>("singleNext");
    QTest::addColumn<QString>("doubleNext");
    QTest::addColumn<bool>("warned");

    const QStringList sg{"000001", "000100"}, db{"500001", "500100"};
    QTest::newRow("10 singles and 5 doubles")
        << times(10, "0") + times(5, "1") << sg << db << serials(1, 10, 6) + serials(500001, 500005, 6) << "000011"
        << "500006" << false;
    // Null and "0" both mean single-subject, however they are mixed.
    QTest::newRow("null and 0 mixed") << QStringList{"null", "0", "1", "null", "0"} << sg << db
                                      << serials(1, 4, 6) + QStringList{"500001"} << "000005" << "500002" << false;
    // A batch of doubles never takes single-subject numbers.
    QTest::newRow("only doubles") << times(3, "1") << sg << db << serials(500001, 500003, 6) << "000001" << "500004"
                                  << false;
    // A range holding exactly the numbers needed is enough, whatever the batch's size.
    QTest::newRow("exact range") << times(10, "0") + times(5, "1") << QStringList{"000001", "000010"} << db
                                 << serials(1, 10, 6) + serials(500001, 500005, 6) << "000011" << "500006" << false;
    QTest::newRow("single range one short")
        << times(10, "0") + times(2, "1") << QStringList{"000001", "000009"} << db
        << times(10, "") + serials(500001, 500002, 6) << "000001" << "500003" << true;
    QTest::newRow("empty double range") << times(2, "0") + times(2, "1") << sg << QStringList{"", ""}
                                        << serials(1, 2, 6) + times(2, "") << "000003" << "" << true;
}

void TestExamNumbers::autoGenerate()
{
    QFETCH(QStringList, flags);
    QFETCH(QStringList, single);
    QFETCH(QStringList, dbl);
    QFETCH(QStringList, numbers);
    QFETCH(QString, singleNext);
    QFETCH(QString, doubleNext);
    QFETCH(bool, warned);

    ArrangeFixture f;
    f.addExaminees(flags);
    auto orNull = [](const QString &s) { return s.isEmpty() ? QVariant() : QVariant(s); };
    f.setRange("单科", orNull(single.at(0)), orNull(single.at(1)));
    f.setRange("双科", orNull(dbl.at(0)), orNull(dbl.at(1)));
    ExamAdmin admin(&f.conn);
    BoundGrid g;
    g.bindBatch(f.conn, "B1");

    const ArrangeOutcome outcome = admin.AutoGenerateExamNum(g.grid());
    QCOMPARE(outcome, warned ? ArrangeOutcome::Shortage : ArrangeOutcome::Done);
    QCOMPARE(g.grid().SortExpr(), QStringLiteral("会计基础 Asc,序号 Asc"));
    QCOMPARE(ArrangeFixture::column(g.grid(), "准考证号"), numbers);
    // The ranges move on in the database at once, before the batch is saved.
    QCOMPARE(f.rangeStart("单科"), singleNext);
    QCOMPARE(f.rangeStart("双科"), doubleNext);
    const auto &calls = f.prompter.calls;
    QCOMPARE(calls.first().text, QStringLiteral("已按“会计基础”排序，继续编排点“确定”，否则点“取消”。"));
    QCOMPARE(calls.first().title, QStringLiteral("询问"));
    QCOMPARE(calls.first().buttons, Prompter::Buttons::OkCancel);
    QCOMPARE(f.prompter.messages().contains(kWarning), warned);
    if (warned)
        QCOMPARE(calls.last().title, QStringLiteral("警告"));
}

void TestExamNumbers::autoGenerateCancelled()
{
    ArrangeFixture f;
    f.addExaminees({"1", "0"});
    f.setRange("单科", "000001", "000100");
    f.setRange("双科", "500001", "500100");
    ExamAdmin admin(&f.conn);
    BoundGrid g;
    g.bindBatch(f.conn, "B1");
    f.prompter.push(Prompter::Answer::Cancel);
    QCOMPARE(admin.AutoGenerateExamNum(g.grid()), ArrangeOutcome::Cancelled);
    QCOMPARE(ArrangeFixture::column(g.grid(), "会计基础"), QStringList({"0", "1"}));  // the new order stays
    QCOMPARE(ArrangeFixture::column(g.grid(), "准考证号"), times(2, ""));
    QCOMPARE(f.rangeStart("单科"), QStringLiteral("000001"));
}

void TestExamNumbers::generateSelectedBlock()
{
    ArrangeFixture f;
    f.addExaminees(times(6, "1"));
    f.setRange("单科", "000001", "000003");
    ExamAdmin admin(&f.conn);
    BoundGrid g;
    g.bindBatch(f.conn, "B1");
    g.flex().Select(5, 1, 3, 1);  // drawn upwards: rows 3, 4, 5 in that order
    QCOMPARE(admin.GenerateExamNum(g.grid()), ArrangeOutcome::Done);
    QCOMPARE(ArrangeFixture::column(g.grid(), "准考证号"), QStringList({"", "", "000001", "000002", "000003", ""}));
    QCOMPARE(f.rangeStart("单科"), QStringLiteral("000004"));

    g.flex().Select(1, 1, 1, 1);  // the range is used up
    QCOMPARE(admin.GenerateExamNum(g.grid()), ArrangeOutcome::Shortage);
    QCOMPARE(f.prompter.messages(), QStringList{kWarning});
    QCOMPARE(ArrangeFixture::column(g.grid(), "准考证号").first(), QString());
}

void TestExamNumbers::nextExamNum()
{
    ArrangeFixture f;
    ExamAdmin admin(&f.conn);
    BoundGrid ranges;
    ranges.bindSettings(f.conn, SettingsKind::Num);
    ranges.grid().setModified(false);
    // Nothing issued yet: empty, the range window untouched.
    QCOMPARE(admin.GetNextExamNum(ranges.grid(), "单科"), QString());
    QVERIFY(!ranges.grid().Modified());

    f.addExaminees({"0", "null", "1"}, "B1");
    f.addExaminees({"0", "1", "0"}, "B2");
    const QStringList numbers{"000007", "000012", "500003", "000020", "500010", ""};
    for (int i = 0; i < numbers.size(); ++i)
        f.conn.execute("update Reg set 准考证号=? where ID=?", {numbers.at(i), i + 1});
    // The latest single-subject examinee with a number is in B2 (ID 6 has an
    // empty number and does not count): its highest single number is 000020.
    QCOMPARE(admin.GetNextExamNum(ranges.grid(), "单科"), QStringLiteral("000021"));
    QCOMPARE(admin.GetNextExamNum(ranges.grid(), "双科"), QStringLiteral("500011"));
    QCOMPARE(ArrangeFixture::column(ranges.grid(), "开始考号"), QStringList({"000021", "500011"}));
    QVERIFY(ranges.grid().Modified());
}

void TestExamNumbers::findGroupEndRow()
{
    ArrangeFixture f;
    f.addExaminees({"0", "1", "0", "1", "1"});
    ExamAdmin admin(&f.conn);
    BoundGrid g;
    g.bindBatch(f.conn, "B1");
    // Sorted only by 序号: the operator is told to sort first.
    QCOMPARE(admin.FindGroupEndRow(g.grid(), 1, QString()), -1);
    QCOMPARE(f.prompter.calls.size(), 1);
    QCOMPARE(f.prompter.calls.first().text, QStringLiteral("还没排序,请选择你要分类编排的列排序，再执行此操作！"));
    QCOMPARE(f.prompter.calls.first().title, QStringLiteral("错误"));
    // An explicit column needs no sort: runs of the grid as it stands.
    QCOMPARE(admin.FindGroupEndRow(g.grid(), 1, "会计基础"), 1);
    QCOMPARE(admin.FindGroupEndRow(g.grid(), 4, "会计基础"), 5);

    g.grid().Sort("会计基础 Asc,序号 Asc");
    QCOMPARE(admin.FindGroupEndRow(g.grid(), 1, QString()), 2);
    QCOMPARE(admin.FindGroupEndRow(g.grid(), 3, QString()), 5);
    QCOMPARE(admin.FindGroupEndRow(g.grid(), 9, QString()), 5);
}

void TestExamNumbers::addRowsWithId()
{
    ArrangeFixture f;
    f.addExaminees(times(7, "0"));
    ExamAdmin admin(&f.conn);
    BoundGrid g;
    g.bindBatch(f.conn, "B1");
    admin.AddRowsWithID(g.grid(), 2);
    QCOMPARE(ArrangeFixture::column(g.grid(), "ID").mid(7), QStringList({"8", "9"}));
    QVERIFY(g.grid().Modified());
}

QTEST_GUILESS_MAIN(TestExamNumbers)
#include "tst_examnumbers.moc"
