// The main window: menu states per window and mode, command routing, the
// save question, the command frame, mark views and shut-down.

#include "ShellFixture.h"

#include "base/CommandNames.h"
#include "db/ColumnDefaults.h"
#include "db/Common.h"
#include "db/RecordSet.h"
#include "grid/GridClipboard.h"
#include "windows/ToolbarIcons.h"
#include "windows/SettingsForm.h"

#include <QCursor>
#include <QGuiApplication>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QToolBar>

namespace {

// A window like the registration window: view mode, menus of table Reg, a
// toolbar of its own and a mark view.
class RegLikeWindow : public DataWindow
{
public:
    // It defaults to table Reg with four columns. OpenMarkReg reuses this constructor for a
    // MarkReg window with three columns.
    explicit RegLikeWindow(const QString &table = QStringLiteral("Reg"),
                           const QString &fields = QStringLiteral("[ID],[准考证号],[姓名],[会计基础]"))
    {
        // The grid is set up on the application connection with no filter before bindGrid(), so
        // binding sees the loaded table.
        ExamGrid1().Init(Grid1(), &AppConnection::get(), table, fields, QString());
        bindGrid();
        // The grid is read-only, as in the real registration window. Edits in these tests go
        // through the settings windows instead.
        Grid1()->setEditable(FlexGrid::EditableNone);
        // The window gets one toolbar button of its own, wired to Import. modeMenus checks when
        // this toolbar is hidden.
        addToolbarButton(QStringLiteral("导入"), QStringLiteral("Import"), QStringLiteral("导入"), QStringLiteral("import"));
        // The window starts in view state. The "view" row of modeMenus runs no command and expects
        // 查看.
        EditState = ViewState;
    }
    // The status line and menus are redone on every activation. switchingWindows relies on this
    // when activation moves between this window and a settings window.
    void Form_Activate() override
    {
        UpdateStatusLine();
        adjustMenus();
    }
    // Import only counts calls, so importAsksThenRoutes can tell whether the main form passed the
    // command through.
    void Import_Click() override { ++imports; }
    // Only the Reg-backed instance offers a mark view. The MarkReg window it creates answers
    // false.
    bool hasOpenMarkReg() const override { return ExamGrid1Table() == u"Reg"; }
    // The batch it is given is kept for markViewReplacesItself. For a window titled "春 报名管理", that
    // test expects the batch "春".
    DataWindow *OpenMarkReg(const QString &batch) override
    {
        lastBatch = batch;
        return new RegLikeWindow(QStringLiteral("MarkReg"), QStringLiteral("[准考证号],[姓名],[报考类型]"));
    }
    int imports = 0;
    QString lastBatch;

protected:
    // This is the question shown when the window's data are unsaved.
    QString unsavedQuestion() const override { return QStringLiteral("报名数据已修改，保存吗？"); }
    // The status line shows the grid's current row, e.g. "当前行：1".
    void UpdateStatusLine() override { host()->setStatusText(QStringLiteral("当前行：%1").arg(Grid1()->row())); }
    // This shows the menus of the current mode and then the MarkView item. switchingWindows checks
    // that the item is hidden again when a settings window is active.
    void adjustMenus() override
    {
        showModeMenus();
        host()->menus().setItemShown(QStringLiteral("MarkView"), true);
    }

private:
    // The const_cast is needed because ExamGrid1() is not const, while hasOpenMarkReg() is.
    QString ExamGrid1Table() const { return const_cast<RegLikeWindow *>(this)->ExamGrid1().TableName(); }
};

// There are two centres, 01 一中 and 02 二中, and two registrations in batch 春. The Cent grid
// therefore starts with 3 rows: the heading plus two data rows. Several tests count on that 3.
const QStringList kSetup{
    QStringLiteral("insert into Cent(考点编号,考点名称,地址,试室数量) values('01','一中','东路1号',2)"),
    QStringLiteral("insert into Cent(考点编号,考点名称,地址,试室数量) values('02','二中','西路2号',1)"),
    QStringLiteral("insert into Reg(报名批次名称,姓名,会计基础) values('春','甲','1')"),
    QStringLiteral("insert into Reg(报名批次名称,姓名,会计基础) values('春','乙','0')"),
};

// The name is read straight from the database, not from the grid, so tests can tell a saved value
// from a value that is only shown.
QVariant centName(const QString &code)
{
    return AppConnection::get().scalar(QStringLiteral("select 考点名称 from Cent where 考点编号 = ?"), {code});
}

} // namespace

class TstMainForm : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void noDataWindow();
    void allCommandsPresent();
    void modeMenus_data();
    void modeMenus();
    void switchingWindows();
    void presetTablesHideAddRemoveImport();
    void refreshAsksToSave_data();
    void refreshAsksToSave();
    void frameReportsFailure();
    void cancelAsksBeforeRestoring();
    void addAsksHowMany();
    void importAsksThenRoutes();
    void markViewReplacesItself();
    void columnDefault();
    void unloadCancelKeepsWindow();
    void shutdownCancelKeepsProgram();
    void undoRedoThroughTheEditMenu();
    void popupRunsTheMenusCommands();
    void windowsMenuArrangesAndClosesAll();
    void programIcon();
    void everyMenuHasItsAltKey();
};

// With no data window, the title is Examora and only the system, open, settings and help menus are
// shown. There is no toolbar, and the pop-up menu is not on the menu bar.
void TstMainForm::noDataWindow()
{
    ShellFixture f;
    QCOMPARE(f.form->windowTitle(), QStringLiteral("Examora"));
    for (const char *shown : {"Sys", "OpenData", "Setting", "Help"})
        QVERIFY2(f.menus().isMenuShown(QLatin1String(shown)), shown);
    for (const char *hidden : {"Data", "Edit", "View", "Windows", "Tool0", "Tool1", "Tool2", "Tool3", "Tool4", "Tool5",
                               "PrintData0", "PrintData1", "PrintData2"})
        QVERIFY2(!f.menus().isMenuShown(QLatin1String(hidden)), hidden);
    QVERIFY(!f.menus().isToolbarShown());
    QVERIFY(!f.form->menuBar()->actions().contains(f.menus().PopUp1()->menuAction()));
}

void TstMainForm::allCommandsPresent()
{
    // This runs without seeded data, since only menu captions and names are checked.
    ShellFixture f;
    // Captions and names as the operator and the other windows know them.
    const QList<QPair<const char *, const char *>> items{
        {"BackUp", "数据备份..."}, {"Reg", "报名..."}, {"Prt", "报表..."}, {"Section", "考试时段"},
        {"CertPrt", "合格证打印页面"}, {"AdminDivNum", "行政区划编号"}, {"DlTemplate", "下载导入模板"},
        {"QuitEdit", "退出编缉"}, {"Cancel", "撤消更改"}, {"MarkView", "成绩视图"},
        {"AutoArrangeMixedTimeRoom", "混合考试教室及时间"}, {"GenerateExamNum", "考号"},
        {"GetRoomTimeCapacity", "计算时间空间总容量"}, {"GetNextExamNum", "获取上次编排的下一开始考号"},
        {"AutoSetCertDate", "设置发证日期"}, {"SetCertPagerSize", "设置页面大小"},
        {"PrintSignatureTable2", "签到表2"}, {"PrintDoorLists", "考场门贴"}, {"PrintCertification2", "双科合格证"}, {"PrintMarkSlips", "成绩通知单"}, {"About", "关于..."}};
    for (const auto &[name, caption] : items) {
        QAction *a = f.menus().item(QLatin1String(name));
        QVERIFY2(a, name);
        QCOMPARE(a->text(), QString::fromUtf8(caption));
    }
    QCOMPARE(f.menus().button(QStringLiteral("QuitEdit"))->text(), QStringLiteral("退出编辑"));
    QCOMPARE(f.menus().button(QStringLiteral("Cancel"))->toolTip(), QStringLiteral("撤消更改，恢复到上次保存状态"));
    QCOMPARE(f.menus().PopUp1()->title(), QStringLiteral("弹出菜单"));
    // The pop-up holds 14 items and 4 separators, 18 actions in all.
    QCOMPARE(f.menus().PopUp1()->actions().size(), 18);  // 14 items, 4 separators
    // Every entry either works or is greyed until its work is wired.
    for (const QString &name : f.menus().commandNames()) {
        if (QAction *a = f.menus().item(name))
            QCOMPARE(a->isEnabled(), f.form->isCommandWired(name));
    }
}

// editing covers 增加行 … 粘贴 in the menu, the toolbar and the pop-up. explorerBar is the grid's
// ExplorerBar value. Editing the current row hides the filter, the tool and print menus and the
// window's toolbar, and sets the explorer bar from 5 to 0.
void TstMainForm::modeMenus_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<bool>("editing");      // 增加行 … 粘贴 and 退出编缉 shown
    QTest::addColumn<bool>("quitEdit");
    QTest::addColumn<bool>("filter");
    QTest::addColumn<bool>("tools");        // 工具(0) and 打印(0)
    QTest::addColumn<bool>("ownToolbar");
    QTest::addColumn<int>("explorerBar");
    QTest::addColumn<QString>("state");
    QTest::newRow("view") << QString() << false << false << true << true << true << 5 << "查看";
    QTest::newRow("edit all") << "EditAll" << true << true << true << true << true << 5 << "编辑全部";
    QTest::newRow("edit current") << "EditCurrent" << false << true << false << false << false << 0 << "编辑当前";
}

void TstMainForm::modeMenus()
{
    QFETCH(QString, command);
    QFETCH(bool, editing);
    QFETCH(bool, quitEdit);
    QFETCH(bool, filter);
    QFETCH(bool, tools);
    QFETCH(bool, ownToolbar);
    QFETCH(int, explorerBar);
    QFETCH(QString, state);

    ShellFixture f(kSetup);
    auto *w = new RegLikeWindow;
    f.form->addDataWindow(w);
    QCOMPARE(f.active(), w);
    // The "view" row has no command, so the window keeps the state set by its constructor.
    if (!command.isEmpty())
        f.form->runCommand(command);
    QCOMPARE(w->EditState, state);
    MainMenus &m = f.menus();
    // Each editing command is checked in three places: the menu item, the toolbar button and the
    // pop-up item, whose name adds "1", e.g. "Add1".
    for (const char *name : {"Add", "Del", "Clear", "Paste"}) {
        QCOMPARE(m.isItemShown(QLatin1String(name)), editing);
        QCOMPARE(m.isButtonShown(QLatin1String(name)), editing);
        QCOMPARE(m.isPopupItemShown(QLatin1String(name) + QLatin1Char('1')), editing);
    }
    QCOMPARE(m.isItemShown("QuitEdit"), quitEdit);
    QCOMPARE(m.isButtonShown("QuitEdit"), quitEdit);
    // EditCurrent and EditAll are offered exactly when QuitEdit is not.
    QCOMPARE(m.isItemShown("EditCurrent"), !quitEdit);
    QCOMPARE(m.isItemShown("EditAll"), !quitEdit);
    QCOMPARE(m.isButtonShown("EditCurrent"), !quitEdit);
    QCOMPARE(m.isItemShown("Filter"), filter);
    QCOMPARE(m.isButtonShown("CancelFilter"), filter);
    QCOMPARE(m.isMenuShown("Tool0"), tools);
    QCOMPARE(m.isMenuShown("PrintData0"), tools);
    // Save, Cancel, Copy and Refresh buttons are shown in every mode.
    QVERIFY(m.isButtonShown("Save") && m.isButtonShown("Cancel") && m.isButtonShown("Copy") && m.isButtonShown("Refresh"));
    QCOMPARE(!w->Toolbar1()->isHidden(), ownToolbar);
    QCOMPARE(w->Grid1()->ExplorerBar(), explorerBar);
    // The system menu is hidden whenever a data window is active, unlike in noDataWindow.
    QVERIFY(!m.isMenuShown("Sys"));

    // Leaving a mode brings back the view menus and the window's toolbar.
    f.form->runCommand(QStringLiteral("QuitEdit"));
    QCOMPARE(w->EditState, QStringLiteral("查看"));
    QVERIFY(m.isMenuShown("Tool0"));
    QVERIFY(!w->Toolbar1()->isHidden());
    QVERIFY(!m.isItemShown("Add"));
    QVERIFY(m.isItemShown("EditCurrent"));
}

void TstMainForm::switchingWindows()
{
    // Tool1 belongs to the room settings window and Tool0 to the registration-like window, so each
    // switch swaps them.
    ShellFixture f(kSetup);
    DataWindow *room = f.form->showSettingsForm(SettingsKind::Room);
    QVERIFY(f.menus().isMenuShown("Tool1"));
    auto *reg = new RegLikeWindow;
    f.form->addDataWindow(reg);
    QVERIFY(!f.menus().isMenuShown("Tool1"));
    QVERIFY(f.menus().isMenuShown("Tool0"));
    QVERIFY(f.menus().isItemShown("MarkView"));
    QVERIFY(!f.menus().isItemShown("Add"));
    f.form->activate(room);
    QVERIFY(f.menus().isMenuShown("Tool1"));
    QVERIFY(!f.menus().isMenuShown("Tool0"));
    QVERIFY(!f.menus().isItemShown("MarkView"));
    QVERIFY(f.menus().isItemShown("Add"));
    // The window list names both and marks the active one.
    QMenu *windows = f.menus().menu(QStringLiteral("Windows"));
    // aboutToShow is emitted by hand to fill the window list the way opening the menu would.
    Q_EMIT windows->aboutToShow();
    // The first four actions are 层叠, 平铺, 全部关闭 and a separator. The two window entries follow in
    // opening order, so the room window comes first and is checked because it is active.
    const QList<QAction *> entries = windows->actions().mid(4);  // below 层叠, 平铺, 全部关闭
    QCOMPARE(entries.size(), 2);
    QVERIFY(entries[0]->text().endsWith(QStringLiteral("试室设置")));
    QVERIFY(entries[0]->isChecked() && !entries[1]->isChecked());
    entries[1]->trigger();
    QCOMPARE(f.active(), reg);
    f.form->activate(room);
    // Opening a loaded settings window again focuses the one already there.
    QCOMPARE(f.form->showSettingsForm(SettingsKind::Room), room);
    QCOMPARE(f.form->dataWindows().size(), 2);
}

void TstMainForm::presetTablesHideAddRemoveImport()
{
    // The Num settings window hides Add, Del, Import and DlTemplate in the menu, the pop-up and
    // the toolbar, but still gets its Tool3 menu.
    ShellFixture f;
    f.form->showSettingsForm(SettingsKind::Num);
    MainMenus &m = f.menus();
    for (const char *name : {"Add", "Del", "Import", "DlTemplate"})
        QVERIFY2(!m.isItemShown(QLatin1String(name)), name);
    for (const char *name : {"Add1", "Del1", "Import1"})
        QVERIFY2(!m.isPopupItemShown(QLatin1String(name)), name);
    QVERIFY(!m.isButtonShown("Add") && !m.isButtonShown("Del"));
    QVERIFY(m.isMenuShown("Tool3"));
    // The next window gets its commands back, the pop-up's import included.
    f.form->showSettingsForm(SettingsKind::Cent);
    for (const char *name : {"Add", "Del", "Import", "DlTemplate"})
        QVERIFY2(m.isItemShown(QLatin1String(name)), name);
    QVERIFY(m.isPopupItemShown("Import1") && m.isPopupItemShown("Add1"));
    QVERIFY(m.isButtonShown("Add"));
}

void TstMainForm::refreshAsksToSave_data()
{
    // With Yes the edit is saved and then refreshed. With No the refresh throws the edit away.
    // With Cancel the edit stays on screen and is not saved.
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("shown");   // the cell after the command
    QTest::addColumn<QString>("stored");  // the database after the command
    QTest::newRow("yes saves, then refreshes") << int(Prompter::Answer::Yes) << "改名" << "改名";
    QTest::newRow("no refreshes unsaved") << int(Prompter::Answer::No) << "一中" << "一中";
    QTest::newRow("cancel does nothing") << int(Prompter::Answer::Cancel) << "改名" << "一中";
}

void TstMainForm::refreshAsksToSave()
{
    QFETCH(int, answer);
    QFETCH(QString, shown);
    QFETCH(QString, stored);
    ShellFixture f(kSetup);
    f.form->showSettingsForm(SettingsKind::Cent);
    QCOMPARE(f.grid()->TextMatrix(1, 2), QStringLiteral("一中"));
    // Cell (1, 2) is the name of centre 01. Committing an edit there sets the Modified flag that
    // makes Refresh ask.
    QVERIFY(f.grid()->commitEdit(1, 2, QStringLiteral("改名")));
    QVERIFY(f.active()->ExamGrid1().Modified());
    // forget() clears the recorded prompts, so calls.first() is the refresh question.
    f.forget();
    f.prompter.push(Prompter::Answer(answer));
    f.form->runCommand(QStringLiteral("Refresh"));
    QCOMPARE(f.prompter.calls.first().title, QStringLiteral("询问"));
    QCOMPARE(f.prompter.calls.first().buttons, Prompter::Buttons::YesNoCancel);
    QCOMPARE(f.grid()->TextMatrix(1, 2), shown);
    QCOMPARE(centName("01").toString(), stored);
    // The wait cursor must be gone after each of the three answers.
    QVERIFY(!QGuiApplication::overrideCursor());
}

void TstMainForm::frameReportsFailure()
{
    ShellFixture f(kSetup);
    f.form->showSettingsForm(SettingsKind::Cent);
    f.forget();
    // The centre table has none of the arrangement's columns.
    f.form->SortByPrevious_Click();
    QCOMPARE(f.prompter.calls.size(), 1);
    QVERIFY(!f.prompter.calls[0].text.isEmpty());
    QCOMPARE(f.prompter.calls[0].title, appTitle());
    QCOMPARE(f.prompter.calls[0].buttons, Prompter::Buttons::Ok);
    QVERIFY(!QGuiApplication::overrideCursor());
    QCOMPARE(f.grid()->rows(), 3);
    QVERIFY(f.menus().isMenuShown("Edit"));
}

void TstMainForm::cancelAsksBeforeRestoring()
{
    ShellFixture f(kSetup);
    f.form->showSettingsForm(SettingsKind::Cent);
    f.grid()->setSelectionMode(FlexGrid::SelectionFree);
    // This selects data rows 1 and 2. Del removes them without asking, taking the grid from 3 rows
    // to 1, the heading.
    f.grid()->Select(1, 1, 2, 1);
    f.forget();
    f.form->runCommand(QStringLiteral("Del"));
    QVERIFY(f.prompter.calls.isEmpty());
    QCOMPARE(f.grid()->rows(), 1);
    // Cancel asks with Ok/Cancel first. Answering Cancel keeps 1 row, and Ok reloads the saved 3
    // rows.
    f.prompter.push(Prompter::Answer::Cancel);
    f.form->runCommand(QStringLiteral("Cancel"));
    QCOMPARE(f.grid()->rows(), 1);
    QCOMPARE(f.prompter.calls.last().text, QStringLiteral("此操作将取消自上次保存以来的所有修改，你确定这样做吗？"));
    QCOMPARE(f.prompter.calls.last().buttons, Prompter::Buttons::OkCancel);
    f.prompter.push(Prompter::Answer::Ok);
    f.form->runCommand(QStringLiteral("Cancel"));
    QCOMPARE(f.grid()->rows(), 3);
    // Closing still asks: the flag stays.
    QVERIFY(f.active()->ExamGrid1().Modified());
}

void TstMainForm::addAsksHowMany()
{
    ShellFixture f(kSetup);
    f.form->showSettingsForm(SettingsKind::Cent);
    // The answer "2.4行" adds two rows, taking the grid from 3 to 5. The cursor ends on row 4, the
    // last one added. The question proposes 1.
    f.prompter.pushText(QStringLiteral("2.4行"));
    f.form->runCommand(QStringLiteral("Add"));
    QCOMPARE(f.prompter.calls[0].text, QStringLiteral("您要增加多少行?"));
    QCOMPARE(f.prompter.calls[0].title, QStringLiteral("增加行"));
    QCOMPARE(f.prompter.calls[0].proposed, QStringLiteral("1"));
    QCOMPARE(f.grid()->rows(), 5);
    QCOMPARE(f.grid()->row(), 4);
    // Cancel adds nothing.
    f.prompter.pushText(QString());
    f.form->runCommand(QStringLiteral("Add"));
    QCOMPARE(f.grid()->rows(), 5);
}

void TstMainForm::importAsksThenRoutes()
{
    ShellFixture f(kSetup);
    auto *w = new RegLikeWindow;
    f.form->addDataWindow(w);
    // With nothing modified, Import goes straight to the window without a prompt.
    f.form->Import_Click();
    QCOMPARE(w->imports, 1);
    QVERIFY(f.prompter.calls.isEmpty());
    // Once the data are marked modified, Import asks first. Cancel stops it, so the count stays at
    // 1.
    w->ExamGrid1().setModified(true);
    f.prompter.push(Prompter::Answer::Cancel);
    f.form->Import_Click();
    QCOMPARE(w->imports, 1);
    QCOMPARE(f.prompter.calls.size(), 1);
}

void TstMainForm::markViewReplacesItself()
{
    ShellFixture f(kSetup);
    auto *w = new RegLikeWindow;
    // The batch is taken from the title. "春 报名管理" gives "春", and the view's title is the source
    // title with 成绩视图 added.
    w->setWindowTitle(QStringLiteral("春 报名管理"));
    f.form->addDataWindow(w);
    f.form->runCommand(QStringLiteral("MarkView"));
    QCOMPARE(w->lastBatch, QStringLiteral("春"));
    QCOMPARE(f.active()->windowTitle(), QStringLiteral("春 报名管理成绩视图"));
    QCOMPARE(f.active()->ExamGrid1().TableName(), QStringLiteral("MarkReg"));
    f.form->activate(w);
    // A second MarkView from the same source must leave one view, not two. processEvents lets
    // deferred closing finish before the count.
    f.form->runCommand(QStringLiteral("MarkView"));
    QApplication::processEvents();
    int views = 0;
    for (DataWindow *d : f.form->dataWindows())
        views += d->windowTitle() == u"春 报名管理成绩视图";
    QCOMPARE(views, 1);
}

void TstMainForm::columnDefault()
{
    ShellFixture f;
    // The answer is stored as the default of Reg.行政区划编号, and one message confirms it.
    f.prompter.pushText(QStringLiteral("440106"));
    f.form->runCommand(QStringLiteral("AdminDivNum"));
    QCOMPARE(f.prompter.calls[0].text, QStringLiteral("请输入默认的行政区划编号"));
    QCOMPARE(f.prompter.messages(), QStringList{QStringLiteral("你已将默入的行政区划编号设为“440106”！")});
    QCOMPARE(ColumnDefaults::columnDefault(AppConnection::get(), "Reg", "行政区划编号").toString(),
             QStringLiteral("440106"));
    // The next time proposes it; an empty answer changes nothing.
    f.forget();
    // The next run proposes the stored value. An empty answer gives no confirmation message, so
    // only one call is recorded.
    f.prompter.pushText(QString());
    f.form->runCommand(QStringLiteral("AdminDivNum"));
    QCOMPARE(f.prompter.calls[0].proposed, QStringLiteral("440106"));
    QCOMPARE(f.prompter.calls.size(), 1);
    // A quote in the value is only a character.
    f.prompter.pushText(QStringLiteral("O'Brien"));
    f.form->runCommand(QStringLiteral("TeamNum"));
    QCOMPARE(ColumnDefaults::columnDefault(AppConnection::get(), "Reg", "团体编号").toString(),
             QStringLiteral("O'Brien"));
}

void TstMainForm::unloadCancelKeepsWindow()
{
    ShellFixture f(kSetup);
    DataWindow *cent = f.form->showSettingsForm(SettingsKind::Cent);
    // The Cent window shows status text while it is active.
    QVERIFY(!f.form->statusText().isEmpty());
    QVERIFY(f.grid()->commitEdit(1, 2, QStringLiteral("改名")));
    f.forget();
    // Cancel on the save question keeps the window, its Add item and the unsaved name. The status
    // text is empty afterwards.
    f.prompter.push(Prompter::Answer::Cancel);
    f.closeWindow(cent);
    QCOMPARE(f.form->dataWindows().size(), 1);
    QCOMPARE(f.prompter.calls.size(), 1);
    QCOMPARE(f.prompter.calls[0].text, QStringLiteral("考点数据已修改，保存吗？"));
    QCOMPARE(f.prompter.calls[0].title, QStringLiteral("保存"));
    QCOMPARE(f.prompter.calls[0].buttons, Prompter::Buttons::YesNoCancel);
    QCOMPARE(f.form->statusText(), QString());
    QVERIFY(f.menus().isItemShown("Add"));
    // No closes without saving.
    f.prompter.push(Prompter::Answer::No);
    f.closeWindow(cent);
    QCOMPARE(f.form->dataWindows().size(), 0);
    QCOMPARE(centName("01").toString(), QStringLiteral("一中"));
    QVERIFY(!f.menus().isMenuShown("Edit"));
}

void TstMainForm::undoRedoThroughTheEditMenu()
{
    ShellFixture f(kSetup);
    f.form->showSettingsForm(SettingsKind::Cent);
    // Undo uses the platform's Undo key, and Redo also answers Ctrl+Y.
    QCOMPARE(f.menus().item(QStringLiteral("Undo"))->shortcut(), QKeySequence(QKeySequence::Undo));
    QVERIFY(f.menus().item(QStringLiteral("Redo"))->shortcuts().contains(QKeySequence(Qt::CTRL | Qt::Key_Y)));
    QVERIFY(f.grid()->commitEdit(1, 2, QStringLiteral("改名")));
    f.prompter.pushText(QStringLiteral("3"));
    // The grid now has 6 rows: 3 plus 3 added. One Undo removes all three and leaves the grid
    // Modified from the earlier edit. A second Undo restores 一中 and clears Modified.
    f.form->runCommand(QStringLiteral("Add"));  // three rows, one command: one step
    QCOMPARE(f.grid()->rows(), 6);
    f.form->runCommand(QStringLiteral("Undo"));
    QCOMPARE(f.grid()->rows(), 3);
    QVERIFY(f.active()->ExamGrid1().Modified());
    f.form->runCommand(QStringLiteral("Undo"));
    QCOMPARE(f.grid()->TextMatrix(1, 2), QStringLiteral("一中"));
    QVERIFY(!f.active()->ExamGrid1().Modified());
    f.form->runCommand(QStringLiteral("Redo"));
    f.form->runCommand(QStringLiteral("Redo"));
    QCOMPARE(f.grid()->rows(), 6);
    QCOMPARE(f.grid()->TextMatrix(1, 2), QStringLiteral("改名"));
    // Saving ends the history.
    f.prompter.push(Prompter::Answer::Ok);   // 保存成功！
    f.prompter.push(Prompter::Answer::No);   // no new rooms
    QVERIFY(f.form->Save_Click());
    const int saved = f.grid()->rows();
    f.form->runCommand(QStringLiteral("Undo"));
    QCOMPARE(f.grid()->rows(), saved);
    QVERIFY(!f.active()->ExamGrid1().Modified());
}

// The grid's pop-up menu offers 撤销, 重做, 复制（含标题） and 导出为 CSV as the
// menus do: the same commands, greyed alike, and an undo through it is the
// edit menu's undo.
void TstMainForm::popupRunsTheMenusCommands()
{
    ShellFixture f(kSetup);
    const QList<QPair<QString, QString>> added{{QStringLiteral("撤销"), QStringLiteral("Undo")},
                                               {QStringLiteral("重做"), QStringLiteral("Redo")},
                                               {QStringLiteral("复制（含标题）"), QStringLiteral("CopyWithHeadings")},
                                               {QStringLiteral("导出为 CSV"), QStringLiteral("ExportCsv")}};
    // The spy counts every command the pop-up sends through MainMenus. Only the three pop-up
    // triggers below fire it.
    QSignalSpy triggered(&f.menus(), &MainMenus::commandTriggered);
    for (const auto &[caption, command] : added) {
        QAction *a = f.menus().popupItem(Cmd::popupItem(command));
        QVERIFY2(a, qPrintable(command));
        QCOMPARE(a->text(), caption);
        QVERIFY(a->isEnabled());
        QVERIFY(f.form->isCommandWired(command));
    }
    // Greyed with the menu's item while the command has no handler.
    QStringList wired;
    for (const QString &name : f.menus().commandNames()) {
        if (name != u"ExportCsv" && name != u"Undo")
            wired << name;
    }
    f.menus().enableCommands(wired);
    for (const QString &command : {QStringLiteral("ExportCsv"), QStringLiteral("Undo"), QStringLiteral("Redo")})
        QCOMPARE(f.menus().popupItem(Cmd::popupItem(command))->isEnabled(), f.menus().item(command)->isEnabled());
    QVERIFY(!f.menus().popupItem(Cmd::popupItem(QStringLiteral("Undo")))->isEnabled());
    wired.clear();
    // The wired set is restored so that the pop-up's Undo works again below.
    for (const QString &name : f.menus().commandNames()) {
        if (f.form->isCommandWired(name))
            wired << name;
    }
    f.menus().enableCommands(wired);

    f.form->showSettingsForm(SettingsKind::Cent);
    QVERIFY(f.grid()->commitEdit(1, 2, QStringLiteral("改名")));
    f.menus().popupItem(Cmd::popupItem(QStringLiteral("Undo")))->trigger();
    QCOMPARE(f.grid()->TextMatrix(1, 2), QStringLiteral("一中"));
    QVERIFY(!f.active()->ExamGrid1().Modified());
    f.menus().popupItem(Cmd::popupItem(QStringLiteral("Redo")))->trigger();
    QCOMPARE(f.grid()->TextMatrix(1, 2), QStringLiteral("改名"));
    f.grid()->Select(1, 1, 1, 2);
    f.menus().popupItem(Cmd::popupItem(QStringLiteral("CopyWithHeadings")))->trigger();
    // The copy is tab-separated, with a heading line ended by \r and the data row ended by \r\n.
    QCOMPARE(GridClipboard::text(), QStringLiteral("考点编号\t考点名称\r01\t改名\r\n"));
    QCOMPARE(triggered.size(), 3);
    QCOMPARE(triggered.at(2).at(0).toString(), QStringLiteral("CopyWithHeadings"));
}

void TstMainForm::windowsMenuArrangesAndClosesAll()
{
    ShellFixture f(kSetup);
    DataWindow *cent = f.form->showSettingsForm(SettingsKind::Cent);
    f.form->showSettingsForm(SettingsKind::Date);
    QMenu *menu = f.menus().menu(QStringLiteral("Windows"));
    // The list is filled anew on each opening, so both passes count 3 commands, a separator and 2
    // windows.
    for (int i = 0; i < 2; ++i) {  // filled anew each time it opens
        Q_EMIT menu->aboutToShow();
        QStringList texts;
        for (QAction *a : menu->actions())
            texts << a->text();
        QCOMPARE(texts.mid(0, 3), (QStringList{"层叠", "平铺", "全部关闭"}));
        QCOMPARE(texts.size(), 3 + 1 + 2);  // a separator, then the two windows
    }
    // Tiling must leave no sub-window maximized.
    f.form->runCommand(QStringLiteral("TileWindows"));
    for (QMdiSubWindow *sub : f.form->workspace()->subWindowList())
        QVERIFY(!sub->isMaximized());
    f.form->runCommand(QStringLiteral("CascadeWindows"));

    // 全部关闭 asks each changed window; a Cancel keeps it.
    QVERIFY(cent->Grid1()->commitEdit(1, 2, QStringLiteral("改名")));
    f.forget();
    f.prompter.push(Prompter::Answer::Cancel);
    f.form->runCommand(QStringLiteral("CloseAllWindows"));
    QApplication::processEvents();
    QCOMPARE(f.form->dataWindows().size(), 2);  // the Cancel ends the command
    f.prompter.push(Prompter::Answer::No);
    f.form->runCommand(QStringLiteral("CloseAllWindows"));
    QApplication::processEvents();
    QVERIFY(f.form->dataWindows().isEmpty());
}

void TstMainForm::everyMenuHasItsAltKey()
{
    ShellFixture f;
    const auto menus = f.form->menuBar()->findChildren<QMenu *>();
    // Every named menu in the bar must end its title with an Alt key in the "(&X)" form, with X an
    // upper-case letter. At least 10 menus are expected.
    QVERIFY(menus.size() >= 10);
    for (QMenu *m : menus)
        if (!m->objectName().isEmpty())  // the bar's own overflow menu has none
            QVERIFY2(m->title().contains(QRegularExpression(QStringLiteral("\\(&[A-Z]\\)$"))), qPrintable(m->title()));
}

void TstMainForm::shutdownCancelKeepsProgram()
{
    ShellFixture f(kSetup);
    f.form->showSettingsForm(SettingsKind::Cent);
    QVERIFY(f.grid()->commitEdit(1, 2, QStringLiteral("改名")));
    f.form->showSettingsForm(SettingsKind::Date);
    f.forget();
    // Cancel makes close() return false, and both windows stay.
    f.prompter.push(Prompter::Answer::Cancel);
    QVERIFY(!f.form->close());
    QCOMPARE(f.form->dataWindows().size(), 2);
    // Yes saves and the program closes without asking again.
    f.prompter.push(Prompter::Answer::Yes);
    QVERIFY(f.form->close());
    QCOMPARE(centName("01").toString(), QStringLiteral("改名"));
    QCOMPARE(f.prompter.messages().count(QStringLiteral("考点数据已修改，保存吗？")), 2);
}

// The program's icon, the desktop entry's picture, is the main window's
// and every dialog's: a blue sheet (drawn from the built-in SVG).
void TstMainForm::programIcon()
{
    ShellFixture f;
    // The icon is drawn at 64 pixels. The application's and the main window's icons must give the
    // identical image.
    const QIcon icon = ToolbarIcons::programIcon();
    QVERIFY(!icon.isNull());
    const QImage picture = icon.pixmap(64).toImage();
    QCOMPARE(QApplication::windowIcon().pixmap(64).toImage(), picture);
    QCOMPARE(f.form->windowIcon().pixmap(64).toImage(), picture);
    QCOMPARE(picture.size(), QSize(64, 64));
    // Pixel (8, 58) lies in the lower blue band and must be exactly that colour. Pixel (0, 0) must
    // be transparent.
    QCOMPARE(picture.pixelColor(8, 58), QColor(0x1d, 0x5f, 0xa8));  // the lower blue band
    QCOMPARE(picture.pixelColor(0, 0).alpha(), 0);                   // a rounded corner
}

QTEST_MAIN(TstMainForm)
#include "tst_mainform.moc"
