// The document commands as the menus run them.
#include "ShellFixture.h"

#include "arrange/ExamAdmin.h"
#include "base/CommandNames.h"
#include "windows/BatchDialog.h"
#include "windows/BatchWindow.h"

#include "Pagewright.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QtTest>

#include <memory>

class TstDocumentCommands : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void currentTableIsTitledAsItsWindow_data();
    void currentTableIsTitledAsItsWindow();
};

// Each row names the window to open, the one print menu that should be shown for it, and a text
// that must appear on the printed page. The registration and mark view rows expect 甲, a name from
// the batch 春. The settings rows expect the seeded centre name, which both the Cent row and the
// Room row carry.
void TstDocumentCommands::currentTableIsTitledAsItsWindow_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("menu");
    QTest::addColumn<QString>("text");
    QTest::newRow("registration window") << "Reg" << MenuName::PrintData0 << "甲";
    QTest::newRow("mark view") << "MarkView" << MenuName::PrintData1 << "甲";
    QTest::newRow("settings window") << Cmd::Cent << MenuName::PrintData2 << "第一中学";
    QTest::newRow("settings window with its own tools") << Cmd::Room << MenuName::PrintData2 << "第一中学";
}

// "打印当前表格" is offered in the 打印 menu of every data window and prints
// the active one, registration, mark view or settings, under its caption.
void TstDocumentCommands::currentTableIsTitledAsItsWindow()
{
    QFETCH(QString, window);
    QFETCH(QString, menu);
    QFETCH(QString, text);
    // The seed has two registrations in batch 春, one centre and one room, so every window in the
    // table has rows to print.
    ShellFixture f({QStringLiteral("insert into Reg(ID,身份证号,姓名,会计基础,报名批次名称,序号) "
                                   "values(1,'440101199001010011','甲','1','春',1),(2,'440101199001010022','乙','0','春',2)"),
                    QStringLiteral("insert into Cent(考点编号,考点名称,地址,试室数量) values('01','第一中学','人民路1号',2)"),
                    QStringLiteral("insert into Room(考点编号,考点名称,地址,试室号,试室人数) "
                                   "values('01','第一中学','人民路1号','01',30)")});
    // The registration window is reached only through the batch dialog, with 春 typed as the batch.
    // The mark view is then opened from that window. Settings windows open straight from their
    // command name.
    if (window == u"Reg" || window == u"MarkView") {
        std::unique_ptr<BatchDialog> d(OpenRegForm(f.form.get()));
        d->Text1->setText(QStringLiteral("春"));
        QVERIFY(d->openBatch());
        if (window == u"MarkView")
            f.form->runCommand(Cmd::MarkView);
    } else {
        f.form->runCommand(window);
    }
    QVERIFY(f.active());
    QVERIFY2(f.menus().isMenuShown(menu), qPrintable(menu));
    // Exactly one of the three print menus may be shown: the one for this row's window.
    for (const QString &other : {MenuName::PrintData0, MenuName::PrintData1, MenuName::PrintData2})
        QCOMPARE(f.menus().isMenuShown(other), other == menu);
    // The same 打印当前表格 action has to be visible, enabled and placed inside the shown print menu.
    QAction *item = f.menus().item(Cmd::PrintCurrentTable);
    QVERIFY(item->isVisible() && item->isEnabled());
    QVERIFY(f.menus().menu(menu)->actions().contains(item));

    // The title is read before the command runs, so the page is compared with the window that was
    // active when printing began.
    const QString caption = f.active()->windowTitle();
    f.form->runCommand(Cmd::PrintCurrentTable);
    // The printed result is read back from the Pagewright that ExamAdmin1() holds, and must have
    // at least one page.
    Pagewright *p = f.form->ExamAdmin1().myp;
    QVERIFY(p && p->GetPages() >= 1);
    // The caption and the expected text must each follow the same "\t\tt\t" prefix in page 1's
    // text. On failure, the message shows the first 300 or 600 characters of that page.
    QVERIFY2(p->pageText(1).contains(QStringLiteral("\t\tt\t") + caption), qPrintable(p->pageText(1).left(300)));
    QVERIFY2(p->pageText(1).contains(QStringLiteral("\t\tt\t") + text), qPrintable(p->pageText(1).left(600)));
}

QTEST_MAIN(TstDocumentCommands)
#include "tst_documentcommands.moc"
