// The control's own property pages: "单元格格式", "页面设置" and "其他".

#include "PropertyPages_p.h"

#include "Pagewright.h"
#include "Records.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QRadioButton>
#include <QVBoxLayout>

#include <cmath>

namespace {

// A plain line edit. The "其他" page also uses it for the draw width and line-width-times boxes,
// which are not in millimetres.
QLineEdit *mmBox(const char *name)
{
    auto *box = new QLineEdit;
    box->setObjectName(QLatin1String(name));
    box->setMaximumWidth(90);
    return box;
}

// NoInsert keeps text typed into an editable list out of its entries. Four characters is the
// smallest width the list is sized for.
QComboBox *list(const char *name, const QStringList &items, bool editable)
{
    auto *combo = new QComboBox;
    combo->setObjectName(QLatin1String(name));
    combo->setEditable(editable);
    if (editable)
        combo->setInsertPolicy(QComboBox::NoInsert);
    combo->addItems(items);
    combo->setMinimumContentsLength(4);
    return combo;
}

// Both ends are included; for example numbers(4, 23) gives the 20 entries "4" to "23".
QStringList numbers(int from, int to)
{
    QStringList out;
    for (int i = from; i <= to; ++i)
        out << QString::number(i);
    return out;
}

QCheckBox *check(const char *name, const QString &caption)
{
    auto *box = new QCheckBox(caption);
    box->setObjectName(QLatin1String(name));
    return box;
}

// The four boxes after "上边:", "下边:", "左边:", "右边:" in a frame.
QGroupBox *marginFrame(const QString &caption, QLineEdit *top, QLineEdit *bottom, QLineEdit *left, QLineEdit *right)
{
    // Lays the boxes out in two rows; the stretch in column 4 keeps them at the left.
    auto *frame = new QGroupBox(caption);
    auto *grid = new QGridLayout(frame);
    grid->addWidget(new QLabel(QStringLiteral("上边:")), 0, 0);
    grid->addWidget(top, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("下边:")), 0, 2);
    grid->addWidget(bottom, 0, 3);
    grid->addWidget(new QLabel(QStringLiteral("左边:")), 1, 0);
    grid->addWidget(left, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("右边:")), 1, 2);
    grid->addWidget(right, 1, 3);
    grid->setColumnStretch(4, 1);
    return frame;
}

// A line spacing list's text, taken only when it is a number (not negative).
std::optional<float> spacing(const QComboBox *list)
{
    // Empty, non-numeric or negative text gives none, and the page then leaves that spacing as it
    // was.
    bool ok = false;
    const double v = QLocale::c().toDouble(list->currentText().trimmed(), &ok);
    if (!ok || !std::isfinite(v) || v < 0)
        return std::nullopt;
    return float(v);
}

// Integer properties take a number as a whole value, a half going to the even one.
int16_t whole(double v)
{
    // Callers pass numbers already checked to lie between 1 and 32767 or 1638, so the cast fits;
    // for example 2.5 becomes 2.
    return int16_t(std::nearbyint(v));
}

} // namespace

// -- "单元格格式" ------------------------------------------------------------------

PwCellFormatPage::PwCellFormatPage(Pagewright *control, QWidget *parent)
    : PwPropertyPage(control, "page1", QStringLiteral("单元格格式"), parent)
    , m_top(mmBox("TopCellMargin"))
    , m_bottom(mmBox("BottomCellMargin"))
    , m_left(mmBox("leftcellmargin"))
    , m_right(mmBox("Rightcellmargin"))
    , m_cellRowSpace(list("cellrowspace",
                          {QStringLiteral("0.2"), QStringLiteral("0.5"), QStringLiteral("0.7"), QStringLiteral("1"),
                           QStringLiteral("1.2"), QStringLiteral("1.5"), QStringLiteral("2"), QStringLiteral("2.5"),
                           QStringLiteral("3")},
                          true))
    , m_rowSpace(list("RowSpace",
                      {QStringLiteral("0.5"), QStringLiteral("1"), QStringLiteral("1.5"), QStringLiteral("2"),
                       QStringLiteral("2.5"), QStringLiteral("3")},
                      true))
    , m_fontSizeMin(list("FontSizeMin", numbers(4, 23), false))
    , m_numberMulline(check("NumberMulline", QStringLiteral("数字允许多行打印")))
    , m_dateMulline(check("DateMulline", QStringLiteral("日期允许多行打印")))
{
    auto *spacings = new QGridLayout;
    spacings->addWidget(new QLabel(QStringLiteral("单元格内文本的行距(行高的倍数)")), 0, 0);
    spacings->addWidget(m_cellRowSpace, 0, 1);
    spacings->addWidget(new QLabel(QStringLiteral("文本输出时的行距(行高的倍数)")), 1, 0);
    spacings->addWidget(m_rowSpace, 1, 1);
    spacings->addWidget(new QLabel(QStringLiteral("单元格太小时缩小到的最小字体:")), 2, 0);
    spacings->addWidget(m_fontSizeMin, 2, 1);
    spacings->setColumnStretch(2, 1);

    auto *checks = new QHBoxLayout;
    checks->addWidget(m_numberMulline);
    checks->addWidget(m_dateMulline);
    checks->addStretch();

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(marginFrame(QStringLiteral("单元格边距(毫米)"), m_top, m_bottom, m_left, m_right));
    layout->addLayout(spacings);
    layout->addLayout(checks);
    layout->addStretch();

    // Every input is watched, so any edit marks the page changed and enables Apply.
    for (QLineEdit *box : {m_top, m_bottom, m_left, m_right})
        watch(box);
    for (QComboBox *combo : {m_cellRowSpace, m_rowSpace, m_fontSizeMin})
        watch(combo);
    watch(m_numberMulline);
    watch(m_dateMulline);
}

void PwCellFormatPage::fillPage()
{
    m_top->setText(pwMmText(m_control->TopCellMargin()));
    m_bottom->setText(pwMmText(m_control->BottomCellMargin()));
    m_left->setText(pwMmText(m_control->leftcellmargin()));
    m_right->setText(pwMmText(m_control->Rightcellmargin()));
    // Setting the edit text shows the current spacing even when it is not one of the listed
    // entries.
    m_cellRowSpace->setEditText(pw::formatSingle(m_control->cellrowspace()));
    m_rowSpace->setEditText(pw::formatSingle(m_control->RowSpace()));
    m_numberMulline->setChecked(m_control->NumberMulline());
    m_dateMulline->setChecked(m_control->DateMulline());
    // A smallest size outside the list shows no entry.
    m_fontSizeMin->setCurrentIndex(m_fontSizeMin->findText(pw::formatSingle(m_control->FontSizeMin())));
}

bool PwCellFormatPage::applyPage()
{
    // All four margins are checked before any is set, so a refused margin leaves the spacings and
    // flags unset as well.
    const auto tw = margins({m_top, m_bottom, m_left, m_right}, QStringLiteral("单元格"));
    if (!tw)
        return false;
    m_control->setTopCellMargin((*tw)[0]);
    m_control->setBottomCellMargin((*tw)[1]);
    m_control->setleftcellmargin((*tw)[2]);
    m_control->setRightcellmargin((*tw)[3]);
    // A spacing that is not a number is skipped while the page still applies and clears its
    // changed flag.
    if (const auto v = spacing(m_cellRowSpace))
        m_control->setcellrowspace(*v);
    if (const auto v = spacing(m_rowSpace))
        m_control->setRowSpace(*v);
    m_control->setNumberMulline(m_numberMulline->isChecked());
    m_control->setDateMulline(m_dateMulline->isChecked());
    // The list is not editable, so its text is always one of "4" to "23"; an index of -1 means
    // nothing was picked, and the smallest size is then left as it is.
    if (m_fontSizeMin->currentIndex() >= 0)
        m_control->setFontSizeMin(m_fontSizeMin->currentText().toFloat());
    return true;
}

// -- "页面设置" --------------------------------------------------------------------

PwPageSetupPage::PwPageSetupPage(Pagewright *control, QWidget *parent)
    : PwPropertyPage(control, "page2", QStringLiteral("页面设置"), parent)
    , m_portrait(new QRadioButton(QStringLiteral("纵向")))
    , m_landscape(new QRadioButton(QStringLiteral("横向")))
    , m_top(mmBox("TopMargin"))
    , m_bottom(mmBox("BottomMargin"))
    , m_left(mmBox("LeftMargin"))
    , m_right(mmBox("RightMargin"))
{
    m_portrait->setObjectName(QStringLiteral("portrait"));
    m_landscape->setObjectName(QStringLiteral("landscape"));
    auto *orientation = new QGroupBox(QStringLiteral("纸张方向"));
    orientation->setObjectName(QStringLiteral("Orientation"));
    auto *options = new QHBoxLayout(orientation);
    options->addWidget(m_portrait);
    options->addWidget(m_landscape);
    options->addStretch();

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(orientation);
    layout->addWidget(marginFrame(QStringLiteral("页边距(毫米)"), m_top, m_bottom, m_left, m_right));
    layout->addStretch();

    watch(m_portrait);
    watch(m_landscape);
    for (QLineEdit *box : {m_top, m_bottom, m_left, m_right})
        watch(box);
}

void PwPageSetupPage::fillPage()
{
    // Any orientation other than 1 shows as landscape.
    if (m_control->Orientation() == 1)
        m_portrait->setChecked(true);
    else
        m_landscape->setChecked(true);
    m_top->setText(pwMmText(m_control->TopMargin()));
    m_bottom->setText(pwMmText(m_control->BottomMargin()));
    m_left->setText(pwMmText(m_control->LeftMargin()));
    m_right->setText(pwMmText(m_control->RightMargin()));
}

bool PwPageSetupPage::applyPage()
{
    // No prefix, so messages name just "上边距" and so on. Because the margins are checked first, a
    // refusal also leaves the orientation unchanged.
    const auto tw = margins({m_top, m_bottom, m_left, m_right}, QString());
    if (!tw)
        return false;
    m_control->setOrientation(m_portrait->isChecked() ? 1 : 2);
    m_control->setTopMargin((*tw)[0]);
    m_control->setBottomMargin((*tw)[1]);
    m_control->setLeftMargin((*tw)[2]);
    m_control->setRightMargin((*tw)[3]);
    return true;
}

// -- "其他" ------------------------------------------------------------------------

QStringList PwOtherPage::drawStyleEntries()
{
    // Each entry's position is its draw style value, 0 to 6; the constructor stores it as item
    // data.
    return {QStringLiteral("0实线"),   QStringLiteral("1虚线"),     QStringLiteral("2点线"),     QStringLiteral("3点划线"),
            QStringLiteral("4双点划线"), QStringLiteral("5无线"), QStringLiteral("6内收实线")};
}

QStringList PwOtherPage::drawModeEntries()
{
    // Entries are numbered 1 to 16, so the constructor stores position plus one as each entry's
    // data.
    return {
        QStringLiteral("1 黑色。 "),
        QStringLiteral("2 非或笔 － 与设置值 15 相反"),
        QStringLiteral("3 与非笔 － 背景色以及画笔反相二者共有颜色的组合。 "),
        QStringLiteral("4 非复制笔 － 设置值 13 (Copy Pen) 的反相 "),
        QStringLiteral("5 与笔非 － 画笔以及显示反相二者共有颜色的组合。 "),
        QStringLiteral("6 反转 － 显示颜色的反相 "),
        QStringLiteral("7 异或笔 － 画笔的颜色以及显示颜色的组合，只取其一。 "),
        QStringLiteral("8 非与笔 － 设置值 9 (Mask Pen) 的反相 "),
        QStringLiteral("9 与笔 － 画笔和显示二者共有颜色的组合。 "),
        QStringLiteral("10 非异或笔 － 方式 7 的反相 (Xor Pen)。  "),
        QStringLiteral("11 无操作 － 输出保持不变。该设置实际上关闭画图。 "),
        QStringLiteral("12 或非笔 － 显示颜色与画笔颜色反相的组合。 "),
        QStringLiteral("13 复制笔（缺省值） － 由 ForeColor 属性指定的颜色。 "),
        QStringLiteral("14 或笔非 － 画笔颜色与显示颜色的反相的组合。 "),
        QStringLiteral("15 或笔 － 画笔颜色与显示颜色的组合。 "),
        QStringLiteral("16 白色。 "),
    };
}

// The footer size list offers 4 to 20, but because it is editable, applyPage accepts any size from
// 1 to 1638.
PwOtherPage::PwOtherPage(Pagewright *control, QWidget *parent)
    : PwPropertyPage(control, "page3", QStringLiteral("其他"), parent)
    , m_drawWidth(mmBox("DrawWidth"))
    , m_printLineTimes(mmBox("printlinetimes"))
    , m_drawStyle(list("DrawStyle", {}, false))
    , m_drawMode(list("DrawMode", {}, false))
    , m_footerFontName(list("FooterFontName",
                            {QStringLiteral("宋体"), QStringLiteral("楷体_GB2312"), QStringLiteral("黑体"),
                             QStringLiteral("隶书"), QStringLiteral("幼圆"), QStringLiteral("华文中宋"),
                             QStringLiteral("华文细黑")},
                            true))
    , m_footerFontSize(list("FooterFontSize", numbers(4, 20), true))
    , m_toolBar(check("ToolBarvisible", QStringLiteral("显示工具栏")))
{
    const QStringList styles = drawStyleEntries();
    for (int i = 0; i < styles.size(); ++i)
        m_drawStyle->addItem(styles[i], i);
    const QStringList modes = drawModeEntries();
    for (int i = 0; i < modes.size(); ++i)
        m_drawMode->addItem(modes[i], i + 1);

    auto *styleLabel = new QLabel(QStringLiteral("画线样式:(如果线宽或打印倍数大于1,则打印结果总是实线,而不管什么样式)"));
    styleLabel->setWordWrap(true);
    auto *grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("画线宽度:")), 0, 0);
    grid->addWidget(m_drawWidth, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("打印线宽倍数(请根据打印机不同进行调整):")), 1, 0);
    grid->addWidget(m_printLineTimes, 1, 1);
    grid->setColumnStretch(2, 1);

    auto *fonts = new QGridLayout;
    fonts->addWidget(new QLabel(QStringLiteral("页眉页脚字体名称:")), 0, 0);
    fonts->addWidget(m_footerFontName, 0, 1);
    fonts->addWidget(new QLabel(QStringLiteral("页眉页脚字体大小:")), 1, 0);
    fonts->addWidget(m_footerFontSize, 1, 1);
    fonts->setColumnStretch(2, 1);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(styleLabel);
    layout->addWidget(m_drawStyle);
    layout->addWidget(new QLabel(QStringLiteral("画线模式:")));
    layout->addWidget(m_drawMode);
    layout->addWidget(m_toolBar);
    layout->addLayout(fonts);
    layout->addStretch();

    watch(m_drawWidth);
    watch(m_printLineTimes);
    for (QComboBox *combo : {m_drawStyle, m_drawMode, m_footerFontName, m_footerFontSize})
        watch(combo);
    watch(m_toolBar);
}

void PwOtherPage::fillPage()
{
    m_drawWidth->setText(QString::number(m_control->DrawWidth()));
    m_printLineTimes->setText(pw::formatSingle(m_control->printlinetimes()));
    const int32_t style = m_control->DrawStyle();
    // A style outside the listed range shows no entry.
    m_drawStyle->setCurrentIndex(style >= 0 && style < m_drawStyle->count() ? style : -1);
    const int32_t mode = m_control->DrawMode();
    // Modes 1 to 16 map to indices 0 to 15, so the default mode 13 selects index 12; any other
    // mode shows no entry.
    m_drawMode->setCurrentIndex(mode >= 1 && mode <= m_drawMode->count() ? mode - 1 : -1);
    m_toolBar->setChecked(m_control->ToolBarvisible());
    // Editable lists show the current footer name and size even when they are not among the
    // entries.
    m_footerFontName->setEditText(m_control->FooterFontName());
    m_footerFontSize->setEditText(QString::number(m_control->FooterFontSize()));
}

bool PwOtherPage::applyPage()
{
    // All four inputs are checked in order (width, line-width times, footer name, footer size)
    // before anything is set, and the first refusal stops the apply.
    const auto width = number(m_drawWidth, QStringLiteral("画线宽度"), 1, 32767);
    if (!width)
        return false;
    const auto times = number(m_printLineTimes, QStringLiteral("打印线宽倍数"), 0, 100);
    if (!times)
        return false;
    // Taken trimmed, the same way nameGiven tests it, so the name stored has no surrounding
    // spaces.
    const QString footerName = m_footerFontName->currentText().trimmed();
    if (!nameGiven(m_footerFontName, QStringLiteral("页眉页脚字体名称")))
        return false;
    const auto footerSize = number(m_footerFontSize, QStringLiteral("页眉页脚字体大小"), 1, 1638);
    if (!footerSize)
        return false;
    // printlinetimes first: the draw width on the printer follows it.
    m_control->setprintlinetimes(float(*times));
    m_control->setDrawWidth(whole(*width));
    // Style and mode change only when an entry is picked; the item data holds the property value.
    if (m_drawStyle->currentIndex() >= 0)
        m_control->setDrawStyle(m_drawStyle->currentData().toInt());
    if (m_drawMode->currentIndex() >= 0)
        m_control->setDrawMode(m_drawMode->currentData().toInt());
    m_control->setToolBarvisible(m_toolBar->isChecked());
    m_control->setFooterFontName(footerName);
    m_control->setFooterFontSize(whole(*footerSize));
    return true;
}
