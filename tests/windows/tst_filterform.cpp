// The row filter dialog: the enabling rules of its joiners, applying and
// removing a filter on the active window's rows, a filter the rows cannot
// take, and conditions kept per window.

#include "ShellFixture.h"

#include "db/RecordSet.h"
#include "windows/FilterForm.h"
#include "windows/SettingsForm.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Only '03' has a null address, and '02' and '03' both have more than 20 rooms. applyAndRemove
// relies on both facts.
const QStringList kCentres{
    QStringLiteral("insert into Cent(考点编号,考点名称,地址,试室数量) values('01','一中','东路',12)"),
    QStringLiteral("insert into Cent(考点编号,考点名称,地址,试室数量) values('02','二中','西路',30)"),
    QStringLiteral("insert into Cent(考点编号,考点名称,地址,试室数量) values('03','三中',null,45)"),
};

// Only fills in condition row i. Nothing is applied until a button is clicked.
void setCondition(FilterForm *d, int i, const QString &column, const QString &op, const QString &value)
{
    d->Combo1(i)->setCurrentText(column);
    d->Combo2(i)->setCurrentText(op);
    d->Text1(i)->setText(value);
}

// setCurrentIndex does not emit activated, so the signal is emitted by hand. This runs the
// dialog's enabling rules as a pick by the operator would.
void chooseJoiner(FilterForm *d, int j, const QString &word)
{
    QComboBox *c = d->Combo3(j);
    c->setCurrentIndex(c->findText(word));
    Q_EMIT c->activated(c->currentIndex());
}

} // namespace

class TstFilterForm : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void joinerEnabling_data();
    void joinerEnabling();
    void applyAndRemove();
    void refusedFilterKeepsRows();
    void conditionsKeptPerWindow();
};

// In each row, the first two values are the joiners picked on condition rows 0 and 1. The three
// flags say whether row 1's fields, row 1's joiner and row 2's column end up enabled.
void TstFilterForm::joinerEnabling_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");   // "-" when not chosen
    QTest::addColumn<bool>("row1");
    QTest::addColumn<bool>("joiner1");
    QTest::addColumn<bool>("row2");
    QTest::newRow("and") << "并且" << "-" << true << true << false;
    QTest::newRow("and, and") << "并且" << "并且" << true << true << true;
    QTest::newRow("and, and, none") << "并且" << "" << true << true << false;
    QTest::newRow("or") << "或者" << "-" << true << false << false;
    QTest::newRow("none") << "" << "-" << false << false << false;
}

void TstFilterForm::joinerEnabling()
{
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(bool, row1);
    QFETCH(bool, joiner1);
    QFETCH(bool, row2);
    ShellFixture f(kCentres);
    f.form->showSettingsForm(SettingsKind::Cent);
    f.form->runCommand(QStringLiteral("Filter"));
    FilterForm *d = f.form->filterForm();
    QVERIFY(d->isVisible());
    QCOMPARE(d->windowTitle(), QStringLiteral("筛选"));
    // Four entries, one for each of the four columns the Cent rows are inserted with.
    QCOMPARE(d->Combo1(0)->count(), 4);
    QVERIFY(!d->Combo1(1)->isEnabled() && !d->Combo3(1)->isEnabled());
    // For "or", and whenever row 1 also gets a joiner, "and" is picked first. The later pick is
    // then a change from an enabled state, so it checks that fields can be disabled again.
    if (first == u"或者" || second != u"-")
        chooseJoiner(d, 0, QStringLiteral("并且"));
    // In the "and, and, none" row, row 1 is first set to "and", so the later empty pick has to
    // take row 2 away again.
    if (second != u"-" && second.isEmpty())
        chooseJoiner(d, 1, QStringLiteral("并且"));
    chooseJoiner(d, 0, first);
    if (second != u"-")
        chooseJoiner(d, 1, second);
    QCOMPARE(d->Combo1(1)->isEnabled(), row1);
    QCOMPARE(d->Text1(1)->isEnabled(), row1);
    QCOMPARE(d->Combo3(1)->isEnabled(), joiner1);
    QCOMPARE(d->Combo1(2)->isEnabled(), row2);
}

void TstFilterForm::applyAndRemove()
{
    ShellFixture f(kCentres);
    f.form->showSettingsForm(SettingsKind::Cent);
    f.form->runCommand(QStringLiteral("Filter"));
    FilterForm *d = f.form->filterForm();
    setCondition(d, 0, QStringLiteral("试室数量"), QStringLiteral("大于"), QStringLiteral("20"));
    chooseJoiner(d, 0, QStringLiteral("并且"));
    setCondition(d, 1, QStringLiteral("考点名称"), QStringLiteral("包含"), QStringLiteral("中"));
    chooseJoiner(d, 1, QStringLiteral("并且"));
    setCondition(d, 2, QStringLiteral("地址"), QStringLiteral("等于"), QString());
    // 大于 becomes >, 包含 becomes like with % on both sides, and 等于 with no value becomes = null.
    // Each condition is put in parentheses and joined by AND.
    QCOMPARE(d->filterText(), QStringLiteral(" ( 试室数量 > 20 )  AND  ( 考点名称 like '%中%' )  AND  ( 地址 = null ) "));
    d->Command1()->click();
    QVERIFY(f.prompter.calls.isEmpty());
    // rows() counts the header row, so 2 means one match. '02' also has over 20 rooms, but its
    // address is not null.
    QCOMPARE(f.grid()->rows(), 2);
    QCOMPARE(f.grid()->TextMatrix(1, 1), QStringLiteral("03"));
    // Closing only hides; the filter stays until it is removed.
    d->close();
    QVERIFY(!d->isVisible());
    QCOMPARE(f.grid()->rows(), 2);
    f.form->runCommand(QStringLiteral("CancelFilter"));
    // Header plus all three centres once the filter is removed.
    QCOMPARE(f.grid()->rows(), 4);
    f.form->runCommand(QStringLiteral("Filter"));
    // What was typed survives removing the filter, so reopening shows the old conditions.
    QCOMPARE(d->Text1(1)->text(), QStringLiteral("中"));
    // With no filter in force, Command2 still leaves all three centres.
    d->Command2()->click();
    QCOMPARE(f.grid()->rows(), 4);
}

void TstFilterForm::refusedFilterKeepsRows()
{
    ShellFixture f(kCentres);
    f.form->showSettingsForm(SettingsKind::Cent);
    f.form->runCommand(QStringLiteral("Filter"));
    FilterForm *d = f.form->filterForm();
    setCondition(d, 0, QStringLiteral("考点编号"), QStringLiteral("等于"), QStringLiteral("02"));
    d->Command1()->click();
    // Header plus centre '02'.
    QCOMPARE(f.grid()->rows(), 2);
    // A number column compared with text, then a condition without a column.
    setCondition(d, 0, QStringLiteral("试室数量"), QStringLiteral("大于"), QStringLiteral("abc"));
    d->Command1()->click();
    d->Command4()->click();
    d->Command1()->click();
    // Each refused apply shows one message with only an Ok button, so two in all. The rows of the
    // '02' filter stay as they were.
    QCOMPARE(f.prompter.calls.size(), 2);
    for (const ScriptedPrompter::Call &c : f.prompter.calls) {
        QVERIFY(!c.text.isEmpty());
        QCOMPARE(c.buttons, Prompter::Buttons::Ok);
    }
    QCOMPARE(f.grid()->rows(), 2);
    QCOMPARE(f.grid()->TextMatrix(1, 1), QStringLiteral("02"));
}

void TstFilterForm::conditionsKeptPerWindow()
{
    ShellFixture f(kCentres);
    DataWindow *cent = f.form->showSettingsForm(SettingsKind::Cent);
    f.form->runCommand(QStringLiteral("Filter"));
    FilterForm *d = f.form->filterForm();
    setCondition(d, 0, QStringLiteral("考点编号"), QStringLiteral("等于"), QStringLiteral("02"));
    // Running Filter again on the same window keeps the typed value.
    f.form->runCommand(QStringLiteral("Filter"));
    QCOMPARE(d->Text1(0)->text(), QStringLiteral("02"));
    f.form->showSettingsForm(SettingsKind::Date);
    // Coming back to the open dialog is enough to follow the new window.
    QApplication::setActiveWindow(d);
    QTRY_COMPARE(d->LastWindow(), f.active());
    // The Date window starts with empty conditions. The '02' typed for Cent is not carried over.
    QCOMPARE(d->Text1(0)->text(), QString());
    f.form->runCommand(QStringLiteral("Filter"));
    // The column list is rebuilt for the Date table, which offers two columns.
    QCOMPARE(d->Combo1(0)->count(), 2);
    QCOMPARE(d->LastWindow(), f.active());
    QVERIFY(d->LastWindow() != cent);
}

QTEST_MAIN(TstFilterForm)
#include "tst_filterform.moc"
