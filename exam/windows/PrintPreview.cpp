#include "PrintPreview.h"

#include "documents/PreviewSettings.h"

#include "arrange/ExamAdmin.h"

#include "Pagewright.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>

namespace {

// Twips to this screen's pixels (the window's sizes are given in twips).
int pixels(const QWidget *w, int twips)
{
    return twips * w->logicalDpiX() / 1440;
}

} // namespace

PrintPreview::PrintPreview(ExamAdmin &admin, QWidget *parent)
    : QWidget(parent, Qt::Window), m_admin(admin), m_myp(new Pagewright(this))
{
    setObjectName(QStringLiteral("PrintPreview"));
    setWindowTitle(QStringLiteral("打印预览"));
    m_myp->setObjectName(QStringLiteral("myp"));
    applyPreviewSettings(*m_myp);
    resize(pixels(this, 12765), pixels(this, 8100));
    // The page number and count are not printed on the documents.
    connect(m_myp, &Pagewright::PrintHeader, this, [](int32_t, int32_t) {});
    connect(m_myp, &Pagewright::PrintFooter, this, [](int32_t, int32_t) {});
}

void PrintPreview::showForDocument()
{
    if (!m_shownOnce) {
        m_shownOnce = true;
        if (const QScreen *screen = QGuiApplication::primaryScreen())
            move(screen->availableGeometry().center() - rect().center());
    }
    show();
    raise();
    activateWindow();
}

void PrintPreview::closeEvent(QCloseEvent *event)
{
    if (m_admin.Printing)
        m_admin.Printing = false;
    event->ignore();
    hide();
}

void PrintPreview::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_myp->setGeometry(0, 0, std::max(0, width() - pixels(this, 200)), std::max(0, height() - pixels(this, 600)));
}
