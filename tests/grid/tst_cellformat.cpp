// Cell text <-> value of a column's type, display formats and edit masks.

#include "grid/CellFormat.h"

#include <QDate>
#include <QTest>

// FieldType is registered as a metatype so the data-driven rows below can carry it in a QTest
// column.
Q_DECLARE_METATYPE(FieldType)

class TestCellFormat : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void fromText_data();
    void fromText();
    void toText_data();
    void toText();
    void inputMask();
};

// Each row gives a cell text, a column type and the expected value. The invalid QVariant `refused`
// means the text must be rejected. The typed `null` means the text must parse to a null value. For
// example, "3.0" in an Integer column gives 3LL, but "3.5" is refused.
void TestCellFormat::fromText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<FieldType>("type");
    QTest::addColumn<QVariant>("value");  // invalid QVariant: refused
    const QVariant refused;
    // A QString-typed null is still a valid QVariant, so fromText below does not mistake it for
    // the invalid `refused` marker.
    const QVariant null = QVariant(QMetaType::fromType<QString>());
    QTest::newRow("text kept") << " a " << FieldType::Text << QVariant(" a ");
    QTest::newRow("empty text is null") << "" << FieldType::Text << null;
    QTest::newRow("integer") << " 42 " << FieldType::Integer << QVariant(42LL);
    QTest::newRow("integer written as real") << "3.0" << FieldType::Integer << QVariant(3LL);
    QTest::newRow("fraction in integer") << "3.5" << FieldType::Integer << refused;
    QTest::newRow("letters in integer") << "abc" << FieldType::Integer << refused;
    QTest::newRow("blank number is null") << "  " << FieldType::Real << null;
    QTest::newRow("real") << "0.25" << FieldType::Real << QVariant(0.25);
    QTest::newRow("letters in real") << "1,5" << FieldType::Real << refused;
    // Dates are accepted with dashes or slashes and without zero padding. A day that does not
    // exist (2024-02-30) is refused, and so is a date missing its day ("2024-05").
    QTest::newRow("date") << "2024-5-1" << FieldType::DateTime << QVariant(QDate(2024, 5, 1));
    QTest::newRow("date with slashes") << "2024/05/01" << FieldType::DateTime << QVariant(QDate(2024, 5, 1));
    QTest::newRow("impossible date") << "2024-02-30" << FieldType::DateTime << refused;
    QTest::newRow("malformed date") << "2024-05" << FieldType::DateTime << refused;
    // A time on its own parses to a QTime, not a QDateTime. An hour of 25 is refused.
    QTest::newRow("time") << "8:30" << FieldType::DateTime << QVariant(QTime(8, 30));
    QTest::newRow("bad time") << "25:00" << FieldType::DateTime << refused;
    QTest::newRow("date and time") << "2024-05-01 08:30:15" << FieldType::DateTime
                                   << QVariant(QDateTime(QDate(2024, 5, 1), QTime(8, 30, 15)));
}

// On refusal, the error text must name both the column caption passed in (列甲) and the offending
// text. For a null expectation, only nullness is checked, not the variant's type.
void TestCellFormat::fromText()
{
    QFETCH(QString, text);
    QFETCH(FieldType, type);
    QFETCH(QVariant, value);
    const CellFormat::Parsed p = CellFormat::fromText(text, type, QStringLiteral("列甲"));
    if (!value.isValid()) {
        QVERIFY(!p.ok());
        QVERIFY(p.error.contains(QStringLiteral("列甲")) && p.error.contains(text));
        return;
    }
    QVERIFY2(p.ok(), qPrintable(p.error));
    if (value.isNull())
        QVERIFY(p.value.isNull());
    else
        QCOMPARE(p.value, value);
}

void TestCellFormat::toText_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<FieldType>("type");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("text");
    QTest::newRow("null") << QVariant() << FieldType::Real << "" << "";
    QTest::newRow("whole real") << QVariant(3.0) << FieldType::Real << "" << "3";
    QTest::newRow("fraction") << QVariant(0.5) << FieldType::Real << "" << "0.5";
    QTest::newRow("date") << QVariant(QDate(2024, 5, 1)) << FieldType::DateTime << "" << "2024-05-01";
    QTest::newRow("date formatted") << QVariant(QDate(2024, 5, 1)) << FieldType::DateTime << "yyyy-mm-dd"
                                    << "2024-05-01";
    QTest::newRow("time formatted hh:mm") << QVariant(QTime(8, 5, 30)) << FieldType::DateTime << "hh:mm" << "08:05";
    QTest::newRow("time unformatted") << QVariant(QTime(8, 5, 30)) << FieldType::DateTime << "" << "08:05:30";
    QTest::newRow("stored text formatted") << QVariant("13:45:00") << FieldType::DateTime << "hh:mm" << "13:45";
    QTest::newRow("literal kept") << QVariant(QDate(2024, 5, 1)) << FieldType::DateTime << "yyyy年m月d日"
                                  << "2024年5月1日";
}

void TestCellFormat::toText()
{
    QFETCH(QVariant, value);
    QFETCH(FieldType, type);
    QFETCH(QString, format);
    // QTEST fetches the "text" column itself and compares it with the result.
    QTEST(CellFormat::toText(value, type, format), "text");
}

// Masks made of 0 and separators pass through unchanged. In "A9", the letter is escaped with a
// backslash and 9 becomes 0.
void TestCellFormat::inputMask()
{
    QCOMPARE(CellFormat::qtInputMask(QStringLiteral("0000-00-00")), QStringLiteral("0000-00-00"));
    QCOMPARE(CellFormat::qtInputMask(QStringLiteral("00:00")), QStringLiteral("00:00"));
    QCOMPARE(CellFormat::qtInputMask(QStringLiteral("A9")), QStringLiteral("\\A0"));
}

// Only static CellFormat functions are exercised, so no application object is created.
QTEST_APPLESS_MAIN(TestCellFormat)

#include "tst_cellformat.moc"
