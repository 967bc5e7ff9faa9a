/*
 * Builds the dialog for opening one batch of a given kind. The tab bar switches between typing a
 * new batch name and picking from the list of existing batches. The list is refilled from the
 * database every time the dialog is shown or becomes active, and the previous selection is kept by
 * its text. openBatch takes the name from the current tab, closes any window with the same
 * caption, and creates and binds a new window through the factory. It accepts the dialog only when
 * binding succeeded; otherwise the dialog stays open.
 */
#include "BatchDialog.h"

#include "db/Common.h"
#include "MarkForm.h"
#include "RegForm.h"
#include "base/CommandFrame.h"
#include "WindowHost.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabBar>
#include <QVBoxLayout>

// m_info keeps a reference to what batchInfo returns, so that object must outlive the dialog.
BatchDialog::BatchDialog(BatchKind kind, WindowFactory makeWindow, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_info(batchInfo(kind)),
      m_makeWindow(std::move(makeWindow))
{
    setObjectName(kind == BatchKind::Reg ? QStringLiteral("OpenRegForm") : QStringLiteral("OpenMarkForm"));
    setWindowTitle(m_info.dialogCaption);
    setModal(true);

    TabStrip1 = new QTabBar(this);
    TabStrip1->setObjectName(QStringLiteral("TabStrip1"));
    TabStrip1->addTab(QStringLiteral("新建"));
    TabStrip1->addTab(QStringLiteral("现存"));
    Text1 = new QLineEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setPlaceholderText(QStringLiteral("输入新批次的名称"));
    List1 = new QListWidget(this);
    List1->setObjectName(QStringLiteral("List1"));
    // Hidden at first because tab 0, the new-batch tab with the name box, is the current tab.
    List1->hide();
    Command1 = new QPushButton(QStringLiteral("打开"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setDefault(true);
    Command2 = new QPushButton(QStringLiteral("取消"), this);
    Command2->setObjectName(QStringLiteral("Command2"));

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(Command1);
    buttons->addWidget(Command2);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(TabStrip1);
    layout->addWidget(Text1);
    layout->addWidget(List1, 1);
    // Keeps the name box at the top when the list is hidden.
    layout->addStretch(0);
    layout->addLayout(buttons);
    resize(360, 300);

    connect(TabStrip1, &QTabBar::currentChanged, this, &BatchDialog::onTabChanged);
    // Clicks and double-clicks ignore openBatch's result, because the dialog stays open by itself
    // when nothing was opened.
    connect(Command1, &QPushButton::clicked, this, [this] { openBatch(); });
    connect(Command2, &QPushButton::clicked, this, &QDialog::reject);
    connect(List1, &QListWidget::itemDoubleClicked, this, [this] { openBatch(); });
}

void BatchDialog::onTabChanged(int index)
{
    Text1->setVisible(index == 0);
    List1->setVisible(index == 1);
}

void BatchDialog::showEvent(QShowEvent *event)
{
    FillBatchList();
    QDialog::showEvent(event);
}

void BatchDialog::changeEvent(QEvent *event)
{
    // Refilling on activation brings in batches created elsewhere while the dialog was in the
    // background.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        FillBatchList();
    QDialog::changeEvent(event);
}

void BatchDialog::FillBatchList()
{
    CommandFrame::run([this] {
        // Remembers the selected text, so the same batch is selected again after the refill; if
        // that batch is gone, nothing is selected.
        const QString selected = List1->currentItem() ? List1->currentItem()->text() : QString();
        List1->clear();
        List1->addItems(batchNames(AppConnection::get(), m_info.kind));
        const auto same = List1->findItems(selected, Qt::MatchExactly);
        if (!same.isEmpty())
            List1->setCurrentItem(same.first());
    });
}

BatchWindow *BatchDialog::openBatch()
{
    QString name;
    if (TabStrip1->currentIndex() == 0) {
        name = Text1->text().trimmed();
        // The name box is cleared even if binding fails later.
        Text1->clear();
    } else if (QListWidgetItem *item = List1->currentItem()) {
        name = item->text();
    }
    if (name.isEmpty())
        return nullptr;
    // The caption is the name plus the kind's suffix. It becomes the window title, from which
    // BatchWindow::batchName later reads the batch name.
    const QString caption = name + m_info.captionSuffix;
    WindowHost *main = WindowHost::instance();
    // Without a host, no window is closed and the new window is not added anywhere, though it is
    // still created, bound and returned.
    if (main)
        main->CloseWindowByCaption(caption);
    BatchWindow *window = m_makeWindow();
    window->setWindowTitle(caption);
    // When binding fails inside CommandFrame, the window is deleted, null is returned, and the
    // dialog stays open for another try.
    const bool bound = CommandFrame::run([window] { window->BindBatchGrid(); });
    if (!bound) {
        delete window;
        return nullptr;
    }
    accept();
    if (main)
        main->addDataWindow(window);
    return window;
}

// The caller owns the returned dialog; each open creates a new RegForm or MarkForm.
BatchDialog *OpenRegForm(QWidget *parent)
{
    return new BatchDialog(BatchKind::Reg, [] { return new RegForm; }, parent);
}

BatchDialog *OpenMarkForm(QWidget *parent)
{
    return new BatchDialog(BatchKind::Mark, [] { return new MarkForm; }, parent);
}
