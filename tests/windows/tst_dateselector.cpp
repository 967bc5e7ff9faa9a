// The date picker: a click on a day chooses it and closes the picker.

#include "windows/DateSelector.h"

#include <QCalendarWidget>
#include <QTest>
#include <QTimer>

class TstDateSelector : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void clickChoosesAndCloses();
    void closedWithoutDay();
};

void TstDateSelector::clickChoosesAndCloses()
{
    const QDate day(2026, 6, 18);
    std::optional<QDate> chosen;
    // The single-shot timer runs only after choose() has entered its modal loop, so the lambda
    // finds the picker as the active modal widget. A QVERIFY that fails in here returns from the
    // lambda only, not from the test.
    QTimer::singleShot(0, [day] {
        auto *picker = qobject_cast<DateSelector *>(QApplication::activeModalWidget());
        QVERIFY(picker);
        QCOMPARE(picker->windowTitle(), QStringLiteral("日期选择"));
        QVERIFY(!(picker->windowFlags() & Qt::WindowMaximizeButtonHint));
        QCOMPARE(picker->MonthView1()->selectedDate(), QDate(2026, 6, 1));
        // Emitting clicked with a day does what an operator's click on it would do, so choose()
        // then returns that day.
        Q_EMIT picker->MonthView1()->clicked(day);
    });
    // choose() blocks until the picker closes and returns the clicked day, or no value if none was
    // clicked.
    chosen = DateSelector::choose(nullptr, QStringLiteral("日期选择"), QDate(2026, 6, 1));
    QVERIFY(chosen);
    QCOMPARE(*chosen, day);
}

void TstDateSelector::closedWithoutDay()
{
    QTimer::singleShot(0, [] {
        if (QWidget *picker = QApplication::activeModalWidget())
            picker->close();
    });
    // Closing without a click makes choose() return an empty optional.
    QVERIFY(!DateSelector::choose(nullptr, QStringLiteral("日期选择"), QDate::currentDate()));
}

QTEST_MAIN(TstDateSelector)
#include "tst_dateselector.moc"
