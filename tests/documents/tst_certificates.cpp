// Certificate numbers and dates on the mark view, and the certificates printed from them.

#include "DocumentFixture.h"

#include "db/ColumnNames.h"
#include "db/DbError.h"
#include "documents/IssuingAuthority.h"

#include <QDate>

namespace {

// A registration with its marks (null: no mark row) in mark batch M1.
struct Result
{
    QString kind; // "单科" or "双科"
    // Mark for 会计基础; null adds no mark row for it.
    QVariant basics;
    QVariant law;
};

// A DocumentFixture with a mark view over MarkReg, for the certificate numbering, dating and
// printing that ExamAdmin does.
struct CertFixture : DocumentFixture
{
    FlexGrid flex;
    ExamGrid view;

    // The registrations get exam numbers E0001, E0002 and so on from addExaminees. This loop
    // numbers the marks from 1, so it expects an empty Reg table. With earlier rows, the marks
    // would go to the wrong exam numbers.
    void addResults(const QList<Result> &results)
    {
        QList<Examinee> list;
        for (const Result &r : results)
            list.append({QString(), r.kind == u"双科" ? QStringLiteral("1") : QStringLiteral("0")});
        addExaminees(list);
        int n = 0;
        for (const Result &r : results) {
            ++n;
            const QString exam = QStringLiteral("E%1").arg(n, 4, 10, QLatin1Char('0'));
            const auto mark = [&](const QString &subject, const QVariant &v) {
                if (!v.isNull())
                    TestRows::addMark(conn, QStringLiteral("M1"), exam, subject, v);
            };
            mark(QStringLiteral("会计基础"), r.basics);
            mark(QStringLiteral("财经法规与会计职业道德"), r.law);
        }
    }

    // Initialises the same view member on each call, over mark batch M1 in 序号 order. Tests call it
    // again after changing the tables so the view reads the new values.
    ExamGrid &bindView()
    {
        view.Init(&flex, &conn, QStringLiteral("MarkReg"),
                  QStringLiteral("[准考证号],[姓名],[性别],[身份证号],[报考类型],[会计基础],[财经法规及会计职业道德],"
                                 "[合格证书编号],[发证日期],[考试日期]"),
                  QStringLiteral("[成绩批次名称]=?"), {QStringLiteral("M1")});
        view.Sort(QStringLiteral("序号 Asc"));
        return view;
    }

    // Looks a registration up by its exam number, E%04d of n, as addExaminees wrote it.
    QVariant regValue(int n, const QString &column)
    {
        return conn.scalar(QStringLiteral("select [%1] from Reg where 准考证号 = ?").arg(column),
                           {QStringLiteral("E%1").arg(n, 4, 10, QLatin1Char('0'))});
    }

    // Updates every CertNum row. The tests read 开始编号 back afterwards to see how far the start was
    // moved.
    void setRange(const QString &first, const QString &last)
    {
        conn.execute(QStringLiteral("update CertNum set 开始编号 = ?, 结束编号 = ?"), {first, last});
    }

    // Every distance of the layout row of kind, and its font size.
    void setLayout(const QString &kind, double distance, int fontSize)
    {
        // Builds one SET clause for the nine layout fields. QString::arg fills the lowest
        // remaining marker, so %1 is the field, %2 is sets.size() % 7 and %3 is the distance. For
        // the first field, with distance 2 and sets still empty, this gives 姓名左边距 = 2, 姓名上边距 = 2 +
        // 0. Later fields get top offsets that change with the clause length.
        QString sets;
        for (const char16_t *t : {u"姓名", u"性别", u"身份证号", u"证书编号", u"考试年份", u"发证机关", u"发证年份",
                                  u"发证月份", u"发证日"}) {
            const QString name = QString::fromUtf16(t);
            sets += QStringLiteral("%1左边距 = %3, %1上边距 = %3 + %2, ").arg(name).arg(sets.size() % 7).arg(distance);
        }
        // Sets 页面大小 to 9 and binds the font size and kind. Only the CertPrt row of that 类型
        // changes.
        conn.execute(QStringLiteral("update CertPrt set ") + sets + QStringLiteral("字体大小 = ?, 页面大小 = 9 where 类型 = ?"),
                     {fontSize, kind});
    }
};

} // namespace

class TstCertificates : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void passRule_data();
    void passRule();
    void numbersForPassingRows();
    void overwriteNoKeepsNumbers();
    void rangeCountsTheNumbersHandedOut();
    void datesForPassingRows();
    void certificatesOfNumberedAndDatedRows();
    void fontSizeAndPosition_data();
    void fontSizeAndPosition();
    void missingLayoutValueIsNamed();
    void missingLayoutRow();
    void issuingAuthoritySetting();
    void writesStayInTheBatch_data();
    void writesStayInTheBatch();
    void numbersLongerThanFifteenDigits();
    void rangeOfNonDigitsRefused_data();
    void rangeOfNonDigitsRefused();
};

// The rows expect these results. For 单科, 财经法规 alone decides, with 60 passing and 59.5 failing. For
// 双科, both marks must be at least 60. A null mark fails, and any other kind fails.
void TstCertificates::passRule_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QVariant>("basics");
    QTest::addColumn<QVariant>("law");
    QTest::addColumn<bool>("passes");
    QTest::newRow("single 60") << "单科" << QVariant() << QVariant(60) << true;
    QTest::newRow("single 59.5") << "单科" << QVariant(90) << QVariant(59.5) << false;
    QTest::newRow("single ignores basics") << "单科" << QVariant(10) << QVariant(75) << true;
    QTest::newRow("double 59/90") << "双科" << QVariant(59) << QVariant(90) << false;
    QTest::newRow("double 60/60") << "双科" << QVariant(60) << QVariant(60) << true;
    QTest::newRow("double null basics") << "双科" << QVariant() << QVariant(90) << false;
    QTest::newRow("single null") << "单科" << QVariant() << QVariant() << false;
    QTest::newRow("other kind") << "三科" << QVariant(99) << QVariant(99) << false;
}

void TstCertificates::passRule()
{
    QFETCH(QString, kind);
    QFETCH(QVariant, basics);
    QFETCH(QVariant, law);
    QFETCH(bool, passes);
    QCOMPARE(ExamAdmin::Passes(kind, basics, law), passes);
}

// Row 1 fails on 59 and rows 2 and 3 pass, so only two numbers are used.
void TstCertificates::numbersForPassingRows()
{
    CertFixture f;
    f.addResults({{QStringLiteral("双科"), 59, 90}, {QStringLiteral("单科"), QVariant(), 60},
                  {QStringLiteral("双科"), 70, 80}});
    // Every row starts with an old number and date, so the test shows what the Yes answer does to
    // them.
    f.conn.execute(QStringLiteral("update Reg set 合格证书编号 = 'OLD', 发证日期 = '2020-01-01'"));
    f.setRange(QStringLiteral("0900"), QStringLiteral("0999"));
    ExamGrid &view = f.bindView();
    // The answer is queued before the call that asks the overwrite question.
    f.prompter.push(Prompter::Answer::Yes);
    QCOMPARE(f.admin.AutoGenCertNum(view), ArrangeOutcome::Done);
    QCOMPARE(f.prompter.calls.first().text, QStringLiteral("覆盖原有的合格证书编号吗？"));
    QCOMPARE(f.prompter.calls.first().title, QStringLiteral("询问"));
    QCOMPARE(f.prompter.messages().last(), QStringLiteral("已成功生成合格证书编号"));
    // After Yes, the failing row's old number is gone, not kept.
    QVERIFY(f.regValue(1, QStringLiteral("合格证书编号")).isNull());
    QCOMPARE(f.regValue(2, QStringLiteral("合格证书编号")).toString(), QStringLiteral("0900"));
    QCOMPARE(f.regValue(3, QStringLiteral("合格证书编号")).toString(), QStringLiteral("0901"));
    // The start of the range moves past the numbers handed out: 0900 and 0901 used, next 0902,
    // with its leading zero kept.
    QCOMPARE(f.conn.scalar(QStringLiteral("select 开始编号 from CertNum")).toString(), QStringLiteral("0902"));
    // The view shows the new numbers.
    view.RS->setPosition(1);
    QCOMPARE(view.RS->value(QStringLiteral("合格证书编号")).toString(), QStringLiteral("0900"));
}

void TstCertificates::overwriteNoKeepsNumbers()
{
    CertFixture f;
    f.addResults({{QStringLiteral("单科"), QVariant(), 80}, {QStringLiteral("单科"), QVariant(), 80}});
    f.conn.execute(QStringLiteral("update Reg set 合格证书编号 = 'KEEP' where 准考证号 = 'E0001'"));
    // A range of exactly one number. After No, E0001 keeps KEEP and only E0002 needs a number, so
    // one is enough and the start becomes 11.
    f.setRange(QStringLiteral("10"), QStringLiteral("10"));
    f.prompter.push(Prompter::Answer::No);
    QCOMPARE(f.admin.AutoGenCertNum(f.bindView()), ArrangeOutcome::Done);
    QCOMPARE(f.regValue(1, QStringLiteral("合格证书编号")).toString(), QStringLiteral("KEEP"));
    QCOMPARE(f.regValue(2, QStringLiteral("合格证书编号")).toString(), QStringLiteral("10"));
    QCOMPARE(f.conn.scalar(QStringLiteral("select 开始编号 from CertNum")).toString(), QStringLiteral("11"));
}

void TstCertificates::rangeCountsTheNumbersHandedOut()
{
    CertFixture f;
    // 50 rows, 10 of them pass: a range of 10 numbers is enough, 9 are not.
    QList<Result> results;
    for (int i = 0; i < 50; ++i)
        results.append({QStringLiteral("单科"), QVariant(), i % 5 == 0 ? 90 : 30});
    f.addResults(results);
    f.setRange(QStringLiteral("001"), QStringLiteral("009"));
    f.prompter.push(Prompter::Answer::Yes);
    // Nine numbers for ten rows. The shortage is found before anything is written, so no row gets
    // a number and the start stays 001.
    QCOMPARE(f.admin.AutoGenCertNum(f.bindView()), ArrangeOutcome::Shortage);
    QCOMPARE(f.prompter.messages().last(),
             QStringLiteral("剩下的证书编号不够用，请重新设置合格证书编号后再执行此操作！"));
    QCOMPARE(f.conn.scalar(QStringLiteral("select count(合格证书编号) from Reg")).toInt(), 0);
    QCOMPARE(f.conn.scalar(QStringLiteral("select 开始编号 from CertNum")).toString(), QStringLiteral("001"));

    f.setRange(QStringLiteral("001"), QStringLiteral("010"));
    f.prompter.push(Prompter::Answer::Yes);
    QCOMPARE(f.admin.AutoGenCertNum(f.bindView()), ArrangeOutcome::Done);
    QCOMPARE(f.conn.scalar(QStringLiteral("select count(合格证书编号) from Reg")).toInt(), 10);
    // The last passing row is i = 45, examinee 46, and it takes the tenth number, 010.
    QCOMPARE(f.regValue(46, QStringLiteral("合格证书编号")).toString(), QStringLiteral("010"));
}

void TstCertificates::datesForPassingRows()
{
    CertFixture f;
    f.addResults({{QStringLiteral("单科"), QVariant(), 70}, {QStringLiteral("单科"), QVariant(), 70},
                  {QStringLiteral("双科"), 59, 90}});
    // Rows 1 and 3 already have a date and row 2 has none.
    f.conn.execute(QStringLiteral("update Reg set 发证日期 = '2020-05-06' where 准考证号 <> 'E0002'"));
    // With No, the old date of passing row 1 stays and row 2 gets the new one. Row 3 fails on 59
    // and its date is cleared even so.
    f.prompter.push(Prompter::Answer::No);
    QCOMPARE(f.admin.AutoSetCertDate(f.bindView(), QDate(2026, 3, 4)), ArrangeOutcome::Done);
    QCOMPARE(f.prompter.calls.first().text, QStringLiteral("覆盖原有的发证日期吗？"));
    QCOMPARE(f.prompter.messages().last(), QStringLiteral("已成功生成发证日期"));
    QCOMPARE(f.regValue(1, QStringLiteral("发证日期")).toString(), QStringLiteral("2020-05-06"));
    QCOMPARE(f.regValue(2, QStringLiteral("发证日期")).toString(), QStringLiteral("2026-03-04"));
    QVERIFY(f.regValue(3, QStringLiteral("发证日期")).isNull());
}

void TstCertificates::certificatesOfNumberedAndDatedRows()
{
    CertFixture f;
    f.addResults({{QStringLiteral("单科"), QVariant(), 70}, {QStringLiteral("单科"), QVariant(), 70},
                  {QStringLiteral("单科"), QVariant(), 70}, {QStringLiteral("双科"), 70, 70}});
    // Numbers C1 to C4 from the IDs, all dated. Row 2 then loses its date.
    f.conn.execute(QStringLiteral("update Reg set 合格证书编号 = 'C' || ID, 发证日期 = '2026-08-01'"));
    f.conn.execute(QStringLiteral("update Reg set 发证日期 = null where ID = 2"));
    f.setLayout(QStringLiteral("单科"), 2, 0);
    ExamGrid &view = f.bindView();
    QCOMPARE(f.admin.PrintCertification1(view), DocumentOutcome::Printed);
    // The single-subject print gives one page per numbered and dated 单科 row. Row 2 has no date and
    // row 4 is 双科, so only C1 and C3 remain.
    QCOMPARE(f.myp.GetPages(), int16_t(2));
    QVERIFY(f.has(1, QStringLiteral("C1")));
    QVERIFY(f.has(2, QStringLiteral("C3")));
    // Year, month and day without leading zeros; the authority of the installation.
    QVERIFY(f.has(1, QStringLiteral("8")));
    QVERIFY(f.has(1, QStringLiteral("2026")));
    QVERIFY(f.has(1, IssuingAuthority::preset()));
    QStringList fonts = f.records(1, QStringLiteral("f"));
    fonts.removeDuplicates();
    QVERIFY(fonts.contains(QStringLiteral("黑体")));
    QVERIFY(fonts.contains(QStringLiteral("宋体")));
    QVERIFY(fonts.contains(QStringLiteral("楷体_GB2312")));
    // The print sets the margin and orientation of the print control itself.
    QCOMPARE(f.myp.LeftMargin(), int16_t(0));
    QCOMPARE(f.myp.Orientation(), int16_t(1));

    // The double-subject certificates leave the single-subject rows out.
    f.setLayout(QStringLiteral("双科"), 2, 0);
    QCOMPARE(f.admin.PrintCertification2(view), DocumentOutcome::Printed);
    QCOMPARE(f.myp.GetPages(), int16_t(1));
    QVERIFY(f.has(1, QStringLiteral("C4")));
}

void TstCertificates::fontSizeAndPosition_data()
{
    QTest::addColumn<int>("fontSize");
    QTest::addColumn<QString>("recorded");
    // A font size of 0 in the layout is recorded as 13.
    QTest::newRow("0 means 13") << 0 << "13";
    QTest::newRow("16") << 16 << "16";
}

void TstCertificates::fontSizeAndPosition()
{
    QFETCH(int, fontSize);
    QFETCH(QString, recorded);
    CertFixture f;
    f.setLayout(QStringLiteral("单科"), 2.5, fontSize);
    // A grid bound to the CertPrt settings, on its first row, stands in for the mark view in the
    // test print.
    BoundGrid g;
    g.bindSettings(f.conn, SettingsKind::CertPrt);
    g.flex().setRow(1);
    QCOMPARE(f.admin.PrintCertTest(g.grid()), DocumentOutcome::Printed);
    QCOMPARE(f.myp.GetPages(), int16_t(1));
    QVERIFY(f.records(1, QStringLiteral("s")).contains(recorded));
    const QList<PageText> t = f.texts(1);
    QCOMPARE(t.first().text, QStringLiteral("张三"));
    // 2.5 cm from the paper's left edge.
    QCOMPARE(t.first().x, 1417.5f);
}

void TstCertificates::missingLayoutValueIsNamed()
{
    CertFixture f;
    f.addResults({{QStringLiteral("单科"), QVariant(), 70}});
    f.conn.execute(QStringLiteral("update Reg set 合格证书编号 = 'C1', 发证日期 = '2026-08-01'"));
    f.setLayout(QStringLiteral("单科"), 2, 0);
    // One layout distance becomes null after the whole row was filled.
    f.conn.execute(QStringLiteral("update CertPrt set 姓名左边距 = null"));
    try {
        f.admin.PrintCertification1(f.bindView());
        // Reached only if the print returns instead of throwing, so the test also fails when no
        // error is raised.
        QFAIL("a missing distance must be refused");
    } catch (const KvoError &e) {
        QVERIFY2(e.message().contains(QStringLiteral("姓名左边距")), qPrintable(e.message()));
    }
}

void TstCertificates::missingLayoutRow()
{
    CertFixture f;
    f.conn.execute(QStringLiteral("delete from CertPrt where 类型 = '双科'"));
    // With no 双科 layout row, the print is Empty: one message and no pages.
    QCOMPARE(f.admin.PrintCertification2(f.bindView()), DocumentOutcome::Empty);
    QCOMPARE(f.prompter.messages(), QStringList{QStringLiteral("还没设置双科合格证书的打印页面！")});
    QCOMPARE(f.myp.GetPages(), int16_t(0));
}

void TstCertificates::issuingAuthoritySetting()
{
    CertFixture f;
    // The value the fresh database gives before anything is stored.
    QCOMPARE(IssuingAuthority::get(f.conn), QStringLiteral("澄霁市财政局"));
    // Stored trimmed. A blank value throws and leaves the earlier value in place.
    IssuingAuthority::set(f.conn, QStringLiteral("  甲市财政局 "));
    QCOMPARE(IssuingAuthority::get(f.conn), QStringLiteral("甲市财政局"));
    QVERIFY_THROWS_EXCEPTION(KvoError, IssuingAuthority::set(f.conn, QStringLiteral(" ")));
    QCOMPARE(IssuingAuthority::get(f.conn), QStringLiteral("甲市财政局"));
    // A database made before the settings table: the preset, then the table on first store.
    f.conn.execute(QStringLiteral("drop table KvoSetting"));
    // With the table gone, get falls back to the preset, and set makes it work again.
    QCOMPARE(IssuingAuthority::get(f.conn), IssuingAuthority::preset());
    IssuingAuthority::set(f.conn, QStringLiteral("乙"));
    QCOMPARE(IssuingAuthority::get(f.conn), QStringLiteral("乙"));
}

QTEST_MAIN(TstCertificates)
void TstCertificates::writesStayInTheBatch_data()
{
    QTest::addColumn<QString>("column");
    QTest::newRow("numbers") << QStringLiteral("合格证书编号");
    QTest::newRow("dates") << QStringLiteral("发证日期");
}

void TstCertificates::writesStayInTheBatch()
{
    // Runs once for numbers and once for dates, with the same rows and the same expectations.
    QFETCH(QString, column);
    CertFixture f;
    // B1: E0001 passes, E0002 fails, a third row has no exam number.
    f.addResults({{QStringLiteral("单科"), QVariant(), 80}, {QStringLiteral("单科"), QVariant(), 30}});
    f.addExaminees({Examinee{}});
    // Row 3 is in B1 but has an empty exam number, so no mark joins it.
    f.conn.execute(QStringLiteral("update Reg set 准考证号 = '' where ID = 3"));
    // Another batch: the same exam numbers and a row without one, all with values of their own.
    f.addExaminees({Examinee{}, Examinee{}, Examinee{}}, QStringLiteral("B2"));
    // Rows 4 and 5 of batch B2 share exam numbers E0001 and E0002 with B1, and row 6 has none. All
    // three have values of their own that must stay.
    f.conn.execute(QStringLiteral("update Reg set 准考证号 = case ID when 4 then 'E0001' when 5 then 'E0002' else '' end, "
                                  "合格证书编号 = 'OTHER', 发证日期 = '2019-09-09' where 报名批次名称 = 'B2'"));
    f.conn.execute(QStringLiteral("update Reg set 合格证书编号 = 'OWN', 发证日期 = '2018-08-08' where ID = 3"));
    f.setRange(QStringLiteral("0900"), QStringLiteral("0999"));
    // The view filters on the registration batch B1, not on the mark batch as bindView does.
    f.view.Init(&f.flex, &f.conn, QStringLiteral("MarkReg"), Fields::MarkRegWindow, QStringLiteral("[报名批次名称]=?"),
                {QStringLiteral("B1")});
    f.prompter.push(Prompter::Answer::Yes);
    const ArrangeOutcome done = column == u"发证日期" ? f.admin.AutoSetCertDate(f.view, QDate(2026, 3, 4))
                                                       : f.admin.AutoGenCertNum(f.view);
    QCOMPARE(done, ArrangeOutcome::Done);
    const auto value = [&](int id) {
        return f.conn.scalar(QStringLiteral("select [%1] from Reg where ID = ?").arg(column), {id}).toString();
    };
    QCOMPARE(value(1), column == u"发证日期" ? QStringLiteral("2026-03-04") : QStringLiteral("0900"));
    // The failing row 2 never had a value and gets none. toString of null gives an empty string.
    QCOMPARE(value(2), QString());
    QCOMPARE(value(3), column == u"发证日期" ? QStringLiteral("2018-08-08") : QStringLiteral("OWN"));
    // B2's values stay, although rows 4 and 5 match B1's exam numbers.
    for (int id : {4, 5, 6})
        QCOMPARE(value(id), column == u"发证日期" ? QStringLiteral("2019-09-09") : QStringLiteral("OTHER"));
}

void TstCertificates::numbersLongerThanFifteenDigits()
{
    CertFixture f;
    f.addResults({{QStringLiteral("单科"), QVariant(), 80}, {QStringLiteral("单科"), QVariant(), 80},
                  {QStringLiteral("单科"), QVariant(), 80}});
    // The 16-digit numbers lie beyond 2^53, where a double cannot hold every integer, so they must
    // be counted exactly. The test expects the start to become the 17-digit 10000000000000000.
    f.setRange(QStringLiteral("9999999999999997"), QStringLiteral("9999999999999999"));
    f.prompter.push(Prompter::Answer::Yes);
    QCOMPARE(f.admin.AutoGenCertNum(f.bindView()), ArrangeOutcome::Done);
    QCOMPARE(f.conn.scalar(QStringLiteral("select group_concat(合格证书编号, ' ') from (select 合格证书编号 from Reg "
                                          "order by ID)")).toString(),
             QStringLiteral("9999999999999997 9999999999999998 9999999999999999"));
    QCOMPARE(f.conn.scalar(QStringLiteral("select 开始编号 from CertNum")).toString(),
             QStringLiteral("10000000000000000"));
    // The range is used up: numbering them again finds no number.
    f.prompter.push(Prompter::Answer::Yes);
    // The start now lies past the end, so a second run finds no number.
    QCOMPARE(f.admin.AutoGenCertNum(f.bindView()), ArrangeOutcome::Shortage);
}

void TstCertificates::rangeOfNonDigitsRefused_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("last");
    QTest::addColumn<QString>("named");
    // Each row expects the refused value quoted after the setting's name, blanks included.
    QTest::newRow("letters") << "abc" << "999" << "开始编号“abc”";
    QTest::newRow("negative") << "-5" << "999" << "开始编号“-5”";
    QTest::newRow("end with a blank") << "001" << "999 " << "结束编号“999 ”";
}

void TstCertificates::rangeOfNonDigitsRefused()
{
    QFETCH(QString, first);
    QFETCH(QString, last);
    QFETCH(QString, named);
    CertFixture f;
    f.addResults({{QStringLiteral("单科"), QVariant(), 80}});
    f.setRange(first, last);
    f.prompter.push(Prompter::Answer::Yes);
    try {
        f.admin.AutoGenCertNum(f.bindView());
        QFAIL("a range that is not digits was used");
    } catch (const KvoError &e) {
        // The message names the setting and the value that was refused.
        QVERIFY2(e.message().contains(QStringLiteral("合格证编号设置")) && e.message().contains(named),
                 qPrintable(e.message()));
    }
    // Nothing is written and the start is left as it was set.
    QVERIFY(f.regValue(1, QStringLiteral("合格证书编号")).isNull());
    QCOMPARE(f.conn.scalar(QStringLiteral("select 开始编号 from CertNum")).toString(), first);
}

#include "tst_certificates.moc"
