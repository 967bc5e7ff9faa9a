// The control as a preview window: its parts, navigation, zoom and layout.

#include "Pagewright_p.h"
#include "Preview_p.h"

#include <QComboBox>
#include <QEvent>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>

// Defined alongside MyShowPage; paintEvent uses it to draw the sharp copy of the page at the
// screen's resolution.
void pwReplayOnto(PagewrightPrivate *d, int16_t page, QPainter &painter, bool asPreview);

namespace {

// Lays the window out again whenever the control is resized, and fits the
// page again when 整页 or 页宽 was chosen.
class ResizeWatcher : public QObject
{
public:
    ResizeWatcher(PagewrightPrivate *d, QObject *parent) : QObject(parent), d(d) {}

    // Only resizes of the control itself count. Returning false lets the control handle the resize
    // as usual.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Resize && watched == d->q) {
            d->layoutWindow();
            d->preview->refit();
        }
        return false;
    }

private:
    // Borrowed from the control; the watcher never deletes it.
    PagewrightPrivate *d;
};

} // namespace

// Only the first call builds anything, so later calls are harmless. The watcher's QObject parent
// is the preview, so Qt deletes the watcher along with the preview.
void PagewrightPrivate::createPreview()
{
    if (preview)
        return;
    preview = new PwPreview(this, q);
    q->installEventFilter(new ResizeWatcher(this, preview));
    // The design's size in twips converted by pwPx: 8280 / 15 + 0.5 gives 552 and 4035 / 15 + 0.5
    // gives 269 logical pixels.
    q->resize(pwPx(8280), pwPx(4035));
    layoutWindow();
}

// Does nothing until the preview exists, like the other window helpers below.
void PagewrightPrivate::setIndicator(const QString &text)
{
    if (preview)
        preview->Text1->setText(text);
}

void PagewrightPrivate::setPagePictureVisible(bool visible)
{
    if (!preview)
        return;
    // update() only schedules a repaint; paintEvent draws the picture later.
    preview->p->setVisible(visible);
    preview->p->update();
}

void PagewrightPrivate::setScrollBarsVisible(bool visible)
{
    if (!preview)
        return;
    preview->v1->setVisible(visible);
    preview->h1->setVisible(visible);
}

void PagewrightPrivate::setBusy(bool busy)
{
    if (busy)
        q->setCursor(Qt::WaitCursor);
    else
        q->unsetCursor();
}

// Needs both a chosen page and at least one page; otherwise nothing is drawn and the picture keeps
// its state.
void PagewrightPrivate::showCurrentPage()
{
    if (currentPage > 0 && pageCount > 0) {
        q->MyShowPage(currentPage);
        setPagePictureVisible(true);
        // A page of another size (a document built again) fits as chosen.
        if (preview)
            preview->refit();
    }
}

void PagewrightPrivate::updateNavigationButtons()
{
    if (!preview)
        return;
    // The page box shows the page shown.
    preview->Text2->setText(pageCount > 0 ? QString::number(pageCount == 1 ? 1 : currentPage) : QString());
    // A single page forces currentPage to 1 and disables all four buttons. Otherwise first and
    // previous are disabled only on page 1, and next and last only on the last page. For example,
    // with 5 pages on page 5, first and previous stay enabled.
    if (pageCount == 1) {
        currentPage = 1;
        for (QPushButton *b : {preview->cb_first, preview->cb_pre, preview->cb_next, preview->cb_last})
            b->setEnabled(false);
        return;
    }
    preview->cb_first->setEnabled(currentPage != 1);
    preview->cb_pre->setEnabled(currentPage != 1);
    preview->cb_next->setEnabled(currentPage != pageCount);
    preview->cb_last->setEnabled(currentPage != pageCount);
}

void PagewrightPrivate::redisplayCurrentPage()
{
    // The window is laid out even when no page is chosen.
    if (currentPage > 0)
        q->MyShowPage(currentPage);
    layoutWindow();
}

void PagewrightPrivate::layoutWindow()
{
    if (preview)
        preview->layout();
}

void Pagewright::setZoom(int16_t v)
{
    // Values outside 1..1000, such as 0 or 1001, are ignored without any message.
    if (v < 1 || v > 1000)
        return;
    d->zoom = v;
    // An explicit percentage ends a fitting choice, so later resizes keep this zoom.
    d->fit = PwPreviewState::Fit::None;
    if (d->preview)
        d->preview->Combo1->setEditText(QString::number(v));
    d->markChanged("zoom");
}

int16_t Pagewright::Zoom() const
{
    // A zoom of 0 reads back as 100.
    return d->zoom == 0 ? 100 : d->zoom;
}

void Pagewright::setToolBarvisible(bool v)
{
    d->toolBarVisible = v;
    // The toolbar's space changes the grey area, so the window is laid out before the page is
    // fitted again.
    d->layoutWindow();
    if (d->preview)
        d->preview->refit();
    d->markChanged("ToolBarvisible");
}

bool Pagewright::ToolBarvisible() const
{
    return d->toolBarVisible;
}

void Pagewright::MyRefresh()
{
    // In report mode the report file is opened again. Otherwise the host is asked, through
    // NeedRefresh, to build the document again.
    if (d->reportMode)
        OpenReport(d->reportFileName);
    else
        Q_EMIT NeedRefresh();
}

PwPageView::PwPageView(PagewrightPrivate *d, QWidget *parent)
    : QWidget(parent)
    , d(d)
{
    setCursor(Qt::OpenHandCursor);
    // Qt does not clear the background before paintEvent, which covers the widget with the page
    // image or with white.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void PwPageView::setShownPage(int page)
{
    m_shownPage = page;
    // Drops the sharp copy so that the next paint replays the new page. Passing -1 also turns that
    // path off until a page is set.
    m_sharp = QImage();
    // A hidden control's picture catches up when it is looked at.
    if (d->q->isVisible())
        d->catchUpPicture();
    // The widget takes the picture's size, which is the sheet at the current zoom.
    if (const QImage *img = d->pagePicture.image())
        resize(img->size());
    update();
}

void PwPageView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const qreal dpr = devicePixelRatioF();
    // The sharp path is used only above a device pixel ratio of 1, for a replayed page, and never
    // while printing.
    if (dpr > 1.0 && m_shownPage >= 0 && !d->printing) {
        if (m_sharp.isNull()) {
            // The size is the widget's size times the ratio: a 600 x 800 widget at ratio 2 gives a
            // 1200 x 1600 image. The image is kept until setShownPage clears it.
            m_sharp = QImage((QSizeF(size()) * dpr).toSize(), QImage::Format_RGB32);
            m_sharp.setDevicePixelRatio(dpr);
            // 96 dpi in dots per metre: 96 / 0.0254 = 3779.5, rounded to 3780.
            const int dpm = int(std::lround(96.0 / 0.0254));
            m_sharp.setDotsPerMeterX(dpm);
            m_sharp.setDotsPerMeterY(dpm);
            m_sharp.fill(Qt::white);
            QPainter sharp(&m_sharp);
            pwReplayOnto(d, int16_t(m_shownPage), sharp, true);
        }
        painter.drawImage(0, 0, m_sharp);
        return;
    }
    // A page left owed or behind is drawn first, so the picture is current before it is painted.
    d->catchUpPicture();
    if (const QImage *img = d->pagePicture.image())
        painter.drawImage(0, 0, *img);
    else
        painter.fillRect(rect(), Qt::white);
}

void PwPageView::mousePressEvent(QMouseEvent *event)
{
    // The origin is recorded for any button, but only a left-button move drags the page.
    m_dragOrigin = event->position();
    if (event->button() == Qt::LeftButton)
        setCursor(Qt::ClosedHandCursor);
}

void PwPageView::mouseMoveEvent(QMouseEvent *event)
{
    if ((event->buttons() & Qt::LeftButton) && d->preview)
        d->preview->drag(m_dragOrigin, event->position());
}

void PwPageView::mouseReleaseEvent(QMouseEvent *event)
{
    setCursor(Qt::OpenHandCursor);
    // The global position lets a listener open a context menu at the cursor.
    if (event->button() == Qt::RightButton)
        Q_EMIT rightReleased(event->globalPosition().toPoint());
}
