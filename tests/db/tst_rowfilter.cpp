// The client-side filter and the check of ordering texts.

#include "db/DateTimeText.h"
#include "db/DbError.h"
#include "db/RowFilter.h"
#include "db/SortExpression.h"
#include "db/SqlName.h"

#include <QDate>
#include <QtTest>

namespace {

const FieldList &fields()
{
    static const FieldList f{{QStringLiteral("姓名"), FieldType::Text, {}, {}},
                             {QStringLiteral("成绩"), FieldType::Real, {}, {}},
                             {QStringLiteral("考试日期"), FieldType::DateTime, {}, {}},
                             {QStringLiteral("ID"), FieldType::Integer, {}, {}}};
    return f;
}

// 姓名, 成绩, 考试日期, ID
const QList<QVariantList> &rows()
{
    static const QList<QVariantList> r{
        {QStringLiteral("张三"), 75.0, QDate(2024, 5, 3), 1},
        {QStringLiteral("李四"), 59.5, QDate(2024, 5, 4), 2},
        {QStringLiteral("张小明"), QVariant(), QVariant(), 3},
        {QVariant(), 60.0, QDate(2024, 6, 1), 4},
        {QStringLiteral("O'Neil"), 90.0, QDate(2024, 5, 3), 5},
        {QString(), 10.0, QDate(2024, 5, 3), 6},
    };
    return r;
}

} // namespace

class TestRowFilter : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void matches_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QList<int>>("ids");
        QTest::newRow("empty") << QString() << QList<int>{1, 2, 3, 4, 5, 6};
        QTest::newRow("like with %") << QStringLiteral(" ( 姓名 like '%张%' ) ") << QList<int>{1, 3};
        QTest::newRow("like prefix, other case") << QStringLiteral("( 姓名 LIKE 'o%' )") << QList<int>{5};
        QTest::newRow("= null") << QStringLiteral(" ( 姓名 = null ) ") << QList<int>{4, 6};
        QTest::newRow("<> null") << QStringLiteral(" ( 成绩 <> null ) ") << QList<int>{1, 2, 4, 5, 6};
        QTest::newRow("number unquoted") << QStringLiteral(" ( 成绩 > 60 ) ") << QList<int>{1, 5};
        QTest::newRow(">= number") << QStringLiteral(" ( 成绩 >= 60 ) ") << QList<int>{1, 4, 5};
        QTest::newRow("real value") << QStringLiteral(" ( 成绩 <= 59.5 ) ") << QList<int>{2, 6};
        QTest::newRow("date quoted") << QStringLiteral(" ( 考试日期 = '2024-05-03' ) ") << QList<int>{1, 5, 6};
        QTest::newRow("date other form") << QStringLiteral(" ( 考试日期 > '2024/5/3' ) ") << QList<int>{2, 4};
        QTest::newRow("text = ignores case") << QStringLiteral(" ( 姓名 = 'o''neil' ) ") << QList<int>{5};
        QTest::newRow("quote left unescaped") << QStringLiteral(" ( 姓名 = 'O'Neil' ) ") << QList<int>{5};
        QTest::newRow("text <") << QStringLiteral(" ( 姓名 < '李' ) ") << QList<int>{1, 3, 5, 6};
        QTest::newRow("AND") << QStringLiteral(" ( 姓名 like '%张%' )  AND  ( ID > 1 ) ") << QList<int>{3};
        QTest::newRow("OR") << QStringLiteral(" ( 成绩 < 60 )  OR  ( 姓名 = '张三' ) ") << QList<int>{1, 2, 6};
        QTest::newRow("three ANDs") << QStringLiteral(" ( 成绩 > 0 )  AND  ( 考试日期 = '2024-05-03' )  AND  ( ID <> 1 ) ")
                                    << QList<int>{5, 6};
        QTest::newRow("AND before OR") << QStringLiteral("ID = 1 OR ID = 2 AND 成绩 > 60") << QList<int>{1};
        QTest::newRow("bracketed name") << QStringLiteral("[ID] = 3") << QList<int>{3};
        QTest::newRow("is not null") << QStringLiteral("考试日期 is not null and 成绩 < 50") << QList<int>{6};
        QTest::newRow("text vs number") << QStringLiteral("( 姓名 = 3 )") << QList<int>{};
    }

    void matches()
    {
        QFETCH(QString, filter);
        QFETCH(QList<int>, ids);
        const RowFilter f = RowFilter::parse(filter, fields());
        QList<int> got;
        for (const QVariantList &r : rows())
            if (f.matches([&](int c) { return r.at(c); }))
                got << r.at(3).toInt();
        QCOMPARE(got, ids);
    }

    void refuses_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("message");
        QTest::newRow("unknown column") << QStringLiteral("( 分数 > 60 )") << QStringLiteral("分数");
        QTest::newRow("no operator") << QStringLiteral("( 姓名 '张' )") << QStringLiteral("比较运算符");
        QTest::newRow("no value") << QStringLiteral("( 姓名 = )") << QStringLiteral("值");
        QTest::newRow("open parenthesis") << QStringLiteral("( 姓名 = '张'") << QStringLiteral("右括号");
        QTest::newRow("open quote") << QStringLiteral("( 姓名 = '张 )") << QStringLiteral("单引号");
        QTest::newRow("number column, text") << QStringLiteral("( 成绩 > 'abc' )") << QStringLiteral("不是数字");
        QTest::newRow("number column, like") << QStringLiteral("( 成绩 like '6%' )") << QStringLiteral("like");
        QTest::newRow("bad date") << QStringLiteral("( 考试日期 = '明天' )") << QStringLiteral("日期");
        QTest::newRow("date unquoted") << QStringLiteral("( 考试日期 = 2024 )") << QStringLiteral("单引号");
        QTest::newRow("null with >") << QStringLiteral("( 成绩 > null )") << QStringLiteral("null");
        QTest::newRow("trailing") << QStringLiteral("( ID = 1 ) ID") << QStringLiteral("多余");
        QTest::newRow("dangling AND") << QStringLiteral("( ID = 1 ) AND") << QStringLiteral("列名");
    }

    void refuses()
    {
        QFETCH(QString, filter);
        QFETCH(QString, message);
        try {
            RowFilter::parse(filter, fields());
            QFAIL("accepted");
        } catch (const DbError &e) {
            QVERIFY2(e.message().contains(message), qPrintable(e.message()));
        }
    }

    // What operators type into date and time cells and filters, in stored form.
    void dateTimeForms_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("stored");  // "" when refused
        QTest::newRow("iso") << "2024-05-03" << "2024-05-03";
        QTest::newRow("short") << "2024-5-3" << "2024-05-03";
        QTest::newRow("slashes") << "2024/05/03" << "2024-05-03";
        QTest::newRow("chinese") << "2024年5月3日" << "2024-05-03";
        QTest::newRow("time") << "8:30" << "08:30:00";
        QTest::newRow("time with seconds") << "08:30:15" << "08:30:15";
        QTest::newRow("both") << "2024-5-3 8:30" << "2024-05-03 08:30:00";
        QTest::newRow("no such day") << "2024-02-30" << "";
        QTest::newRow("no such hour") << "25:00" << "";
        QTest::newRow("words") << "明天" << "";
    }

    void dateTimeForms()
    {
        QFETCH(QString, input);
        QFETCH(QString, stored);
        QCOMPARE(DateTimeText::normalize(input).value_or(QString()), stored);
        if (!stored.isEmpty())
            QCOMPARE(DateTimeText::normalize(DateTimeText::toValue(stored)).value_or(QString()), stored);
    }

    void jetFormat_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("text");
        QTest::newRow("date") << "2024-05-03" << "yyyy-mm-dd" << "2024-05-03";
        QTest::newRow("time hh:mm") << "08:05:00" << "hh:mm" << "08:05";
        QTest::newRow("time hh:nn") << "18:30:00" << "HH:NN" << "18:30";
        QTest::newRow("both") << "2024-05-03 08:05:09" << "yyyy年m月d日 h:mm:ss" << "2024年5月3日 8:05:09";
        QTest::newRow("not a date") << "abc" << "yyyy" << "abc";
    }

    void jetFormat()
    {
        QFETCH(QString, stored);
        QFETCH(QString, pattern);
        QFETCH(QString, text);
        QCOMPARE(DateTimeText::format(stored, pattern), text);
    }

    // The one rule for a table or column name out of its brackets.
    void unquotedNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("bare");
        QTest::newRow("plain") << QStringLiteral("Reg") << QStringLiteral("Reg");
        QTest::newRow("brackets") << QStringLiteral("[Date]") << QStringLiteral("Date");
        QTest::newRow("blanks around") << QStringLiteral(" [Time] ") << QStringLiteral("Time");
        QTest::newRow("back quotes") << QStringLiteral("`序号`") << QStringLiteral("序号");
        QTest::newRow("double quotes") << QStringLiteral("\"a\"\"b\"") << QStringLiteral("a\"b");
        QTest::newRow("only one bracket") << QStringLiteral("[Date") << QStringLiteral("[Date");
        QTest::newRow("brackets inside") << QStringLiteral("第[1]批") << QStringLiteral("第[1]批");
        QTest::newRow("empty brackets") << QStringLiteral("[]") << QString();
    }

    void unquotedNames()
    {
        QFETCH(QString, name);
        QFETCH(QString, bare);
        QCOMPARE(SqlName::unquoted(name), bare);
        QVERIFY(SqlName::same(name, bare.toLower()) || bare.isEmpty());
    }

    void sortExpressions_data()
    {
        QTest::addColumn<QString>("expr");
        QTest::addColumn<QString>("clause");  // "!" when refused
        QTest::newRow("blank") << QStringLiteral("  ") << QString();
        QTest::newRow("one asc") << QStringLiteral("序号 Asc") << QStringLiteral("[序号] collate Pinyin asc");
        QTest::newRow("several") << QStringLiteral("[准考证号] DESC,序号") << QStringLiteral("[准考证号] collate Pinyin desc, [序号] collate Pinyin");
        QTest::newRow("case of name") << QStringLiteral("id desc") << QStringLiteral("[ID] collate Pinyin desc");
        QTest::newRow("unknown") << QStringLiteral("分数 asc") << QStringLiteral("!");
        QTest::newRow("injection") << QStringLiteral("序号; drop table Reg") << QStringLiteral("!");
        QTest::newRow("expression") << QStringLiteral("序号 + 1") << QStringLiteral("!");
        QTest::newRow("empty term") << QStringLiteral("序号,") << QStringLiteral("!");
        QTest::newRow("quoted name") << QStringLiteral("\"序号\" Desc") << QStringLiteral("[序号] collate Pinyin desc");
        QTest::newRow("open bracket") << QStringLiteral("[序号 asc") << QStringLiteral("!");
    }

    void sortExpressions()
    {
        QFETCH(QString, expr);
        QFETCH(QString, clause);
        const QStringList cols{QStringLiteral("ID"), QStringLiteral("序号"), QStringLiteral("准考证号")};
        if (clause == QLatin1String("!"))
            QVERIFY_THROWS_EXCEPTION(DbError, checkedSortExpression(expr, cols));
        else
            QCOMPARE(checkedSortExpression(expr, cols), clause);
    }
};

QTEST_GUILESS_MAIN(TestRowFilter)
#include "tst_rowfilter.moc"
