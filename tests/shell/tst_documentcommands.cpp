// The document commands as the menus run them.
#include "ShellFixture.h"

#include "arrange/ExamAdmin.h"
#include "base/CommandNames.h"
#include "windows/BatchDialog.h"
#include "windows/BatchWindow.h"

#include "Pagewright.h"

#include <QLineEdit>
#include <QtTest>

#include <memory>

class TstDocumentCommands : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void currentTableIsTitledAsItsWindow_data();
    void currentTableIsTitledAsItsWindow();
};

void TstDocumentCommands::currentTableIsTitledAsItsWindow_data()
{
    QTest::addColumn<bool>("markView");
    QTest::newRow("registration window") << false;
    QTest::newRow("mark view") << true;
}

// "打印当前表格" prints the active batch window, registration or mark view,
// under that window's caption.
void TstDocumentCommands::currentTableIsTitledAsItsWindow()
{
    QFETCH(bool, markView);
    ShellFixture f({QStringLiteral("insert into Reg(ID,身份证号,姓名,会计基础,报名批次名称,序号) "
                                   "values(1,'440101199001010011','甲','1','春',1),(2,'440101199001010022','乙','0','春',2)")});
    std::unique_ptr<BatchDialog> d(OpenRegForm(f.form.get()));
    d->Text1->setText(QStringLiteral("春"));
    QVERIFY(d->openBatch());
    if (markView)
        f.form->runCommand(Cmd::MarkView);
    const QString caption = f.active()->windowTitle();
    f.form->runCommand(Cmd::PrintCurrentTable);
    Pagewright *p = f.form->ExamAdmin1().myp;
    QVERIFY(p && p->GetPages() >= 1);
    QVERIFY2(p->pageText(1).contains(QStringLiteral("\t\tt\t") + caption), qPrintable(p->pageText(1).left(300)));
    QVERIFY(p->pageText(1).contains(QStringLiteral("\t\tt\t甲")));
}

QTEST_MAIN(TstDocumentCommands)
#include "tst_documentcommands.moc"
