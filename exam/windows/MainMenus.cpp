#include "MainMenus.h"

#include "ToolbarIcons.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>

namespace {

const char *const kToolMenus[] = {"Tool0", "Tool1", "Tool2", "Tool3", "Tool4", "Tool5"};
const char *const kPrintMenus[] = {"PrintData0", "PrintData1"};
// Menus and buttons for adding, removing, clearing and pasting rows.
const char *const kEditingNames[] = {"Add", "Del", "Clear", "Paste"};

// Which numbered menus ShowToolMenu adds for a table.
QStringList toolMenusFor(const QString &tableName)
{
    if (tableName == u"Reg")
        return {QStringLiteral("Tool0"), QStringLiteral("PrintData0")};
    if (tableName == u"Room")
        return {QStringLiteral("Tool1")};
    if (tableName == u"[Time]")
        return {QStringLiteral("Tool2")};
    if (tableName == u"Num")
        return {QStringLiteral("Tool3")};
    if (tableName == u"MarkReg")
        return {QStringLiteral("Tool4"), QStringLiteral("PrintData1")};
    if (tableName == u"CertPrt")
        return {QStringLiteral("Tool5")};
    return {};
}

} // namespace

MainMenus::MainMenus(QMainWindow *window) : QObject(window), m_window(window)
{
    buildMenuBar();
    buildToolbar();
    buildPopup();
}

QMenu *MainMenus::addMenu(QMenu *parent, const QString &caption, const QString &name)
{
    QMenu *menu = parent ? parent->addMenu(caption) : m_menuBar->addMenu(caption);
    menu->setObjectName(name);
    menu->menuAction()->setObjectName(name);
    m_menus.insert(name, menu);
    return menu;
}

QAction *MainMenus::addItem(QMenu *menu, const QString &caption, const QString &name)
{
    QAction *a = menu->addAction(caption);
    a->setObjectName(name);
    m_items.insert(name, a);
    m_commandOf.insert(a, name);
    connect(a, &QAction::triggered, this, [this, name] { Q_EMIT commandTriggered(name); });
    return a;
}

void MainMenus::buildMenuBar()
{
    m_menuBar = m_window->menuBar();

    QMenu *sys = addMenu(nullptr, QStringLiteral("系统"), QStringLiteral("Sys"));
    addItem(sys, QStringLiteral("数据备份..."), QStringLiteral("BackUp"));
    addItem(sys, QStringLiteral("数据还原..."), QStringLiteral("Restore"));

    QMenu *open = addMenu(nullptr, QStringLiteral("打开"), QStringLiteral("OpenData"));
    addItem(open, QStringLiteral("报名..."), QStringLiteral("Reg"));
    addItem(open, QStringLiteral("成绩..."), QStringLiteral("Mark"));
    addItem(open, QStringLiteral("报表..."), QStringLiteral("Prt"));

    QMenu *setting = addMenu(nullptr, QStringLiteral("设置"), QStringLiteral("Setting"));
    addItem(setting, QStringLiteral("考点"), QStringLiteral("Cent"));
    addItem(setting, QStringLiteral("试室"), QStringLiteral("Room"));
    addItem(setting, QStringLiteral("考试日期"), QStringLiteral("Date"));
    addItem(setting, QStringLiteral("考试时段"), QStringLiteral("Section"));
    addItem(setting, QStringLiteral("考试日期及时间"), QStringLiteral("Time"));
    addItem(setting, QStringLiteral("考号"), QStringLiteral("Num"));
    addItem(setting, QStringLiteral("合格证编号"), QStringLiteral("CertNum"));
    addItem(setting, QStringLiteral("合格证打印页面"), QStringLiteral("CertPrt"));
    QMenu *basic = addMenu(setting, QStringLiteral("基本信息"), QStringLiteral("BasicInfo"));
    addItem(basic, QStringLiteral("行政区划编号"), QStringLiteral("AdminDivNum"));
    addItem(basic, QStringLiteral("团体编号"), QStringLiteral("TeamNum"));
    addItem(basic, QStringLiteral("发证机关"), QStringLiteral("CertAuthority"));

    QMenu *data = addMenu(nullptr, QStringLiteral("数据"), QStringLiteral("Data"));
    addItem(data, QStringLiteral("下载导入模板"), QStringLiteral("DlTemplate"));
    addItem(data, QStringLiteral("导入..."), QStringLiteral("Import"));
    addItem(data, QStringLiteral("导出..."), QStringLiteral("Export"));

    QMenu *edit = addMenu(nullptr, QStringLiteral("编辑"), QStringLiteral("Edit"));
    addItem(edit, QStringLiteral("编辑当前行"), QStringLiteral("EditCurrent"));
    addItem(edit, QStringLiteral("编辑全部行"), QStringLiteral("EditAll"));
    addItem(edit, QStringLiteral("退出编缉"), QStringLiteral("QuitEdit"));
    edit->addSeparator();
    addItem(edit, QStringLiteral("保存"), QStringLiteral("Save"))->setShortcut(QKeySequence::Save);
    addItem(edit, QStringLiteral("增加行"), QStringLiteral("Add"));
    addItem(edit, QStringLiteral("删除行"), QStringLiteral("Del"));
    addItem(edit, QStringLiteral("清除"), QStringLiteral("Clear"));
    addItem(edit, QStringLiteral("复制"), QStringLiteral("Copy"));
    addItem(edit, QStringLiteral("粘贴"), QStringLiteral("Paste"));
    addItem(edit, QStringLiteral("撤消更改"), QStringLiteral("Cancel"));

    QMenu *view = addMenu(nullptr, QStringLiteral("查看"), QStringLiteral("View"));
    addItem(view, QStringLiteral("筛选"), QStringLiteral("Filter"));
    addItem(view, QStringLiteral("取消筛选"), QStringLiteral("CancelFilter"));
    addItem(view, QStringLiteral("刷新"), QStringLiteral("Refresh"))->setShortcut(QKeySequence::Refresh);
    addItem(view, QStringLiteral("成绩视图"), QStringLiteral("MarkView"));

    // Filled by the main window with the open child windows.
    addMenu(nullptr, QStringLiteral("窗口"), QStringLiteral("Windows"));

    QMenu *tool0 = addMenu(nullptr, QStringLiteral("工具"), QStringLiteral("Tool0"));
    addItem(tool0, QStringLiteral("乱序"), QStringLiteral("RandomizeRows"));
    addItem(tool0, QStringLiteral("按上次编排排序"), QStringLiteral("SortByPrevious"));
    QMenu *autoArrange = addMenu(tool0, QStringLiteral("自动编排"), QStringLiteral("AutoArrange"));
    addItem(autoArrange, QStringLiteral("考号"), QStringLiteral("AutoGenerateExamNum"));
    addItem(autoArrange, QStringLiteral("非混合考试教室及时间"), QStringLiteral("AutoArrangeTimeRoom"));
    addItem(autoArrange, QStringLiteral("混合考试教室及时间"), QStringLiteral("AutoArrangeMixedTimeRoom"));
    QMenu *arrange = addMenu(tool0, QStringLiteral("选择编排"), QStringLiteral("Arrange"));
    addItem(arrange, QStringLiteral("考号"), QStringLiteral("GenerateExamNum"));
    addItem(arrange, QStringLiteral("考试教室"), QStringLiteral("ArrangeExamRoom"));
    addItem(arrange, QStringLiteral("考试时间"), QStringLiteral("ArrangeExamTime"));

    QMenu *tool1 = addMenu(nullptr, QStringLiteral("工具"), QStringLiteral("Tool1"));
    addItem(tool1, QStringLiteral("初始化试室"), QStringLiteral("InitRoom"));
    addItem(tool1, QStringLiteral("批量设置试室人数"), QStringLiteral("SetNumInRoom"));
    addItem(tool1, QStringLiteral("计算时间空间总容量"), QStringLiteral("GetRoomTimeCapacity"));

    QMenu *tool2 = addMenu(nullptr, QStringLiteral("工具"), QStringLiteral("Tool2"));
    addItem(tool2, QStringLiteral("初始化考试日期及时间"), QStringLiteral("InitTime"));
    addItem(tool2, QStringLiteral("计算时间空间总容量"), QStringLiteral("GetTimeRoomCapacity"));

    QMenu *tool3 = addMenu(nullptr, QStringLiteral("工具"), QStringLiteral("Tool3"));
    addItem(tool3, QStringLiteral("获取上次编排的下一开始考号"), QStringLiteral("GetNextExamNum"));

    QMenu *tool4 = addMenu(nullptr, QStringLiteral("工具"), QStringLiteral("Tool4"));
    addItem(tool4, QStringLiteral("生成合格证书编号"), QStringLiteral("AutoGenCertNum"));
    addItem(tool4, QStringLiteral("设置发证日期"), QStringLiteral("AutoSetCertDate"));

    QMenu *tool5 = addMenu(nullptr, QStringLiteral("工具"), QStringLiteral("Tool5"));
    addItem(tool5, QStringLiteral("设置页面大小"), QStringLiteral("SetCertPagerSize"));
    addItem(tool5, QStringLiteral("测试打印效果"), QStringLiteral("PrintCertTest"));

    QMenu *print0 = addMenu(nullptr, QStringLiteral("打印"), QStringLiteral("PrintData0"));
    addItem(print0, QStringLiteral("准考证"), QStringLiteral("PrintAdmissionTicket"));
    addItem(print0, QStringLiteral("签到表1"), QStringLiteral("PrintSignatureTable1"));
    addItem(print0, QStringLiteral("签到表2"), QStringLiteral("PrintSignatureTable2"));

    QMenu *print1 = addMenu(nullptr, QStringLiteral("打印"), QStringLiteral("PrintData1"));
    addItem(print1, QStringLiteral("单科合格证"), QStringLiteral("PrintCertification1"));
    addItem(print1, QStringLiteral("双科合格证"), QStringLiteral("PrintCertification2"));

    QMenu *help = addMenu(nullptr, QStringLiteral("帮助"), QStringLiteral("Help"));
    addItem(help, QStringLiteral("关于..."), QStringLiteral("About"));
}

void MainMenus::addButton(const QString &caption, const QString &tag, const QString &toolTip, int image)
{
    QAction *a = m_toolbar->addAction(ToolbarIcons::mainToolbarImages().value(image - 1), caption);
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
    addButton(QStringLiteral("保存"), QStringLiteral("Save"), QStringLiteral("保存"), ++i);
    addButton(QStringLiteral("增加行"), QStringLiteral("Add"), QStringLiteral("增加行"), ++i);
    addButton(QStringLiteral("删除行"), QStringLiteral("Del"), QStringLiteral("删除行"), ++i);
    addButton(QStringLiteral("清除"), QStringLiteral("Clear"), QStringLiteral("清除"), ++i);
    addButton(QStringLiteral("复制"), QStringLiteral("Copy"), QStringLiteral("复制"), ++i);
    addButton(QStringLiteral("粘贴"), QStringLiteral("Paste"), QStringLiteral("粘贴"), ++i);
    addButton(QStringLiteral("撤消更改"), QStringLiteral("Cancel"), QStringLiteral("撤消更改，恢复到上次保存状态"), ++i);
    addButton(QStringLiteral("筛选"), QStringLiteral("Filter"), QStringLiteral("筛选"), ++i);
    addButton(QStringLiteral("取消筛选"), QStringLiteral("CancelFilter"), QStringLiteral("取消筛选"), ++i);
    addButton(QStringLiteral("刷新"), QStringLiteral("Refresh"), QStringLiteral("刷新"), ++i);
    addButton(QStringLiteral("编辑当前行"), QStringLiteral("EditCurrent"), QStringLiteral("编辑当前行"), ++i);
    addButton(QStringLiteral("退出编辑"), QStringLiteral("QuitEdit"), QStringLiteral("退出编辑"), ++i);
}

void MainMenus::buildPopup()
{
    // Not in the menu bar: the data windows pop it up over their grids.
    m_popup = new QMenu(QStringLiteral("弹出菜单"), m_window);
    m_popup->setObjectName(QStringLiteral("PopUp1"));
    const struct
    {
        const char16_t *caption;
        const char *name;
        const char *command;
    } items[] = {
        {u"复制", "Copy1", "Copy"},   {u"粘贴", "Paste1", "Paste"},  {u"导入", "Import1", "Import"},
        {u"导出", "Export1", "Export"}, {u"增加行", "Add1", "Add"},   {u"删除行", "Del1", "Del"},
        {u"清除", "Clear1", "Clear"}, {u"保存", "Save1", "Save"},    {u"撤消更改", "Cancel1", "Cancel"},
        {u"刷新", "Refresh1", "Refresh"},
    };
    for (const auto &it : items) {
        const QString name = QLatin1String(it.name);
        const QString command = QLatin1String(it.command);
        QAction *a = m_popup->addAction(QString::fromUtf16(it.caption));
        a->setObjectName(name);
        m_popupItems.insert(name, a);
        m_commandOf.insert(a, command);
        connect(a, &QAction::triggered, this, [this, command] { Q_EMIT commandTriggered(command); });
    }
}

QMenu *MainMenus::menu(const QString &name) const
{
    return m_menus.value(name);
}

QAction *MainMenus::item(const QString &name) const
{
    return m_items.value(name);
}

QAction *MainMenus::button(const QString &tag) const
{
    return m_buttons.value(tag);
}

QAction *MainMenus::popupItem(const QString &name) const
{
    return m_popupItems.value(name);
}

QStringList MainMenus::commandNames() const
{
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
    return !m_toolbar->isHidden();
}

void MainMenus::setMenuShown(const QString &name, bool shown)
{
    if (QMenu *m = menu(name))
        m->menuAction()->setVisible(shown);
}

void MainMenus::setItemShown(const QString &name, bool shown)
{
    if (QAction *a = item(name))
        a->setVisible(shown);
}

void MainMenus::setButtonShown(const QString &tag, bool shown)
{
    if (QAction *a = button(tag))
        a->setVisible(shown);
}

void MainMenus::setPopupItemShown(const QString &name, bool shown)
{
    if (QAction *a = popupItem(name))
        a->setVisible(shown);
}

void MainMenus::setToolbarShown(bool shown)
{
    m_toolbar->setVisible(shown);
}

void MainMenus::enableCommands(const QStringList &wired)
{
    for (auto it = m_commandOf.cbegin(); it != m_commandOf.cend(); ++it)
        it.key()->setEnabled(wired.contains(it.value()));
    // A sub-menu whose items all wait for later work is greyed as a whole.
    for (QMenu *m : std::as_const(m_menus)) {
        if (m->actions().isEmpty() || m->objectName() == u"Windows")
            continue;
        bool any = false;
        for (QAction *a : m->actions())
            any = any || (a->isEnabled() && !a->isSeparator());
        m->menuAction()->setEnabled(any);
    }
}

void MainMenus::HideToolMenu()
{
    for (const char *name : kToolMenus)
        setMenuShown(QLatin1String(name), false);
    for (const char *name : kPrintMenus)
        setMenuShown(QLatin1String(name), false);
    for (const char *name : {"Data", "Edit", "View", "Windows"})
        setMenuShown(QLatin1String(name), false);
    setToolbarShown(false);
    setMenuShown(QStringLiteral("Sys"), true);
}

void MainMenus::ShowToolMenu(const QString &tableName)
{
    HideToolMenu();
    for (const QString &name : toolMenusFor(tableName))
        setMenuShown(name, true);
    for (const char *name : {"Data", "Edit", "View", "Windows"})
        setMenuShown(QLatin1String(name), true);
    for (const char *name : {"Save", "Cancel", "Import", "DlTemplate"})
        setItemShown(QLatin1String(name), true);
    // The pop-up's import goes with the menu's: a window that hid both must
    // not leave it hidden for the next one.
    setPopupItemShown(QStringLiteral("Import1"), true);
    setToolbarShown(true);
    setMenuShown(QStringLiteral("Sys"), false);
}

void MainMenus::setEditingShown(bool shown)
{
    for (const char *name : kEditingNames) {
        const QString n = QLatin1String(name);
        setItemShown(n, shown);
        setPopupItemShown(n + QLatin1Char('1'), shown);
        setButtonShown(n, shown);
    }
}

void MainMenus::setModeShown(bool editing, bool filtering)
{
    // In an edit mode "退出编缉" replaces the two entries into the modes.
    setItemShown(QStringLiteral("QuitEdit"), editing);
    setButtonShown(QStringLiteral("QuitEdit"), editing);
    setItemShown(QStringLiteral("EditCurrent"), !editing);
    setItemShown(QStringLiteral("EditAll"), !editing);
    setButtonShown(QStringLiteral("EditCurrent"), !editing);
    for (const char *name : {"Filter", "CancelFilter"}) {
        setItemShown(QLatin1String(name), filtering);
        setButtonShown(QLatin1String(name), filtering);
    }
    setButtonShown(QStringLiteral("Save"), true);
    setButtonShown(QStringLiteral("Cancel"), true);
}

void MainMenus::ViewMenu(const QString &tableName)
{
    ShowToolMenu(tableName);
    setEditingShown(false);
    setModeShown(false, true);
}

void MainMenus::EditAllMenu(const QString &tableName)
{
    ShowToolMenu(tableName);
    setEditingShown(true);
    setModeShown(true, true);
}

void MainMenus::EditCurrentMenu(const QString &tableName)
{
    ShowToolMenu(tableName);
    setModeShown(true, false);
    setMenuShown(QStringLiteral("Tool0"), false);
    setMenuShown(QStringLiteral("PrintData0"), false);
}
