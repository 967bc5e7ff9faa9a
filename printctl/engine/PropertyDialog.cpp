// The property pages' dialog, the pages' common part and the library's
// dialog runner.

#include "PropertyPages_p.h"

#include "PwMessage.h"
#include "ReportFileDialog_p.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Created on first use and empty until pwSetDialogRunner stores a runner.
PwDialogRunner &runner()
{
    static PwDialogRunner r;
    return r;
}

// Plain decimal text of a number, at most `decimals` places, no trailing zeros.
QString shortDecimal(double v, int decimals)
{
    QString s = QString::number(v, 'f', decimals);
    if (s.contains(u'.')) {
        while (s.endsWith(u'0'))
            s.chop(1);
        if (s.endsWith(u'.'))
            s.chop(1);
    }
    return s == u"-0" ? QStringLiteral("0") : s;
}

QString boxText(const QWidget *box)
{
    if (const auto *line = qobject_cast<const QLineEdit *>(box))
        return line->text();
    if (const auto *list = qobject_cast<const QComboBox *>(box))
        return list->currentText();
    return QString();
}

} // namespace

double pwTwipsFromMm(double mm)
{
    // At 567 twips per centimetre, 10 mm gives 567 twips, and 15 mm gives 850.5, which rounds to
    // the even 850.
    return std::nearbyint(mm * 567.0 / 10.0);
}

QString pwMmText(int twips)
{
    // Rounded to hundredths of a millimetre. For example 850 twips is 14.9912 mm, shown as
    // "14.99", and 567 twips is shown as "10".
    return shortDecimal(std::nearbyint(twips * 10.0 / 567.0 * 100.0) / 100.0, 2);
}

PwDialogRunner pwSetDialogRunner(PwDialogRunner r)
{
    // Returns the runner it replaces, so a caller can put it back afterwards.
    PwDialogRunner previous = std::move(runner());
    runner() = std::move(r);
    return previous;
}

void pwRunDialog(QDialog &dialog)
{
    // A runner takes the place of exec entirely. With no runner and pwHasScreen false, the dialog
    // is not shown, so nothing gets applied.
    if (runner())
        runner()(dialog);
    else if (pwHasScreen())
        dialog.exec();
}

// -- a page ------------------------------------------------------------------------

PwPropertyPage::PwPropertyPage(Pagewright *control, const char *name, const QString &caption, QWidget *parent)
    : QWidget(parent)
    , m_control(control)
    , m_caption(caption)
{
    // The dialog's page() finds a page by this object name, for example "page1".
    setObjectName(QLatin1String(name));
}

// Signals only when the flag actually flips, so the dialog re-checks its Apply button once per
// change.
void PwPropertyPage::setChanged(bool changed)
{
    if (m_changed == changed)
        return;
    m_changed = changed;
    Q_EMIT this->changed();
}

void PwPropertyPage::fill()
{
    // Setting the boxes fires the signals watch() connected; m_filling stops edited() from
    // counting those as the operator's changes.
    m_filling = true;
    fillPage();
    m_filling = false;
    setChanged(false);
}

bool PwPropertyPage::apply()
{
    // Cleared first, so refusedAt names only a refusal from this apply. A refused page keeps its
    // changed flag and is tried again on the next Apply.
    m_refusedAt = nullptr;
    if (!applyPage())
        return false;
    setChanged(false);
    return true;
}

void PwPropertyPage::edited()
{
    if (!m_filling)
        setChanged(true);
}

void PwPropertyPage::watch(QLineEdit *box)
{
    connect(box, &QLineEdit::textChanged, this, &PwPropertyPage::edited);
}

void PwPropertyPage::watch(QComboBox *list)
{
    connect(list, &QComboBox::currentIndexChanged, this, &PwPropertyPage::edited);
    // Text typed into an editable list does not change its index, so that text needs its own
    // signal.
    if (list->isEditable())
        connect(list, &QComboBox::editTextChanged, this, &PwPropertyPage::edited);
}

void PwPropertyPage::watch(QCheckBox *check)
{
    connect(check, &QCheckBox::toggled, this, &PwPropertyPage::edited);
}

void PwPropertyPage::watch(QRadioButton *option)
{
    connect(option, &QRadioButton::toggled, this, &PwPropertyPage::edited);
}

std::optional<double> PwPropertyPage::number(QWidget *box, const QString &what, double min, double max,
                                             const QString &unit)
{
    const QString text = boxText(box);
    // "1,500" is not read as 1500.
    QLocale c = QLocale::c();
    c.setNumberOptions(QLocale::RejectGroupSeparator);
    bool ok = false;
    const double v = c.toDouble(text.trimmed(), &ok);
    // Both bounds are inclusive; infinities and NaN are refused as not numbers.
    if (ok && std::isfinite(v) && v >= min && v <= max)
        return v;
    QString problem;
    if (!ok || !std::isfinite(v))
        problem = QStringLiteral("“%1”的值“%2”不是数字。").arg(what, text);
    else
        problem = QStringLiteral("“%1”的值“%2”超出范围,只能在%3到%4%5之间。")
                      .arg(what, text, shortDecimal(min, 2), shortDecimal(max, 2), unit);
    refuse(box, problem);
    return std::nullopt;
}

bool PwPropertyPage::nameGiven(QWidget *box, const QString &what)
{
    if (!boxText(box).trimmed().isEmpty())
        return true;
    refuse(box, QStringLiteral("“%1”不能为空。").arg(what));
    return false;
}

// Every refusal shows a warning that names the page, and the box is remembered so the dialog can
// move the focus to it.
void PwPropertyPage::refuse(QWidget *box, const QString &problem)
{
    m_refusedAt = box;
    pwMessage(problem + QStringLiteral("\n“%1”页的设置没有应用,请改正后再应用。").arg(m_caption),
              QStringLiteral("提示信息"), PwMessage::Buttons::Ok, PwMessage::Icon::Warning);
}

std::optional<std::array<int16_t, 4>> PwPropertyPage::margins(const std::array<QLineEdit *, 4> &boxes,
                                                               const QString &prefix)
{
    // Same order as the boxes callers pass and the indices they read back. A prefix such as "单元格"
    // gives names like "单元格上边距".
    static const QString sides[4] = {QStringLiteral("上边距"), QStringLiteral("下边距"), QStringLiteral("左边距"),
                                     QStringLiteral("右边距")};
    std::array<int16_t, 4> out{};
    // Stops at the first bad box, so one apply shows at most one message.
    for (int i = 0; i < 4; ++i) {
        const std::optional<int16_t> v = twips(boxes[i], prefix + sides[i]);
        if (!v)
            return std::nullopt;
        out[i] = *v;
    }
    return out;
}

std::optional<int16_t> PwPropertyPage::twips(QLineEdit *box, const QString &what)
{
    // The largest length an Integer property holds, in whole hundredths of a millimetre.
    const double maxMm = std::floor(32767 * 10.0 / 567.0 * 100.0) / 100.0;
    const std::optional<double> mm = number(box, what, 0, maxMm, QStringLiteral("毫米"));
    if (!mm)
        return std::nullopt;
    return int16_t(pwTwipsFromMm(*mm));
}

// -- the dialog ----------------------------------------------------------------------

PwPropertyDialog::PwPropertyDialog(Pagewright *control, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("PwPropertyDialog"));
    setWindowTitle(QStringLiteral("属性页"));
    m_tabs = new QTabWidget(this);
    // Tab order is also the order in which pages apply. Each page is filled right after it is
    // made, so it starts unchanged.
    m_pages = {new PwCellFormatPage(control), new PwPageSetupPage(control), new PwOtherPage(control),
               new PwFontPage(control), new PwColorPage(control)};
    for (PwPropertyPage *page : m_pages) {
        m_tabs->addTab(page, page->caption());
        page->fill();
        connect(page, &PwPropertyPage::changed, this, &PwPropertyDialog::updateApplyButton);
    }

    // Ok reaches this class's accept. Cancel rejects without applying anything, but changes
    // already applied through Apply stay.
    m_buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Apply, this);
    okButton()->setText(QStringLiteral("确定"));
    cancelButton()->setText(QStringLiteral("取消"));
    applyButton()->setText(QStringLiteral("应用(&A)"));
    connect(m_buttons, &QDialogButtonBox::accepted, this, &PwPropertyDialog::accept);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &PwPropertyDialog::reject);
    connect(applyButton(), &QPushButton::clicked, this, &PwPropertyDialog::applyChanges);
    // Sets the button's first state; after fill no page is changed, so Apply starts disabled.
    updateApplyButton();

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_tabs);
    layout->addWidget(m_buttons);
}

PwPropertyPage *PwPropertyDialog::page(const QString &objectName) const
{
    for (PwPropertyPage *p : m_pages)
        if (p->objectName() == objectName)
            return p;
    return nullptr;
}

QPushButton *PwPropertyDialog::okButton() const { return m_buttons->button(QDialogButtonBox::Ok); }
QPushButton *PwPropertyDialog::cancelButton() const { return m_buttons->button(QDialogButtonBox::Cancel); }
QPushButton *PwPropertyDialog::applyButton() const { return m_buttons->button(QDialogButtonBox::Apply); }

// Unchanged pages are skipped. Every changed page is tried even after one refuses, so pages with
// good values still apply. The first refusing page in tab order is the one brought forward.
// m_appliedAny stays true from then on.
bool PwPropertyDialog::applyChanges()
{
    PwPropertyPage *refused = nullptr;
    for (PwPropertyPage *page : m_pages) {
        if (!page->isChanged())
            continue;
        if (page->apply())
            m_appliedAny = true;
        else if (!refused)
            refused = page;
    }
    if (refused) {
        m_tabs->setCurrentWidget(refused);
        // Selecting the text lets the operator type over the refused value at once.
        if (QWidget *box = refused->refusedAt()) {
            box->setFocus();
            if (auto *line = qobject_cast<QLineEdit *>(box))
                line->selectAll();
            else if (auto *list = qobject_cast<QComboBox *>(box); list && list->lineEdit())
                list->lineEdit()->selectAll();
        }
    }
    return !refused;
}

void PwPropertyDialog::accept()
{
    // The dialog closes only when every changed page applied.
    if (applyChanges())
        QDialog::accept();
}

void PwPropertyDialog::updateApplyButton()
{
    bool any = false;
    for (PwPropertyPage *page : m_pages)
        any = any || page->isChanged();
    applyButton()->setEnabled(any);
}

// True when any page applied during the dialog, including through Apply before a Cancel.
bool pwShowPropertyPages(Pagewright *control, QWidget *parent)
{
    PwPropertyDialog dialog(control, parent);
    pwRunDialog(dialog);
    return dialog.appliedAny();
}
