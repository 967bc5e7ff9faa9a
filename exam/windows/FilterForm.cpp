/*
 * Builds a non-modal dialog of three condition rows joined by two joiner boxes, and applies the
 * resulting filter text to the row set of the data window it was last prepared for. prepareFor and
 * changeEvent keep m_last following the active data window and reset the conditions when that
 * window changes. onJoinerChosen enables rows according to the joiner words. filterText hands the
 * controls' state to FilterText::build. Command1_Click applies that text and puts the previous
 * filter back if it fails; Command2_Click clears the filter.
 */
#include "FilterForm.h"

#include "DataWindow.h"
#include "grid/ExamGrid.h"

#include "db/RecordSet.h"
#include "base/CommandFrame.h"
#include "WindowHost.h"
#include "base/Prompter.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

FilterForm::FilterForm(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("FilterForm"));
    setWindowTitle(QStringLiteral("筛选"));
    setModal(false);

    auto *grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("列"), this), 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("条件"), this), 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("值"), this), 0, 2);
    for (int i = 0; i < 3; ++i) {
        Row &r = m_rows[i];
        r.column = new QComboBox(this);
        r.column->setObjectName(QStringLiteral("Combo1_%1").arg(i));
        r.column->setMinimumWidth(150);
        r.op = new QComboBox(this);
        r.op->setObjectName(QStringLiteral("Combo2_%1").arg(i));
        r.value = new QLineEdit(this);
        r.value->setObjectName(QStringLiteral("Text1_%1").arg(i));
        r.value->setMinimumWidth(160);
        const int line = 1 + i * 2;
        grid->addWidget(r.column, line, 0);
        grid->addWidget(r.op, line, 1);
        grid->addWidget(r.value, line, 2);
        if (i < 2) {
            QComboBox *j = new QComboBox(this);
            j->setObjectName(QStringLiteral("Combo3_%1").arg(i));
            m_joiners[i] = j;
            grid->addWidget(j, line + 1, 1);
            // activated fires only on a user's choice, not when ResetConditions refills the box,
            // so a reset does not re-run the enabling logic.
            connect(j, &QComboBox::activated, this, [this, i] { onJoinerChosen(i); });
        }
    }

    m_apply = new QPushButton(QStringLiteral("筛选"), this);
    m_apply->setObjectName(QStringLiteral("Command1"));
    m_cancelFilter = new QPushButton(QStringLiteral("取消筛选"), this);
    m_cancelFilter->setObjectName(QStringLiteral("Command2"));
    m_reset = new QPushButton(QStringLiteral("重置"), this);
    m_reset->setObjectName(QStringLiteral("Command4"));
    m_close = new QPushButton(QStringLiteral("关闭"), this);
    m_close->setObjectName(QStringLiteral("Command3"));
    m_apply->setDefault(true);
    connect(m_apply, &QPushButton::clicked, this, &FilterForm::Command1_Click);
    connect(m_cancelFilter, &QPushButton::clicked, this, &FilterForm::Command2_Click);
    connect(m_reset, &QPushButton::clicked, this, &FilterForm::ResetConditions);
    // Close hides the dialog instead of closing it, so the conditions are kept for next time.
    connect(m_close, &QPushButton::clicked, this, &QWidget::hide);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton *b : {m_apply, m_cancelFilter, m_reset, m_close})
        buttons->addWidget(b);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    // The dialog is fixed at its natural size.
    setFixedSize(sizeHint());
    // No row set is known yet, so the column boxes start empty.
    ResetConditions();
}

void FilterForm::prepareFor(QObject *window, RecordSet *rs)
{
    m_last = rs;
    // Conditions reset only when the window changes or is null. The row set is updated on every
    // call, so a new RS for the same window keeps the old conditions.
    if (window != m_lastWindow || !window) {
        m_lastWindow = window;
        ResetConditions();
    }
}

void FilterForm::showFor(QObject *window, RecordSet *rs)
{
    prepareFor(window, rs);
    show();
    raise();
    activateWindow();
}

void FilterForm::setRowEnabled(int i, bool enabled)
{
    m_rows[i].column->setEnabled(enabled);
    m_rows[i].op->setEnabled(enabled);
    m_rows[i].value->setEnabled(enabled);
}

void FilterForm::ResetConditions()
{
    const QStringList columns = m_last ? m_last->fieldNames() : QStringList();
    for (Row &r : m_rows) {
        r.column->clear();
        r.column->addItems(columns);
        // Index -1 leaves column and operator unchosen, so their currentText is empty.
        r.column->setCurrentIndex(-1);
        r.op->clear();
        r.op->addItems(FilterText::operatorWords());
        r.op->setCurrentIndex(-1);
        r.value->clear();
    }
    for (int j = 0; j < 2; ++j) {
        m_joiners[j]->clear();
        m_joiners[j]->addItems(FilterText::joinerWords(j));
        // Index 0 selects the first of FilterText's joiner words for that box.
        m_joiners[j]->setCurrentIndex(0);
    }
    // After a reset, only the first condition and the first joiner can be used.
    setRowEnabled(0, true);
    setRowEnabled(1, false);
    setRowEnabled(2, false);
    m_joiners[0]->setEnabled(true);
    m_joiners[1]->setEnabled(false);
}

void FilterForm::onJoinerChosen(int joiner)
{
    const QString word = m_joiners[joiner]->currentText();
    // For joiner 0, an empty word means one condition. "并且" enables row 1 and lets joiner 1 extend
    // to row 2. Any other word enables row 1 only and shuts off joiner 1 and row 2.
    if (joiner == 0) {
        if (word.isEmpty()) {
            setRowEnabled(1, false);
            setRowEnabled(2, false);
            m_joiners[1]->setEnabled(false);
        } else if (word == u"并且") {
            setRowEnabled(1, true);
            m_joiners[1]->setEnabled(true);
        } else {
            setRowEnabled(1, true);
            m_joiners[1]->setEnabled(false);
            setRowEnabled(2, false);
        }
        return;
    }
    // Joiner 1 enables row 2 only for "并且"; any other word, the empty one included, disables it.
    setRowEnabled(2, word == u"并且");
}

bool FilterForm::IsQuotedField(const QString &column) const
{
    if (!m_last)
        return false;
    const int i = m_last->fieldIndex(column);
    // A column name the row set does not know counts as unquoted.
    return i >= 0 && m_last->fields().at(i).isQuoted();
}

QString FilterForm::filterText() const
{
    std::array<FilterText::Condition, 3> rows;
    for (int i = 0; i < 3; ++i) {
        // A row's enabled state is read from its column box alone; setRowEnabled keeps all three
        // controls of a row in step.
        rows[i].enabled = m_rows[i].column->isEnabled();
        rows[i].column = m_rows[i].column->currentText();
        rows[i].op = m_rows[i].op->currentText();
        rows[i].value = m_rows[i].value->text();
    }
    std::array<FilterText::Joiner, 2> joiners;
    for (int j = 0; j < 2; ++j)
        joiners[j] = {m_joiners[j]->isEnabled(), m_joiners[j]->currentText()};
    // Quoting is decided per column from the row set's field definitions, through IsQuotedField.
    return FilterText::build(rows, joiners, [this](const QString &c) { return IsQuotedField(c); });
}

void FilterForm::Command1_Click()
{
    if (!m_last)
        return;
    // Kept so it can be put back if the row set refuses the new filter.
    const QString previous = m_last->filter();
    QString failure;
    {
        // The busy cursor is scoped to the filtering, so it is gone before any message box
        // appears.
        BusyCursor busy;
        try {
            m_last->setFilter(filterText());
        } catch (...) {
            failure = CommandFrame::describeCurrentException();
            // The rows shown stay as they were.
            try {
                m_last->setFilter(previous);
            } catch (...) {
            }
        }
    }
    if (!failure.isEmpty())
        Prompter::current()->message(failure, appTitle(), Prompter::Buttons::Ok, Prompter::Icon::Warning);
}

void FilterForm::Command2_Click()
{
    if (!m_last)
        return;
    // A failure here is reported, but unlike Command1_Click no earlier filter is restored.
    try {
        m_last->setFilter(QString());
    } catch (...) {
        Prompter::current()->message(CommandFrame::describeCurrentException(), appTitle());
    }
}

void FilterForm::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    // Only the dialog becoming the active window matters; losing activation and other changes are
    // ignored.
    if (event->type() != QEvent::ActivationChange || !isActiveWindow())
        return;
    WindowHost *m = WindowHost::instance();
    // Re-targets the dialog to the main window's active data window, resetting the conditions only
    // when that differs from the last one.
    if (DataWindow *w = m ? m->activeDataWindow() : nullptr)
        prepareFor(w, w->ExamGrid1().RS.get());
}

void FilterForm::closeEvent(QCloseEvent *event)
{
    // The close is refused and the dialog hidden instead, so its conditions and row set survive.
    event->ignore();
    hide();
}
