// kvo-guide-shots: pictures of the program's real windows for the operator's
// guide (docs/), taken on the demonstration database. Run by
// scripts/guide-screenshots.sh, which makes the database first.
//
// usage: kvo-guide-shots --db Demo.KVO --out DIR
//
// The main window is driven as the operator drives it (menus' commands,
// the batch dialogs); questions get their default answers.

#include "MainForm.h"

#include "base/CommandNames.h"
#include "base/Prompter.h"
#include "base/SaveWhole.h"
#include "grid/ExamGrid.h"
#include "grid/SettingsFormInfo.h"
#include "windows/BatchDialog.h"
#include "windows/ChineseUi.h"
#include "windows/DataWindow.h"
#include "windows/DatabaseDialog.h"
#include "windows/MainMenus.h"
#include "windows/PrintPreview.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QRadioButton>
#include <QTabBar>
#include <QThread>

#include <cstdio>

namespace {

// Both names are matched exactly against the demonstration database's batch list. If one is
// missing, nothing is selected, the dialog's openBatch opens nothing, and later pictures show
// whatever windows are still open.
const QString kBatch = QStringLiteral("2026年上半年");
const QString kMarkBatch = QStringLiteral("2026年上半年成绩");

// Writes each picture as DIR/name.png. A failure is printed and remembered, and the run goes on,
// so one bad picture still lets the others be taken while the exit status reports it.
class Shots
{
public:
    explicit Shots(const QString &dir) : m_dir(dir) {}

    // Fifteen rounds of event processing, each followed by a 15 ms sleep, about 225 ms in all.
    // This lets layouts, popups and repaints finish before a grab.
    static void settle()
    {
        for (int i = 0; i < 15; ++i) {
            QApplication::processEvents();
            QThread::msleep(15);
        }
    }

    void take(QWidget *w, const QString &name)
    {
        settle();
        const QImage image = w->grab().toImage();
        const QString path = m_dir + QLatin1Char('/') + name + QStringLiteral(".png");
        QString error;
        // saveWhole writes through the callback. On success the path goes to stdout, one per line;
        // on failure the error goes to stderr.
        if (!saveWhole(path, [&](QIODevice &f) { return image.save(&f, "PNG"); }, &error)) {
            std::fprintf(stderr, "%s\n", qPrintable(error));
            m_failed = true;
            return;
        }
        std::printf("%s\n", qPrintable(path));
    }

    // A menu of the main window, open as the operator sees it.
    void menu(MainForm &form, const QString &name, const QString &file)
    {
        // A null menu (no menu with that name) counts as a failure, and no picture is taken.
        QMenu *m = form.menus().menu(name);
        if (!m) {
            std::fprintf(stderr, "no menu %s\n", qPrintable(name));
            m_failed = true;
            return;
        }
        // The menu pops up 40 pixels right and down from the form's top-left corner, in global
        // coordinates. It is hidden after the picture so it does not cover the next one.
        m->popup(form.mapToGlobal(QPoint(40, 40)));
        take(m, file);
        m->hide();
    }

    bool failed() const { return m_failed; }

private:
    QString m_dir;
    bool m_failed = false;
};

// Runs a print command and photographs the preview window it shows.
void previewed(MainForm &form, const QString &command, Shots &shots, const QString &name)
{
    // After the command runs, every visible PrintPreview among the top-level widgets is resized to
    // 1100×780, photographed under the given name, and closed. When no preview appears, nothing is
    // saved and no failure is recorded.
    form.runCommand(command);
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (auto *p = qobject_cast<PrintPreview *>(w); p && p->isVisible()) {
            p->setGeometry(0, 0, 1100, 780);
            shots.take(p, name);
            p->close();
        }
    }
}

// Opens an existing batch through its dialog's "现存" tab.
void openBatch(MainForm &form, BatchDialog *dialog, const QString &batch, Shots *shots, const QString &shot)
{
    // The dialog is shown first so that its showEvent fills the batch list. Index 1 is the
    // existing-batch tab, which shows the list instead of the name box.
    dialog->show();
    dialog->TabStrip1->setCurrentIndex(1);
    Shots::settle();
    const auto items = dialog->List1->findItems(batch, Qt::MatchExactly);
    if (!items.isEmpty())
        dialog->List1->setCurrentItem(items.first());
    if (shots && !shot.isEmpty())
        shots->take(dialog, shot);
    // On success, openBatch accepts the dialog and adds the window to the main window. deleteLater
    // then frees the heap dialog that OpenRegForm or OpenMarkForm created.
    dialog->openBatch();
    dialog->deleteLater();
}

} // namespace

// Exits with 2 for missing options, and with 1 when start-up fails or any picture or menu failed.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    installChineseUi(app);
    QCommandLineParser args;
    const QCommandLineOption db(QStringLiteral("db"), QStringLiteral("Demonstration database."), QStringLiteral("file"));
    const QCommandLineOption out(QStringLiteral("out"), QStringLiteral("Folder for the pictures."), QStringLiteral("dir"));
    args.addOptions({db, out});
    args.addHelpOption();
    args.process(app);
    if (!args.isSet(db) || !args.isSet(out)) {
        std::fputs("usage: kvo-guide-shots --db Demo.KVO --out DIR\n", stderr);
        return 2;
    }
    QDir().mkpath(args.value(out));
    Shots shots(args.value(out));

    // While the guard lives, questions go to the scripted prompter instead of a person, so
    // commands that ask never block.
    ScriptedPrompter prompter;
    PrompterGuard guard(&prompter);
    MainForm form;
    if (!form.startUp(args.value(db)))
        return 1;
    form.showNormal();
    form.setGeometry(0, 0, 1280, 760);
    shots.take(&form, QStringLiteral("main"));
    shots.menu(form, MenuName::Setting, QStringLiteral("menu-setting"));
    {
        // 设置 > 数据库..., filled in as for a shared server; not applied.
        DatabaseDialog dialog(QString(), &form);
        // The dialog is filled in and photographed but never accepted, so the database choice is
        // left unchanged.
        dialog.ServerOption->setChecked(true);
        dialog.Address->setText(QStringLiteral("postgresql://kaowu@192.168.1.20/kaoshi"));
        dialog.show();
        shots.take(&dialog, QStringLiteral("database-dialog"));
        dialog.hide();
    }

    // The settings windows, in the order of the road.
    const std::pair<SettingsKind, const char *> settings[] = {
        {SettingsKind::Cent, "cent"}, {SettingsKind::Room, "room"}, {SettingsKind::Date, "date"},
        {SettingsKind::Sect, "sect"}, {SettingsKind::Time, "time"}, {SettingsKind::Num, "num"},
        {SettingsKind::CertNum, "certnum"}, {SettingsKind::CertPrt, "certprt"}};
    // Each settings window opens inside the main window, and the whole main window is
    // photographed, not just the settings window.
    for (const auto &[kind, name] : settings) {
        form.showSettingsForm(kind);
        shots.take(&form, QString::fromLatin1(name));
    }
    // Closes the frames of the settings windows opened above, so the batch pictures start from an
    // empty workspace.
    for (DataWindow *w : form.dataWindows())
        w->parentWidget()->close();
    Shots::settle();

    openBatch(form, OpenRegForm(&form), kBatch, &shots, QStringLiteral("batch-dialog"));
    shots.take(&form, QStringLiteral("reg"));
    shots.menu(form, MenuName::Tool0, QStringLiteral("menu-tool"));
    shots.menu(form, MenuName::AutoArrange, QStringLiteral("menu-autoarrange"));
    shots.menu(form, MenuName::PrintData0, QStringLiteral("menu-print"));

    previewed(form, Cmd::PrintAdmissionTicket, shots, QStringLiteral("preview-tickets"));

    // The mark batch dialog itself is not photographed: shots is null and the shot name is empty.
    openBatch(form, OpenMarkForm(&form), kMarkBatch, nullptr, {});
    shots.take(&form, QStringLiteral("mark"));
    form.MarkView_Click();
    shots.take(&form, QStringLiteral("markview"));
    shots.menu(form, MenuName::PrintData1, QStringLiteral("menu-print-markview"));
    previewed(form, Cmd::PrintCertification1, shots, QStringLiteral("preview-cert"));
    Shots::settle();
    // Nothing was changed; close without questions.
    for (DataWindow *w : form.dataWindows())
        w->ExamGrid1().setModified(false);
    return shots.failed() ? 1 : 0;
}
