#pragma once

#include "pagewright_test_export_p.h"

#include <QImage>
#include <QObject>
#include <QPointF>
#include <QWidget>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QScrollBar;
class PagewrightPrivate;

// The page picture `p`: shows the page picture image as a white sheet. On a
// high-dpi screen a replayed page is drawn again at the screen's resolution,
// so that it stays sharp instead of being scaled up from 96 dpi.
class PAGEWRIGHT_TEST_EXPORT PwPageView : public QWidget
{
    Q_OBJECT

public:
    PwPageView(PagewrightPrivate *d, QWidget *parent);

    // The page picture now holds replayed page `page` (-1: drawn while building).
    void setShownPage(int page);

Q_SIGNALS:
    void rightReleased(const QPoint &globalPos);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    PagewrightPrivate *d;
    int m_shownPage = -1;
    QImage m_sharp; // the shown page at the screen's device pixel ratio
    QPointF m_dragOrigin;
};

// The viewport `p1`: the grey area around the sheet.
class PAGEWRIGHT_TEST_EXPORT PwViewport : public QWidget
{
    Q_OBJECT

public:
    using QWidget::QWidget;

Q_SIGNALS:
    void rightReleased(const QPoint &globalPos);

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
};

// The control's window parts: toolbar, viewport, scroll bars, page picture and
// context menu, with the navigation, page entry, zoom and button handlers.
// Widget names are those of the control's design (cb_first, Text2, Combo1, …).
class PAGEWRIGHT_TEST_EXPORT PwPreview : public QObject
{
    Q_OBJECT

public:
    PwPreview(PagewrightPrivate *d, QWidget *control);

    QWidget *toolbar = nullptr;
    QPushButton *cb_print = nullptr;
    QPushButton *cb_page = nullptr;
    QLineEdit *Text1 = nullptr;
    QPushButton *cb_first = nullptr;
    QPushButton *cb_pre = nullptr;
    QPushButton *cb_next = nullptr;
    QPushButton *cb_last = nullptr;
    QLineEdit *Text2 = nullptr;
    QLabel *Label1 = nullptr;
    QPushButton *cb_open = nullptr;
    QPushButton *cb_save = nullptr;
    QComboBox *Combo1 = nullptr;
    QPushButton *cb_pdf = nullptr;
    QPushButton *cb_property = nullptr;
    PwViewport *p1 = nullptr;
    QScrollBar *v1 = nullptr;
    QScrollBar *h1 = nullptr;
    PwPageView *p = nullptr;
    QMenu *mymenu = nullptr;
    QAction *saveas = nullptr;
    QAction *openfile = nullptr;
    QAction *savepdf = nullptr;
    QAction *properties = nullptr;

    void layout();
    // Drag of the page picture: the point grabbed at `origin` is now at `pos`.
    void drag(const QPointF &origin, const QPointF &pos);

    // Handlers of the toolbar and the context menu.
    void goToPage(int page);
    void pageEntered();
    // A percentage, or "整页" / "页宽": the zoom that fits the sheet's
    // whole page or its width into the grey area.
    // The choice lasts: until a percentage is chosen, the page is fitted
    // again whenever the grey area changes size (refit).
    void zoomChosen(const QString &text);
    int fittingZoom(bool wholePage) const;
    void refit();
    void printClicked();
    void pageSetupClicked();
    void openClicked();
    void saveClicked();
    void pdfClicked();
    void propertiesClicked();

private:
    void buildToolbar(QWidget *control);
    void buildViewport(QWidget *control);
    void showMenu(const QPoint &globalPos, bool overPage);

    PagewrightPrivate *d;
    QWidget *m_control;
};

// The zoom list's fitting entries.
inline QString pwWholePageZoomText() { return QStringLiteral("整页"); }
inline QString pwPageWidthZoomText() { return QStringLiteral("页宽"); }

// Twips of the control's design to logical pixels (96 dpi: 15 twips a pixel).
inline int pwPx(double twips)
{
    return int(twips / 15.0 + 0.5);
}
