#include "WidgetPrompter.h"

#include "DateSelector.h"

#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>

Prompter::Answer WidgetPrompter::message(const QString &text, const QString &title, Buttons buttons, Icon icon)
{
    QMessageBox box(m_parent);
    box.setWindowTitle(title);
    // Texts carry the classic line breaks (CR, CR LF); data in them is never markup.
    QString shown = text;
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    box.setTextFormat(Qt::PlainText);
    box.setText(shown);
    switch (icon) {
    case Icon::None: box.setIcon(QMessageBox::NoIcon); break;
    case Icon::Information: box.setIcon(QMessageBox::Information); break;
    case Icon::Question: box.setIcon(QMessageBox::Question); break;
    case Icon::Warning: box.setIcon(QMessageBox::Warning); break;
    case Icon::Critical: box.setIcon(QMessageBox::Critical); break;
    }
    switch (buttons) {
    case Buttons::Ok:
        box.setStandardButtons(QMessageBox::Ok);
        break;
    case Buttons::OkCancel:
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        break;
    case Buttons::YesNo:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        break;
    case Buttons::YesNoCancel:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        break;
    }
    switch (box.exec()) {
    case QMessageBox::Yes: return Answer::Yes;
    case QMessageBox::No: return Answer::No;
    case QMessageBox::Cancel: return Answer::Cancel;
    default: break;
    }
    // Closing an Ok/Cancel box with the window button counts as Cancel.
    if (buttons != Buttons::Ok && box.clickedButton() == nullptr)
        return Answer::Cancel;
    return Answer::Ok;
}

QString WidgetPrompter::inputBox(const QString &prompt, const QString &title, const QString &proposed)
{
    bool ok = false;
    QString s = QInputDialog::getText(m_parent, title, prompt, QLineEdit::Normal, proposed, &ok);
    return ok ? s : QString();
}

QString WidgetPrompter::qtFilter(const QList<FileFilter> &filters)
{
    QStringList parts;
    for (const FileFilter &f : filters) {
        QString pattern = f.pattern;
        pattern.replace(QLatin1Char(';'), QLatin1Char(' '));
        parts << f.text + QStringLiteral(" (") + pattern + QStringLiteral(")");
    }
    return parts.join(QStringLiteral(";;"));
}

QStringList WidgetPrompter::chooseOpenFiles(const QString &title, const QList<FileFilter> &filters, bool multiple)
{
    if (multiple)
        return QFileDialog::getOpenFileNames(m_parent, title, QString(), qtFilter(filters));
    QString f = QFileDialog::getOpenFileName(m_parent, title, QString(), qtFilter(filters));
    return f.isEmpty() ? QStringList() : QStringList{f};
}

QString WidgetPrompter::chooseSaveFile(const QString &title, const QList<FileFilter> &filters, int *chosenFilter)
{
    // The overwrite question is the caller's, with its own text.
    QString selected;
    const QString name = QFileDialog::getSaveFileName(m_parent, title, QString(), qtFilter(filters), &selected,
                                                      QFileDialog::DontConfirmOverwrite);
    if (chosenFilter) {
        *chosenFilter = 0;
        for (int i = 0; i < filters.size(); ++i)
            if (selected == qtFilter({filters.at(i)}))
                *chosenFilter = i;
    }
    return name;
}

std::optional<QDate> WidgetPrompter::chooseDate(const QString &title, const QDate &proposed)
{
    return DateSelector::choose(m_parent, title, proposed);
}
