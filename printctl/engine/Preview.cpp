/*
 * Builds and drives the control's preview window. The top is a toolbar with buttons, a
 * current-page box, a page-entry box and a zoom combo. Below it is a grey viewport holding the
 * page view, its own two scroll bars and a right-click menu. layout() sizes all of these from the
 * control and from the page view's current size, so a new page size shows at its next call.
 * Toolbar and menu actions either change the state kept in PagewrightPrivate (current page, zoom,
 * fit mode) and ask it to redisplay, or call the control's public methods to print, set up pages,
 * open, save or export.
 */
#include "Preview_p.h"

#include "Pagewright_p.h"
#include "Printing_p.h"
#include "PropertyPages_p.h"
#include "PwMessage.h"

#include <QAction>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>

#include <cmath>
#include <functional>

namespace {

QFont designFont(const QString &name, double size, bool bold)
{
    PwFont f;
    f.name = name;
    f.size = size;
    f.bold = bold;
    return pwQFont(f, size);
}

// All buttons sit at the same top (22) with the same height (375), in the design units the
// toolbar's 420 height uses; pwPx turns x, width and height into pixels.
QPushButton *button(QWidget *parent, const char *name, const QString &caption, const QString &tip, int x,
                    int width)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    b->setToolTip(tip);
    b->setGeometry(pwPx(x), pwPx(22), pwPx(width), pwPx(375));
    b->setFocusPolicy(Qt::TabFocus);
    return b;
}

QLineEdit *pageBox(QWidget *parent, const char *name, const QString &tip, int x, int width, int height)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setToolTip(tip);
    // Centres the box vertically in the 420-unit toolbar with integer division: a height of 345
    // gives a top of (420 - 345) / 2 = 37.
    e->setGeometry(pwPx(x), pwPx((420 - height) / 2), pwPx(width), pwPx(height));
    e->setFont(designFont(QStringLiteral("楷体_GB2312"), 9, true));
    QPalette pal = e->palette();
    pal.setColor(QPalette::Text, Qt::blue);
    e->setPalette(pal);
    return e;
}

// Numeric as the page entry understands it: a number, blanks around it allowed.
bool readNumber(const QString &text, double *value)
{
    bool ok = false;
    *value = text.trimmed().toDouble(&ok);
    // Only finite numbers pass, so the page and zoom code never rounds an infinite or NaN value.
    return ok && std::isfinite(*value);
}

} // namespace

PwPreview::PwPreview(PagewrightPrivate *d, QWidget *control)
    : QObject(control)
    , d(d)
    , m_control(control)
{
    // Matches the smallest size layout() works with; a smaller control is laid out as if it were
    // 1000 units each way.
    control->setMinimumSize(pwPx(1000), pwPx(1000));
    buildToolbar(control);
    buildViewport(control);
}

void PwPreview::buildToolbar(QWidget *control)
{
    toolbar = new QWidget(control);
    toolbar->setObjectName(QStringLiteral("toolbar"));
    toolbar->setAutoFillBackground(true);

    cb_print = button(toolbar, "cb_print", QStringLiteral("打印"), QStringLiteral("显示打印窗口"), 0, 570);
    cb_page = button(toolbar, "cb_page", QStringLiteral("页面"), QStringLiteral("显示页面设置窗口"), 570, 615);
    Text1 = pageBox(toolbar, "Text1", QStringLiteral("显示当前页和总页数"), 1200, 1500, 345);
    Text1->setReadOnly(true);
    cb_first = button(toolbar, "cb_first", QStringLiteral("首页"), QString(), 2730, 570);
    cb_pre = button(toolbar, "cb_pre", QStringLiteral("前页"), QString(), 3285, 570);
    cb_next = button(toolbar, "cb_next", QStringLiteral("后页"), QString(), 3840, 570);
    cb_last = button(toolbar, "cb_last", QStringLiteral("末页"), QString(), 4395, 570);
    // The four navigation buttons start disabled; goToPage calls d->updateNavigationButtons
    // whenever the page changes.
    for (QPushButton *b : {cb_first, cb_pre, cb_next, cb_last})
        b->setEnabled(false);
    Text2 = pageBox(toolbar, "Text2", QStringLiteral("输入页码,按回车键转到此页"), 4980, 660, 360);
    Label1 = new QLabel(QStringLiteral("页"), toolbar);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setFont(designFont(QStringLiteral("宋体"), 12, false));
    Label1->setStyleSheet(QStringLiteral("color: red"));
    Label1->setGeometry(pwPx(5640), pwPx(60), pwPx(240), pwPx(300));
    cb_open = button(toolbar, "cb_open", QStringLiteral("打开"), QStringLiteral("打开报表文件"), 5880, 690);
    cb_save = button(toolbar, "cb_save", QStringLiteral("保存"), QStringLiteral("将当前结果另存为报表文件"), 6570, 690);
    Combo1 = new QComboBox(toolbar);
    Combo1->setObjectName(QStringLiteral("Combo1"));
    Combo1->setEditable(true);
    Combo1->setInsertPolicy(QComboBox::NoInsert);
    Combo1->addItems({QStringLiteral("25"), QStringLiteral("50"), QStringLiteral("75"), QStringLiteral("100"),
                      QStringLiteral("125"), QStringLiteral("150"), QStringLiteral("200"), QStringLiteral("250"),
                      pwWholePageZoomText(), pwPageWidthZoomText()});
    Combo1->setCurrentText(QString::number(d->zoom));
    Combo1->setFont(designFont(QStringLiteral("宋体"), 10.5, true));
    Combo1->setGeometry(pwPx(7260), pwPx(30), pwPx(750), pwPx(360));
    // Many offices send a PDF to the print shop: offered beside printing.
    cb_pdf = button(toolbar, "cb_pdf", QStringLiteral("PDF"), QStringLiteral("将当前结果导出为PDF文件"), 8070, 570);
    cb_property = button(toolbar, "cb_property", QStringLiteral("属性"), QStringLiteral("显示属性设置窗口"), 8640, 570);

    connect(cb_first, &QPushButton::clicked, this, [this] { goToPage(1); });
    // Previous stops at page 1 and next at pageCount, so these buttons never ask for a page
    // outside the document; goToPage itself ignores them while there are no pages.
    connect(cb_pre, &QPushButton::clicked, this, [this] { goToPage(std::max(1, d->currentPage - 1)); });
    connect(cb_next, &QPushButton::clicked, this, [this] { goToPage(std::min<int>(d->pageCount, d->currentPage + 1)); });
    connect(cb_last, &QPushButton::clicked, this, [this] { goToPage(d->pageCount); });
    connect(Text2, &QLineEdit::returnPressed, this, &PwPreview::pageEntered);
    connect(Combo1, &QComboBox::textActivated, this, &PwPreview::zoomChosen);
    // A typed zoom that is not in the list: Enter takes it too.
    connect(Combo1->lineEdit(), &QLineEdit::returnPressed, this, [this] { zoomChosen(Combo1->currentText()); });
    connect(cb_print, &QPushButton::clicked, this, &PwPreview::printClicked);
    connect(cb_page, &QPushButton::clicked, this, &PwPreview::pageSetupClicked);
    connect(cb_open, &QPushButton::clicked, this, &PwPreview::openClicked);
    connect(cb_save, &QPushButton::clicked, this, &PwPreview::saveClicked);
    connect(cb_pdf, &QPushButton::clicked, this, &PwPreview::pdfClicked);
    connect(cb_property, &QPushButton::clicked, this, &PwPreview::propertiesClicked);
}

void PwPreview::buildViewport(QWidget *control)
{
    p1 = new PwViewport(control);
    p1->setObjectName(QStringLiteral("p1"));
    p1->setAutoFillBackground(true);
    QPalette grey = p1->palette();
    grey.setColor(QPalette::Window, QColor(128, 128, 128));
    p1->setPalette(grey);

    p = new PwPageView(d, p1);
    p->setObjectName(QStringLiteral("p"));
    // Hidden until a page is shown; layout() also hides both scroll bars while the page view is
    // hidden.
    p->hide();

    v1 = new QScrollBar(Qt::Vertical, p1);
    v1->setObjectName(QStringLiteral("v1"));
    v1->setSingleStep(pwPx(300));
    v1->setPageStep(pwPx(1000));
    h1 = new QScrollBar(Qt::Horizontal, p1);
    h1->setObjectName(QStringLiteral("h1"));
    h1->setSingleStep(pwPx(300));
    h1->setPageStep(pwPx(500));
    // Scrolling moves the page view up or left by the bar's value, so value 0 shows its top or
    // left edge.
    connect(v1, &QScrollBar::valueChanged, this, [this](int v) { p->move(p->x(), -v); });
    connect(h1, &QScrollBar::valueChanged, this, [this](int v) {
        // With the horizontal bar hidden, layout() has centred the page; a value change must not
        // pull it back to the left edge.
        if (!h1->isHidden())
            p->move(-v, p->y());
    });

    mymenu = new QMenu(control);
    mymenu->setObjectName(QStringLiteral("mymenu"));
    saveas = mymenu->addAction(QStringLiteral("另存为报表文件"));
    saveas->setObjectName(QStringLiteral("saveas"));
    openfile = mymenu->addAction(QStringLiteral("打开报表文件"));
    openfile->setObjectName(QStringLiteral("openfile"));
    savepdf = mymenu->addAction(QStringLiteral("导出为PDF文件"));
    savepdf->setObjectName(QStringLiteral("savepdf"));
    connect(saveas, &QAction::triggered, this, &PwPreview::saveClicked);
    connect(openfile, &QAction::triggered, this, &PwPreview::openClicked);
    connect(savepdf, &QAction::triggered, this, &PwPreview::pdfClicked);
    properties = mymenu->addAction(QStringLiteral("属性设置"));
    properties->setObjectName(QStringLiteral("properties"));
    connect(properties, &QAction::triggered, this, &PwPreview::propertiesClicked);
    // Over the page, saving and PDF export are offered; over the grey area around it, only opening
    // a report.
    connect(p, &PwPageView::rightReleased, this, [this](const QPoint &at) { showMenu(at, true); });
    connect(p1, &PwViewport::rightReleased, this, [this](const QPoint &at) { showMenu(at, false); });
}

void PwPreview::showMenu(const QPoint &globalPos, bool overPage)
{
    saveas->setEnabled(overPage);
    savepdf->setEnabled(overPage);
    openfile->setEnabled(true);
    mymenu->popup(globalPos);
}

void PwPreview::layout()
{
    const int width = std::max(m_control->width(), pwPx(1000));
    const int height = std::max(m_control->height(), pwPx(1000));
    // The toolbar takes 420 units when shown; otherwise the viewport fills the whole control.
    const int top = d->toolBarVisible ? pwPx(420) : 0;
    toolbar->setGeometry(0, 0, width, top);
    toolbar->setVisible(d->toolBarVisible);
    p1->setGeometry(0, top, width, height - top);

    const int extent = m_control->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    const int pw = p1->width();
    const int ph = p1->height();
    h1->setGeometry(0, ph - extent, pw - extent, extent);
    v1->setGeometry(pw - extent, 0, extent, ph - extent);

    const QSize page = p->size();
    int left = 0;
    // A page fits only if it is no wider than the space left beside the vertical bar. For example,
    // with a viewport 800 wide, a 16-pixel bar and a 600-pixel page, 784 >= 600, so the page is
    // centred at (800 - 600) / 2 = 100. A 900-pixel page instead gets a range of 0..116.
    if (pw - extent >= page.width()) {
        left = (pw - page.width()) / 2;
        h1->hide();
    } else {
        h1->setRange(0, page.width() - (pw - extent));
        h1->show();
    }
    if (ph - extent >= page.height()) {
        v1->hide();
    } else {
        v1->setRange(0, page.height() - (ph - extent));
        v1->show();
    }
    // Every layout starts scrolled to the top-left corner, matching the page's move to (left, 0)
    // below.
    h1->setValue(0);
    v1->setValue(0);
    p->move(left, 0);
    if (p->isHidden()) {
        h1->hide();
        v1->hide();
    }
    // Keeps the bars stacked above the page view so the page never covers them.
    h1->raise();
    v1->raise();
}

void PwPreview::drag(const QPointF &origin, const QPointF &pos)
{
    // Dragging the page follows the mouse, so moving down 50 pixels lowers the bar's value by 50:
    // from 200 to 150. Hidden bars are skipped, and values are clamped to the bar's range.
    for (auto [bar, delta] : {std::pair{v1, pos.y() - origin.y()}, std::pair{h1, pos.x() - origin.x()}}) {
        if (bar->isHidden())
            continue;
        const int value = int(std::lround(bar->value() - delta));
        bar->setValue(std::clamp(value, 0, bar->maximum()));
    }
}

void PwPreview::goToPage(int page)
{
    if (d->pageCount <= 0)
        return;
    // Stores the page as int16_t and refreshes the buttons, the shown page, the entry box and the
    // "total / current" indicator, in that order.
    d->currentPage = int16_t(page);
    d->updateNavigationButtons();
    d->showCurrentPage();
    Text2->setText(QString::number(d->currentPage));
    d->setIndicator(QStringLiteral("共%1页  第%2页").arg(d->pageCount).arg(d->currentPage));
}

void PwPreview::pageEntered()
{
    double value = 0;
    if (!readNumber(Text2->text(), &value)) {
        pwMessage(QStringLiteral("错误,页码只能为数字"), QStringLiteral("页码错误"));
        return;
    }
    // Rounds a typed fraction to the nearest page: "3.4" becomes 3, while "0.4" becomes 0 and is
    // refused below.
    const double page = std::nearbyint(value);
    if (page > d->pageCount || page <= 0) {
        pwMessage(QStringLiteral("错误,当前页码只能在1到%1之间").arg(d->pageCount), QStringLiteral("错误"));
        return;
    }
    goToPage(int(page));
}

// The zoom at which the whole page, or its width, fits the grey area (a
// little of the grey left around the sheet, room for a scroll bar).
int PwPreview::fittingZoom(bool wholePage) const
{
    // The sheet's size at 100 %, from the page picture shown at the zoom in effect.
    const double zoom = d->zoom == 0 ? 100.0 : double(d->zoom);
    // Works back from the page view's shown size to the sheet's size at 100 %, treating a zoom of
    // 0 as 100. A view 400 pixels wide at zoom 50 gives a sheet 800 wide.
    const double sheetWidth = std::max(1.0, p->width() * 100.0 / zoom);
    const double sheetHeight = std::max(1.0, p->height() * 100.0 / zoom);
    const int extent = m_control->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    const double room = pwPx(150);
    // This is the zoom factor that fits the sheet across the viewport, less one scroll bar and the
    // margin. For example, a viewport 966 wide, a 16-pixel bar, a 150-pixel margin and an 800-wide
    // sheet give (966 - 16 - 150) / 800 = 1.0.
    const double across = (p1->width() - extent - room) / sheetWidth;
    const double down = (p1->height() - extent - room) / sheetHeight;
    const double factor = wholePage ? std::min(across, down) : across;
    // Rounds down so the fitted page never overflows, and keeps the result between 10 and 1000.
    return std::clamp(int(std::floor(factor * 100)), 10, 1000);
}

void PwPreview::zoomChosen(const QString &text)
{
    using Fit = PwPreviewState::Fit;
    Fit fit = Fit::None;
    double value = 0;
    // The two fit entries compute their zoom now and keep the fit mode, so refit() can recompute
    // it later; a typed number clears the fit mode.
    if (text == pwWholePageZoomText() || text == pwPageWidthZoomText()) {
        fit = text == pwWholePageZoomText() ? Fit::WholePage : Fit::PageWidth;
        value = fittingZoom(fit == Fit::WholePage);
    } else if (!readNumber(text, &value)) {
        return;
    }
    // A typed 0 is stored and reads as 100; beyond 1000 a zoom would ask for
    // an image of gigabytes.
    const long zoom = std::lround(value);
    // A negative or too-large zoom is ignored without a message, and the fit mode stays as it was.
    if (zoom < 0 || zoom > 1000)
        return;
    // The fit mode is stored before the equality check, so choosing a fit entry that happens to
    // match the current zoom still turns on refitting.
    d->fit = fit;
    if (zoom == d->zoom)
        return;
    d->zoom = int16_t(zoom);
    d->redisplayCurrentPage();
    // The operator's zoom is one the host may keep.
    d->markChanged("zoom");
}

void PwPreview::refit()
{
    using Fit = PwPreviewState::Fit;
    // Refits only in a fit mode and only while a page is shown, because fittingZoom measures the
    // page view.
    if (d->fit == Fit::None || p->isHidden())
        return;
    const int zoom = fittingZoom(d->fit == Fit::WholePage);
    if (zoom == d->zoom)
        return;
    d->zoom = int16_t(zoom);
    d->redisplayCurrentPage();
    d->markChanged("zoom");
}

void PwPreview::printClicked()
{
    // Printing is offered only when the document has pages; otherwise the operator is told there
    // is nothing to print.
    if (d->pageCount > 0)
        d->q->StartPrint(0, 0, true);
    else
        pwMessage(QStringLiteral("当前没有可供打印的数据,因此不能打印"), QStringLiteral("提示信息"));
}

void PwPreview::pageSetupClicked()
{
    // An opened report file supplies its own page settings, so page setup is refused while one is
    // shown.
    if (d->reportMode) {
        pwMessage(QStringLiteral("不能进行页面设置,当前显示的是打开的报表文件内容,其页面参数从文件中获取,页面设置无效"),
                  QStringLiteral("提示信息"));
        return;
    }
    d->q->PageSetup();
}

void PwPreview::openClicked()
{
    d->q->OpenReport(QString());
}

// Saving needs pages; a document can be saved as a report or as a PDF.
static void saveDocument(PagewrightPrivate *d, const std::function<bool()> &save, const QString &done)
{
    if (d->pageCount <= 0) {
        pwMessage(QStringLiteral("不能保存,因为当前没有可供保存的数据"), QStringLiteral("提示信息"));
        return;
    }
    // The success message appears only when the save function reports true.
    if (save())
        pwMessage(done, QStringLiteral("提示信息"));
}

void PwPreview::saveClicked()
{
    saveDocument(d, [this] { return d->q->SaveReport(QString()); }, QStringLiteral("报表保存为文件成功"));
}

void PwPreview::pdfClicked()
{
    saveDocument(d, [this] { return d->q->SavePdf(QString()); }, pwPdfSavedText());
}

// Settings that shape the document (margins, cell margins, fonts) take
// effect when it is built again: the host is asked to, as after page setup.
// A report file keeps the settings it was saved with.
void PwPreview::propertiesClicked()
{
    // The document is rebuilt only when the property pages return true and no report file is
    // shown; the window layout is redone in every case.
    if (pwShowPropertyPages(d->q, m_control->window()) && !d->reportMode)
        d->q->MyRefresh();
    d->layoutWindow();
}

void PwViewport::mouseReleaseEvent(QMouseEvent *event)
{
    // Emits the global position so the menu pops up at the cursor, then still passes the event to
    // the base class.
    if (event->button() == Qt::RightButton)
        Q_EMIT rightReleased(event->globalPosition().toPoint());
    QWidget::mouseReleaseEvent(event);
}
