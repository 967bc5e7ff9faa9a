// The batch dialogs, the registration and marks windows and the mark view,
// in a main window running offscreen.

#include "../regmark/RegMarkFixture.h"

#include "db/ColumnDefaults.h"
#include "db/ImportAndExport.h"
#include "db/SqlName.h"
#include "db/SpreadsheetReader.h"
#include "windows/BatchDialog.h"
#include "grid/ExamGrid.h"
#include "grid/FlexGrid.h"
#include "grid/SettingsFormInfo.h"
#include "windows/MarkForm.h"
#include "windows/MarkRegForm.h"
#include "windows/RegForm.h"
#include "shell/RegMarkCommands.h"
#include "shell/MainForm.h"
#include "windows/MainMenus.h"
#include "base/CommandNames.h"
#include "base/Prompter.h"

#include <QListWidget>
#include <QMenu>
#include <QLineEdit>
#include <QStandardPaths>
#include <QTabBar>
#include <QTest>

#include <memory>

namespace {

// A main window over a fresh database, with a scripted operator.
struct Session
{
    RegMarkFixture f;
    ScriptedPrompter p;
    PrompterGuard guard{&p};
    std::unique_ptr<MainForm> form;

    Session()
    {
        form = std::make_unique<MainForm>();
        if (!form->startUp(f.path))
            qFatal("start-up failed");
        wireRegMarkCommands(*form);
    }

    // Opens a batch through its dialog, as the operator types the name.
    BatchWindow *open(BatchKind kind, const QString &typed)
    {
        std::unique_ptr<BatchDialog> d(kind == BatchKind::Reg ? OpenRegForm(form.get()) : OpenMarkForm(form.get()));
        d->Text1->setText(typed);
        return d->openBatch();
    }

    int windowsCaptioned(const QString &caption) const
    {
        int n = 0;
        for (DataWindow *w : form->dataWindows())
            n += w->windowTitle() == caption;
        return n;
    }

    QString batchDefault()
    {
        return ColumnDefaults::columnDefault(f.conn, QStringLiteral("Reg"), QStringLiteral("报名批次名称")).toString();
    }
};

int col(DataWindow *w, const QString &name)
{
    return w->ExamGrid1().colIndex(name);
}

} // namespace

class TstRegForm : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        ImportAndExport::setOpener([](const QString &) { return true; });
    }

    // Names are trimmed, quotes and any text work, the list shows each batch
    // once (newest-sorting first) and is refilled; reopening replaces.
    void batchDialog()
    {
        Session s;
        s.f.addRegs(QStringLiteral("2025秋"), {"甲", "乙"});
        s.f.addRegs(QStringLiteral("2026春"), {"丙"});
        BatchWindow *w = s.open(BatchKind::Reg, QStringLiteral("  O'Brien 第\"1\"批  "));
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), QStringLiteral("O'Brien 第\"1\"批 报名管理"));
        QCOMPARE(s.batchDefault(), QStringLiteral("O'Brien 第\"1\"批"));
        QCOMPARE(w->Grid1()->rows(), 1);
        QCOMPARE(w->Grid1()->Editable(), int(FlexGrid::EditableNone));
        QCOMPARE(w->ExamGrid1().SortExpr(), QStringLiteral("序号 Asc"));

        std::unique_ptr<BatchDialog> d(OpenRegForm(s.form.get()));
        QVERIFY(!d->openBatch());  // no name: nothing happens
        d->TabStrip1->setCurrentIndex(1);
        d->show();
        QVERIFY(d->List1->isVisible() && !d->Text1->isVisible());
        QStringList names;
        for (int i = 0; i < d->List1->count(); ++i)
            names << d->List1->item(i)->text();
        QCOMPARE(names, QStringList({"2026春", "2025秋"}));
        d->List1->setCurrentRow(1);
        emit d->List1->itemDoubleClicked(d->List1->currentItem());
        QCOMPARE(d->result(), int(QDialog::Accepted));
        QCOMPARE(s.form->activeDataWindow()->windowTitle(), QStringLiteral("2025秋 报名管理"));
        QCOMPARE(s.form->activeDataWindow()->ExamGrid1().grid()->rows(), 3);

        s.open(BatchKind::Reg, QStringLiteral("2025秋"));
        QCOMPARE(s.windowsCaptioned(QStringLiteral("2025秋 报名管理")), 1);
        QCOMPARE(s.form->dataWindows().size(), 2);
    }

    // With two windows open, the batch default follows the window activated
    // last: a row added there belongs to its batch.
    void defaultFollowsActiveWindow()
    {
        Session s;
        BatchWindow *a = s.open(BatchKind::Reg, QStringLiteral("甲批"));
        BatchWindow *b = s.open(BatchKind::Reg, QStringLiteral("乙批"));
        QCOMPARE(s.batchDefault(), QStringLiteral("乙批"));
        s.form->activate(a);
        QCOMPARE(s.batchDefault(), QStringLiteral("甲批"));
        a->ExamGrid1().AddRows(1);
        a->Grid1()->setTextMatrix(1, col(a, QStringLiteral("姓名")), QStringLiteral("新甲"));
        a->Save();
        s.form->activate(b);
        b->ExamGrid1().AddRows(1);
        b->Grid1()->setTextMatrix(1, col(b, QStringLiteral("姓名")), QStringLiteral("新乙"));
        b->Save();
        QCOMPARE(s.f.column(QStringLiteral("select 姓名 || ':' || 报名批次名称 from Reg order by ID")),
                 QStringList({"新甲:甲批", "新乙:乙批"}));
    }

    // Only the exact text "1" makes a double-subject examinee; the counts
    // follow edits without a recount.
    void statusLine()
    {
        Session s;
        BatchWindow *empty = s.open(BatchKind::Reg, QStringLiteral("空批"));
        QCOMPARE(s.form->statusText(), QStringLiteral("当前行：0 单科人数：0 双科人数：0  总人数：0"));
        s.f.addRegs(QStringLiteral("b"), {"甲", "乙", "丙", "丁", "戊"}, {"1", "1 ", "1.0", "", "0"});
        BatchWindow *w = s.open(BatchKind::Reg, QStringLiteral("b"));
        FlexGrid *g = w->Grid1();
        g->setRow(2);
        QCOMPARE(s.form->statusText(), QStringLiteral("当前行：2 单科人数：4 双科人数：1  总人数：5"));
        g->setTextMatrix(5, col(w, QStringLiteral("会计基础")), QStringLiteral("1"));
        g->setRow(5);
        QCOMPARE(s.form->statusText(), QStringLiteral("当前行：5 单科人数：3 双科人数：2  总人数：5"));
        w->ExamGrid1().DeleteRows();
        g->setRow(1);
        QCOMPARE(s.form->statusText(), QStringLiteral("当前行：1 单科人数：3 双科人数：1  总人数：4"));
        w->ExamGrid1().AddRows(2);
        g->setTextMatrix(6, col(w, QStringLiteral("会计基础")), QStringLiteral("1"));
        g->setRow(6);
        QCOMPARE(s.form->statusText(), QStringLiteral("当前行：6 单科人数：4 双科人数：2  总人数：6"));
        Q_UNUSED(empty);
    }

    // Header clicks accumulate keys and mark the window modified; saving
    // renumbers 序号 in the order shown.
    void sortThenSaveRenumbers()
    {
        Session s;
        s.f.addRegs(QStringLiteral("b"), {"乙", "甲", "乙", "甲"}, {"1", "0", "0", "1"});
        BatchWindow *w = s.open(BatchKind::Reg, QStringLiteral("b"));
        FlexGrid *g = w->Grid1();
        g->headerClicked(col(w, QStringLiteral("姓名")));
        QVERIFY(w->ExamGrid1().Modified());
        g->headerClicked(col(w, QStringLiteral("会计基础")));
        QVERIFY(s.p.messages().contains(QStringLiteral("数据已修改，保存数据后排序吗？")));
        QCOMPARE(w->ExamGrid1().SortExpr(), QStringLiteral("姓名 Asc,会计基础 Asc"));
        w->Save();
        QCOMPARE(s.f.column(QStringLiteral("select 姓名 || 会计基础 from Reg order by 序号")),
                 QStringList({"甲0", "甲1", "乙0", "乙1"}));  // 甲 (jia) before 乙 (yi)
        QCOMPARE(s.f.column(QStringLiteral("select 序号 from Reg order by 序号")), QStringList({"1", "2", "3", "4"}));
    }

    // The mark view: one per batch and kind (the second replaces the first),
    // views from a registration and a marks window coexist; a marks import of
    // two subjects fills both mark columns.
    void markView()
    {
        Session s;
        s.f.addRegs(QStringLiteral("b"), {"甲", "乙"}, {"1", "0"});
        BatchWindow *reg = s.open(BatchKind::Reg, QStringLiteral("b"));
        BatchWindow *marks = s.open(BatchKind::Mark, QStringLiteral("b"));
        const QString file = s.f.xlsx(QStringLiteral("marks.xlsx"), {"证件", "准考证", "姓名", "科目", "成绩"},
                                      {{"x", "1001", "甲", "会计基础", "80"},
                                       {"x", "1001", "甲", "财经法规与会计职业道德", "75"},
                                       {"y", "1002", "乙", "财经法规与会计职业道德", "59"}});
        s.p.pushFiles({file});
        s.form->runCommand(QStringLiteral("Import"));
        QCOMPARE(marks->Grid1()->rows(), 4);
        QCOMPARE(s.f.column(QStringLiteral("select 序号 from Mark order by 序号")), QStringList({"1", "2", "3"}));

        s.form->runCommand(QStringLiteral("MarkView"));
        auto *view = qobject_cast<MarkRegForm *>(s.form->activeDataWindow());
        QVERIFY(view);
        QCOMPARE(view->windowTitle(), QStringLiteral("b 成绩管理成绩视图"));
        QCOMPARE(view->Grid1()->cols(), 20);
        FlexGrid *g = view->Grid1();
        QCOMPARE(g->TextMatrix(1, col(view, QStringLiteral("会计基础"))), QStringLiteral("80"));
        QCOMPARE(g->TextMatrix(1, col(view, QStringLiteral("财经法规及会计职业道德"))), QStringLiteral("75"));
        QCOMPARE(g->TextMatrix(1, col(view, QStringLiteral("报考类型"))), QStringLiteral("双科"));
        QCOMPARE(s.form->statusText(), QStringLiteral("当前行：%1 单科人数：1 双科人数：1  总人数：2").arg(g->row()));
        QVERIFY(!s.form->menus().isItemShown(QStringLiteral("MarkView")));

        s.form->activate(reg);
        s.form->runCommand(QStringLiteral("MarkView"));
        s.form->activate(reg);
        s.form->runCommand(QStringLiteral("MarkView"));
        QCOMPARE(s.windowsCaptioned(QStringLiteral("b 报名管理成绩视图")), 1);
        QCOMPARE(s.windowsCaptioned(QStringLiteral("b 成绩管理成绩视图")), 1);

        // No template for the view: the template command exports its rows instead.
        QString exported;
        ImportAndExport::setOpener([&exported](const QString &file) {
            exported = file;
            return true;
        });
        s.form->activate(view);
        s.form->runCommand(QStringLiteral("DlTemplate"));
        ImportAndExport::setOpener([](const QString &) { return true; });
        const SpreadsheetTable t = readSpreadsheet(exported);
        QCOMPARE(t.header.size(), 19);
        QCOMPARE(t.rows.size(), 2);
    }

    // Closing with unsaved edits asks the kind's question; Cancel keeps the
    // window but empties the status panel.
    void unloadQuestion_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("question");
        QTest::newRow("registrations") << int(BatchKind::Reg) << "报名数据已修改，保存吗？";
        QTest::newRow("marks") << int(BatchKind::Mark) << "成绩数据已修改，保存吗？";
    }
    void unloadQuestion()
    {
        QFETCH(int, kind);
        QFETCH(QString, question);
        Session s;
        BatchWindow *w = s.open(BatchKind(kind), QStringLiteral("b"));
        QVERIFY(!s.form->statusText().isEmpty());
        w->ExamGrid1().setModified(true);
        s.p.push(Prompter::Answer::Cancel);
        QVERIFY(!w->queryUnload());
        QCOMPARE(s.p.calls.last().text, question);
        QCOMPARE(s.p.calls.last().title, QStringLiteral("保存"));
        QCOMPARE(s.form->statusText(), QString());
        QCOMPARE(s.form->dataWindows().size(), 1);
    }

    // The grid's pop-up offers what the menu bar offers, whichever window is
    // active and in whichever mode: the mark view takes away saving, undoing
    // the changes and importing, the preset settings tables adding, removing
    // and importing. A mark view opened first must not leave its choice behind.
    void popupFollowsMenuBar_data()
    {
        QTest::addColumn<QString>("window");  // a settings table, "reg", "marks" or a mark view of either
        QTest::addColumn<QString>("mode");    // the command run in the window first
        QTest::addColumn<QStringList>("hidden");  // the pop-up's hidden commands
        const QStringList rowEditing{"Add", "Del", "Clear", "Paste"};
        const QStringList view = rowEditing + QStringList{"Import", "Save", "Cancel"};
        QTest::newRow("mark view of registrations") << "reg view" << QString() << view;
        QTest::newRow("mark view of marks") << "marks view" << QString() << view;
        QTest::newRow("registrations") << "reg" << QString() << rowEditing;
        QTest::newRow("registrations, edit all") << "reg" << "EditAll" << QStringList();
        QTest::newRow("registrations, edit current") << "reg" << "EditCurrent" << rowEditing;
        QTest::newRow("marks, edit all") << "marks" << "EditAll" << QStringList();
        for (const char *table : {"Cent", "Room", "Date", "Sect", "Time"})
            QTest::addRow("%s, edit all", table) << table << "EditAll" << QStringList();
        for (const char *table : {"Num", "CertNum", "CertPrt"})
            QTest::addRow("%s, edit all", table) << table << "EditAll" << QStringList{"Add", "Del", "Import"};
        QTest::newRow("Num, view") << "Num" << "QuitEdit" << QStringList{"Add", "Del", "Clear", "Paste", "Import"};
    }
    void popupFollowsMenuBar()
    {
        QFETCH(QString, window);
        QFETCH(QString, mode);
        QFETCH(QStringList, hidden);
        Session s;
        s.f.addRegs(QStringLiteral("b"), {"甲"}, {"1"});
        BatchWindow *reg = s.open(BatchKind::Reg, QStringLiteral("b"));
        s.form->runCommand(Cmd::MarkView);
        QVERIFY(qobject_cast<MarkRegForm *>(s.form->activeDataWindow()));
        if (window == u"marks" || window == u"marks view") {
            s.open(BatchKind::Mark, QStringLiteral("b"));
            if (window == u"marks view")
                s.form->runCommand(Cmd::MarkView);
        } else if (window == u"reg") {
            s.form->activate(reg);
        } else if (window != u"reg view") {
            const QList<SettingsFormInfo> &all = SettingsForms::all();
            const auto info = std::find_if(all.begin(), all.end(), [&](const SettingsFormInfo &i) {
                return SqlName::unquoted(i.tableName) == window;
            });
            QVERIFY(info != all.end());
            QVERIFY(s.form->showSettingsForm(info->kind));
        }
        QVERIFY(s.form->activeDataWindow()->windowTitle().contains(u"成绩视图") == window.endsWith(u" view"));
        if (!mode.isEmpty())
            s.form->runCommand(mode);

        MainMenus &m = s.form->menus();
        QStringList popupHidden;
        for (QAction *a : m.PopUp1()->actions()) {
            if (a->isSeparator())
                continue;
            const QString command = a->objectName().chopped(1);
            QCOMPARE(Cmd::popupItem(command), a->objectName());
            QVERIFY2(m.isPopupItemShown(a->objectName()) == m.isItemShown(command), qPrintable(command));
            if (!m.isPopupItemShown(a->objectName()))
                popupHidden << command;
        }
        popupHidden.sort();
        hidden.sort();
        QCOMPARE(popupHidden, hidden);
    }

    // The backup command closes the connection for the copy and opens it again.
    void backupCommand()
    {
        Session s;
        s.p.pushSaveFile(s.f.file(QStringLiteral("bak")));
        s.form->runCommand(QStringLiteral("BackUp"));
        QVERIFY(QFile::exists(s.f.file(QStringLiteral("bak.KVO"))));
        QCOMPARE(s.p.messages().last(), QStringLiteral("已成功保存！"));
        QVERIFY(s.form->AppConnection().isOpen());
        QVERIFY(s.open(BatchKind::Reg, QStringLiteral("b")));
    }
};

QTEST_MAIN(TstRegForm)
#include "tst_regform.moc"
