// Faults an operator met in the windows: status counts, the window that
// stays active after a refused cell, Chinese dialogs, a cancelled page setup,
// column widths, keyboard and mouse in the grid, the place of new rows, and
// what export and import tell the operator.

#include "ShellFixture.h"

#include "arrange/ExamAdmin.h"
#include "base/CommandNames.h"
#include "db/ColumnNames.h"
#include "db/Common.h"
#include "grid/GridClipboard.h"
#include "windows/BatchDialog.h"
#include "windows/BatchWindow.h"
#include "windows/ChineseUi.h"
#include "windows/FlexGridView.h"
#include "windows/WidgetPrompter.h"

#include "Pagewright.h"
#include "PrintingDialog.h"

#include <QDialogButtonBox>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QMessageBox>
#include <QPageSize>
#include <QPrinter>
#include <QStandardPaths>
#include <QPushButton>
#include <QTimer>

namespace {

// Registrations of batch "b": 甲 and 丙 sit both subjects.
QStringList regRows(int n)
{
    QStringList sql;
    for (int i = 1; i <= n; ++i) {
        sql << QStringLiteral("insert into Reg(ID,身份证号,姓名,会计基础,报名批次名称,序号) values(%1,'44010119900101%2','人%1','%3','b',%1)")
                   .arg(i)
                   .arg(i, 4, 10, QLatin1Char('0'))
                   .arg(i % 2 ? QStringLiteral("1") : QStringLiteral("0"));
    }
    return sql;
}

BatchWindow *openReg(ShellFixture &f, const QString &batch)
{
    std::unique_ptr<BatchDialog> d(OpenRegForm(f.form.get()));
    d->Text1->setText(batch);
    return d->openBatch();
}

QString writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

} // namespace

class TstOperatorFaults : public QObject
{
    Q_OBJECT

    QTemporaryDir m_home;

private Q_SLOTS:
    void initTestCase();

    void statusCountsAreRightAtEveryMoment();
    void refusedCellKeepsItsWindow_data();
    void refusedCellKeepsItsWindow();
    void columnsFitHeadingsAndValues_data();
    void columnsFitHeadingsAndValues();
    void keysAndMouseAsInASpreadsheet();
    void addedRowsKeepTheirPlace();
    void dialogsSpeakChinese();
    void cancelledPageSetupChangesNothing_data();
    void cancelledPageSetupChangesNothing();
    void exportSaysWhereWhenNothingOpensIt_data();
    void exportSaysWhereWhenNothingOpensIt();
    void importReportsRowsPerFile();
};

void TstOperatorFaults::initTestCase()
{
    // Exported workbooks land in the documents folder: keep them out of the real one.
    qputenv("HOME", QFile::encodeName(m_home.path()));
    qunsetenv("XDG_DOCUMENTS_DIR");
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_home.filePath(QStringLiteral("config"))));
}

// The double-subject count followed the rows only once the cursor moved: a
// filter showed "单科人数：-121" until then.
void TstOperatorFaults::statusCountsAreRightAtEveryMoment()
{
    ShellFixture f(regRows(10));
    BatchWindow *w = openReg(f, QStringLiteral("b"));
    QVERIFY(w);
    const auto status = [&f](int row, int singles, int doubles) {
        const QString expected = QStringLiteral("当前行：%1 单科人数：%2 双科人数：%3  总人数：%4")
                                     .arg(row)
                                     .arg(singles)
                                     .arg(doubles)
                                     .arg(singles + doubles);
        if (f.form->statusText() == expected)
            return true;
        qWarning() << f.form->statusText() << "instead of" << expected;
        return false;
    };
    QVERIFY(status(1, 5, 5));
    f.form->filterForm();  // the filter as the dialog sets it
    w->ExamGrid1().RS->setFilter(QStringLiteral(" ( 姓名 = '人2' )  OR  ( 姓名 = '人3' ) "));
    QVERIFY(status(1, 1, 1));
    f.form->runCommand(Cmd::CancelFilter);
    QVERIFY(status(1, 5, 5));

    f.form->runCommand(Cmd::EditAll);
    f.prompter.pushText(QStringLiteral("2"));
    f.form->runCommand(Cmd::Add);
    QVERIFY(status(12, 7, 5));
    GridClipboard::setText(QStringLiteral("1\r\n1\r\n"));
    w->Grid1()->Select(11, w->ExamGrid1().colIndex(Col::Basics));
    f.form->runCommand(Cmd::Paste);
    QVERIFY(status(11, 5, 7));
    w->Grid1()->Select(1, 1);
    f.form->runCommand(Cmd::Del);
    QVERIFY(status(1, 5, 6));
    QCOMPARE(f.prompter.messages(), QStringList());
}

void TstOperatorFaults::refusedCellKeepsItsWindow_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("col");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("key");
    QTest::newRow("letters for seats, Enter") << int(SettingsKind::Room) << 5 << QStringLiteral("abc") << int(Qt::Key_Return);
    QTest::newRow("letters for seats, Tab") << int(SettingsKind::Room) << 5 << QStringLiteral("abc") << int(Qt::Key_Tab);
    QTest::newRow("no such day") << int(SettingsKind::Date) << 1 << QStringLiteral("20261345") << int(Qt::Key_Return);
}

// After the message about a value the cell cannot hold, another data window
// became the active one, and the next 保存 or 删除行 went to its table.
void TstOperatorFaults::refusedCellKeepsItsWindow()
{
    QFETCH(int, kind);
    QFETCH(int, col);
    QFETCH(QString, typed);
    QFETCH(int, key);
    ShellFixture f({QStringLiteral("insert into Room(考点编号,试室号,试室人数) values('01','01',30)"),
                    QStringLiteral("insert into [Date](考试日期,时段) values('2026-05-01',1)")});
    WidgetPrompter dialogs(f.form.get());
    PrompterGuard real(&dialogs);
    QVERIFY(openReg(f, QStringLiteral("b")));
    DataWindow *w = f.form->showSettingsForm(SettingsKind(kind));
    QApplication::setActiveWindow(f.form.get());
    QApplication::processEvents();
    QCOMPARE(f.active(), w);

    FlexGridView *view = w->gridView();
    const QModelIndex cell = view->model()->index(0, col - 1);
    view->setFocus();
    view->setCurrentIndex(cell);
    w->Grid1()->Select(1, col);
    static_cast<QAbstractItemView *>(view)->edit(cell);
    auto *editor = view->findChild<QLineEdit *>();
    QVERIFY(editor);
    editor->selectAll();
    QTest::keyClicks(editor, typed);
    QStringList said;
    QTimer reader;
    connect(&reader, &QTimer::timeout, [&said] {
        // A message is up: the operator reads it and confirms.
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            said << box->text();
            box->accept();
        }
    });
    reader.start(20);
    QTest::keyClick(editor, Qt::Key(key));
    QTest::qWait(200);
    reader.stop();
    QCOMPARE(said.size(), 1);
    QCOMPARE(f.active(), w);
    QCOMPARE(f.form->workspace()->activeSubWindow()->widget(), w);
    QCOMPARE(w->Grid1()->row(), 1);
    QCOMPARE(w->Grid1()->col(), col);
    // When the window system gives the main window back, the operator is in
    // the refused cell with the text as typed, to mend it.
    QApplication::setActiveWindow(f.form.get());
    QCOMPARE(f.active(), w);
    auto *again = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    QVERIFY(again && view->isAncestorOf(again));
    QCOMPARE(again->text().remove(QLatin1Char('-')), typed);
}

void TstOperatorFaults::columnsFitHeadingsAndValues_data()
{
    QTest::addColumn<bool>("marks");
    QTest::addColumn<QStringList>("setup");
    QTest::newRow("registrations") << false << regRows(3);
    QTest::newRow("marks") << true
                           << QStringList{QStringLiteral(
                                  "insert into Mark(证件,准考证,姓名,科目,成绩,成绩批次名称) values"
                                  "('44010119900101123X','0101001','甲','财经法规与会计职业道德',80,'b')")};
}

// 18-digit identity numbers and long headings (财经法规与会计职业道德; 证件
// and 科目 of the marks window) were cut off.
void TstOperatorFaults::columnsFitHeadingsAndValues()
{
    QFETCH(bool, marks);
    QFETCH(QStringList, setup);
    ShellFixture f(setup);
    std::unique_ptr<BatchDialog> d(marks ? OpenMarkForm(f.form.get()) : OpenRegForm(f.form.get()));
    d->Text1->setText(QStringLiteral("b"));
    BatchWindow *w = d->openBatch();
    QVERIFY(w);
    FlexGridView *view = w->gridView();
    QAbstractItemModel *m = view->model();
    QVERIFY(m->rowCount() > 0);
    const QFontMetrics metrics(view->font());
    for (int c = 0; c < m->columnCount(); ++c) {
        const QString heading = m->headerData(c, Qt::Horizontal).toString();
        int needed = view->horizontalHeader()->fontMetrics().horizontalAdvance(heading);
        for (int r = 0; r < m->rowCount(); ++r)
            needed = std::max(needed, metrics.horizontalAdvance(m->index(r, c).data().toString()));
        QVERIFY2(view->columnWidth(c) > needed, qPrintable(heading));
    }
}

// Ctrl+V did not paste (only the menu did), the first Shift+click did not
// stretch the selection, and a click on a row header selected nothing.
void TstOperatorFaults::keysAndMouseAsInASpreadsheet()
{
    ShellFixture f(regRows(10));
    // Without a data window the keys find no command to run.
    QApplication::setActiveWindow(f.form.get());
    QTest::keyClick(f.form.get(), Qt::Key_C, Qt::ControlModifier);
    QTest::keyClick(f.form.get(), Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(f.prompter.messages(), QStringList());
    BatchWindow *w = openReg(f, QStringLiteral("b"));
    QApplication::setActiveWindow(f.form.get());
    FlexGridView *view = w->gridView();
    FlexGrid *g = w->Grid1();
    QVERIFY(QTest::qWaitForWindowExposed(view));
    const auto cellCentre = [view](int row, int col) {
        return view->visualRect(view->model()->index(row - 1, col - 1)).center();
    };
    const auto rowHeader = [view](int row) {
        QHeaderView *h = view->verticalHeader();
        return QPoint(h->width() / 2, h->sectionViewportPosition(row - 1) + h->sectionSize(row - 1) / 2);
    };

    // Mouse: Shift+click stretches from the cursor, also the first one.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::ShiftModifier, cellCentre(4, 2));
    QCOMPARE(g->selectedRows(), 4);
    QCOMPARE(g->selectedRow(0), 1);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cellCentre(3, 2));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::ShiftModifier, cellCentre(6, 4));
    QCOMPARE(g->selectedRows(), 4);
    QCOMPARE(g->selectedRow(0), 3);
    QCOMPARE(g->rowSel(), 6);
    QCOMPARE(g->colSel(), 4);
    // Row headers select whole rows: a click, Ctrl adds one, Shift stretches.
    QTest::mouseClick(view->verticalHeader()->viewport(), Qt::LeftButton, {}, rowHeader(2));
    QCOMPARE(g->row(), 2);
    QCOMPARE(g->selectedRows(), 1);
    QCOMPARE(g->selectedRow(0), 2);
    QTest::mouseClick(view->verticalHeader()->viewport(), Qt::LeftButton, Qt::ControlModifier, rowHeader(5));
    QCOMPARE(g->selectedRows(), 2);
    QVERIFY(g->isRowSelected(2) && g->isRowSelected(5));
    QTest::mouseClick(view->verticalHeader()->viewport(), Qt::LeftButton, {}, rowHeader(7));
    QTest::mouseClick(view->verticalHeader()->viewport(), Qt::LeftButton, Qt::ShiftModifier, rowHeader(9));
    QCOMPARE(g->selectedRows(), 3);
    QCOMPARE(g->selectedRow(0), 7);
    QCOMPARE(g->selectedRow(2), 9);

    // Keys run the menu commands: Ctrl+C copies, Ctrl+V pastes where the
    // paste command may (editing all rows), not in view mode.
    const int name = w->ExamGrid1().colIndex(Col::Name);
    g->Select(1, name);
    view->setFocus();
    QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(GridClipboard::text(), QStringLiteral("人1\r\n"));
    g->Select(4, name);
    QTest::keyClick(view, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(g->TextMatrix(4, name), QStringLiteral("人4"));
    QVERIFY(!view->findChild<QLineEdit *>() || !view->findChild<QLineEdit *>()->isVisible());
    f.form->runCommand(Cmd::EditAll);
    view->setFocus();
    g->Select(4, name);
    QTest::keyClick(view, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(g->TextMatrix(4, name), QStringLiteral("人1"));
    QVERIFY(w->ExamGrid1().Modified());
    QCOMPARE(f.prompter.messages(), QStringList());
}

// Rows added at the bottom had no 序号, sorted first when saving renumbered
// the batch, and came back at the top after a refresh.
void TstOperatorFaults::addedRowsKeepTheirPlace()
{
    ShellFixture f(regRows(3));
    BatchWindow *w = openReg(f, QStringLiteral("b"));
    f.form->runCommand(Cmd::EditAll);
    f.prompter.pushText(QStringLiteral("2"));
    f.form->runCommand(Cmd::Add);
    const int name = w->ExamGrid1().colIndex(Col::Name);
    w->Grid1()->setTextMatrix(4, name, QStringLiteral("新甲"));
    w->Grid1()->setTextMatrix(5, name, QStringLiteral("新乙"));
    f.form->runCommand(Cmd::Save);
    f.form->runCommand(Cmd::Refresh);
    QStringList names;
    for (int r = 1; r < w->Grid1()->rows(); ++r)
        names << w->Grid1()->TextMatrix(r, name);
    QCOMPARE(names, QStringList({"人1", "人2", "人3", "新甲", "新乙"}));
    QCOMPARE(AppConnection::get().scalar(QStringLiteral("select group_concat(序号) from (select 序号 from Reg order by 序号)")).toString(),
             QStringLiteral("1.0,2.0,3.0,4.0,5.0"));
}

void TstOperatorFaults::dialogsSpeakChinese()
{
    QVERIFY(installChineseUi(*qApp));
    QMessageBox box;
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
    QVERIFY2(box.button(QMessageBox::Yes)->text().startsWith(QStringLiteral("是")),
             qPrintable(box.button(QMessageBox::Yes)->text()));
    QDialogButtonBox buttons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    QCOMPARE(buttons.button(QDialogButtonBox::Cancel)->text().remove(QLatin1Char('&')).left(2), QStringLiteral("取消"));
    QCOMPARE(QLocale().monthName(1), QStringLiteral("一月"));
}

void TstOperatorFaults::cancelledPageSetupChangesNothing_data()
{
    QTest::addColumn<bool>("confirm");
    QTest::addColumn<QString>("cell");
    QTest::newRow("cancelled") << false << QString();
    QTest::newRow("confirmed A4") << true << QStringLiteral("9");
}

void TstOperatorFaults::cancelledPageSetupChangesNothing()
{
    QFETCH(bool, confirm);
    QFETCH(QString, cell);
    ShellFixture f;
    DataWindow *w = f.form->showSettingsForm(SettingsKind::CertPrt);
    Pagewright &control = *f.form->ExamAdmin1().myp;
    control.setPaperSize(PwPaper::A3);
    const auto previous = pwSetPageSetupHook([confirm](QPrinter *printer, double *) {
        printer->setPageSize(QPageSize(QPageSize::A4));
        return confirm;
    });
    f.form->runCommand(Cmd::SetCertPagerSize);
    pwSetPageSetupHook(previous);
    const int col = w->ExamGrid1().colIndex(QStringLiteral("页面大小"));
    QCOMPARE(w->Grid1()->TextMatrix(w->Grid1()->row(), col), cell);
    QCOMPARE(w->ExamGrid1().Modified(), confirm);
    QCOMPARE(control.PaperSize(), confirm ? int16_t(PwPaper::A4) : int16_t(PwPaper::A3));
}

void TstOperatorFaults::exportSaysWhereWhenNothingOpensIt_data()
{
    QTest::addColumn<int>("openerExit");
    QTest::addColumn<bool>("told");
    QTest::newRow("no application") << 3 << true;
    QTest::newRow("opened") << 0 << false;
}

void TstOperatorFaults::exportSaysWhereWhenNothingOpensIt()
{
    QFETCH(int, openerExit);
    QFETCH(bool, told);
    // A desktop opener that starts and then finds nothing to open the file with.
    QTemporaryDir bin;
    const QString opener = writeFile(bin.filePath(QStringLiteral("xdg-open")),
                                     QStringLiteral("#!/bin/sh\nexit %1\n").arg(openerExit).toUtf8());
    QFile::setPermissions(opener, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", QFile::encodeName(bin.path()) + ':' + path);
    ShellFixture f({QStringLiteral("insert into Cent(考点编号,考点名称) values('01','一中')")});
    f.form->showSettingsForm(SettingsKind::Cent);
    f.form->runCommand(Cmd::Export);
    qputenv("PATH", path);
    const QStringList said = f.prompter.messages();
    QCOMPARE(said.size(), told ? 1 : 0);
    if (told) {
        // The tests' own temporary home, wherever the fixture put it.
        QVERIFY2(said.first().contains(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)),
                 qPrintable(said.first()));
        const QString file = said.first().section(QStringLiteral("“"), 1).section(QStringLiteral("”"), 0, 0);
        QVERIFY2(QFile::exists(file), qPrintable(file));
    }
}

void TstOperatorFaults::importReportsRowsPerFile()
{
    ShellFixture f;
    const QByteArray header = "身份证号,姓名,性别,会计基础,财经法规与会计职业道德,报名点名称\n";
    const QString a = writeFile(f.db.dir.filePath(QStringLiteral("a.csv")),
                                header + "440101199001010011,甲,男,1,1,一点\n440101199001010022,乙,女,0,1,一点\n");
    const QString b = writeFile(f.db.dir.filePath(QStringLiteral("b.csv")), header + "440101199001010033,丙,男,1,1,二点\n");
    BatchWindow *w = openReg(f, QStringLiteral("b"));
    QVERIFY(w);
    f.forget();
    f.prompter.pushFiles({a, b});
    f.form->runCommand(Cmd::Import);
    QCOMPARE(w->Grid1()->rows(), 4);
    const QStringList said = f.prompter.messages();
    QCOMPARE(said.size(), 1);
    QVERIFY2(said.first().contains(QStringLiteral("“a.csv”：导入 2 行")), qPrintable(said.first()));
    QVERIFY2(said.first().contains(QStringLiteral("“b.csv”：导入 1 行")), qPrintable(said.first()));
}

QTEST_MAIN(TstOperatorFaults)
#include "tst_operatorfaults.moc"
