// The standard pages beside the control's own: "字体" (the current font) and
// "颜色" (ForeColor).

#include "PropertyPages_p.h"

#include "Pagewright.h"
#include "PwFont_p.h"
#include "Records.h"
#include "Surface_p.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Names the check box after the control property it edits, so that tests and the page itself can
// find it by objectName. It has no parent until the effects layout places it.
QCheckBox *effect(const char *name, const QString &caption)
{
    auto *box = new QCheckBox(caption);
    box->setObjectName(QLatin1String(name));
    return box;
}

// Fills a colour square with the colour's #rrggbb name and gives it a grey one-pixel border; used
// for both the palette buttons and the current-colour swatch.
QString swatchStyle(const QColor &c)
{
    return QStringLiteral("background-color: %1; border: 1px solid #808080;").arg(c.name());
}

// The sixteen colours of the standard palette, 0x00BBGGRR.
const int32_t StandardColors[16] = {
    0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0,
    0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF,
};

} // namespace

// -- "字体" ------------------------------------------------------------------------

PwFontPage::PwFontPage(Pagewright *control, QWidget *parent)
    : PwPropertyPage(control, "font", QStringLiteral("字体"), parent)
    , m_name(new QComboBox)
    , m_size(new QComboBox)
    , m_bold(effect("FontBold", QStringLiteral("粗体")))
    , m_italic(effect("Fontitalic", QStringLiteral("斜体")))
    , m_underline(effect("FontUnderline", QStringLiteral("下划线")))
    , m_strikethru(effect("FontStrikethru", QStringLiteral("删除线")))
    , m_sample(new QLabel(QStringLiteral("AaBbYyZz 准考证 123")))
{
    m_name->setObjectName(QStringLiteral("FontName"));
    // The list is editable with NoInsert so that a typed name is not added as an item. applyPage
    // reads the typed text through currentText().
    m_name->setEditable(true);
    m_name->setInsertPolicy(QComboBox::NoInsert);
    // The names the documents use first, then what is installed.
    QStringList names{QStringLiteral("宋体"), QStringLiteral("黑体"), QStringLiteral("楷体_GB2312"),
                      QStringLiteral("仿宋_GB2312"), QStringLiteral("隶书"), QStringLiteral("幼圆")};
    // Installed families follow the six document names, and a family already listed is skipped so
    // that it appears once.
    for (const QString &family : QFontDatabase::families())
        if (!names.contains(family))
            names << family;
    m_name->addItems(names);
    m_name->setMinimumContentsLength(16);

    m_size->setObjectName(QStringLiteral("FontSize"));
    m_size->setEditable(true);
    m_size->setInsertPolicy(QComboBox::NoInsert);
    for (int s : {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72})
        m_size->addItem(QString::number(s));
    // Indices 0–2 hold 8, 9 and 10, so inserting at 3 places "10.5" between "10" and "11".
    m_size->insertItem(3, QStringLiteral("10.5"));

    auto *effects = new QGroupBox(QStringLiteral("效果"));
    auto *effectsLayout = new QGridLayout(effects);
    effectsLayout->addWidget(m_bold, 0, 0);
    effectsLayout->addWidget(m_italic, 0, 1);
    effectsLayout->addWidget(m_underline, 1, 0);
    effectsLayout->addWidget(m_strikethru, 1, 1);

    auto *sample = new QGroupBox(QStringLiteral("示例"));
    auto *sampleLayout = new QVBoxLayout(sample);
    m_sample->setObjectName(QStringLiteral("sample"));
    m_sample->setAlignment(Qt::AlignCenter);
    m_sample->setMinimumHeight(60);
    sampleLayout->addWidget(m_sample);

    auto *grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("字体:")), 0, 0);
    grid->addWidget(m_name, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("大小:")), 1, 0);
    grid->addWidget(m_size, 1, 1);
    grid->setColumnStretch(2, 1);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(effects);
    layout->addWidget(sample);
    layout->addStretch();

    watch(m_name);
    watch(m_size);
    // Each check box both marks the page changed and refreshes the sample; the two lists do the
    // same through editTextChanged.
    for (QCheckBox *box : {m_bold, m_italic, m_underline, m_strikethru}) {
        watch(box);
        connect(box, &QCheckBox::toggled, this, &PwFontPage::updateSample);
    }
    connect(m_name, &QComboBox::editTextChanged, this, &PwFontPage::updateSample);
    connect(m_size, &QComboBox::editTextChanged, this, &PwFontPage::updateSample);
}

void PwFontPage::fillPage()
{
    // setEditText is used rather than picking an item, so a name or size missing from the lists
    // still shows.
    m_name->setEditText(m_control->FontName());
    m_size->setEditText(pw::formatFontSize(m_control->FontSize()));
    m_bold->setChecked(m_control->FontBold());
    m_italic->setChecked(m_control->Fontitalic());
    m_underline->setChecked(m_control->FontUnderline());
    m_strikethru->setChecked(m_control->FontStrikethru());
    // A signal fires only when a value actually changes, so the sample is refreshed explicitly to
    // match what fill() set.
    updateSample();
}

bool PwFontPage::applyPage()
{
    // Both the blank-name check and the size check run before any setter, so a refused page writes
    // nothing. The size must lie in [1, 1638]: "10.5" passes, while "0" or "2000" is refused with
    // a message naming "大小".
    const QString name = m_name->currentText().trimmed();
    if (!nameGiven(m_name, QStringLiteral("字体")))
        return false;
    const auto size = number(m_size, QStringLiteral("大小"), 1, 1638);
    if (!size)
        return false;
    m_control->setFontName(name);
    // The size is narrowed to float for the control's setter.
    m_control->setFontSize(float(*size));
    m_control->setFontBold(m_bold->isChecked());
    m_control->setFontitalic(m_italic->isChecked());
    m_control->setFontUnderline(m_underline->isChecked());
    m_control->setFontStrikethru(m_strikethru->isChecked());
    return true;
}

void PwFontPage::updateSample()
{
    PwFont f;
    f.name = m_name->currentText().trimmed();
    bool ok = false;
    const double size = m_size->currentText().trimmed().toDouble(&ok);
    // A size that is not a number, or is outside 1–72, previews at 12 points. So "100" shows at 12
    // here, although applyPage would accept it.
    f.size = ok && size >= 1 && size <= 72 ? size : 12;
    f.bold = m_bold->isChecked();
    f.italic = m_italic->isChecked();
    f.underline = m_underline->isChecked();
    f.strikethru = m_strikethru->isChecked();
    // pwQFont maps a document font name to the installed family that stands for it, and treats a
    // size of zero or less as 1.
    m_sample->setFont(pwQFont(f, f.size));
}

// -- "颜色" ------------------------------------------------------------------------

PwColorPage::PwColorPage(Pagewright *control, QWidget *parent)
    : PwPropertyPage(control, "color", QStringLiteral("颜色"), parent)
    , m_properties(new QListWidget)
    , m_swatch(new QLabel)
    , m_value(new QLabel)
{
    m_properties->setObjectName(QStringLiteral("properties"));
    // ForeColor is the only entry and stays selected; it is the one property this page edits.
    m_properties->addItem(QStringLiteral("ForeColor"));
    m_properties->setCurrentRow(0);
    m_properties->setMaximumWidth(140);

    auto *palette = new QGroupBox(QStringLiteral("调色板"));
    auto *paletteLayout = new QGridLayout(palette);
    // Sixteen buttons in two rows of eight: row i/8, column i%8, so i = 9 sits at row 1, column 1.
    // Tooltips read the low byte as red, so 0x00332211 shows as RGB(17, 34, 51).
    for (int i = 0; i < 16; ++i) {
        auto *b = new QToolButton;
        b->setObjectName(QStringLiteral("color%1").arg(i));
        b->setFixedSize(28, 22);
        b->setStyleSheet(swatchStyle(pwColor(StandardColors[i])));
        b->setToolTip(QStringLiteral("RGB(%1, %2, %3)")
                          .arg(StandardColors[i] & 0xFF)
                          .arg((StandardColors[i] >> 8) & 0xFF)
                          .arg((StandardColors[i] >> 16) & 0xFF));
        // A palette click goes through choose(), the same path a test uses.
        connect(b, &QToolButton::clicked, this, [this, i] { choose(StandardColors[i]); });
        paletteLayout->addWidget(b, i / 8, i % 8);
    }
    auto *other = new QPushButton(QStringLiteral("编辑自定义颜色..."));
    other->setObjectName(QStringLiteral("otherColor"));
    connect(other, &QPushButton::clicked, this, &PwColorPage::chooseOther);
    // The custom-colour button spans all eight columns of row 2, below the palette.
    paletteLayout->addWidget(other, 2, 0, 1, 8);

    m_swatch->setObjectName(QStringLiteral("ForeColor"));
    m_swatch->setFixedSize(60, 30);
    m_value->setObjectName(QStringLiteral("colorValue"));
    auto *current = new QHBoxLayout;
    current->addWidget(new QLabel(QStringLiteral("当前颜色:")));
    current->addWidget(m_swatch);
    current->addWidget(m_value);
    current->addStretch();

    auto *right = new QVBoxLayout;
    right->addWidget(palette);
    right->addLayout(current);
    right->addStretch();

    auto *left = new QVBoxLayout;
    left->addWidget(new QLabel(QStringLiteral("属性名称:")));
    left->addWidget(m_properties);

    auto *layout = new QHBoxLayout(this);
    layout->addLayout(left);
    layout->addLayout(right, 1);
}

void PwColorPage::choose(int32_t value)
{
    // Picking the colour already held leaves the page unchanged. Any other value is stored, shown
    // and marks the page changed.
    if (value == m_color)
        return;
    m_color = value;
    showColor();
    setChanged(true);
}

void PwColorPage::fillPage()
{
    // Set directly rather than through choose(), so filling never marks the page changed and
    // always repaints.
    m_color = m_control->ForeColor();
    showColor();
}

bool PwColorPage::applyPage()
{
    // No value here can be refused, so this always succeeds.
    m_control->setForeColor(m_color);
    return true;
}

void PwColorPage::showColor()
{
    m_swatch->setStyleSheet(swatchStyle(pwColor(m_color)));
    if (m_color < 0)
        m_value->setText(QStringLiteral("系统颜色 &H%1&").arg(uint32_t(m_color), 8, 16, QLatin1Char('0')).toUpper());
    else
        m_value->setText(QStringLiteral("RGB(%1, %2, %3)")
                             .arg(m_color & 0xFF)
                             .arg((m_color >> 8) & 0xFF)
                             .arg((m_color >> 16) & 0xFF));
}

void PwColorPage::chooseOther()
{
    QColorDialog dialog(pwColor(m_color), this);
    dialog.setWindowTitle(QStringLiteral("颜色"));
    // The chooser opens at the current colour. The default runner leaves it unshown without a
    // screen; then it is not accepted, and nothing changes.
    pwRunDialog(dialog);
    if (dialog.result() != QDialog::Accepted)
        return;
    const QColor c = dialog.selectedColor();
    // Only red, green and blue are taken and packed by pwRgb into the control's colour value;
    // alpha is dropped.
    choose(pwRgb(c.red(), c.green(), c.blue()));
}
