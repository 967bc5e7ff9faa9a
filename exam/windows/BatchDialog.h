#pragma once

#include "regmark/BatchInfo.h"

#include <QDialog>

#include <functional>

class BatchWindow;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QTabBar;

// The batch open dialogs OpenRegForm and OpenMarkForm: name a new batch
// ("新建") or pick an existing one ("现存"), and open a window showing just
// that batch. Each open creates a new window; an open window of the same
// batch is closed first.
class BatchDialog : public QDialog
{
    Q_OBJECT
public:
    using WindowFactory = std::function<BatchWindow *()>;

    BatchDialog(BatchKind kind, WindowFactory makeWindow, QWidget *parent = nullptr);

    QTabBar *TabStrip1 = nullptr;
    QLineEdit *Text1 = nullptr;
    QListWidget *List1 = nullptr;
    QPushButton *Command1 = nullptr;  // "打开"
    QPushButton *Command2 = nullptr;  // "取消"

    // "打开": the named batch in a new window, put into the main window's
    // workspace; null (and the dialog stays) when no name is given.
    BatchWindow *openBatch();

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void FillBatchList();
    void onTabChanged(int index);

    const BatchInfo &m_info;
    WindowFactory m_makeWindow;
};

// The two dialogs, each opening its kind of window.
BatchDialog *OpenRegForm(QWidget *parent);
BatchDialog *OpenMarkForm(QWidget *parent);
