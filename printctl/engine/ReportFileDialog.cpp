/*
 * Picks a file for opening or saving a report. pwChooseFile sends each request to the hook
 * installed by pwSetFileDialogHook, or, when none is set, to a Qt file dialog, which returns an
 * empty name where pwHasScreen finds no real screen.
 */
#include "ReportFileDialog_p.h"

#include <QApplication>
#include <QFileDialog>
#include <QScreen>

namespace {

PwFileDialogHook &hook()
{
    // One hook for the whole process, empty until set.
    static PwFileDialogHook h;
    return h;
}

// "报表文件(*.rpf)|*.rpf" → "报表文件(*.rpf)": the text part already names the pattern.
QString qtFilter(const QString &filter)
{
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList out;
    // Parts go in text/pattern pairs; "Text|*.txt" becomes "Text (*.txt)", pairs are joined with
    // ";;", and an unpaired last part is dropped.
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        const QString text = parts[i];
        out << (text.contains(QLatin1Char('(')) ? text : text + QStringLiteral(" (") + parts[i + 1] + u')');
    }
    return out.join(QStringLiteral(";;"));
}

QString defaultHook(const PwFileRequest &r)
{
    if (!pwHasScreen())
        return {};
    QFileDialog dlg(QApplication::activeWindow(), r.title, QString(), qtFilter(r.filter));
    dlg.selectFile(r.fileName);
    if (r.kind == PwFileRequest::Kind::Save) {
        dlg.setAcceptMode(QFileDialog::AcceptSave);
        // The caller asks its own overwrite question.
        dlg.setOption(QFileDialog::DontConfirmOverwrite);
        // From "报表文件(*.rpf)|*.rpf" the text after "*." is cut at ')' and at '|', leaving "rpf" as
        // the suffix.
        const int star = r.filter.indexOf(QLatin1String("*."));
        if (star >= 0)
            dlg.setDefaultSuffix(r.filter.mid(star + 2).section(QLatin1Char(')'), 0, 0).section(u'|', 0, 0));
    } else {
        dlg.setFileMode(QFileDialog::ExistingFile);
    }
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty())
        return {};
    return dlg.selectedFiles().first();
}

} // namespace

bool pwHasScreen()
{
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return false;
    const QString platform = QGuiApplication::platformName();
    // Qt's offscreen and minimal platforms report no real display.
    return platform != u"offscreen" && platform != u"minimal" && QGuiApplication::primaryScreen();
}

PwFileDialogHook pwSetFileDialogHook(PwFileDialogHook h)
{
    // The previous hook is returned so a caller can put it back.
    PwFileDialogHook previous = std::move(hook());
    hook() = std::move(h);
    return previous;
}

QString pwChooseFile(const PwFileRequest &request)
{
    return hook() ? hook()(request) : defaultHook(request);
}
