#pragma once

#include "grid/FilterFormText.h"

#include <QDialog>
#include <QPointer>

#include <array>

class QComboBox;
class QLineEdit;
class QPushButton;
class RecordSet;

// The row filter dialog "筛选": up to three conditions on the columns of the
// active data window's row set. Not modal; closing only hides it, and its
// conditions stay while the same row set is filtered.
class FilterForm : public QDialog
{
    Q_OBJECT
public:
    explicit FilterForm(QWidget *parent = nullptr);

    // Shows the dialog for a data window and its row set (ExamGrid1.RS).
    // Conditions are reset when the window is not the one they were last
    // prepared for (LastWindow).
    void showFor(QObject *window, RecordSet *rs);
    // The same without showing: the conditions follow the active data window.
    void prepareFor(QObject *window, RecordSet *rs);

    QObject *LastWindow() const { return m_lastWindow; }

    // The controls, by their names.
    QComboBox *Combo1(int i) const { return m_rows[i].column; }
    QComboBox *Combo2(int i) const { return m_rows[i].op; }
    QLineEdit *Text1(int i) const { return m_rows[i].value; }
    QComboBox *Combo3(int i) const { return m_joiners[i]; }
    QPushButton *Command1() const { return m_apply; }
    QPushButton *Command2() const { return m_cancelFilter; }
    QPushButton *Command3() const { return m_close; }
    QPushButton *Command4() const { return m_reset; }

    // The filter text the current conditions give.
    QString filterText() const;

public Q_SLOTS:
    void ResetConditions();
    void Command1_Click();
    void Command2_Click();

protected:
    void closeEvent(QCloseEvent *event) override;
    // Coming back to the dialog after working in another data window.
    void changeEvent(QEvent *event) override;

private:
    struct Row
    {
        QComboBox *column = nullptr;
        QComboBox *op = nullptr;
        QLineEdit *value = nullptr;
    };
    void setRowEnabled(int i, bool enabled);
    void onJoinerChosen(int joiner);
    bool IsQuotedField(const QString &column) const;

    std::array<Row, 3> m_rows;
    std::array<QComboBox *, 2> m_joiners{};
    QPushButton *m_apply = nullptr;
    QPushButton *m_cancelFilter = nullptr;
    QPushButton *m_reset = nullptr;
    QPushButton *m_close = nullptr;
    QPointer<QObject> m_lastWindow;
    QPointer<RecordSet> m_last;
};
