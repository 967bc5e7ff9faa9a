// The filter texts built from the filter dialog's condition rows.

#include "grid/DataWindowRules.h"
#include "grid/FilterFormText.h"

#include <QTest>

using FilterText::Condition;
using FilterText::Joiner;

// Both types are registered as metatypes so they can be test data columns.
Q_DECLARE_METATYPE(Condition)
Q_DECLARE_METATYPE(Joiner)

class TstFilterText : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void build_data();
    void build();
    void operatorToSql();
    void accumulatedSort_data();
    void accumulatedSort();
};

// Tells build which columns take quoted values: only 姓名 and 考试日期 return true.
static bool quoted(const QString &column)
{
    // 成绩 and 时段 are numbers; 考试日期 is a date; 姓名 text; unknown names false.
    return column == u"姓名" || column == u"考试日期";
}

// Each row has three conditions with two joiners between them. Each enabled condition becomes " (
// column op value ) ". "包含" wraps the value in %...%, and an empty value becomes an unquoted null.
// A quote inside a value is doubled. 并且 and 或者 become AND and OR, padded with two spaces.
void TstFilterText::build_data()
{
    QTest::addColumn<Condition>("r0");
    QTest::addColumn<Joiner>("j0");
    QTest::addColumn<Condition>("r1");
    QTest::addColumn<Joiner>("j1");
    QTest::addColumn<Condition>("r2");
    QTest::addColumn<QString>("filter");

    const Condition off;
    const Joiner none{true, ""};
    const Joiner noneOff{false, ""};
    QTest::newRow("like wraps in % and quotes")
        << Condition{true, "姓名", "包含", "张"} << none << off << noneOff << off << " ( 姓名 like '%张%' ) ";
    QTest::newRow("empty value is null")
        << Condition{true, "姓名", "等于", ""} << none << off << noneOff << off << " ( 姓名 = null ) ";
    QTest::newRow("number unquoted")
        << Condition{true, "成绩", "大于", "60"} << none << off << noneOff << off << " ( 成绩 > 60 ) ";
    QTest::newRow("date quoted")
        << Condition{true, "考试日期", "大于等于", "2026-05-01"} << none << off << noneOff << off
        << " ( 考试日期 >= '2026-05-01' ) ";
    QTest::newRow("quote doubled")
        << Condition{true, "姓名", "不等于", "O'Neil"} << none << off << noneOff << off << " ( 姓名 <> 'O''Neil' ) ";
    QTest::newRow("or joins two")
        << Condition{true, "姓名", "等于", "甲"} << Joiner{true, "或者"} << Condition{true, "成绩", "小于", "60"}
        << noneOff << Condition{false, "成绩", "等于", "1"} << " ( 姓名 = '甲' )  OR  ( 成绩 < 60 ) ";
    QTest::newRow("three with and")
        << Condition{true, "成绩", "大于", "1"} << Joiner{true, "并且"} << Condition{true, "成绩", "小于", "9"}
        << Joiner{true, "并且"} << Condition{true, "成绩", "不等于", "5"}
        << " ( 成绩 > 1 )  AND  ( 成绩 < 9 )  AND  ( 成绩 <> 5 ) ";
    // An enabled joiner with no word ends the chain, so the enabled third condition after it is
    // dropped.
    QTest::newRow("enabled row after empty joiner left out")
        << Condition{true, "成绩", "大于", "1"} << Joiner{true, "并且"} << Condition{true, "成绩", "小于", "9"}
        << Joiner{true, ""} << Condition{true, "成绩", "等于", "5"} << " ( 成绩 > 1 )  AND  ( 成绩 < 9 ) ";
    // With no operator, nothing separates column and value, so 成绩 and 1 run together.
    QTest::newRow("no operator leaves the gap")
        << Condition{true, "成绩", "", "1"} << none << off << noneOff << off << " ( 成绩1 ) ";
}

void TstFilterText::build()
{
    QFETCH(Condition, r0);
    QFETCH(Joiner, j0);
    QFETCH(Condition, r1);
    QFETCH(Joiner, j1);
    QFETCH(Condition, r2);
    QFETCH(QString, filter);
    QCOMPARE(FilterText::build({r0, r1, r2}, {j0, j1}, quoted), filter);
}

// Seven operator words map in order to SQL operators padded with spaces. 或者 maps to " OR " and an
// unknown word to an empty string. joinerWords(0) offers 或者, joinerWords(1) does not.
void TstFilterText::operatorToSql()
{
    const QStringList words = FilterText::operatorWords();
    QCOMPARE(words.size(), 7);
    const QStringList sql{" = ", " like ", " > ", " >= ", " < ", " <= ", " <> "};
    for (int i = 0; i < words.size(); ++i)
        QCOMPARE(FilterText::OperatorToSql(words[i]), sql[i]);
    QCOMPARE(FilterText::OperatorToSql("或者"), QStringLiteral(" OR "));
    QCOMPARE(FilterText::OperatorToSql("whatever"), QString());
    QCOMPARE(FilterText::joinerWords(0), QStringList({"", "并且", "或者"}));
    QCOMPARE(FilterText::joinerWords(1), QStringList({"", "并且"}));
}

// Order 1 appends Asc and 2 appends Desc. An empty current expression, or the "[序号] Asc" one, is
// replaced. Any other is extended after a comma, so 时段 descending follows the existing keys.
void TstFilterText::accumulatedSort_data()
{
    QTest::addColumn<QString>("current");
    QTest::addColumn<QString>("header");
    QTest::addColumn<int>("order");
    QTest::addColumn<QString>("expr");
    QTest::newRow("first key") << "" << "姓名" << 1 << "姓名 Asc";
    QTest::newRow("the 序号 order starts afresh") << "[序号] Asc" << "姓名" << 1 << "姓名 Asc";
    QTest::newRow("time form keeps the day major")
        << "[考试日期] asc,[时段] asc" << "时段" << 2 << "[考试日期] asc,[时段] asc,时段 Desc";
}

void TstFilterText::accumulatedSort()
{
    QFETCH(QString, current);
    QFETCH(QString, header);
    QFETCH(int, order);
    QFETCH(QString, expr);
    QCOMPARE(DataWindowRules::accumulatedSort(current, header, order), expr);
}

QTEST_MAIN(TstFilterText)
#include "tst_filtertext.moc"
