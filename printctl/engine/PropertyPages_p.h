#pragma once

// The control's property pages: "单元格格式" (page1), "页面设置" (page2),
// "其他" (page3), and the font and colour pages, in one dialog. Each page is
// filled from the control when the dialog opens and marks itself changed
// when one of its controls is edited; applying writes the changed pages to
// the control through its property setters. A page with a value that cannot
// be taken (a millimetre box that is not a number) is refused as a whole,
// with a message through the library's message hook, and stays changed; the
// other pages apply.
//
// Every widget that edits a property is named after that property
// (`TopMargin`, `cellrowspace`, `DrawMode`, …), as are the pages.

#include "pagewright_test_export_p.h"

#include <QDialog>
#include <QList>
#include <QString>
#include <QWidget>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>

class Pagewright;
class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTabWidget;

// Millimetres of a page's boxes: twips = mm · 567 / 10, a half going to the
// even whole twip (15 mm → 850.5 → 850); shown as twips · 10 / 567 to two
// decimals without trailing zeros (850 → "14.99", 567 → "10").
PAGEWRIGHT_TEST_EXPORT double pwTwipsFromMm(double mm);
PAGEWRIGHT_TEST_EXPORT QString pwMmText(int twips);

// Runs a library dialog (the property pages, the about window, the colour
// chooser of the colour page) modally. The default shows it with exec() when
// there is a screen and leaves it unshown otherwise; a test installs its own
// runner to look at the dialog and press its buttons. An empty function
// restores the default; the one replaced is returned.
using PwDialogRunner = std::function<void(QDialog &)>;
PAGEWRIGHT_TEST_EXPORT PwDialogRunner pwSetDialogRunner(PwDialogRunner runner);
PAGEWRIGHT_TEST_EXPORT void pwRunDialog(QDialog &dialog);

// One page: fill() reads the control, apply() writes it.
class PAGEWRIGHT_TEST_EXPORT PwPropertyPage : public QWidget
{
    Q_OBJECT

public:
    PwPropertyPage(Pagewright *control, const char *name, const QString &caption, QWidget *parent = nullptr);

    QString caption() const { return m_caption; }
    bool isChanged() const { return m_changed; }
    void setChanged(bool changed);

    // Shows the control's current values; the page is then unchanged.
    void fill();
    // Writes the page's values to the control. False, with the message shown
    // and nothing of this page written, when a value cannot be taken.
    bool apply();
    // The box whose value the last apply() refused.
    QWidget *refusedAt() const { return m_refusedAt; }

Q_SIGNALS:
    void changed();

protected:
    virtual void fillPage() = 0;
    virtual bool applyPage() = 0;

    // Edits of these mark the page changed.
    void watch(QLineEdit *box);
    void watch(QComboBox *list);
    void watch(QCheckBox *check);
    void watch(QRadioButton *option);

    // Reading `box` (a line edit or an editable list): a number within
    // [min, max], else the message naming the box (`what`) is shown and
    // nothing is returned.
    std::optional<double> number(QWidget *box, const QString &what, double min, double max,
                                 const QString &unit = QString());
    // False, with the message shown, for a blank font name.
    bool nameGiven(QWidget *box, const QString &what);
    // A millimetre box's whole twips (0 … 32767).
    std::optional<int16_t> twips(QLineEdit *box, const QString &what);
    // The boxes of a margin frame, top, bottom, left and right, in whole twips;
    // their names in the messages are `prefix` + "上边距", ….
    std::optional<std::array<int16_t, 4>> margins(const std::array<QLineEdit *, 4> &boxes, const QString &prefix);

    Pagewright *m_control;

private:
    void edited();
    // Tells why the page is not applied.
    void refuse(QWidget *box, const QString &problem);

    QString m_caption;
    QWidget *m_refusedAt = nullptr;
    bool m_changed = false;
    bool m_filling = false;
};

// "单元格格式": cell margins, line spacing, multi-line numbers and dates, the
// smallest font a cell may shrink to.
class PAGEWRIGHT_TEST_EXPORT PwCellFormatPage : public PwPropertyPage
{
    Q_OBJECT

public:
    explicit PwCellFormatPage(Pagewright *control, QWidget *parent = nullptr);

protected:
    void fillPage() override;
    bool applyPage() override;

private:
    QLineEdit *m_top, *m_bottom, *m_left, *m_right;
    QComboBox *m_cellRowSpace, *m_rowSpace, *m_fontSizeMin;
    QCheckBox *m_numberMulline, *m_dateMulline;
};

// "页面设置": orientation and page margins.
class PAGEWRIGHT_TEST_EXPORT PwPageSetupPage : public PwPropertyPage
{
    Q_OBJECT

public:
    explicit PwPageSetupPage(Pagewright *control, QWidget *parent = nullptr);

protected:
    void fillPage() override;
    bool applyPage() override;

private:
    QRadioButton *m_portrait, *m_landscape;
    QLineEdit *m_top, *m_bottom, *m_left, *m_right;
};

// "其他": lines, the toolbar, the header and footer font.
class PAGEWRIGHT_TEST_EXPORT PwOtherPage : public PwPropertyPage
{
    Q_OBJECT

public:
    explicit PwOtherPage(Pagewright *control, QWidget *parent = nullptr);

    // The entries of the draw style and draw mode lists.
    static QStringList drawStyleEntries();
    static QStringList drawModeEntries();

protected:
    void fillPage() override;
    bool applyPage() override;

private:
    QLineEdit *m_drawWidth, *m_printLineTimes;
    QComboBox *m_drawStyle, *m_drawMode, *m_footerFontName, *m_footerFontSize;
    QCheckBox *m_toolBar;
};

// "字体": the current font.
class PAGEWRIGHT_TEST_EXPORT PwFontPage : public PwPropertyPage
{
    Q_OBJECT

public:
    explicit PwFontPage(Pagewright *control, QWidget *parent = nullptr);

protected:
    void fillPage() override;
    bool applyPage() override;

private:
    void updateSample();

    QComboBox *m_name, *m_size;
    QCheckBox *m_bold, *m_italic, *m_underline, *m_strikethru;
    QLabel *m_sample;
};

// "颜色": ForeColor, from a palette of the standard colours or a colour chooser.
class PAGEWRIGHT_TEST_EXPORT PwColorPage : public PwPropertyPage
{
    Q_OBJECT

public:
    explicit PwColorPage(Pagewright *control, QWidget *parent = nullptr);

    // The colour the page holds (0x00BBGGRR; negative: a system colour).
    int32_t color() const { return m_color; }
    // Takes `value` as if picked from the palette.
    void choose(int32_t value);

protected:
    void fillPage() override;
    bool applyPage() override;

private:
    void showColor();
    void chooseOther();

    QListWidget *m_properties;
    QLabel *m_swatch, *m_value;
    int32_t m_color = 0;
};

// The dialog of all five pages, with "确定", "取消" and "应用".
class PAGEWRIGHT_TEST_EXPORT PwPropertyDialog : public QDialog
{
    Q_OBJECT

public:
    explicit PwPropertyDialog(Pagewright *control, QWidget *parent = nullptr);

    QList<PwPropertyPage *> pages() const { return m_pages; }
    PwPropertyPage *page(const QString &objectName) const;
    QTabWidget *tabs() const { return m_tabs; }
    QPushButton *okButton() const;
    QPushButton *cancelButton() const;
    QPushButton *applyButton() const;

    // Applies every changed page in order. False when a page was refused:
    // that page is then brought to the front and stays changed.
    bool applyChanges();
    // True once a page has been applied to the control.
    bool appliedAny() const { return m_appliedAny; }

    void accept() override;

private:
    void updateApplyButton();

    QTabWidget *m_tabs;
    QDialogButtonBox *m_buttons;
    QList<PwPropertyPage *> m_pages;
    bool m_appliedAny = false;
};

// Shows the property pages of `control` modally; true when anything was applied.
PAGEWRIGHT_TEST_EXPORT bool pwShowPropertyPages(Pagewright *control, QWidget *parent = nullptr);
