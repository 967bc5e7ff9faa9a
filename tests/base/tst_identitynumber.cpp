// The identity number's check character and validity.

#include "base/IdentityNumber.h"

#include <QTest>

// The number is 18 characters with the check character last, and a lowercase x is accepted. Rows
// are rejected for a wrong check character, a changed digit, an impossible date, a wrong length, a
// letter, full-width digits or empty text.
class TestIdentityNumber : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void validity_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::newRow("check X") << "11010519491231002X" << true;
        QTest::newRow("check x accepted") << "11010519491231002x" << true;
        QTest::newRow("check digit") << "440524188001010014" << true;
        QTest::newRow("check 0") << "110101200001010010" << true;
        QTest::newRow("wrong check") << "110105194912310021" << false;
        QTest::newRow("one digit changed") << "11010519491231003X" << false;
        // Its date part, 1949-02-30, does not exist.
        QTest::newRow("no such day") << "110105194902300021" << false;
        QTest::newRow("17 characters") << "11010519491231002" << false;
        QTest::newRow("19 characters") << "11010519491231002X0" << false;
        QTest::newRow("letter inside") << "1101051949123A002X" << false;
        QTest::newRow("full-width digits") << "１１０１０５１９４９１２３１００２X" << false;
        QTest::newRow("empty") << "" << false;
    }
    void validity()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QCOMPARE(IdentityNumber::isValid(text), valid);
    }

    void checkCharacterOfBadInput()
    {
        QVERIFY(IdentityNumber::checkCharacter(u"1101051949123100").isNull());
        QVERIFY(IdentityNumber::checkCharacter(u"1101051949123100a").isNull());
        QCOMPARE(IdentityNumber::checkCharacter(u"11010519491231002"), QChar(u'X'));
    }
};

QTEST_APPLESS_MAIN(TestIdentityNumber)
#include "tst_identitynumber.moc"
