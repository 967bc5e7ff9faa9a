#pragma once

#include <QDate>
#include <QDialog>

#include <optional>

class QCalendarWidget;

// The date picker "日期选择": a month calendar filling a small window without
// minimise or maximise box. Clicking a day chooses it and closes the picker.
class DateSelector : public QDialog
{
    Q_OBJECT
public:
    explicit DateSelector(QWidget *parent = nullptr);

    QCalendarWidget *MonthView1() const { return m_calendar; }
    // The day clicked; invalid when the picker was closed without one.
    QDate chosenDate() const { return m_chosen; }

    // Shows the picker modally, starting at `proposed`.
    static std::optional<QDate> choose(QWidget *parent, const QString &title, const QDate &proposed);

private:
    QCalendarWidget *m_calendar;
    QDate m_chosen;
};
