// Row sets: cursor, bookmarks, find, clones, batch update and cancel,
// immediate writing, value types.

#include "TempDb.h"

#include "db/RecordSet.h"

#include <QSignalSpy>
#include <QtTest>

class TestRecordSet : public QObject
{
    Q_OBJECT

private:
    // Reg as text, one "ID:姓名:报名批次名称" per row, by ID.
    static QStringList dump(Connection &c)
    {
        // dump reads through a fresh RecordSet, so it shows what is in the database, not the
        // pending changes of the set under test.
        RecordSet rs;
        // ifnull turns a null into an empty field, so a new row with no batch reads like "3:new:".
        rs.open(c, QStringLiteral("select ID || ':' || ifnull(姓名, '') || ':' || ifnull(报名批次名称, '') from Reg order by ID"));
        QStringList out;
        for (; !rs.eof(); rs.moveNext())
            out << rs.value(0).toString();
        return out;
    }

    // Reads by position with valueAt without moving the cursor. recordCount counts only the rows
    // the filter lets through.
    static QStringList names(const RecordSet &rs)
    {
        QStringList out;
        const int col = rs.fieldIndex(QStringLiteral("姓名"));
        for (int p = 0; p < rs.recordCount(); ++p)
            out << rs.valueAt(p, col).toString();
        return out;
    }

private Q_SLOTS:
    void initTestCase() { KVO_SKIP_WITHOUT_SERVER(); }

    void cursorBookmarksAndFind()
    {
        TempDb db;
        // The third value in each row is the one the find calls below test; only b has 0.
        db.addReg({{"a", "B'1", "1"}, {"b", "B'1", "0"}, {"c", "X", "1"}, {"d", "B'1", "1"}});
        RecordSet rs;
        // The apostrophe in B'1 is bound as a parameter, so it needs no quoting in the SQL.
        rs.open(db.conn, QStringLiteral("select * from Reg where 报名批次名称 = ? order by ID"), {},
                {QStringLiteral("B'1")});
        QCOMPARE(rs.recordCount(), 3);
        QVERIFY(!rs.bof() && !rs.eof());
        QStringList seen;
        for (rs.moveFirst(); !rs.eof(); rs.moveNext())
            seen << rs.value(QStringLiteral("[姓名]")).toString();
        QCOMPARE(seen, (QStringList{"a", "b", "d"}));
        // At eof there is no current row, so reading a value throws.
        QVERIFY_THROWS_EXCEPTION(DbError, rs.value(0));
        rs.moveFirst();
        // Stepping back from the first row lands on bof.
        rs.movePrevious();
        QVERIFY(rs.bof());

        rs.setPosition(1);
        const RecordSet::Bookmark b = rs.bookmark();
        rs.moveLast();
        // Bookmark provides only ==, hence the negation.
        QVERIFY(!(rs.bookmark() == b));
        rs.setBookmark(b);
        QCOMPARE(rs.value(QStringLiteral("姓名")).toString(), QStringLiteral("b"));

        rs.moveFirst();
        QVERIFY(rs.find(QStringLiteral("会计基础 = '0'")));
        QCOMPARE(rs.position(), 1);
        // find starts at the current row, so a second call on a matching row stays put.
        QVERIFY(rs.find(QStringLiteral("会计基础 = '0'")));  // the current row counts
        QCOMPARE(rs.position(), 1);
        rs.moveNext();
        // From d onward no row matches, and the failed find leaves the cursor at eof.
        QVERIFY(!rs.find(QStringLiteral("会计基础 = '0'")));
        QVERIFY(rs.eof());

        // A bookmark of a row the filter hides cannot be restored.
        rs.setFilter(QStringLiteral("( 姓名 <> 'b' )"));
        QCOMPARE(names(rs), (QStringList{"a", "d"}));
        QVERIFY_THROWS_EXCEPTION(DbError, rs.setBookmark(b));
        // A filter naming an unknown column throws, and the filter already in force stays.
        QVERIFY_THROWS_EXCEPTION(DbError, rs.setFilter(QStringLiteral("( 无此列 = 1 )")));
        QCOMPARE(rs.filter(), QStringLiteral("( 姓名 <> 'b' )"));  // a bad filter changes nothing
        // An empty filter shows every row again.
        rs.setFilter(QString());
        QCOMPARE(rs.recordCount(), 3);
    }

    void clonesShareRowsAndPendingChanges()
    {
        TempDb db;
        db.addReg({{"a", "B", ""}, {"b", "B", ""}});
        RecordSet rs;
        rs.open(db.conn, QStringLiteral("select 姓名 from Reg order by ID"));
        // The new row is only pending; nothing has been written yet.
        rs.addNew();
        rs.setValue(0, QStringLiteral("new"));
        auto c = rs.clone();
        // The clone sees the pending new row and starts at position 0, not at the original's
        // cursor.
        QCOMPARE(names(*c), (QStringList{"a", "b", "new"}));
        QCOMPARE(c->position(), 0);

        // The spies watch the original, so they show that the clone's edits are signalled through
        // it.
        QSignalSpy inserted(&rs, &RecordSet::rowsInserted);
        QSignalSpy removed(&rs, &RecordSet::rowsRemoved);
        QSignalSpy changed(&rs, &RecordSet::rowChanged);
        c->addNew();
        c->setValue(0, QStringLiteral("from clone"));
        c->moveFirst();
        c->deleteCurrent();
        QCOMPARE(inserted.count(), 1);
        // The clone's new row lands at position 3, after the three existing rows; the signal gives
        // 3 as both the first and the last of the range.
        QCOMPARE(inserted.first(), (QVariantList{3, 3}));
        QCOMPARE(removed.first(), (QVariantList{0, 0}));
        // The last rowChanged comes from setting the value on row 3, before the delete.
        QCOMPARE(changed.last().first().toInt(), 3);
        QCOMPARE(names(rs), (QStringList{"b", "new", "from clone"}));
        // After a removal the cursor stands on the removed row; moveNext goes on to the next one.
        QVERIFY_THROWS_EXCEPTION(DbError, c->value(0));
        c->moveNext();
        // Row b is now at position 0, where the removed row stood.
        QCOMPARE(c->value(0).toString(), QStringLiteral("b"));

        // Saving through the original also writes the clone's edits, since the two share one set
        // of pending changes.
        rs.updateBatch();
        // Row a is deleted, and the two new rows get IDs 3 and 4 with an empty batch.
        QCOMPARE(dump(db.conn), (QStringList{"2:b:B", "3:new:", "4:from clone:"}));
        // The clone shows no pending changes once the original has saved.
        QVERIFY(!c->hasPendingChanges());
    }

    void batchUpdateIsAllOrNothing()
    {
        TempDb db;
        db.addReg({{"a", "B", ""}, {"b", "B", ""}, {"c", "B", ""}});
        RecordSet rs;
        rs.open(db.conn, QStringLiteral("select ID, 姓名 from Reg order by ID"));
        // Edits by position don't move the cursor.
        rs.setValueAt(0, 1, QStringLiteral("a2"));
        rs.setValueAt(1, 1, QStringLiteral("b2"));
        rs.setPosition(2);
        // Deleting c hides it from positions, so the row added next becomes position 2.
        rs.deleteCurrent();
        rs.addNew();
        rs.setValue(1, QStringLiteral("n"));
        // Row b goes away underneath: its update must fail, and with it everything.
        db.conn.execute(QStringLiteral("DELETE FROM Reg WHERE 姓名 = 'b'"));
        const QStringList afterDelete = dump(db.conn);
        try {
            rs.updateBatch();
            QFAIL("the update should have failed");
        } catch (const DbError &e) {
            // The error names row 2 of the set, the one whose row vanished.
            QVERIFY2(e.message().contains(QStringLiteral("第 2 行")), qPrintable(e.message()));
        }
        // Nothing of the batch reached the database: not a's change, not the delete, not the
        // insert.
        QCOMPARE(dump(db.conn), afterDelete);
        // Pending changes and row statuses are kept, so the batch can be retried.
        QVERIFY(rs.hasPendingChanges());
        QCOMPARE(names(rs), (QStringList{"a2", "b2", "n"}));
        QCOMPARE(rs.statusAt(0), RecordSet::RowStatus::Modified);
        QCOMPARE(rs.statusAt(2), RecordSet::RowStatus::New);

        // The operator corrects (drops the change of the lost row) and saves again.
        rs.setPosition(1);
        // cancelUpdate drops only the current row's change, here the one for the lost row b.
        rs.cancelUpdate();
        rs.updateBatch();
        // Row b was already gone; c is deleted and n is inserted.
        QCOMPARE(dump(db.conn), (QStringList{"1:a2:B", "2:n:"}));
        QVERIFY(!rs.hasPendingChanges());
        QCOMPARE(rs.statusAt(2), RecordSet::RowStatus::Unchanged);
    }

    // A check that only the commit makes (a deferred constraint) rolls back as well.
    void failedCommitLeavesNothingBehind()
    {
        KVO_FILE_ONLY();
        TempDb db;
        // Foreign keys are off by default in SQLite, so they are turned on here for the reference
        // to be checked.
        db.conn.execute(QStringLiteral("PRAGMA foreign_keys = ON"));
        db.conn.execute(QStringLiteral("CREATE TABLE P (id INTEGER PRIMARY KEY)"));
        // DEFERRABLE INITIALLY DEFERRED moves the check to commit, so the insert itself succeeds
        // and only the commit fails.
        db.conn.execute(QStringLiteral("CREATE TABLE C (pid INTEGER REFERENCES P(id) DEFERRABLE INITIALLY DEFERRED)"));
        RecordSet rs;
        rs.open(db.conn, QStringLiteral("select pid from C"));
        rs.addNew();
        rs.setValue(0, 5);
        QVERIFY_THROWS_EXCEPTION(DbError, rs.updateBatch());
        // The failed commit leaves no open transaction behind.
        QVERIFY(!db.conn.inTransaction());
        QCOMPARE(db.conn.scalar(QStringLiteral("select count(*) from C")).toInt(), 0);
        // The new row is still pending, ready for a retry.
        QVERIFY(rs.hasPendingChanges());
        db.conn.execute(QStringLiteral("INSERT INTO P VALUES (5)"));
        // With parent 5 now present, the same pending row commits.
        rs.updateBatch();
        QCOMPARE(db.conn.scalar(QStringLiteral("select pid from C")).toInt(), 5);
    }

    void cancelBatchRestoresEverything()
    {
        TempDb db;
        db.addReg({{"a", "B", ""}, {"b", "B", ""}});
        RecordSet rs;
        rs.open(db.conn, QStringLiteral("select 姓名 from Reg order by ID"));
        // The filter survives the cancel, and both rows pass it.
        rs.setFilter(QStringLiteral("姓名 like 'a%' OR 姓名 = 'b'"));
        rs.setValueAt(0, 0, QStringLiteral("changed"));
        rs.deleteAt(1);
        rs.addNew();
        QSignalSpy reset(&rs, &RecordSet::reset);
        // cancelBatch drops the edit, the deletion and the new row together, and sends one reset
        // signal.
        rs.cancelBatch();
        QCOMPARE(reset.count(), 1);
        QCOMPARE(names(rs), (QStringList{"a", "b"}));
        QVERIFY(!rs.hasPendingChanges());
        // After the cancel there is nothing to save, so the table stays as it was.
        rs.updateBatch();
        QCOMPARE(dump(db.conn), (QStringList{"1:a:B", "2:b:B"}));
    }

    void requeryRereadsAndKeepsTheFilter()
    {
        TempDb db;
        db.addReg({{"a", "B", ""}, {"b", "B", ""}});
        RecordSet rs;
        rs.open(db.conn, QStringLiteral("select 姓名 from Reg order by ID"));
        rs.setFilter(QStringLiteral("( 姓名 <> 'a' )"));
        rs.setValueAt(0, 0, QStringLiteral("pending"));
        db.conn.execute(QStringLiteral("INSERT INTO Reg (姓名) VALUES ('c')"));
        // requery rereads the table, drops the pending edit and reapplies the filter. That gives b
        // unedited and the new c, with a still hidden.
        rs.requery();
        QCOMPARE(names(rs), (QStringList{"b", "c"}));
        QVERIFY(!rs.hasPendingChanges());
    }

    // The program's own row sets write a row when the cursor leaves it.
    void immediateModeWritesOnMoveAndUpdate()
    {
        TempDb db;
        RecordSet rs;
        // In Immediate mode each row is written by the set itself instead of being held for a
        // batch.
        rs.open(db.conn, QStringLiteral("select [类型], [开始考号] from [Num] order by rowid"),
                RecordSet::UpdateMode::Immediate);
        rs.setValue(QStringLiteral("开始考号"), QStringLiteral("0001"));
        // While the cursor stays on the row, the edit is not yet written.
        QVERIFY(db.conn.scalar(QStringLiteral("select 开始考号 from Num where 类型 = '单科'")).isNull());
        // Leaving the row writes it. Rowid order puts 单科 first and 双科 second.
        rs.moveNext();
        QCOMPARE(db.conn.scalar(QStringLiteral("select 开始考号 from Num where 类型 = '单科'")).toString(),
                 QStringLiteral("0001"));
        rs.setValue(QStringLiteral("开始考号"), QStringLiteral("5001"));
        // update writes the current row without moving the cursor.
        rs.update();
        QCOMPARE(db.conn.scalar(QStringLiteral("select 开始考号 from Num where 类型 = '双科'")).toString(),
                 QStringLiteral("5001"));
        QVERIFY(!rs.hasPendingChanges());
        {
            // An immediate-mode set destroyed with an unsaved edit writes it when it goes out of
            // scope at the closing brace.
            RecordSet last;
            last.open(db.conn, QStringLiteral("select 开始编号 from CertNum"), RecordSet::UpdateMode::Immediate);
            last.setValue(0, QStringLiteral("C100"));
        }
        QCOMPARE(db.conn.scalar(QStringLiteral("select 开始编号 from CertNum")).toString(), QStringLiteral("C100"));
    }

    void valuesFollowTheColumnType()
    {
        TempDb db;
        RecordSet rs;
        rs.open(db.conn, QStringLiteral("select * from [Sect]"));
        rs.addNew();
        // Text is converted to the column's type: "1" becomes an integer and "8:30" a time.
        rs.setValue(QStringLiteral("时段"), QStringLiteral("1"));
        rs.setValue(QStringLiteral("开始时间"), QStringLiteral("8:30"));
        rs.setValue(QStringLiteral("单科结束时间"), QTime(10, 0));
        QCOMPARE(rs.value(QStringLiteral("时段")), QVariant(qlonglong(1)));
        QCOMPARE(rs.value(QStringLiteral("开始时间")), QVariant(QTime(8, 30)));
        // Text that isn't a number, a fraction for an integer column, and hour 25 for a time each
        // throw.
        QVERIFY_THROWS_EXCEPTION(DbError, rs.setValue(QStringLiteral("时段"), QStringLiteral("一")));
        QVERIFY_THROWS_EXCEPTION(DbError, rs.setValue(QStringLiteral("时段"), 1.5));
        QVERIFY_THROWS_EXCEPTION(DbError, rs.setValue(QStringLiteral("双科结束时间"), QStringLiteral("25:00")));
        // An empty string becomes null, not empty text.
        rs.setValue(QStringLiteral("双科结束时间"), QString());
        QVERIFY(rs.value(QStringLiteral("双科结束时间")).isNull());
        rs.updateBatch();
        // Both times read back zero-padded through the database's format function, which shows
        // they were stored as times.
        QCOMPARE(db.conn.scalar(QStringLiteral("select format(开始时间, 'hh:mm') || '-' || format(单科结束时间, 'hh:nn') "
                                               "from [Sect]")).toString(),
                 QStringLiteral("08:30-10:00"));

        RecordSet reg;
        reg.open(db.conn, QStringLiteral("select 发证日期, 序号 from Reg"));
        reg.addNew();
        // A date written in Chinese form becomes a QDate and reads back as one after the save.
        reg.setValue(0, QStringLiteral("2024年5月3日"));
        // The surrounding blanks are trimmed, and the value is stored as 2.5.
        reg.setValue(1, QStringLiteral(" 2.5 "));
        reg.updateBatch();
        QCOMPARE(reg.value(0), QVariant(QDate(2024, 5, 3)));
        // The date is stored as the text 2024-05-03.
        QCOMPARE(db.conn.scalar(QStringLiteral("select format(发证日期, 'yyyy-mm-dd') || '|' || 发证日期 || '|' || 序号 "
                                               "from Reg")).toString(),
                 QStringLiteral("2024-05-03|2024-05-03|2.5"));
    }

    void statementsTakeValuesOnlyAsParameters()
    {
        TempDb db;
        const QString hostile = QStringLiteral("x'); DROP TABLE Reg; --");
        // The hostile text is bound, so it is stored as plain data; the trailing SQL comment is
        // accepted.
        db.conn.execute(QStringLiteral("INSERT INTO Reg (姓名) VALUES (?) -- one row"), {hostile});
        QCOMPARE(db.conn.scalar(QStringLiteral("select 姓名 from Reg")).toString(), hostile);
        // Two statements in one call are refused, and nothing is deleted.
        QVERIFY_THROWS_EXCEPTION(DbError, db.conn.execute(QStringLiteral("DELETE FROM Reg; DROP TABLE Reg")));
        // A placeholder with no value supplied is refused rather than run.
        QVERIFY_THROWS_EXCEPTION(DbError, db.conn.execute(QStringLiteral("DELETE FROM Reg WHERE ID = ?"), {}));
        QCOMPARE(db.conn.scalar(QStringLiteral("select count(*) from Reg")).toInt(), 1);
    }

    void statementForms_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<bool>("updatable");
        QTest::addColumn<QStringList>("firstColumn");
        // TOP 1 is accepted; with DESC it yields the highest ID, 3.
        QTest::newRow("top 1") << QStringLiteral("SELECT TOP 1 [ID] FROM [Reg] ORDER BY [ID] DESC;") << true
                               << QStringList{"3"};
        // The word top inside a string literal is left alone.
        QTest::newRow("top in a string") << QStringLiteral("select 'top 2' from Reg limit 1") << true
                                         << QStringList{"top 2"};
        // With parameter 1, ID > 1 selects b and c; a table alias keeps the set updatable.
        QTest::newRow("alias") << QStringLiteral("select r.姓名 as 名 from Reg r where r.ID > ?") << true
                               << QStringList{"b", "c"};
        QTest::newRow("as alias, where") << QStringLiteral("select 姓名 from Reg as x where 姓名 = 'c'") << true
                                         << QStringList{"c"};
        QTest::newRow("subquery in list") << QStringLiteral("select 姓名, (select count(*) from Num) from Reg where ID = 1")
                                          << true << QStringList{"a"};
        // Two tables in FROM make the set read-only.
        QTest::newRow("two tables") << QStringLiteral("select 姓名 from Reg, Num where Num.类型 = '单科' and ID = 1")
                                    << false << QStringList{"a"};
        // A set over the view MarkReg still counts as updatable.
        QTest::newRow("view") << QStringLiteral("select 姓名 from MarkReg where 报名批次名称 = 'B' and 姓名 = 'a'") << true
                              << QStringList{"a"};
    }

    void statementForms()
    {
        QFETCH(QString, sql);
        QFETCH(bool, updatable);
        QFETCH(QStringList, firstColumn);
        TempDb db;
        db.addReg({{"a", "B", ""}, {"b", "B", ""}, {"c", "B", ""}});
        RecordSet rs;
        rs.open(db.conn, sql, RecordSet::UpdateMode::Batch,
                sql.contains(QLatin1Char('?')) ? QVariantList{1} : QVariantList{});
        QCOMPARE(rs.isUpdatable(), updatable);
        QStringList got;
        for (int p = 0; p < rs.recordCount(); ++p)
            got << rs.valueAt(p, 0).toString();
        QCOMPARE(got, firstColumn);
    }

    void computedRowsAreReadOnly()
    {
        TempDb db;
        db.addReg({{"a", "B", ""}});
        // Grouping, a join and distinct each give rows that don't map to a single row of one
        // table.
        for (const char *sql : {"select 报名批次名称, count(*) as n from Reg group by 报名批次名称",
                                "select r.姓名 from Reg r join Num n on 1 = 1",
                                "select distinct 姓名 from Reg"}) {
            RecordSet rs;
            rs.open(db.conn, QString::fromUtf8(sql));
            QVERIFY2(!rs.isUpdatable(), sql);
            QVERIFY_THROWS_EXCEPTION(DbError, rs.setValueAt(0, 0, QStringLiteral("x")));
            // A new row to be dropped again (an empty export) is still possible.
            rs.addNew();
            // cancelUpdate drops the new row, leaving no pending change.
            rs.cancelUpdate();
            QVERIFY(!rs.hasPendingChanges());
        }
        RecordSet bad;
        // An unknown column makes open throw, and the set stays closed.
        QVERIFY_THROWS_EXCEPTION(DbError, bad.open(db.conn, QStringLiteral("select nothing from Reg")));
        QVERIFY(!bad.isOpen());
    }
};

QTEST_GUILESS_MAIN(TestRecordSet)
#include "tst_recordset.moc"
