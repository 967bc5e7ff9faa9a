#pragma once

#include "base/Prompter.h"

#include <memory>

class QProgressDialog;
class QWidget;

// The operator's real dialogs: Qt's message boxes, input dialog, file dialogs
// and a month calendar.
class WidgetPrompter : public Prompter
{
public:
    explicit WidgetPrompter(QWidget *parent = nullptr);
    ~WidgetPrompter() override;

    void setParent(QWidget *parent) { m_parent = parent; }

    Answer message(const QString &text, const QString &title, Buttons buttons = Buttons::Ok,
                   Icon icon = Icon::None) override;
    QString inputBox(const QString &prompt, const QString &title, const QString &proposed) override;
    QStringList chooseOpenFiles(const QString &title, const QList<FileFilter> &filters, bool multiple) override;
    QString chooseSaveFile(const QString &title, const QList<FileFilter> &filters,
                           int *chosenFilter = nullptr) override;
    std::optional<QDate> chooseDate(const QString &title, const QDate &proposed) override;
    // A progress dialog with 取消, shown from the first report on.
    bool progress(const QString &label, qint64 done, qint64 total) override;
    void progressEnd() override;

    // "Excel files(*.xls) (*.xls);;..." as QFileDialog wants it.
    static QString qtFilter(const QList<FileFilter> &filters);

private:
    QWidget *m_parent;
    std::unique_ptr<QProgressDialog> m_progress;
};
