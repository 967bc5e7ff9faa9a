// The settings windows: loading, status line, sorting, the date and time
// editors, the locked type column, the seat-count command and the questions
// after saving centres, days and sections.

#include "ShellFixture.h"

#include "db/Common.h"
#include "windows/SettingsForm.h"

#include <QDate>
#include <QLabel>
#include <QTime>
#include <QToolBar>

namespace {

// Seed rows shared by most tests: three Room rows under two centre codes, one Cent row, and three
// Time rows inserted out of order, so that the Time window's default sort shows in the grid's
// first row.
const QStringList kRooms{
    QStringLiteral("insert into Room(考点编号,考点名称,地址,试室号) values('01','一中','东路','01')"),
    QStringLiteral("insert into Room(考点编号,考点名称,地址,试室号) values('01','一中','东路','02')"),
    QStringLiteral("insert into Room(考点编号,考点名称,地址,试室号) values('02','二中','西路','01')"),
    QStringLiteral("insert into Cent(考点编号,考点名称,地址,试室数量) values('01','一中','东路',2)"),
    QStringLiteral("insert into [Time](考试日期,时段,开始时间) values('2026-05-02',1,'08:30:00')"),
    QStringLiteral("insert into [Time](考试日期,时段,开始时间) values('2026-05-01',2,'13:30:00')"),
    QStringLiteral("insert into [Time](考试日期,时段,开始时间) values('2026-05-01',1,'08:30:00')"),
};

} // namespace

// Each slot builds its own ShellFixture, so no test sees another's rows, open windows or queued
// prompter answers.
class TstSettingsForms : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void loadsEveryMember_data();
    void loadsEveryMember();
    void statusLineOfEmptyTable();
    void sortAccumulatesKeys();
    void sortAsksToSaveFirst();
    void emptyDateAndTimeCellsStartFromNow();
    void typeColumnCannotBeEdited();
    void setNumInRoom_data();
    void setNumInRoom();
    void savedCentresAskForRooms();
    void failedSaveIsReported();
};

// One row per entry of SettingsForms::all(), named by formName; the expected start column is 2
// when typeColumnLocked is set, because column 1 then refuses the cursor, and 1 otherwise.
void TstSettingsForms::loadsEveryMember_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QStringList>("buttons");
    QTest::addColumn<int>("startColumn");
    for (const SettingsFormInfo &s : SettingsForms::all()) {
        QStringList tags;
        for (const SettingsButton &b : s.buttons)
            tags << b.tag;
        QTest::newRow(qPrintable(s.formName)) << int(s.kind) << s.caption << tags << (s.typeColumnLocked ? 2 : 1);
    }
}

// Each window must open titled by its caption, in whole-table edit mode with Editable() at 2, with
// its toolbar tags in the listed order, and with the QuitEdit menu item shown.
void TstSettingsForms::loadsEveryMember()
{
    QFETCH(int, kind);
    QFETCH(QString, caption);
    QFETCH(QStringList, buttons);
    QFETCH(int, startColumn);
    ShellFixture f(kRooms);
    DataWindow *w = f.form->showSettingsForm(SettingsKind(kind));
    QCOMPARE(w->windowTitle(), caption);
    QCOMPARE(w->EditState, QStringLiteral("编辑全部"));
    QCOMPARE(w->Grid1()->Editable(), 2);
    QStringList tags;
    for (QAction *a : w->Toolbar1()->actions())
        if (!a->data().toString().isEmpty())  // a note (CertPrtForm's units) is no button
            tags << a->data().toString();
    QCOMPARE(tags, buttons);
    QCOMPARE(w->Grid1()->col(), startColumn);
    QVERIFY(f.menus().isItemShown("QuitEdit"));
}

// With no seed rows the status line reads row 0 of 0; after AddRows(2) it reads current row 1 of
// 2, so the status text follows rows added through the ExamGrid and not only rows loaded from the
// table.
void TstSettingsForms::statusLineOfEmptyTable()
{
    ShellFixture f;
    f.form->showSettingsForm(SettingsKind::Cent);
    QCOMPARE(f.form->statusText(), QStringLiteral("当前行：0  总行数：0"));
    f.form->activeDataWindow()->ExamGrid1().AddRows(2);
    QCOMPARE(f.form->statusText(), QStringLiteral("当前行：1  总行数：2"));
}

void TstSettingsForms::sortAccumulatesKeys()
{
    ShellFixture f(kRooms);
    f.form->showSettingsForm(SettingsKind::Time);
    ExamGrid &grid = f.active()->ExamGrid1();
    // The Time window opens sorted by day and then section, both ascending, so the earliest day
    // comes first despite the insertion order.
    QCOMPARE(grid.SortExpr(), QStringLiteral("[考试日期] asc,[时段] asc"));
    QCOMPARE(f.grid()->TextMatrix(1, 1), QStringLiteral("2026-05-01"));
    // A sort request on column 2 with order 2 appends a descending key on that column instead of
    // replacing the existing keys.
    Q_EMIT f.grid()->SortRequested(2, 2);
    QCOMPARE(grid.SortExpr(), QStringLiteral("[考试日期] asc,[时段] asc,时段 Desc"));
    // The day stays the major key.
    QCOMPARE(f.grid()->TextMatrix(1, 1), QStringLiteral("2026-05-01"));
    // Day and section ascending still lead, so the new descending key only breaks ties they leave,
    // and there are none here; the first row keeps section 1.
    QCOMPARE(f.grid()->TextMatrix(1, 2), QStringLiteral("1"));
    // Re-sorting an unchanged grid does not mark it modified.
    QVERIFY(!grid.Modified());
}

void TstSettingsForms::sortAsksToSaveFirst()
{
    ShellFixture f(kRooms);
    f.form->showSettingsForm(SettingsKind::Room);
    ExamGrid &grid = f.active()->ExamGrid1();
    // Writing 30 into the seat column of the first room leaves the grid modified; forget() then
    // clears the prompter log so calls[0] is the sort question.
    QVERIFY(f.grid()->commitEdit(1, 5, QStringLiteral("30")));
    f.forget();
    // Cancel drops the sort and keeps the edit unsaved.
    f.prompter.push(Prompter::Answer::Cancel);
    Q_EMIT f.grid()->SortRequested(4, 1);
    QCOMPARE(f.prompter.calls[0].text, QStringLiteral("数据已修改，保存数据后排序吗？"));
    QCOMPARE(f.prompter.calls[0].title, QStringLiteral("保存"));
    QCOMPARE(f.prompter.calls[0].buttons, Prompter::Buttons::OkCancel);
    QCOMPARE(grid.SortExpr(), QString());
    QVERIFY(grid.Modified());
    // Ok saves first and then sorts; as no sort was set before, the expression is only the new
    // ascending key, and the count query shows the 30 reached the Room table.
    f.prompter.push(Prompter::Answer::Ok);
    Q_EMIT f.grid()->SortRequested(4, 1);
    QCOMPARE(grid.SortExpr(), QStringLiteral("试室号 Asc"));
    QVERIFY(!grid.Modified());
    QCOMPARE(AppConnection::get().scalar("select count(*) from Room where 试室人数 = 30").toInt(), 1);
}

void TstSettingsForms::emptyDateAndTimeCellsStartFromNow()
{
    ShellFixture f(kRooms);
    f.form->showSettingsForm(SettingsKind::Time);
    FlexGrid *g = f.grid();
    f.active()->ExamGrid1().AddRows(1);
    const int row = g->rows() - 1;
    // Starting an edit on the new row's empty date cell fills it with today's date in yyyy-MM-dd
    // form.
    QVERIFY(g->beginEdit(row, 1));
    QCOMPARE(g->TextMatrix(row, 1), QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
    QVERIFY(g->beginEdit(row, 4));
    const QTime shown = QTime::fromString(g->TextMatrix(row, 4), QStringLiteral("HH:mm"));
    QVERIFY(shown.isValid());
    // The cell is shown as HH:mm, which drops seconds, so up to 59 s of difference comes from
    // truncation alone; 120 s also leaves room for a slow run.
    QVERIFY(qAbs(shown.secsTo(QTime::currentTime())) < 120);
    // Not the number column, and not a cell that holds a value.
    QVERIFY(g->beginEdit(row, 2));
    QCOMPARE(g->TextMatrix(row, 2), QString());
    // Editing a cell that already holds a value keeps it, and the stored time with seconds shows
    // as hours and minutes in column 3.
    QVERIFY(g->beginEdit(1, 1));
    QCOMPARE(g->TextMatrix(1, 1), QStringLiteral("2026-05-01"));
    QCOMPARE(g->TextMatrix(1, 3), QStringLiteral("08:30"));
}

void TstSettingsForms::typeColumnCannotBeEdited()
{
    ShellFixture f;
    f.form->showSettingsForm(SettingsKind::Num);
    FlexGrid *g = f.grid();
    // The Num window locks column 1: the cursor starts on column 2, setCol(1) is ignored, and
    // beginEdit on column 1 fails without touching the text.
    QCOMPARE(g->col(), 2);
    g->setCol(1);
    QCOMPARE(g->col(), 2);
    const QString type = g->TextMatrix(1, 1);
    QVERIFY(!g->beginEdit(1, 1));
    QCOMPARE(g->TextMatrix(1, 1), type);
    QVERIFY(g->beginEdit(1, 2));
    // The certificate layout says in which unit its offsets are.
    DataWindow *cert = f.form->showSettingsForm(SettingsKind::CertPrt);
    auto *hint = cert->findChild<QLabel *>(QStringLiteral("hint"));
    QVERIFY(hint && hint->text().contains(QStringLiteral("厘米")));
    // Only the certificate layout window gets the hint label.
    QVERIFY(!f.form->showSettingsForm(SettingsKind::Num)->findChild<QLabel *>(QStringLiteral("hint")));
}

void TstSettingsForms::setNumInRoom_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("seats");
    QTest::addColumn<QString>("message");
    // The prompt proposes 50; 45.6 is rounded to 46, an empty answer and non-numeric text both
    // give 0, and 70000 lies beyond 32767, so it is refused with a message and the seat cells keep
    // their empty values.
    QTest::newRow("45.6 gives 46") << "45.6" << "46" << "";
    QTest::newRow("cancel gives 0") << "" << "0" << "";
    QTest::newRow("text gives 0") << "很多" << "0" << "";
    QTest::newRow("beyond a room's range refused") << "70000" << "" << "试室人数必须在0到32767之间";
}

void TstSettingsForms::setNumInRoom()
{
    QFETCH(QString, answer);
    QFETCH(QString, seats);
    QFETCH(QString, message);
    ShellFixture f(kRooms);
    f.form->showSettingsForm(SettingsKind::Room);
    FlexGrid *g = f.grid();
    // Free selection lets Select(1, 1, 3, 1) cover rows 1 to 3, so the command fills all three.
    g->setSelectionMode(FlexGrid::SelectionFree);
    g->Select(1, 1, 3, 1);
    f.forget();
    f.prompter.pushText(answer);
    f.form->runCommand(QStringLiteral("SetNumInRoom"));
    QCOMPARE(f.prompter.calls[0].text, QStringLiteral("试室人数？"));
    QCOMPARE(f.prompter.calls[0].title, QStringLiteral("输入试室人数"));
    QCOMPARE(f.prompter.calls[0].proposed, QStringLiteral("50"));
    for (int r = 1; r <= 3; ++r)
        QCOMPARE(g->TextMatrix(r, 5), seats);
    // The grid turns modified only when seats were written; a refused answer leaves it clean and
    // shows exactly one message.
    QCOMPARE(f.active()->ExamGrid1().Modified(), message.isEmpty());
    QCOMPARE(f.prompter.messages(), message.isEmpty() ? QStringList() : QStringList{message});
}

void TstSettingsForms::savedCentresAskForRooms()
{
    ShellFixture f(kRooms);
    f.form->showSettingsForm(SettingsKind::Cent);
    QVERIFY(f.grid()->commitEdit(1, 2, QStringLiteral("第一中学")));
    f.forget();
    // Answers are consumed in the order the questions come: Ok for the success message, then Yes
    // for the room question.
    f.prompter.push(Prompter::Answer::Ok);
    f.prompter.push(Prompter::Answer::Yes);
    f.form->runCommand(QStringLiteral("Save"));
    QCOMPARE(f.prompter.calls[0].text, QStringLiteral("保存成功！"));
    QCOMPARE(f.prompter.calls[0].title, QStringLiteral("保存"));
    QCOMPARE(f.prompter.calls[1].text, QStringLiteral("考点已变化，需要初始化并设置试室吗？"));
    QCOMPARE(f.prompter.calls[1].title, QStringLiteral("询问"));
    QCOMPARE(f.prompter.calls[1].buttons, Prompter::Buttons::YesNo);
    // Yes opens the room window and makes it the active one.
    QCOMPARE(f.active()->objectName(), QStringLiteral("RoomForm"));
    // The room window is active now: nothing about days or sections is asked.
    for (const ScriptedPrompter::Call &c : f.prompter.calls)
        QVERIFY(!c.text.contains(QStringLiteral("考试日期已变化")));
    // The save has cleared the Cent grid's modified flag.
    QVERIFY(!f.form->settingsForm(SettingsKind::Cent)->ExamGrid1().Modified());

    // Days: No leaves the windows as they are.
    f.form->showSettingsForm(SettingsKind::Date);
    // The flag is set by hand so the Date save has something to write.
    f.active()->ExamGrid1().setModified(true);
    f.forget();
    f.prompter.push(Prompter::Answer::Ok);
    f.prompter.push(Prompter::Answer::No);
    f.form->Save_Click();
    QCOMPARE(f.prompter.messages().last(), QStringLiteral("考试日期已变化，需要初始化并设置考试时间吗？"));
    QCOMPARE(f.active()->objectName(), QStringLiteral("DateForm"));
    // After No the Date window stays active and no Time window has been created.
    QVERIFY(!f.form->settingsForm(SettingsKind::Time));
}

void TstSettingsForms::failedSaveIsReported()
{
    ShellFixture f;
    f.form->showSettingsForm(SettingsKind::Date);
    f.active()->ExamGrid1().AddRows(1);
    // A table gone from under the window makes the save fail.
    AppConnection::get().execute(QStringLiteral("drop table [Date]"));
    f.forget();
    // Save_Click returns false and shows exactly one message: the failure prefix followed by
    // non-empty error text, under the save title.
    QVERIFY(!f.form->Save_Click());
    QCOMPARE(f.prompter.calls.size(), 1);
    QVERIFY(f.prompter.calls[0].text.startsWith(QStringLiteral("保存失败！\r\n\r\n")));
    QVERIFY(f.prompter.calls[0].text.size() > QStringLiteral("保存失败！\r\n\r\n").size());
    QCOMPARE(f.prompter.calls[0].title, QStringLiteral("保存"));
    // The grid stays modified after the failure, so the unsaved row is not lost.
    QVERIFY(f.active()->ExamGrid1().Modified());
}

QTEST_MAIN(TstSettingsForms)
#include "tst_settingsforms.moc"
