/*
 * Carries out the Prompter questions with Qt's modal dialogs, each parented to m_parent so that it
 * opens over that window. Every call builds its dialog, runs it and maps the result back to
 * Prompter's types; a cancelled choice comes back as an empty string or list. The progress dialog
 * is the only state kept between calls: it is built at the first progress() report and lives until
 * progressEnd().
 */
#include "WidgetPrompter.h"

#include "DateSelector.h"

#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QCoreApplication>
#include <QProgressDialog>

// Yes, No and Cancel return directly from exec; the Ok button falls through to the checks below.
// Plain text format keeps a '<' in the data from being read as rich text.
Prompter::Answer WidgetPrompter::message(const QString &text, const QString &title, Buttons buttons, Icon icon)
{
    QMessageBox box(m_parent);
    box.setWindowTitle(title);
    // Texts carry the classic line breaks (CR, CR LF); data in them is never markup.
    QString shown = text;
    // CR LF is replaced before a lone CR; the other order would turn each CR LF into two line
    // breaks.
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
    // Reached when Ok is clicked, and also when a box with only Ok is closed from the window.
    return Answer::Ok;
}

QString WidgetPrompter::inputBox(const QString &prompt, const QString &title, const QString &proposed)
{
    bool ok = false;
    QString s = QInputDialog::getText(m_parent, title, prompt, QLineEdit::Normal, proposed, &ok);
    // Cancel gives a null QString, which isEmpty() cannot tell apart from an empty entry.
    return ok ? s : QString();
}

// Semicolons between a filter's patterns become spaces, and the filters are joined with ";;"; e.g.
// {"Excel", "*.xls;*.xlsx"} gives "Excel (*.xls *.xlsx)".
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
    // Cancel gives an empty name, which is returned as an empty list.
    return f.isEmpty() ? QStringList() : QStringList{f};
}

QString WidgetPrompter::chooseSaveFile(const QString &title, const QList<FileFilter> &filters, int *chosenFilter)
{
    // The overwrite question is the caller's, with its own text.
    QString selected;
    const QString name = QFileDialog::getSaveFileName(m_parent, title, QString(), qtFilter(filters), &selected,
                                                      QFileDialog::DontConfirmOverwrite);
    // The chosen filter is found by rendering each filter alone and comparing the strings; it
    // stays 0 when none matches, and the last match wins when two are alike.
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

WidgetPrompter::WidgetPrompter(QWidget *parent) : m_parent(parent)
{
}

WidgetPrompter::~WidgetPrompter() = default;

bool WidgetPrompter::progress(const QString &label, qint64 done, qint64 total)
{
    if (!m_progress) {
        m_progress = std::make_unique<QProgressDialog>(m_parent);
        m_progress->setWindowTitle(appTitle());
        m_progress->setCancelButtonText(QStringLiteral("取消"));
        // Minimum duration 0 shows the dialog at once; with auto reset and auto close off,
        // reaching the maximum neither hides nor resets it.
        m_progress->setWindowModality(Qt::WindowModal);
        m_progress->setMinimumDuration(0);
        m_progress->setAutoReset(false);
        m_progress->setAutoClose(false);
    }
    // The dialog counts in int; large totals are shown in thousandths.
    const bool scaled = total > 0;
    // Without a known total, the count goes into the label and a maximum of 0 makes a busy bar.
    // Otherwise done is capped at total and mapped onto 0..1000; e.g. 3,000,000 of 6,000,000 gives
    // 500.
    m_progress->setLabelText(total > 0 ? label : QStringLiteral("%1（%2）").arg(label).arg(done));
    m_progress->setMaximum(scaled ? 1000 : 0);
    m_progress->setValue(scaled ? int(std::min<qint64>(done, total) * 1000 / total) : 0);
    // A busy dialog is not redrawn by setValue; the cancel button needs the events too.
    QCoreApplication::processEvents();
    return !m_progress->wasCanceled();
}

void WidgetPrompter::progressEnd()
{
    // Destroying the dialog also clears its cancelled state, so the next progress() call starts a
    // fresh one.
    m_progress.reset();
}
