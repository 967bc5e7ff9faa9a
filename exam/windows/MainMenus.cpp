/*
 * Builds the main window's menu bar, a fixed toolbar and a pop-up menu, and registers each menu,
 * item, button and pop-up item by name in its own hash. Every action created here is also mapped
 * to a command name, and triggering it emits commandTriggered with that name. Lookups go through
 * known(), which reports names it does not know. ShowToolMenu first hides everything through
 * HideToolMenu, then shows the numbered menus of one table. ViewMenu, EditAllMenu and
 * EditCurrentMenu then set the editing and mode entries on top of that. enableCommands greys every
 * action whose command is not in the wired list.
 */
#include "MainMenus.h"

#include "ToolbarIcons.h"

#include "base/CommandNames.h"
#include "db/ColumnNames.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>

namespace {

// HideToolMenu hides all six tool menus; toolMenusFor shows at most one of them for a table.
const QStringList kToolMenus{MenuName::Tool0, MenuName::Tool1, MenuName::Tool2,
                             MenuName::Tool3, MenuName::Tool4, MenuName::Tool5};
// The print menus are hidden together with the tool menus, and toolMenusFor shows exactly one of
// them for any table.
const QStringList kPrintMenus{MenuName::PrintData0, MenuName::PrintData1, MenuName::PrintData2};
// Menus and buttons for adding, removing, clearing and pasting rows.
const QStringList kEditingNames{Cmd::Add, Cmd::Del, Cmd::Clear, Cmd::Paste};
// The menus a data window brings and takes away.
const QStringList kWindowMenus{MenuName::Data, MenuName::Edit, MenuName::View, MenuName::Windows};
// Commands that only a data window's own toolbar triggers; the menus know
// them all the same, so that naming one is not an error.
const QStringList kWindowCommands{Cmd::ExportToExamSys};

// Which numbered menus ShowToolMenu adds for a table.
QStringList toolMenusFor(const QString &tableName)
{
    // Each known table gets one tool menu and one print menu, e.g. Table::Room gives Tool1 and
    // PrintData2.
    if (tableName == Table::Reg)
        return {MenuName::Tool0, MenuName::PrintData0};
    if (tableName == Table::MarkReg)
        return {MenuName::Tool4, MenuName::PrintData1};
    // Every other data window prints the table it shows.
    if (tableName == Table::Room)
        return {MenuName::Tool1, MenuName::PrintData2};
    if (tableName == Table::Time)
        return {MenuName::Tool2, MenuName::PrintData2};
    if (tableName == Table::Num)
        return {MenuName::Tool3, MenuName::PrintData2};
    if (tableName == Table::CertPrt)
        return {MenuName::Tool5, MenuName::PrintData2};
    // Any table not listed gets no tool menu, only the print menu that holds the shared "print
    // current table" command.
    return {MenuName::PrintData2};
}

// The named entry, or null after reporting an unknown name.
template<typename T>
T *known(const QHash<QString, T *> &entries, const QString &name, const char *kind)
{
    // QHash::value yields nullptr for a missing key, so an unknown name is reported once and the
    // caller gets null and must check it.
    T *found = entries.value(name);
    if (!found)
        Names::reportUnknown(QLatin1String(kind), name);
    return found;
}

} // namespace

MainMenus::MainMenus(QMainWindow *window) : QObject(window), m_window(window)
{
    buildMenuBar();
    buildToolbar();
    buildPopup();
}

// Captions carry their Alt key ("编辑(&E)"); only one of the 工具 and 打印
// menus shows at a time, so they share theirs.
QMenu *MainMenus::addMenu(QMenu *parent, const QString &caption, const QString &name)
{
    // A null parent puts the menu in the menu bar; otherwise it becomes a sub-menu. Both the menu
    // and its menuAction carry the name. A repeated name replaces the earlier hash entry.
    QMenu *menu = parent ? parent->addMenu(caption) : m_menuBar->addMenu(caption);
    menu->setObjectName(name);
    menu->menuAction()->setObjectName(name);
    m_menus.insert(name, menu);
    return menu;
}

QAction *MainMenus::addItem(QMenu *menu, const QString &caption, const QString &name)
{
    // The action is owned by the menu. The lambda captures name by value, so each action emits its
    // own command.
    QAction *a = menu->addAction(caption);
    a->setObjectName(name);
    m_items.insert(name, a);
    // enableCommands walks this map, so an item added without an entry here would never be greyed
    // or enabled.
    m_commandOf.insert(a, name);
    connect(a, &QAction::triggered, this, [this, name] { Q_EMIT commandTriggered(name); });
    return a;
}

void MainMenus::buildMenuBar()
{
    // The bar belongs to the main window; all top-level menus below are added to it in this order.
    m_menuBar = m_window->menuBar();

    QMenu *sys = addMenu(nullptr, QStringLiteral("系统(&S)"), MenuName::Sys);
    addItem(sys, QStringLiteral("数据备份..."), Cmd::BackUp);
    addItem(sys, QStringLiteral("数据还原..."), Cmd::Restore);

    QMenu *open = addMenu(nullptr, QStringLiteral("打开(&O)"), MenuName::OpenData);
    addItem(open, QStringLiteral("报名..."), Cmd::Reg);
    addItem(open, QStringLiteral("成绩..."), Cmd::Mark);
    addItem(open, QStringLiteral("报表..."), Cmd::Prt);

    QMenu *setting = addMenu(nullptr, QStringLiteral("设置(&G)"), MenuName::Setting);
    addItem(setting, QStringLiteral("考点"), Cmd::Cent);
    addItem(setting, QStringLiteral("试室"), Cmd::Room);
    addItem(setting, QStringLiteral("考试日期"), Cmd::Date);
    addItem(setting, QStringLiteral("考试时段"), Cmd::Section);
    addItem(setting, QStringLiteral("考试日期及时间"), Cmd::Time);
    addItem(setting, QStringLiteral("考号"), Cmd::Num);
    addItem(setting, QStringLiteral("合格证编号"), Cmd::CertNum);
    addItem(setting, QStringLiteral("合格证打印页面"), Cmd::CertPrt);
    QMenu *basic = addMenu(setting, QStringLiteral("基本信息(&B)"), MenuName::BasicInfo);
    addItem(basic, QStringLiteral("行政区划编号"), Cmd::AdminDivNum);
    addItem(basic, QStringLiteral("团体编号"), Cmd::TeamNum);
    addItem(basic, QStringLiteral("发证机关"), Cmd::CertAuthority);
    addItem(setting, QStringLiteral("打印校准页"), Cmd::PrintCalibrationPage);
    addItem(setting, QStringLiteral("打印机校准..."), Cmd::PrinterCalibration);
    setting->addSeparator();
    addItem(setting, QStringLiteral("数据库..."), Cmd::ChooseDatabase);

    QMenu *data = addMenu(nullptr, QStringLiteral("数据(&D)"), MenuName::Data);
    addItem(data, QStringLiteral("下载导入模板"), Cmd::DlTemplate);
    addItem(data, QStringLiteral("导入..."), Cmd::Import);
    addItem(data, QStringLiteral("导出..."), Cmd::Export);
    addItem(data, QStringLiteral("导出为 CSV..."), Cmd::ExportCsv);

    QMenu *edit = addMenu(nullptr, QStringLiteral("编辑(&E)"), MenuName::Edit);
    addItem(edit, QStringLiteral("编辑当前行"), Cmd::EditCurrent);
    addItem(edit, QStringLiteral("编辑全部行"), Cmd::EditAll);
    addItem(edit, QStringLiteral("退出编缉"), Cmd::QuitEdit);
    edit->addSeparator();
    addItem(edit, QStringLiteral("撤销"), Cmd::Undo)->setShortcut(QKeySequence::Undo);
    // Redo answers both Ctrl+Y and the platform's standard redo key.
    addItem(edit, QStringLiteral("重做"), Cmd::Redo)->setShortcuts(
        QList<QKeySequence>{QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(QKeySequence::Redo)});
    edit->addSeparator();
    addItem(edit, QStringLiteral("保存"), Cmd::Save)->setShortcut(QKeySequence::Save);
    addItem(edit, QStringLiteral("增加行"), Cmd::Add);
    addItem(edit, QStringLiteral("删除行"), Cmd::Del);
    addItem(edit, QStringLiteral("清除"), Cmd::Clear);
    // The spreadsheet keys run these commands (only while the item is shown).
    addItem(edit, QStringLiteral("复制"), Cmd::Copy)->setShortcut(QKeySequence::Copy);
    addItem(edit, QStringLiteral("复制（含标题）"), Cmd::CopyWithHeadings);
    addItem(edit, QStringLiteral("粘贴"), Cmd::Paste)->setShortcut(QKeySequence::Paste);
    addItem(edit, QStringLiteral("撤消更改"), Cmd::Cancel);

    QMenu *view = addMenu(nullptr, QStringLiteral("查看(&V)"), MenuName::View);
    addItem(view, QStringLiteral("筛选"), Cmd::Filter);
    addItem(view, QStringLiteral("取消筛选"), Cmd::CancelFilter);
    addItem(view, QStringLiteral("刷新"), Cmd::Refresh)->setShortcut(QKeySequence::Refresh);
    addItem(view, QStringLiteral("成绩视图"), Cmd::MarkView);

    // The main window adds the open child windows below these.
    QMenu *windows = addMenu(nullptr, QStringLiteral("窗口(&W)"), MenuName::Windows);
    addItem(windows, QStringLiteral("层叠"), Cmd::CascadeWindows);
    addItem(windows, QStringLiteral("平铺"), Cmd::TileWindows);
    addItem(windows, QStringLiteral("全部关闭"), Cmd::CloseAllWindows);

    // Six tool menus share one caption and Alt key; only their object names tell them apart, and
    // those names are the keys that setMenuShown uses.
    QMenu *tool0 = addMenu(nullptr, QStringLiteral("工具(&T)"), MenuName::Tool0);
    addItem(tool0, QStringLiteral("乱序"), Cmd::RandomizeRows);
    addItem(tool0, QStringLiteral("按上次编排排序"), Cmd::SortByPrevious);
    QMenu *autoArrange = addMenu(tool0, QStringLiteral("自动编排(&A)"), MenuName::AutoArrange);
    addItem(autoArrange, QStringLiteral("考号"), Cmd::AutoGenerateExamNum);
    addItem(autoArrange, QStringLiteral("非混合考试教室及时间"), Cmd::AutoArrangeTimeRoom);
    addItem(autoArrange, QStringLiteral("混合考试教室及时间"), Cmd::AutoArrangeMixedTimeRoom);
    QMenu *arrange = addMenu(tool0, QStringLiteral("选择编排(&X)"), MenuName::Arrange);
    addItem(arrange, QStringLiteral("考号"), Cmd::GenerateExamNum);
    addItem(arrange, QStringLiteral("考试教室"), Cmd::ArrangeExamRoom);
    addItem(arrange, QStringLiteral("考试时间"), Cmd::ArrangeExamTime);
    addItem(tool0, QStringLiteral("调换座位"), Cmd::SwapSeats);
    addItem(tool0, QStringLiteral("重新安排"), Cmd::MoveSeat);

    QMenu *tool1 = addMenu(nullptr, QStringLiteral("工具(&T)"), MenuName::Tool1);
    addItem(tool1, QStringLiteral("初始化试室"), Cmd::InitRoom);
    addItem(tool1, QStringLiteral("批量设置试室人数"), Cmd::SetNumInRoom);
    addItem(tool1, QStringLiteral("计算时间空间总容量"), Cmd::GetRoomTimeCapacity);

    QMenu *tool2 = addMenu(nullptr, QStringLiteral("工具(&T)"), MenuName::Tool2);
    addItem(tool2, QStringLiteral("初始化考试日期及时间"), Cmd::InitTime);
    addItem(tool2, QStringLiteral("计算时间空间总容量"), Cmd::GetTimeRoomCapacity);

    QMenu *tool3 = addMenu(nullptr, QStringLiteral("工具(&T)"), MenuName::Tool3);
    addItem(tool3, QStringLiteral("获取上次编排的下一开始考号"), Cmd::GetNextExamNum);

    QMenu *tool4 = addMenu(nullptr, QStringLiteral("工具(&T)"), MenuName::Tool4);
    addItem(tool4, QStringLiteral("生成合格证书编号"), Cmd::AutoGenCertNum);
    addItem(tool4, QStringLiteral("设置发证日期"), Cmd::AutoSetCertDate);

    QMenu *tool5 = addMenu(nullptr, QStringLiteral("工具(&T)"), MenuName::Tool5);
    addItem(tool5, QStringLiteral("设置页面大小"), Cmd::SetCertPagerSize);
    addItem(tool5, QStringLiteral("测试打印效果"), Cmd::PrintCertTest);

    QMenu *print0 = addMenu(nullptr, QStringLiteral("打印(&P)"), MenuName::PrintData0);
    addItem(print0, QStringLiteral("准考证"), Cmd::PrintAdmissionTicket);
    addItem(print0, QStringLiteral("签到表1"), Cmd::PrintSignatureTable1);
    addItem(print0, QStringLiteral("签到表2"), Cmd::PrintSignatureTable2);
    addItem(print0, QStringLiteral("考场门贴"), Cmd::PrintDoorLists);
    addItem(print0, QStringLiteral("打印当前表格"), Cmd::PrintCurrentTable);

    QMenu *print1 = addMenu(nullptr, QStringLiteral("打印(&P)"), MenuName::PrintData1);
    addItem(print1, QStringLiteral("单科合格证"), Cmd::PrintCertification1);
    addItem(print1, QStringLiteral("双科合格证"), Cmd::PrintCertification2);
    addItem(print1, QStringLiteral("成绩通知单"), Cmd::PrintMarkSlips);
    // The same command prints whichever data window is active.
    print1->addAction(m_items.value(Cmd::PrintCurrentTable));
    QMenu *print2 = addMenu(nullptr, QStringLiteral("打印(&P)"), MenuName::PrintData2);
    // The same QAction object sits in print0, print1 and print2, so one hash entry and one enable
    // or visibility change covers all three menus.
    print2->addAction(m_items.value(Cmd::PrintCurrentTable));

    QMenu *help = addMenu(nullptr, QStringLiteral("帮助(&H)"), MenuName::Help);
    addItem(help, QStringLiteral("关于..."), Cmd::About);
}

void MainMenus::addButton(const QString &caption, const QString &tag, const QString &toolTip, int image)
{
    // Images are numbered from 1; QList::value returns an empty icon when the list holds fewer
    // images than the number asked for.
    QAction *a = m_toolbar->addAction(ToolbarIcons::mainToolbarImages().value(image - 1), caption);
    // The tag is a command name, so setEditingShown and setModeShown can pass command names
    // straight to setButtonShown.
    a->setObjectName(QStringLiteral("Toolbar1_") + tag);
    a->setData(tag);
    a->setToolTip(toolTip);
    m_buttons.insert(tag, a);
    m_commandOf.insert(a, tag);
    connect(a, &QAction::triggered, this, [this, tag] { Q_EMIT commandTriggered(tag); });
}

void MainMenus::buildToolbar()
{
    m_toolbar = new QToolBar(QStringLiteral("Toolbar1"), m_window);
    m_toolbar->setObjectName(QStringLiteral("Toolbar1"));
    m_toolbar->setMovable(false);
    m_toolbar->setFloatable(false);
    m_toolbar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    m_toolbar->setIconSize(QSize(24, 24));
    m_window->addToolBar(Qt::TopToolBarArea, m_toolbar);
    // Button i shows image i of the image list.
    int i = 0;
    // ++i makes the first button use image 1, which is index 0 of the list.
    addButton(QStringLiteral("保存"), Cmd::Save, QStringLiteral("保存"), ++i);
    addButton(QStringLiteral("增加行"), Cmd::Add, QStringLiteral("增加行"), ++i);
    addButton(QStringLiteral("删除行"), Cmd::Del, QStringLiteral("删除行"), ++i);
    addButton(QStringLiteral("清除"), Cmd::Clear, QStringLiteral("清除"), ++i);
    addButton(QStringLiteral("复制"), Cmd::Copy, QStringLiteral("复制"), ++i);
    addButton(QStringLiteral("粘贴"), Cmd::Paste, QStringLiteral("粘贴"), ++i);
    addButton(QStringLiteral("撤消更改"), Cmd::Cancel, QStringLiteral("撤消更改，恢复到上次保存状态"), ++i);
    addButton(QStringLiteral("筛选"), Cmd::Filter, QStringLiteral("筛选"), ++i);
    addButton(QStringLiteral("取消筛选"), Cmd::CancelFilter, QStringLiteral("取消筛选"), ++i);
    addButton(QStringLiteral("刷新"), Cmd::Refresh, QStringLiteral("刷新"), ++i);
    addButton(QStringLiteral("编辑当前行"), Cmd::EditCurrent, QStringLiteral("编辑当前行"), ++i);
    addButton(QStringLiteral("退出编辑"), Cmd::QuitEdit, QStringLiteral("退出编辑"), ++i);
}

// Must run after buildMenuBar: each pop-up entry is added only if item() finds its command among
// the menu bar items.
void MainMenus::buildPopup()
{
    // Not in the menu bar: the data windows pop it up over their grids.
    m_popup = new QMenu(QStringLiteral("弹出菜单"), m_window);
    m_popup->setObjectName(QStringLiteral("PopUp1"));
    // Each item is named after its command: "Copy1" runs "Copy"; an empty
    // entry is a separator. Like the menus' items, an item is greyed while
    // its command has no handler (enableCommands), and it is shown exactly
    // while the menu bar's item of its command is (setItemShown).
    const QList<QPair<QString, QString>> items{
        {QStringLiteral("撤销"), Cmd::Undo},
        {QStringLiteral("重做"), Cmd::Redo},
        {},
        {QStringLiteral("复制"), Cmd::Copy},
        {QStringLiteral("复制（含标题）"), Cmd::CopyWithHeadings},
        {QStringLiteral("粘贴"), Cmd::Paste},
        {},
        {QStringLiteral("导入"), Cmd::Import},
        {QStringLiteral("导出"), Cmd::Export},
        {QStringLiteral("导出为 CSV"), Cmd::ExportCsv},
        {},
        {QStringLiteral("增加行"), Cmd::Add},
        {QStringLiteral("删除行"), Cmd::Del},
        {QStringLiteral("清除"), Cmd::Clear},
        {},
        {QStringLiteral("保存"), Cmd::Save},
        {QStringLiteral("撤消更改"), Cmd::Cancel},
        {QStringLiteral("刷新"), Cmd::Refresh},
    };
    // An entry left empty with {} has an empty command and becomes a separator.
    for (const auto &[caption, command] : items) {
        if (command.isEmpty()) {
            m_popup->addSeparator();
            continue;
        }
        // A pop-up command is a menu bar command too, whose item decides whether it shows.
        if (!item(command))
            continue;
        // The pop-up action gets a derived name, so it does not collide with the menu bar item of
        // the same command in lookups by name.
        const QString name = Cmd::popupItem(command);
        QAction *a = m_popup->addAction(caption);
        a->setObjectName(name);
        m_popupItems.insert(name, a);
        // The pop-up action maps to the plain command, so enableCommands enables or greys it along
        // with the menu bar item and the button.
        m_commandOf.insert(a, command);
        connect(a, &QAction::triggered, this, [this, command] { Q_EMIT commandTriggered(command); });
    }
}

QMenu *MainMenus::menu(const QString &name) const
{
    // Returns null after reporting an unknown name, like item, button and popupItem below.
    return known(m_menus, name, "menu");
}

QAction *MainMenus::item(const QString &name) const
{
    return known(m_items, name, "menu item");
}

QAction *MainMenus::button(const QString &tag) const
{
    return known(m_buttons, tag, "button");
}

QAction *MainMenus::popupItem(const QString &name) const
{
    return known(m_popupItems, name, "pop-up item");
}

bool MainMenus::isCommand(const QString &name) const
{
    // m_commandOf.key searches the values one by one, so a command that has only a button or a
    // pop-up item still counts. kWindowCommands need no action at all.
    return m_items.contains(name) || kWindowCommands.contains(name) || m_commandOf.key(name) != nullptr;
}

bool MainMenus::checkCommand(const QString &name) const
{
    // Unlike isCommand, this reports an unknown name before returning false.
    if (isCommand(name))
        return true;
    Names::reportUnknown(QStringLiteral("command"), name);
    return false;
}

QStringList MainMenus::commandNames() const
{
    // One command may own an item, a button and a pop-up item, hence the duplicate check. Only
    // commands that own an action are listed; a name that is only in kWindowCommands is not.
    QStringList names;
    for (const QString &c : m_commandOf) {
        if (!names.contains(c))
            names << c;
    }
    names.sort();
    return names;
}

bool MainMenus::isMenuShown(const QString &name) const
{
    QMenu *m = menu(name);
    // A menu in the bar is shown or hidden through its menuAction, so visibility is read there,
    // not from the QMenu widget.
    return m && m->menuAction()->isVisible();
}

bool MainMenus::isItemShown(const QString &name) const
{
    QAction *a = item(name);
    return a && a->isVisible();
}

bool MainMenus::isButtonShown(const QString &tag) const
{
    QAction *a = button(tag);
    return a && a->isVisible();
}

bool MainMenus::isPopupItemShown(const QString &name) const
{
    QAction *a = popupItem(name);
    return a && a->isVisible();
}

bool MainMenus::isToolbarShown() const
{
    // isHidden reflects setToolbarShown even before the main window itself is on screen, when
    // isVisible would still be false.
    return !m_toolbar->isHidden();
}

void MainMenus::setMenuShown(const QString &name, bool shown)
{
    if (QMenu *m = menu(name))
        m->menuAction()->setVisible(shown);
}

void MainMenus::setItemShown(const QString &name, bool shown)
{
    QAction *a = item(name);
    if (!a)
        return;
    a->setVisible(shown);
    // What a window does not offer in its menus it does not offer over its grid either.
    if (QAction *p = m_popupItems.value(Cmd::popupItem(name)))
        p->setVisible(shown);
}

void MainMenus::setButtonShown(const QString &tag, bool shown)
{
    if (QAction *a = button(tag))
        a->setVisible(shown);
}

void MainMenus::setToolbarShown(bool shown)
{
    m_toolbar->setVisible(shown);
}

void MainMenus::enableCommands(const QStringList &wired)
{
    // Each action is enabled exactly when its command is in wired. The shared print action is one
    // key here, so it is set only once.
    for (auto it = m_commandOf.cbegin(); it != m_commandOf.cend(); ++it)
        it.key()->setEnabled(wired.contains(it.value()));
    // A sub-menu whose items all wait for later work is greyed as a whole.
    for (QMenu *m : std::as_const(m_menus)) {
        // The Windows menu is skipped because the main window adds its child-window entries there.
        if (m->actions().isEmpty() || m->objectName() == MenuName::Windows)
            continue;
        // Example: if GetNextExamNum is not wired, Tool3's only item is greyed, so Tool3 itself is
        // greyed.
        bool any = false;
        // Separators do not count, so a menu holding only separators and greyed items ends up
        // greyed.
        for (QAction *a : m->actions())
            any = any || (a->isEnabled() && !a->isSeparator());
        m->menuAction()->setEnabled(any);
    }
}

void MainMenus::HideToolMenu()
{
    // Restores the state with no data window: no tool, print, data, edit, view or window menus and
    // no toolbar, only the system menu.
    for (const QString &name : kToolMenus)
        setMenuShown(name, false);
    for (const QString &name : kPrintMenus)
        setMenuShown(name, false);
    for (const QString &name : kWindowMenus)
        setMenuShown(name, false);
    setToolbarShown(false);
    setMenuShown(MenuName::Sys, true);
}

void MainMenus::ShowToolMenu(const QString &tableName)
{
    // Hiding everything first means the tool and print menus of the window shown before never
    // remain.
    HideToolMenu();
    for (const QString &name : toolMenusFor(tableName))
        setMenuShown(name, true);
    for (const QString &name : kWindowMenus)
        setMenuShown(name, true);
    // Undo what the window shown before took away (setItemShown shows the pop-up's items alike).
    for (const QString &name : {Cmd::Save, Cmd::Cancel, Cmd::Import, Cmd::DlTemplate})
        setItemShown(name, true);
    // The system menu and the toolbar swap places: the toolbar while a data window shows, the
    // system menu otherwise.
    setToolbarShown(true);
    setMenuShown(MenuName::Sys, false);
}

void MainMenus::setEditingShown(bool shown)
{
    // Each of these commands has both an item and a button. setItemShown also hides or shows the
    // matching pop-up item.
    for (const QString &name : kEditingNames) {
        setItemShown(name, shown);
        setButtonShown(name, shown);
    }
}

void MainMenus::setModeShown(bool editing, bool filtering)
{
    // In an edit mode "退出编缉" replaces the two entries into the modes.
    setItemShown(Cmd::QuitEdit, editing);
    // Only EditCurrent has a button; EditAll exists only as a menu item.
    setButtonShown(Cmd::QuitEdit, editing);
    setItemShown(Cmd::EditCurrent, !editing);
    setItemShown(Cmd::EditAll, !editing);
    setButtonShown(Cmd::EditCurrent, !editing);
    for (const QString &name : {Cmd::Filter, Cmd::CancelFilter}) {
        setItemShown(name, filtering);
        setButtonShown(name, filtering);
    }
    // Save and Cancel buttons show in every mode set here, whatever an earlier window's mode hid.
    setButtonShown(Cmd::Save, true);
    setButtonShown(Cmd::Cancel, true);
}

void MainMenus::ViewMenu(const QString &tableName)
{
    // View mode: no row editing entries and no QuitEdit; the two edit-mode entries and filtering
    // are offered.
    ShowToolMenu(tableName);
    setEditingShown(false);
    setModeShown(false, true);
}

void MainMenus::EditAllMenu(const QString &tableName)
{
    // Editing every row: the editing entries and QuitEdit show, and filtering stays available.
    ShowToolMenu(tableName);
    setEditingShown(true);
    setModeShown(true, true);
}

void MainMenus::EditCurrentMenu(const QString &tableName)
{
    // setEditingShown is not called here, so Add, Del, Clear and Paste keep whatever visibility
    // they last had. Filter and CancelFilter are hidden.
    ShowToolMenu(tableName);
    setModeShown(true, false);
    // ShowToolMenu showed Tool0 and PrintData0 for the registration table; while one row is edited
    // they are taken away again.
    setMenuShown(MenuName::Tool0, false);
    setMenuShown(MenuName::PrintData0, false);
}
