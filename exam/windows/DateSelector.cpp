/*
 * Puts a month calendar in a small dialog where one click on a day records that day and accepts.
 * choose runs this dialog modally and turns the outcome into an optional date.
 */
#include "DateSelector.h"

#include <QCalendarWidget>
#include <QVBoxLayout>

DateSelector::DateSelector(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("DateSelector"));
    setWindowTitle(QStringLiteral("日期选择"));
    m_calendar = new QCalendarWidget(this);
    m_calendar->setObjectName(QStringLiteral("MonthView1"));
    m_calendar->setGridVisible(true);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_calendar);
    connect(m_calendar, &QCalendarWidget::clicked, this, [this](QDate day) {
        m_chosen = day;
        accept();
    });
}

std::optional<QDate> DateSelector::choose(QWidget *parent, const QString &title, const QDate &proposed)
{
    DateSelector picker(parent);
    if (!title.isEmpty())
        picker.setWindowTitle(title);
    // An invalid proposal starts the calendar at today instead.
    picker.MonthView1()->setSelectedDate(proposed.isValid() ? proposed : QDate::currentDate());
    // Closing the window without clicking a day rejects the dialog, so choose returns nullopt.
    if (picker.exec() != QDialog::Accepted || !picker.chosenDate().isValid())
        return std::nullopt;
    return picker.chosenDate();
}
