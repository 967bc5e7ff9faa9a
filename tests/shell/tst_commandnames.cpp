// Command, menu, button and pop-up names: a name the menus do not define is
// refused loudly (Names::reportUnknown), and every name the program wires,
// runs, shows or hides is one the menus define. Under CTest an unknown name
// anywhere in any test stops that test (KVO_STRICT_NAMES).
#include "ShellFixture.h"

#include "base/CommandNames.h"
#include "grid/SettingsFormInfo.h"
#include "windows/BatchDialog.h"
#include "windows/BatchWindow.h"

#include <QLineEdit>

namespace {

// Records the unknown names reported while it lives, instead of stopping.
struct UnknownNames
{
    QStringList reported; // "kind: name"
    Names::UnknownHandler previous;

    UnknownNames()
    {
        previous = Names::setUnknownHandler(
            [this](const QString &kind, const QString &name) { reported << kind + QStringLiteral(": ") + name; });
    }
    ~UnknownNames() { Names::setUnknownHandler(std::move(previous)); }
    UnknownNames(const UnknownNames &) = delete;
    UnknownNames &operator=(const UnknownNames &) = delete;

    QStringList take() { return std::exchange(reported, {}); }
};

BatchWindow *openBatch(ShellFixture &f, BatchDialog *(*make)(QWidget *), const QString &typed)
{
    std::unique_ptr<BatchDialog> d(make(f.form.get()));
    d->Text1->setText(typed);
    return d->openBatch();
}

} // namespace

class TstCommandNames : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void testsRunStrict();
    void unknownNamesAreRefused();
    void knownNamesAreNotReported();
    void everyWiredCommandIsKnown();
    void everyNameTheWindowsUseIsKnown();
};

void TstCommandNames::testsRunStrict()
{
    // Without it an unknown name in another test would only be logged.
    QVERIFY2(qEnvironmentVariableIsSet("KVO_STRICT_NAMES"),
             "CTest runs the tests with KVO_STRICT_NAMES set (cmake/KvoHelpers.cmake)");
}

void TstCommandNames::unknownNamesAreRefused()
{
    ShellFixture f;
    UnknownNames unknown;
    MainMenus &m = f.menus();

    // A typo in a command name: not wired, not run, not a silent no-op.
    bool ran = false;
    f.form->wireCommand(QStringLiteral("InitRom"), [&ran] { ran = true; });
    QCOMPARE(unknown.take(), QStringList{QStringLiteral("command: InitRom")});
    f.form->runCommand(QStringLiteral("InitRom"));
    QCOMPARE(unknown.take(), QStringList{QStringLiteral("command: InitRom")});
    QVERIFY(!ran);
    QVERIFY(!f.form->isCommandWired(QStringLiteral("InitRom")));
    QCOMPARE(unknown.take(), QStringList{QStringLiteral("command: InitRom")});
    QVERIFY(!m.isCommand(QStringLiteral("InitRom")));
    QVERIFY(!m.commandNames().contains(QStringLiteral("InitRom")));

    // Showing, hiding and looking up what the menus do not have.
    m.setItemShown(QStringLiteral("MarkVeiw"), true);
    m.setButtonShown(Cmd::EditAll, false); // a menu item, but no toolbar button
    QVERIFY(!m.isPopupItemShown(Cmd::popupItem(Cmd::About)));
    m.setMenuShown(QStringLiteral("Tool6"), true);
    QVERIFY(!m.item(QStringLiteral("Reg ")));
    QVERIFY(!m.isItemShown(QStringLiteral("save")));
    QCOMPARE(unknown.take(), (QStringList{QStringLiteral("menu item: MarkVeiw"), QStringLiteral("button: EditAll"),
                                          QStringLiteral("pop-up item: About1"), QStringLiteral("menu: Tool6"),
                                          QStringLiteral("menu item: Reg "), QStringLiteral("menu item: save")}));
}

void TstCommandNames::knownNamesAreNotReported()
{
    ShellFixture f;
    UnknownNames unknown;
    MainMenus &m = f.menus();
    for (const QString &name : m.commandNames())
        QVERIFY2(m.isCommand(name), qPrintable(name));
    QVERIFY(m.isCommand(Cmd::ExportToExamSys)); // a registration window's own button
    QVERIFY(m.item(Cmd::InitRoom));
    QVERIFY(m.button(Cmd::QuitEdit));
    QVERIFY(m.popupItem(Cmd::popupItem(Cmd::Copy)));
    QVERIFY(m.menu(MenuName::Tool5));
    QVERIFY(f.form->isCommandWired(Cmd::InitRoom));
    QCOMPARE(unknown.take(), QStringList());
}

void TstCommandNames::everyWiredCommandIsKnown()
{
    // The main window wires every area's commands as it opens.
    UnknownNames unknown;
    ShellFixture f;
    QCOMPARE(unknown.take(), QStringList());
    // What the settings windows put on their toolbars runs a known command.
    for (const SettingsFormInfo &s : SettingsForms::all()) {
        for (const SettingsButton &b : s.buttons)
            QVERIFY2(f.menus().isCommand(b.tag), qPrintable(s.formName + QLatin1Char(' ') + b.tag));
    }
}

void TstCommandNames::everyNameTheWindowsUseIsKnown()
{
    UnknownNames unknown;
    ShellFixture f;
    // Each window shows and hides its menus, buttons and pop-up items as it
    // is activated; every name it uses must exist.
    for (const QString &command : {Cmd::Cent, Cmd::Room, Cmd::Date, Cmd::Section, Cmd::Time, Cmd::Num, Cmd::CertNum,
                                   Cmd::CertPrt}) {
        f.form->runCommand(command);
        QVERIFY2(f.active(), qPrintable(command));
    }
    BatchWindow *reg = openBatch(f, &OpenRegForm, QStringLiteral("春"));
    QVERIFY(reg);
    for (const QString &command : {Cmd::EditCurrent, Cmd::QuitEdit, Cmd::EditAll, Cmd::QuitEdit})
        f.form->runCommand(command);
    f.form->runCommand(Cmd::MarkView);
    QVERIFY(f.active() != reg); // the mark view
    QVERIFY(openBatch(f, &OpenMarkForm, QStringLiteral("秋")));
    QCOMPARE(unknown.take(), QStringList());
}

QTEST_MAIN(TstCommandNames)
#include "tst_commandnames.moc"
