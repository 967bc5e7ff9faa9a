// The routing of the main window's commands to the active data window and to
// ExamAdmin1.

#include "MainForm.h"

#include "base/Answers.h"
#include "base/CaptionRules.h"
#include "base/CommandFrame.h"
#include "base/CommandNames.h"
#include "base/MessageTitles.h"
#include "windows/MainMenus.h"
#include "base/Prompter.h"

#include "arrange/ExamAdmin.h"
#include "db/ColumnDefaults.h"
#include "base/KvoError.h"
#include "db/ColumnNames.h"
#include "db/SqlName.h"
#include "db/ValueRules.h"
#include "windows/DataWindow.h"
#include "grid/ExamGrid.h"
#include "db/RecordSet.h"

#include <QPointer>

#include <limits>

void MainForm::wireCommands()
{
    // Turns a member handler into a closure that can be stored in m_commands.
    const auto call = [this](void (MainForm::*handler)()) {
        return [this, handler] { (this->*handler)(); };
    };
    for (const SettingsFormInfo &s : SettingsForms::all()) {
        // The menu names these windows by their own command names.
        QString command = SqlName::unquoted(s.tableName);
        // Each settings table becomes a command named after its unquoted table name, except Sect,
        // whose menu command is Cmd::Section.
        if (command == u"Sect")
            command = Cmd::Section;
        const SettingsKind kind = s.kind;
        // kind is copied into the closure, so each command opens its own settings window inside
        // CommandFrame::run.
        m_commands.insert(command, [this, kind] { CommandFrame::run([this, kind] { showSettingsForm(kind); }); });
    }
    m_commands.insert(Cmd::Save, [this] { Save_Click(); });
    m_commands.insert(Cmd::MarkView, call(&MainForm::MarkView_Click));
    m_commands.insert(Cmd::RandomizeRows, call(&MainForm::RandomizeRows_Click));
    m_commands.insert(Cmd::SortByPrevious, call(&MainForm::SortByPrevious_Click));
    m_commands.insert(Cmd::SetNumInRoom, call(&MainForm::SetNumInRoom_Click));
    m_commands.insert(Cmd::AdminDivNum, call(&MainForm::AdminDivNum_Click));
    m_commands.insert(Cmd::TeamNum, call(&MainForm::TeamNum_Click));
    m_commands.insert(Cmd::About, call(&MainForm::About_Click));
    m_commands.insert(Cmd::ChooseDatabase, [this] { CommandFrame::run([this] { chooseDatabase(); }); });
    m_commands.insert(Cmd::Add, call(&MainForm::Add_Click));
    m_commands.insert(Cmd::Del, call(&MainForm::Del_Click));
    m_commands.insert(Cmd::Clear, call(&MainForm::Clear_Click));
    m_commands.insert(Cmd::Copy, call(&MainForm::Copy_Click));
    m_commands.insert(Cmd::Paste, call(&MainForm::Paste_Click));
    m_commands.insert(Cmd::CopyWithHeadings, call(&MainForm::CopyWithHeadings_Click));
    m_commands.insert(Cmd::Undo, call(&MainForm::Undo_Click));
    m_commands.insert(Cmd::Redo, call(&MainForm::Redo_Click));
    m_commands.insert(Cmd::CascadeWindows, [this] { arrangeWindows(false); });
    m_commands.insert(Cmd::TileWindows, [this] { arrangeWindows(true); });
    m_commands.insert(Cmd::CloseAllWindows, [this] { closeAllWindows(); });
    m_commands.insert(Cmd::Cancel, call(&MainForm::Cancel_Click));
    m_commands.insert(Cmd::Filter, call(&MainForm::Filter_Click));
    m_commands.insert(Cmd::CancelFilter, call(&MainForm::CancelFilter_Click));
    m_commands.insert(Cmd::Refresh, call(&MainForm::Refresh_Click));
    m_commands.insert(Cmd::EditAll, call(&MainForm::EditAll_Click));
    m_commands.insert(Cmd::EditCurrent, call(&MainForm::EditCurrent_Click));
    m_commands.insert(Cmd::QuitEdit, call(&MainForm::QuitEdit_Click));
    // Each name is checked against the commands the menus define, then every wired name is
    // enabled. wireCommand does the same for the commands the other areas add later.
    for (const QString &name : m_commands.keys())
        m_menus->checkCommand(name);
    m_menus->enableCommands(m_commands.keys());
}

void MainForm::wireCommand(const QString &name, std::function<void()> handler)
{
    // A name the menus do not define is not wired. A repeated name replaces the earlier handler,
    // as QHash::insert does.
    if (!m_menus->checkCommand(name))
        return;
    m_commands.insert(name, std::move(handler));
    m_menus->enableCommands(m_commands.keys());
}

bool MainForm::isCommandWired(const QString &name) const
{
    return m_menus->checkCommand(name) && m_commands.contains(name);
}

void MainForm::runCommand(const QString &name)
{
    if (!m_menus->checkCommand(name))
        return;
    // A known command without a handler is greyed in the menus: nothing to run.
    const auto it = m_commands.constFind(name);
    if (it == m_commands.constEnd())
        return;
    // Whatever one command changes in the active window's rows is one undo step.
    struct Step
    {
        QPointer<RecordSet> rows;  // the window may close during the command
        ~Step()
        {
            if (rows)
                rows->endChangeStep();
        }
    } step;
    // Undo and Redo get no step of their own, so they do not record a change step. A window
    // without an open record set gets none either.
    if (m_active && name != Cmd::Undo && name != Cmd::Redo && m_active->ExamGrid1().RS
        && m_active->ExamGrid1().RS->isOpen()) {
        step.rows = m_active->ExamGrid1().RS.get();
        step.rows->beginChangeStep();
    }
    (*it)();
}

ExamGrid &MainForm::activeGrid() const
{
    if (!m_active)
        throw KvoError(QStringLiteral("没有打开的数据窗口"));
    return m_active->ExamGrid1();
}

bool MainForm::Save_Click()
{
    DataWindow *window = m_active;
    if (!window)
        return false;
    QString failure;
    {
        // The busy cursor lasts only for the save, so the messages below appear with the normal
        // cursor.
        BusyCursor busy;
        try {
            window->Save();
        } catch (...) {
            // Any exception becomes text reported below, so callers see only false.
            failure = CommandFrame::describeCurrentException();
        }
    }
    Prompter *p = Prompter::current();
    if (!failure.isEmpty()) {
        p->message(QStringLiteral("保存失败！\r\n\r\n") + failure, Title::Save, Prompter::Buttons::Ok,
                   Prompter::Icon::Critical);
        return false;
    }
    p->message(QStringLiteral("保存成功！"), Title::Save, Prompter::Buttons::Ok,
               Prompter::Icon::Information);
    // While the program closes, no new window is opened behind the operator's back.
    if (m_closing)
        return true;
    // Three checks in turn, each asking only when the window active now shows that table. Cent
    // leads to rooms, while Date and Sect both lead to times.
    askToInitialise(Table::Cent, QStringLiteral("考点已变化，需要初始化并设置试室吗？"), SettingsKind::Room,
                    Cmd::InitRoom);
    askToInitialise(Table::Date, QStringLiteral("考试日期已变化，需要初始化并设置考试时间吗？"), SettingsKind::Time,
                    Cmd::InitTime);
    askToInitialise(Table::Sect, QStringLiteral("考试时段已变化，需要初始化并设置考试时间吗？"), SettingsKind::Time,
                    Cmd::InitTime);
    return true;
}

void MainForm::askToInitialise(const QString &tableName, const QString &question, SettingsKind target,
                               const QString &command)
{
    // Each step looks at the window active now: after a Yes the target window is.
    if (!m_active || m_active->ExamGrid1().TableName() != tableName)
        return;
    if (Prompter::current()->message(question, Title::Ask, Prompter::Buttons::YesNo,
                                     Prompter::Icon::Question) != Prompter::Answer::Yes)
        return;
    // The target settings window is shown first, so the init command then runs with it as the
    // active window.
    CommandFrame::run([this, target] { showSettingsForm(target); });
    runCommand(command);
}

void MainForm::Import_Click()
{
    CommandFrame::run([this] {
        DataWindow *window = m_active;
        // The import runs only when there are no unsaved edits, or when the save question is
        // answered without Cancel and any save succeeds.
        if (window && CommandFrame::askSaveFirst(window->ExamGrid1().Modified(), [window] { window->Save(); }))
            window->Import_Click();
    });
}

void MainForm::RandomizeRows_Click()
{
    CommandFrame::run([this] {
        DataWindow *window = m_active;
        // Windows without row randomising ignore the command without any message.
        if (!window || !window->hasRandomizeRows())
            return;
        if (CommandFrame::askSaveFirst(window->ExamGrid1().Modified(), [window] { window->Save(); }))
            window->RandomizeRows_Click();
    });
}

void MainForm::SortByPrevious_Click()
{
    CommandFrame::run([this] {
        // activeGrid throws when no data window is active, and the failure ends the command inside
        // the frame.
        ExamAdmin1().SortByPreviousArrangement(activeGrid());
    });
}

void MainForm::SetNumInRoom_Click()
{
    CommandFrame::run([this] {
        ExamGrid &grid = activeGrid();
        const QString answer =
            Prompter::current()->inputBox(QStringLiteral("试室人数？"), QStringLiteral("输入试室人数"), QStringLiteral("50"));
        // The typed text is rounded to a whole number. Anything below 0 or above
        // ValueRules::MaxSeats throws, so only 0 to MaxSeats reaches SetNumInRoom.
        const int number = roundedAnswer(answer);
        if (number < 0 || number > ValueRules::MaxSeats)
            throw KvoError(ValueRules::seatRangeText());
        ExamAdmin1().SetNumInRoom(grid, qint16(number));
    });
}

void MainForm::setColumnDefault(const QString &column, const QString &prompt, const QString &done)
{
    // Outside the command frame, but a database failure is still shown.
    try {
        Connection &c = AppConnection();
        const QString current = ColumnDefaults::columnDefault(c, Table::Reg, column).toString();
        // The current column default is offered as the starting text. An empty answer leaves the
        // default as it is.
        const QString answer = Prompter::current()->inputBox(prompt, appTitle(), current);
        if (answer.isEmpty())
            return;
        ColumnDefaults::setColumnDefault(c, Table::Reg, column, answer);
        Prompter::current()->message(done.arg(answer), appTitle());
    } catch (...) {
        Prompter::current()->message(CommandFrame::describeCurrentException(), appTitle(), Prompter::Buttons::Ok,
                                     Prompter::Icon::Critical);
    }
}

void MainForm::AdminDivNum_Click()
{
    setColumnDefault(Col::AdminDivNum, QStringLiteral("请输入默认的行政区划编号"),
                     QStringLiteral("你已将默入的行政区划编号设为“%1”！"));
}

void MainForm::TeamNum_Click()
{
    setColumnDefault(Col::TeamNum, QStringLiteral("请输入默认的团体编号"),
                     QStringLiteral("你已将默入的团体编号设为“%1”！"));
}

void MainForm::MarkView_Click()
{
    CommandFrame::run([this] {
        DataWindow *window = m_active;
        if (!window || !window->hasOpenMarkReg())
            return;
        const QString caption = window->windowTitle();
        const QString viewCaption = CaptionRules::markViewCaption(caption);
        // An earlier view of the same batch is closed by its caption before the new one is opened.
        // A null view from OpenMarkReg ends the command with nothing added.
        CloseWindowByCaption(viewCaption);
        DataWindow *view = window->OpenMarkReg(CaptionRules::batchName(caption));
        if (!view)
            return;
        view->setWindowTitle(viewCaption);
        addDataWindow(view);
    });
}

void MainForm::About_Click()
{
    Prompter::current()->message(
        QStringLiteral("Examora %1\n\n会计从业资格无纸化考试管理：报名、考点与试室设置、考号与考场编排、"
                       "准考证与签到表打印、成绩与合格证管理。\n\n打印与预览：Pagewright。")
            .arg(QStringLiteral(KVO_VERSION)),
        QStringLiteral("关于 Examora"), Prompter::Buttons::Ok, Prompter::Icon::Information);
}
