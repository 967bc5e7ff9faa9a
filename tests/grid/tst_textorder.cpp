// The one text order: pinyin for Chinese, values for digits; the same in a
// window's sort and in the SQL that documents and kvo-cli run.

#include "GridFixture.h"

#include "db/SortExpression.h"
#include "db/Statement.h"
#include "db/TextOrder.h"
#include "grid/ExamGrid.h"
#include "grid/FlexGrid.h"

#include <QGuiApplication>

// Qt Test runs the private slots in declaration order, and each slot ending in _data supplies the
// rows for the slot of the same name without it.
class TestTextOrder : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void compare_data();
    void compare();
    void windowSortsByPinyin_data();
    void windowSortsByPinyin();
    void sqlUsesTheSameOrder();
};

void TestTextOrder::compare_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    // The expected sign of TextOrder::compare(a, b): -1 when a sorts first, 0 when equal, 1 when
    // after.
    QTest::addColumn<int>("sign");
    QTest::newRow("安 before 张 (an, zhang)") << "安娜" << "张三" << -1;
    QTest::newRow("陈 before 李 (chen, li)") << "陈七" << "李四" << -1;
    QTest::newRow("赵 after 张 (zhao, zhang)") << "赵六" << "张三" << 1;
    QTest::newRow("seat 2 before 10") << "2" << "10" << -1;
    QTest::newRow("exam numbers by digits") << "0101009" << "0101010" << -1;
    QTest::newRow("digits before letters") << "9" << "a" << -1;
    QTest::newRow("Chinese before Latin letters") << "周" << "A" << -1;
    QTest::newRow("equal") << "王五" << "王五" << 0;
    // Zero padding still matters: "01" and "1" have the same value but never compare equal, and
    // the padded one sorts first.
    QTest::newRow("leading zero differs, never equal") << "01" << "1" << -1;
}

void TestTextOrder::compare()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(int, sign);
    const int r = TextOrder::compare(a, b);
    // (r > 0) - (r < 0) reduces any magnitude to -1, 0 or 1, so r = -7 gives 0 - 1 = -1.
    QCOMPARE((r > 0) - (r < 0), sign);
    const int back = TextOrder::compare(b, a);
    // Swapping the arguments must flip the sign, so an "equal" row must give 0 both ways.
    QCOMPARE((back > 0) - (back < 0), -sign);
}

void TestTextOrder::windowSortsByPinyin_data()
{
    QTest::addColumn<QString>("sort");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QStringList>("expected");
    // The sort string may be a bare or bracketed column name, with or without asc or desc; "座位号"
    // alone is expected to sort ascending.
    QTest::newRow("names asc") << "姓名 asc" << "姓名"
                               << QStringList{"安娜", "陈七", "李四", "王五", "张三", "赵六"};
    QTest::newRow("names desc") << "[姓名] desc" << "姓名"
                                << QStringList{"赵六", "张三", "王五", "李四", "陈七", "安娜"};
    // The seats are text, yet "10" comes after "3" because the digits are ordered by value.
    QTest::newRow("seats kept as text, by value") << "座位号" << "座位号"
                                                  << QStringList{"1", "2", "3", "10", "11", "20"};
    QTest::newRow("exam numbers") << "准考证号" << "准考证号"
                                  << QStringList{"0101001", "0101002", "0101010", "0102001", "0201001", "1101001"};
    QTest::newRow("序号, a number") << "序号 desc" << "序号" << QStringList{"6", "5", "4", "3", "2", "1"};
}

void TestTextOrder::windowSortsByPinyin()
{
    QFETCH(QString, sort);
    QFETCH(QString, column);
    QFETCH(QStringList, expected);
    GridFixture f;
    // The three lists are parallel: index i gives one row's name, seat and ticket. They are
    // deliberately unsorted, and serial i + 1 numbers 序号 from 1 to 6.
    const QStringList names{"张三", "李四", "王五", "安娜", "赵六", "陈七"};
    const QStringList seats{"10", "2", "20", "1", "11", "3"};
    const QStringList tickets{"0102001", "0101010", "1101001", "0101001", "0201001", "0101002"};
    QList<TestRows::RegRow> rows;
    for (int i = 0; i < names.size(); ++i)
        rows.append({.batch = "B", .serial = i + 1, .ticket = tickets.at(i), .name = names.at(i), .seat = seats.at(i)});
    TestRows::addRegs(f.conn, rows);
    FlexGrid g;
    ExamGrid eg;
    // The filter's parameter "B" matches the batch given to every fixture row, so the grid shows
    // exactly these six rows.
    eg.Init(&g, &f.conn, "Reg", "[序号],[准考证号],[姓名],[座位号]", "[报名批次名称]=?", {"B"});
    eg.Sort(sort);
    const int c = eg.colIndex(column);
    QStringList got;
    // Row 0 is the header, so data rows start at 1.
    for (int r = 1; r < g.rows(); ++r)
        got << g.TextMatrix(r, c);
    QCOMPARE(got, expected);
}

void TestTextOrder::sqlUsesTheSameOrder()
{
    // Any connection of the program orders by the collation the sort keys name.
    GridFixture f;
    QList<TestRows::RegRow> rows;
    for (const char *n : {"张三", "李四", "安娜", "Li", "9号"})
        rows.append({.batch = "B", .name = QString::fromUtf8(n)});
    TestRows::addRegs(f.conn, rows);
    // The ORDER BY clause comes from checkedSortExpression, given the column to sort and the list
    // of columns it accepts.
    Statement st(f.conn, "select 姓名 from Reg order by " + checkedSortExpression("姓名", {"姓名"}));
    QStringList got;
    while (st.step())
        got << st.value(0).toString();
    // Sorting a copy with TextOrder::compare must leave it unchanged, which proves the database
    // order matches the C++ order.
    QStringList expected = got;
    std::sort(expected.begin(), expected.end(), [](const QString &a, const QString &b) {
        return TextOrder::compare(a, b) < 0;
    });
    QCOMPARE(got, expected);
    // Pins the order itself: the digit-led name first, then Chinese by pinyin, then Latin letters
    // last.
    QCOMPARE(got, (QStringList{"9号", "安娜", "李四", "张三", "Li"}));
}

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    TestTextOrder t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_textorder.moc"
