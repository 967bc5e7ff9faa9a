#include "PrintPreview.h"

#include "documents/DocumentRules.h"
#include "documents/PreviewSettings.h"

#include "arrange/ExamAdmin.h"
#include "base/KvoError.h"
#include "base/MessageTitles.h"
#include "base/Prompter.h"

#include "Pagewright.h"

#include <QCloseEvent>
#include <QLabel>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>

namespace {

// Twips to this screen's pixels (the window's sizes are given in twips).
int pixels(const QWidget *w, int twips)
{
    return twips * w->logicalDpiX() / 1440;
}

const QString WindowTitle = QStringLiteral("打印预览");

} // namespace

PrintPreview::PrintPreview(ExamAdmin &admin, QWidget *parent)
    : QWidget(parent, Qt::Window), m_admin(admin), m_myp(new Pagewright(this)), m_status(new QLabel(this))
{
    setObjectName(QStringLiteral("PrintPreview"));
    setWindowTitle(WindowTitle);
    // The strip below the control tells when the pages are not the whole document.
    m_status->setObjectName(QStringLiteral("status"));
    m_status->setStyleSheet(QStringLiteral("color: #b00000"));
    m_status->hide();
    m_myp->setObjectName(QStringLiteral("myp"));
    applyPreviewSettings(*m_myp);
    resize(pixels(this, 12765), pixels(this, 8100));
    // The page number and count are not printed on the documents.
    connect(m_myp, &Pagewright::PrintHeader, this, [](int32_t, int32_t) {});
    connect(m_myp, &Pagewright::PrintFooter, this, [](int32_t, int32_t) {});
    connect(m_myp, &Pagewright::propertyChanged, this, [this](const QString &key) {
        if (!m_settings || m_admin.Printing)
            return;
        if (m_changed.isEmpty())
            // A property page sets several at once: one store for them all.
            QTimer::singleShot(0, this, &PrintPreview::storeSettings);
        if (!m_changed.contains(key))
            m_changed << key;
    });
}

void PrintPreview::showForDocument()
{
    m_shownBefore = isVisible();
    if (!m_shownOnce) {
        m_shownOnce = true;
        if (const QScreen *screen = QGuiApplication::primaryScreen()) {
            // Tall enough to read a page at 100 %: nine tenths of the screen's
            // height, about as wide as an upright sheet needs.
            const QRect avail = screen->availableGeometry();
            const int h = std::max(height(), avail.height() * 9 / 10);
            const int w = std::min(avail.width() * 9 / 10, std::max(width(), h * 4 / 5));
            resize(w, std::min(h, avail.height()));
            move(avail.center() - rect().center());
        }
    }
    setWindowTitle(WindowTitle);
    m_status->clear();
    m_status->hide();
    // A minimised window would stay behind the one the command came from.
    setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
}

void PrintPreview::documentEnded(DocumentOutcome outcome)
{
    // Nothing was drawn, and the control still holds the last document.
    if (outcome == DocumentOutcome::Refused) {
        if (!m_shownBefore)
            hide();
        return;
    }
    if (outcome != DocumentOutcome::PageLimit)
        return;
    setWindowTitle(WindowTitle + QStringLiteral("（文档不完整）"));
    m_status->setText(DocumentRules::pageLimitStatus());
    m_status->show();
    // The page-limit message had the front; the pages it speaks of come back.
    raise();
    activateWindow();
}

void PrintPreview::keepSettingsIn(Connection &c)
{
    m_settings = nullptr; // what the stored settings set is no change to keep
    PreviewSettings::apply(*m_myp, c);
    m_settings = &c;
}

void PrintPreview::storeSettings()
{
    const QStringList keys = std::exchange(m_changed, {});
    if (!m_settings || keys.isEmpty())
        return;
    try {
        PreviewSettings::store(*m_settings, *m_myp, keys);
    } catch (const KvoError &e) {
        Prompter::current()->message(QStringLiteral("打印预览的设置没有保存：") + e.message(), Title::Warning);
    }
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
    const int top = std::max(0, height() - pixels(this, 600));
    m_status->setGeometry(pixels(this, 100), top, std::max(0, width() - pixels(this, 200)), height() - top);
}
