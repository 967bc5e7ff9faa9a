// The grid-free rules: number strings, range sufficiency, grouping, messages.

#include "arrange/ArrangeRules.h"
#include "arrange/ExamAdmin.h"
#include "db/SortExpression.h"

#include <QtTest>

class TestArrangeRules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void nextNumberString_data();
    void nextNumberString();
    void rangeHolds_data();
    void rangeHolds();
    void majorSortColumn_data();
    void majorSortColumn();
    void runEnds();
    void shortageText();
};

void TestArrangeRules::nextNumberString_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("next");
    // Each case keeps the text's width where it can: "009" gives "010", and only a carry out of
    // all nines adds a digit, as "999" to "1000".
    QTest::newRow("empty") << "" << "0";
    QTest::newRow("one digit") << "7" << "8";
    QTest::newRow("keeps width") << "009" << "010";
    QTest::newRow("carry keeps width") << "0099" << "0100";
    QTest::newRow("grows past width") << "999" << "1000";
    QTest::newRow("long") << "000123" << "000124";
    // Fifteen digits still fit a double exactly; the eighteen- and twenty-two-digit cases below
    // are past what a double holds.
    QTest::newRow("fifteen digits exact") << "123456789012344" << "123456789012345";
    // Texts that are not all digits still give a padded number of the same width: "abc" gives
    // "001" and "12ab" gives "0013".
    QTest::newRow("not a number") << "abc" << "001";
    QTest::newRow("leading number") << "12ab" << "0013";
    QTest::newRow("eighteen digits") << "440000000000000001" << "440000000000000002";
    QTest::newRow("eighteen digits, carry") << "440000000000000099" << "440000000000000100";
    QTest::newRow("sixteen nines grow") << "9999999999999999" << "10000000000000000";
    QTest::newRow("leading zeros past a double") << "0000000000000000000009" << "0000000000000000000010";
}

void TestArrangeRules::nextNumberString()
{
    QFETCH(QString, text);
    QFETCH(QString, next);
    QCOMPARE(ExamAdmin::NextNumberString(text), next);
}

void TestArrangeRules::rangeHolds_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("last");
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("holds");
    // A range holds start through last inclusive: 000001 to 000010 is exactly 10 numbers.
    QTest::newRow("exactly enough") << "000001" << "000010" << 10 << true;
    QTest::newRow("one short") << "000001" << "000009" << 10 << false;
    QTest::newRow("plenty") << "500001" << "500100" << 5 << true;
    // Nothing to number holds, even with both ends empty.
    QTest::newRow("nothing to number, empty range") << "" << "" << 0 << true;
    QTest::newRow("no start") << "" << "000010" << 1 << false;
    QTest::newRow("no end") << "000001" << "" << 1 << false;
    // A start past the end holds nothing.
    QTest::newRow("used up") << "000011" << "000010" << 1 << false;
    QTest::newRow("eighteen digits, enough") << "440000000000000001" << "440000000000000099" << 99 << true;
    QTest::newRow("eighteen digits, one short") << "440000000000000001" << "440000000000000099" << 100 << false;
    // Values are compared, not widths: 0999 and 1000 give two numbers.
    QTest::newRow("wider end, fewer zeros") << "0999" << "1000" << 2 << true;
    // Leading zeros add no value: 1 to 9 is nine numbers, one short of ten.
    QTest::newRow("zeros do not make it larger") << "000000000000000001" << "9" << 10 << false;
    QTest::newRow("not digits") << "abc" << "999" << 1 << false;
}

void TestArrangeRules::rangeHolds()
{
    QFETCH(QString, start);
    QFETCH(QString, last);
    QFETCH(int, count);
    QFETCH(bool, holds);
    QCOMPARE(ArrangeRules::rangeHolds(start, last, count), holds);
}

void TestArrangeRules::majorSortColumn_data()
{
    QTest::addColumn<QString>("expr");
    QTest::addColumn<QString>("column");
    // The expected column is the first name of the expression, without its direction, brackets or
    // quotes.
    QTest::newRow("with direction") << "会计基础 Asc,序号 Asc" << "会计基础";
    QTest::newRow("any case") << "考点编号 DESC" << "考点编号";
    QTest::newRow("brackets") << "[考试日期] asc, 时段 asc" << "考试日期";
    QTest::newRow("no direction") << "性别" << "性别";
    QTest::newRow("empty") << "" << "";
    QTest::newRow("blank") << "  " << "";
    QTest::newRow("comma in brackets") << "[甲,乙] desc, 序号" << "甲,乙";
    QTest::newRow("quoted") << "\"考点名称\" ASC" << "考点名称";
    QTest::newRow("blanks before direction") << " 序号 \t asc " << "序号";
    // A direction word with no column before it is taken as the name.
    QTest::newRow("direction alone is a name") << "desc" << "desc";
}

void TestArrangeRules::majorSortColumn()
{
    QFETCH(QString, expr);
    QFETCH(QString, column);
    QCOMPARE(::majorSortColumn(expr), column);
    // withSubjectFirst must put 会计基础 first for every expression, the empty one included.
    QCOMPARE(::majorSortColumn(ArrangeRules::withSubjectFirst(expr)), QStringLiteral("会计基础"));
}

void TestArrangeRules::runEnds()
{
    // Each index maps to the last index of its run of equal values: the two "" end at 1, the lone
    // "0" at 2, the three "1" at 5 and the last "0" at 6.
    const std::vector<int> ends = ArrangeRules::runEnds({"", "", "0", "1", "1", "1", "0"});
    QCOMPARE(ends, (std::vector<int>{1, 1, 2, 5, 5, 5, 6}));
    QVERIFY(ArrangeRules::runEnds({}).empty());
}

void TestArrangeRules::shortageText()
{
    // Lines are joined by CR LF, with blank lines around the request to set rooms or times again.
    QCOMPARE(ArrangeRules::shortageText(7),
             QStringLiteral("所设置的考点试室或考试时间不够用！\r\n还有7个考生不能安排！\r\n\r\n"
                            "请重新设置考点试室或考试日期时间！\r\n\r\n编排结束！"));
}

QTEST_GUILESS_MAIN(TestArrangeRules)
#include "tst_arrangerules.moc"
