// The shipped database: schema, presets, MarkReg, ID numbering, the changing
// column defaults and the start-up check.

#include "TempDb.h"

#include "db/Backup.h"
#include "db/ColumnDefaults.h"
#include "db/Common.h"
#include "db/DbVerbs.h"
#include "db/ImportAndExport.h"
#include "db/RecordSet.h"
#include "base/CliVerbs.h"

#include <QFile>
#include <QtTest>

#include <sqlite3.h>

class TestDataFile : public QObject
{
    Q_OBJECT

private:
    static QByteArray bytesOf(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<none>");
    }

    // Runs a command-line verb with out and err collecting what it prints and returns its exit
    // code; the verb must already be registered, as registerDbVerbs does, because find's result is
    // used directly.
    static int runVerb(const QString &verb, const QString &db, const QStringList &args, QString *out, QString *err)
    {
        QTextStream o(out), e(err);
        CliContext ctx{db, args, o, e};
        return CliVerbs::find(verb)->run(ctx);
    }

    // A fresh database with two registrations, then sql run on it;
    // "<damage>" zeroes a page of Reg's rows (its indexes stay sound, so that
    // count(*) still answers).
    static void makeDatabase(const QString &path, const QString &sql)
    {
        DataFile::writeFreshDatabase(path);
        Connection c;
        c.setConnectionString(QStringLiteral("Data Source=") + path);
        c.open();
        Transaction t(c);
        // The damage case needs 400 rows, each name repeated eight times, so that Reg fills
        // several leaf pages; tickets are padded to six digits, 7 giving 000007.
        for (int i = 0; i < (sql == u"<damage>" ? 400 : 2); ++i)
            c.execute(QStringLiteral("INSERT INTO Reg (姓名, 报名批次名称, 准考证号) VALUES (?, 'B', ?)"),
                      {QStringLiteral("考生%1").arg(i).repeated(8), QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0'))});
        t.commit();
        int page = 0;
        if (sql == u"<damage>") {
            // dbstat numbers pages from 1; requiring a page above 2 keeps the zeroed page away
            // from the file's start, where SQLite keeps the schema, so the file still opens.
            page = c.scalar(QStringLiteral("SELECT max(pageno) FROM dbstat WHERE name = 'Reg' AND pagetype = 'leaf'"))
                       .toInt();
            QVERIFY(page > 2);
        } else if (sql == u"<older>") {
            // The insert triggers as shipped before imports carried their own
            // IDs and defaults: they differed only in their WHEN.
            const QList<std::pair<QString, QString>> older{
                {QStringLiteral("Reg_insert"), QStringLiteral("NEW.ID IS NULL OR NEW.报名批次名称 IS NULL OR "
                                                              "NEW.行政区划编号 IS NULL OR NEW.团体编号 IS NULL")},
                {QStringLiteral("Mark_insert"), QStringLiteral("NEW.ID IS NULL OR NEW.成绩批次名称 IS NULL")}};
            for (const auto &[name, when] : older) {
                QString definition =
                    c.scalar(QStringLiteral("SELECT sql FROM sqlite_master WHERE name = ?"), {name}).toString();
                // The lazy pattern with DotMatchesEverythingOption replaces everything from WHEN
                // up to the line break before BEGIN, however many lines the condition spans; the
                // trigger is then dropped and recreated from the edited text.
                definition.replace(QRegularExpression(QStringLiteral("WHEN .*?\nBEGIN"),
                                                      QRegularExpression::DotMatchesEverythingOption),
                                   QStringLiteral("WHEN ") + when + QStringLiteral("\nBEGIN"));
                c.execute(QStringLiteral("DROP TRIGGER ") + name);
                c.execute(definition);
            }
            // Rooms before they kept the seats left empty; their rows stay.
            c.execute(QStringLiteral("ALTER TABLE Room DROP COLUMN 停用座位"));
            c.execute(QStringLiteral("INSERT INTO Room (考点编号, 试室号, 试室人数) VALUES ('C1', '01', 30)"));
        } else {
            char *error = nullptr;
            // sqlite3_exec runs each statement of sql in turn, which the multi-statement data rows
            // need; an empty sql runs nothing and leaves the database sound.
            QVERIFY2(sqlite3_exec(c.handle(), sql.toUtf8().constData(), nullptr, nullptr, &error) == SQLITE_OK, error);
        }
        c.close();
        if (page > 0) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::ReadWrite));
            // With 4096-byte pages, page p starts at (p - 1) * 4096: page 5 starts at byte 16384.
            QVERIFY(f.seek(qint64(page - 1) * 4096));
            f.write(QByteArray(4096, '\0'));
        }
    }

    // Collects the first column of every row as text, in the query's order.
    static QStringList column(Connection &c, const QString &sql, const QVariantList &params = {})
    {
        RecordSet rs;
        rs.open(c, sql, RecordSet::UpdateMode::Batch, params);
        QStringList out;
        for (; !rs.eof(); rs.moveNext())
            out << rs.value(0).toString();
        return out;
    }

private Q_SLOTS:
    void schemaAndPresets()
    {
        TempDb db;
        // An empty string from verify means the schema matched.
        QCOMPARE(DataFile::verify(db.conn), QString());
        for (const QString &t : DataFile::tableNames())
            QVERIFY2(db.conn.scalar(QStringLiteral("SELECT count(*) FROM pragma_table_info(?)"), {t}).toInt() > 0,
                     qPrintable(t));
        // Reg has 21 columns and 序号 is Real, so fractional serials fit.
        RecordSet reg;
        reg.open(db.conn, QStringLiteral("select * from [Reg]"));
        QCOMPARE(reg.fieldCount(), 21);
        QCOMPARE(reg.fields().at(reg.fieldIndex(QStringLiteral("发证日期"))).type, FieldType::DateTime);
        QCOMPARE(reg.fields().at(reg.fieldIndex(QStringLiteral("序号"))).type, FieldType::Real);
        QCOMPARE(reg.fields().at(reg.fieldIndex(QStringLiteral("ID"))).type, FieldType::Integer);
        QVERIFY(reg.fieldIndex(QStringLiteral("财经法规与会计职业道德")) >= 0);

        // Num and CertPrt each ship two presets, 单科 then 双科, and CertNum ships one row.
        QCOMPARE(column(db.conn, QStringLiteral("select 类型 from Num order by rowid")),
                 (QStringList{QStringLiteral("单科"), QStringLiteral("双科")}));
        QCOMPARE(db.conn.scalar(QStringLiteral("select count(*) from CertNum")).toInt(), 1);
        QCOMPARE(column(db.conn, QStringLiteral("select 类型 from CertPrt order by rowid")),
                 (QStringList{QStringLiteral("单科"), QStringLiteral("双科")}));
        RecordSet prt;
        prt.open(db.conn, QStringLiteral("select * from CertPrt"));
        QCOMPARE(prt.fieldCount(), 21);
        // The Date, Sect and Time tables ship empty.
        for (const char *t : {"Date", "Sect", "Time"})
            QCOMPARE(db.conn.scalar(QStringLiteral("select count(*) from [%1]").arg(QLatin1String(t))).toInt(), 0);
    }

    void markRegColumnsAndJoin()
    {
        TempDb db;
        const QStringList expected = QStringLiteral(
            "准考证号,身份证号,姓名,性别,报考类型,会计基础,财经法规及会计职业道德,合格证书编号,发证日期,报名点名称,"
            "考点编号,考点名称,考点地址,考点教室,座位号,考试日期,考试时间,行政区划编号,团体编号,报名批次名称,"
            "成绩批次名称,序号").split(QLatin1Char(','));
        RecordSet view;
        view.open(db.conn, QStringLiteral("select * from MarkReg"));
        // The view spells the second subject 财经法规及会计职业道德 while Reg's column uses 与, and adds 报考类型
        // and 成绩批次名称.
        QCOMPARE(view.fieldNames(), expected);

        db.conn.execute(QStringLiteral(
            "INSERT INTO Reg (姓名, 准考证号, 会计基础, 财经法规与会计职业道德, 报名批次名称, 序号) VALUES "
            "('双', '0001', '1', '1', 'B', 1), ('单', '0002', '0', '1', 'B', 1), ('无', '', '', '1', 'B', 2)"));
        // Mark rows use both spellings of the second subject, 与 for 0001 and 及 for 0002, and both
        // land in the view's one column.
        db.conn.execute(QStringLiteral(
            "INSERT INTO Mark (准考证, 科目, 成绩, 成绩批次名称) VALUES "
            "('0001', '会计基础', 75, 'M'), ('0001', '财经法规与会计职业道德', 58, 'M'),"
            "('0002', '财经法规及会计职业道德', 90, 'M')"));
        RecordSet rs;
        rs.open(db.conn, QStringLiteral("select 姓名, 报考类型, 会计基础, 财经法规及会计职业道德, 成绩批次名称 "
                                        "from MarkReg where 报名批次名称 = ? order by 准考证号 desc"),
                {}, {QStringLiteral("B")});
        // Descending by 准考证号 puts 0002 first, 0001 next and the empty ticket last; 报考类型 is 双科 only
        // where 会计基础 is 1, and 无 has no marks, so its marks and batch are empty.
        QCOMPARE(rs.recordCount(), 3);
        const auto row = [&](int p) {
            QStringList s;
            for (int c = 0; c < rs.fieldCount(); ++c)
                s << rs.valueAt(p, c).toString();
            return s.join(QLatin1Char('|'));
        };
        QCOMPARE(row(0), QStringLiteral("单|单科||90|M"));
        QCOMPARE(row(1), QStringLiteral("双|双科|75|58|M"));
        QCOMPARE(row(2), QStringLiteral("无|单科|||"));
        QCOMPARE(column(db.conn, QStringLiteral("select 姓名 from MarkReg where 成绩批次名称 = 'M' order by 姓名")),
                 (QStringList{QStringLiteral("单"), QStringLiteral("双")}));

        // Marks of a later batch replace the earlier ones; still one row per registration.
        db.conn.execute(QStringLiteral("INSERT INTO Mark (准考证, 科目, 成绩, 成绩批次名称) VALUES "
                                       "('0001', '会计基础', 80, 'M2'), ('0001', '财经法规及会计职业道德', 66, 'M2')"));
        // requery reruns the same query, so the M2 marks become visible.
        rs.requery();
        QCOMPARE(rs.recordCount(), 3);
        QCOMPARE(row(1), QStringLiteral("双|双科|80|66|M2"));
    }

    // Two registrations share 序号 1: only the row's key tells them apart.
    void markRegWritesSerialThroughTheView()
    {
        TempDb db;
        db.conn.execute(QStringLiteral("INSERT INTO Reg (姓名, 准考证号, 报名批次名称, 序号) VALUES "
                                       "('甲', '01', 'B', 1), ('乙', '02', 'B', 1)"));
        RecordSet rs;
        // Both rows have 序号 1, so setting row 1 to 7 must change only 乙 (ticket 02), giving 1 and
        // 7.
        rs.open(db.conn, QStringLiteral("select 序号 from MarkReg order by 准考证号"));
        QVERIFY(rs.isUpdatable());
        rs.setValueAt(1, 0, 7);
        rs.updateBatch();
        QCOMPARE(column(db.conn, QStringLiteral("select 序号 from Reg order by 准考证号")),
                 (QStringList{QStringLiteral("1"), QStringLiteral("7")}));
        // The marks are computed: not writable.
        RecordSet marks;
        marks.open(db.conn, QStringLiteral("select 会计基础 from MarkReg"));
        QVERIFY_THROWS_EXCEPTION(DbError, marks.setValueAt(0, 0, 60));

        // An UPDATE statement on the view reaches Reg too, not only the record set's batch write.
        db.conn.execute(QStringLiteral("update MarkReg set 序号 = 3 where 准考证号 = '01'"));
        QCOMPARE(db.conn.scalar(QStringLiteral("select 序号 from Reg where 准考证号 = '01'")).toDouble(), 3.0);
    }

    // Add-rows writes max(ID)+1 itself; import leaves ID out. Both keep increasing.
    void idIncreasesAcrossImportAndAddRows()
    {
        TempDb db;
        RecordSet grid;
        grid.open(db.conn, QStringLiteral("select [ID], [姓名] from [Reg]"));
        // addRow writes the highest ID plus one, with an empty table's 0 taken as 1, so the first
        // ID is 2; the sequence then runs 2, imports 3 and 4, 5, imports 6 and 7, and the ID-less
        // grid row below gets 8.
        const auto addRow = [&] {
            const qint64 top = db.conn.scalar(QStringLiteral("select [ID] from [Reg] order by [ID] desc limit 1"))
                                   .toLongLong();
            grid.addNew();
            grid.setValue(QStringLiteral("ID"), (top == 0 ? 1 : top) + 1);
            grid.setValue(QStringLiteral("姓名"), QStringLiteral("added"));
            grid.updateBatch();
        };
        addRow();
        db.conn.execute(QStringLiteral("CREATE TEMP TABLE sheet (姓名 TEXT)"));
        db.conn.execute(QStringLiteral("INSERT INTO sheet VALUES ('i1'), ('i2')"));
        db.conn.execute(QStringLiteral("INSERT INTO Reg (姓名) SELECT 姓名 FROM sheet"));
        addRow();
        db.conn.execute(QStringLiteral("INSERT INTO Reg (姓名) SELECT 姓名 FROM sheet"));
        QCOMPARE(column(db.conn, QStringLiteral("select ID from Reg order by rowid")),
                 (QStringList{"2", "3", "4", "5", "6", "7"}));
        // A new grid row saved without an ID gets the next one, and the grid shows it.
        grid.addNew();
        // The record set reloads the ID the database assigned, so the value reads 8.
        grid.updateBatch();
        QCOMPARE(grid.value(QStringLiteral("ID")).toInt(), 8);
    }

    void defaultsFollowTheValueSetLast()
    {
        TempDb db;
        using namespace ColumnDefaults;
        const QString batch = QStringLiteral("报名批次名称");
        // reg, [Reg] and Reg name the same table, so the second call replaces the first; the
        // apostrophes in O'Neil's must survive as text.
        setColumnDefault(db.conn, QStringLiteral("reg"), batch, QStringLiteral("第一批"));
        setColumnDefault(db.conn, QStringLiteral("[Reg]"), batch, QStringLiteral("O'Neil's 批"));
        setColumnDefault(db.conn, QStringLiteral("Reg"), QStringLiteral("团体编号"), QStringLiteral("G1"));
        setColumnDefault(db.conn, QStringLiteral("[mark]"), QStringLiteral("成绩批次名称"), QStringLiteral("M2"));
        QCOMPARE(columnDefault(db.conn, QStringLiteral("Reg"), batch).toString(), QStringLiteral("O'Neil's 批"));
        // Setting a default for 姓名 is refused with DbError.
        QVERIFY_THROWS_EXCEPTION(DbError, setColumnDefault(db.conn, QStringLiteral("Reg"),
                                                           QStringLiteral("姓名"), QStringLiteral("x")));

        // The new-row trick reads the current default.
        RecordSet top;
        // addNew fills the new row with the current defaults; cancelUpdate drops it, leaving
        // nothing pending.
        top.open(db.conn, QStringLiteral("select top 1 * from reg"));
        top.addNew();
        QCOMPARE(top.value(batch).toString(), QStringLiteral("O'Neil's 批"));
        QCOMPARE(top.value(QStringLiteral("团体编号")).toString(), QStringLiteral("G1"));
        top.cancelUpdate();
        QVERIFY(!top.hasPendingChanges());

        // A grid row set without the column, and an import's insert-select.
        RecordSet grid;
        grid.open(db.conn, QStringLiteral("select 姓名 from Reg"));
        grid.addNew();
        grid.setValue(0, QStringLiteral("grid"));
        grid.updateBatch();
        db.conn.execute(QStringLiteral("INSERT INTO Reg (姓名) SELECT 'import'"));
        // Mark's batch default comes from the [mark] call.
        db.conn.execute(QStringLiteral("INSERT INTO Mark (姓名) VALUES ('m')"));
        // Both the grid row and the insert-select row get the batch and group defaults.
        QCOMPARE(column(db.conn, QStringLiteral("select 报名批次名称 || '/' || 团体编号 from Reg order by ID")),
                 (QStringList{QStringLiteral("O'Neil's 批/G1"), QStringLiteral("O'Neil's 批/G1")}));
        QCOMPARE(db.conn.scalar(QStringLiteral("select 成绩批次名称 from Mark")).toString(), QStringLiteral("M2"));
        // A value given explicitly wins over the default.
        db.conn.execute(QStringLiteral("INSERT INTO Reg (姓名, 报名批次名称) VALUES ('own', 'X')"));
        QCOMPARE(db.conn.scalar(QStringLiteral("select 报名批次名称 from Reg where 姓名 = 'own'")).toString(),
                 QStringLiteral("X"));
        // A row bringing its own ID (the add-rows command) still gets the defaults.
        db.conn.execute(QStringLiteral("INSERT INTO Reg (ID, 姓名) VALUES (99, 'own id')"));
        QCOMPARE(db.conn.scalar(QStringLiteral("select 报名批次名称 || '/' || 团体编号 from Reg where ID = 99")).toString(),
                 QStringLiteral("O'Neil's 批/G1"));
    }

    // An import's rows carry the defaults, the next IDs and, when asked, the
    // numbers after the table's rows themselves; a default still null stays null.
    void importCarriesDefaultsAndIds()
    {
        TempDb db;
        // a and b get IDs 1 and 2; moving b to 40 makes the import continue at 41 and 42.
        db.addReg({{QStringLiteral("a"), QStringLiteral("旧批")}, {QStringLiteral("b"), QStringLiteral("旧批")}});
        db.conn.execute(QStringLiteral("UPDATE Reg SET ID = 40 WHERE 姓名 = 'b'"));
        // The default holds an apostrophe, which must reach the imported rows unchanged.
        ColumnDefaults::setColumnDefault(db.conn, QStringLiteral("Reg"), QStringLiteral("报名批次名称"),
                                         QStringLiteral("新'批"));
        const QString csv = db.dir.filePath(QStringLiteral("r.csv"));
        QFile f(csv);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // c leaves 行政区划编号 empty, which is stored as null and shown as -, while d's 0101 keeps its
        // leading zero.
        f.write("姓名,行政区划编号\nc,\nd,0101\n");
        f.close();
        // Passing 序号 asks for numbering: with two rows already in Reg the imported ones get 3 and
        // 4, read as 3.0 and 4.0 because 序号 is a real column.
        const ImportAndExport::FileImport done = ImportAndExport::importFile(
            db.conn, QStringLiteral("Reg"), QStringLiteral("[姓名],[行政区划编号]"), csv, QStringLiteral("序号"));
        QVERIFY2(done.ok(), qPrintable(done.error));
        QCOMPARE(column(db.conn, QStringLiteral("select ID || '/' || 报名批次名称 || '/' || 序号 || '/' "
                                                "|| coalesce(行政区划编号, '-') from Reg where ID > 40 order by ID")),
                 (QStringList{QStringLiteral("41/新'批/3.0/-"), QStringLiteral("42/新'批/4.0/0101")}));
    }

    void startupRefusesBadFiles_data()
    {
        QTest::addColumn<QByteArray>("content");  // "<missing>" for no file
        QTest::addColumn<QString>("message");
        QTest::newRow("missing") << QByteArray("<missing>") << QStringLiteral("找不到数据库文件");
        QTest::newRow("empty") << QByteArray() << QStringLiteral("空文件");
        QTest::newRow("text") << QByteArray("姓名,准考证号\n张三,0101\n") << QStringLiteral("不是数据库文件");
        QTest::newRow("truncated") << QByteArray("<truncated>") << QStringLiteral("不完整");
        QTest::newRow("foreign database") << QByteArray("<foreign>") << QStringLiteral("不是本系统的数据库文件");
    }

    void startupRefusesBadFiles()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, message);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Data.KVO"));
        // <truncated> stands for the first three 4096-byte pages of a fresh database, and
        // <foreign> for a SQLite file holding only a one-column Reg table.
        if (content == "<truncated>" || content == "<foreign>") {
            if (content == "<truncated>") {
                DataFile::writeFreshDatabase(path);
                QFile f(path);
                QVERIFY(f.open(QIODevice::ReadOnly));
                content = f.readAll().left(3 * 4096);
            } else {
                Connection c;
                QFile(path).open(QIODevice::WriteOnly);
                c.setConnectionString(QStringLiteral("Data Source=") + path);
                c.open();
                c.execute(QStringLiteral("CREATE TABLE Reg (x)"));
                c.close();
                QFile f(path);
                QVERIFY(f.open(QIODevice::ReadOnly));
                content = f.readAll();
            }
        }
        if (content != "<missing>") {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(content);
        }
        // Every case must fail with a message that names the file's path.
        const DataFile::OpenResult r = DataFile::openProgramDatabase(path);
        QVERIFY(!r.ok());
        QVERIFY2(r.error.contains(message), qPrintable(r.error));
        QVERIFY2(r.error.contains(path), qPrintable(r.error));
        // A failed start-up must neither create a missing file nor change an existing one, and
        // must leave no other file beside it.
        if (content == "<missing>") {
            QVERIFY(!QFile::exists(path));
        } else {
            QFile f(path);
            QVERIFY(f.open(QIODevice::ReadOnly));
            QCOMPARE(f.readAll(), content);
        }
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), content == "<missing>" ? QStringList()
                                                                                 : QStringList{"Data.KVO"});
    }

    void commandLineVerbs()
    {
        registerDbVerbs();
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("copy.KVO"));
        const auto run = [](const QString &verb, const QString &db, const QStringList &args, QString *out,
                            QString *err) {
            QTextStream o(out), e(err);
            CliContext ctx{db, args, o, e};
            return CliVerbs::find(verb)->run(ctx);
        };
        QString out, err;
        // A second new-db on the same path exits 1 and names the path on err.
        QCOMPARE(run(QStringLiteral("new-db"), {}, {file}, &out, &err), 0);
        QCOMPARE(run(QStringLiteral("new-db"), {}, {file}, &out, &err), 1);  // never overwrites
        QVERIFY(err.contains(file));
        out.clear();
        // check lists each table with its row count, tab-separated, one per line; Num and CertPrt
        // hold two presets each.
        QCOMPARE(run(QStringLiteral("check"), file, {}, &out, &err), 0);
        QVERIFY2(out.contains(QStringLiteral("\nNum\t2\n")) && out.contains(QStringLiteral("\nCertPrt\t2\n")),
                 qPrintable(out));
        err.clear();
        // check on a missing file exits 1 and names it.
        QCOMPARE(run(QStringLiteral("check"), dir.filePath(QStringLiteral("none.KVO")), {}, &out, &err), 1);
        QVERIFY(err.contains(QStringLiteral("none.KVO")));
    }

    // A file name is taken literally: ";" "=" quotes, blanks and URI syntax
    // name the file itself, never another one beside it.
    void pathsAreLiteral_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("decoy");  // the file a misreading would open
        // Each decoy is the file a reader splitting at ;, = or URI syntax would open instead; with
        // no decoy, only the file itself may exist.
        QTest::newRow("semicolon") << "a.KVO;b" << "a.KVO";
        QTest::newRow("semicolon and key") << "a.KVO;Data Source=b.KVO" << "b.KVO";
        QTest::newRow("equals, quotes, blanks") << " x = \"y\" 'z' .KVO " << "";
        QTest::newRow("URI syntax") << "file:m.KVO?mode=memory" << "file:m.KVO";
        QTest::newRow("hash and percent") << "c#%41.KVO" << "c";
    }
    void pathsAreLiteral()
    {
        QFETCH(QString, name);
        QFETCH(QString, decoy);
        QTemporaryDir dir;
        const QString path = dir.filePath(name);
        DataFile::writeFreshDatabase(path);
        if (!decoy.isEmpty())
            DataFile::writeFreshDatabase(dir.filePath(decoy));
        const QByteArray decoyBefore = bytesOf(dir.filePath(decoy));

        Connection c;
        // A Provider key before Data Source must be ignored, and everything after Data Source=
        // taken as the path, including ; and =.
        c.setConnectionString(QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + path);
        QCOMPARE(c.databasePath(), path);
        DataFile::OpenResult r = DataFile::openProgramDatabase(path);
        QVERIFY2(r.ok(), qPrintable(r.error));
        QCOMPARE(r.connection->databasePath(), path);
        r.connection->execute(QStringLiteral("INSERT INTO Reg (姓名) VALUES ('在这里')"));
        r.connection->close();

        // Reopening the named file read-only shows the insert landed there; the decoy stays byte
        // for byte as before and no other file appears.
        c.openReadOnly();
        QCOMPARE(c.scalar(QStringLiteral("SELECT 姓名 FROM Reg")).toString(), QStringLiteral("在这里"));
        QCOMPARE(bytesOf(dir.filePath(decoy)), decoyBefore);
        QStringList files = QDir(dir.path()).entryList(QDir::Files);
        files.removeOne(name);
        files.removeOne(decoy);
        QCOMPARE(files, QStringList());
    }

    // A damaged or tampered file is refused by the start-up, by check and by
    // restore, with the difference named, and neither it nor the program's
    // file changes. A file of an older shipped version is accepted: check
    // says so, start-up and restore bring it up to date.
    void damagedOrTamperedFiles_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("message");  // "" when accepted
        QTest::newRow("damaged page of Reg") << "<damage>" << "已损坏";
        QTest::newRow("extra trigger")
            << "CREATE TRIGGER Reg_wipe AFTER INSERT ON Reg BEGIN DELETE FROM Reg; END;" << "多出触发器 Reg_wipe";
        // Writing sqlite_master directly puts a trigger under a name that SQLite reserves and that
        // CREATE TRIGGER would refuse; the check must still report it.
        QTest::newRow("trigger under a reserved name")
            << "PRAGMA writable_schema = ON; INSERT INTO sqlite_master VALUES ('trigger', 'sqlite_wipe', 'Reg', 0, "
               "'CREATE TRIGGER sqlite_wipe AFTER INSERT ON Reg BEGIN DELETE FROM Reg; END');"
            << "多出触发器 sqlite_wipe";
        QTest::newRow("changed trigger")
            << "DROP TRIGGER Reg_insert; CREATE TRIGGER Reg_insert AFTER INSERT ON Reg BEGIN DELETE FROM Reg; END;"
            << "触发器 Reg_insert 的定义与本系统的不同";
        QTest::newRow("Reg a view") << "ALTER TABLE Reg RENAME TO RegRows; CREATE VIEW Reg AS SELECT * FROM RegRows;"
                                    << "Reg 应为表，却是查询";
        QTest::newRow("column type") << "ALTER TABLE Cent RENAME TO c0; CREATE TABLE Cent (考点编号 TEXT, 考点名称 TEXT, "
                                        "地址 TEXT, 试室数量 TEXT); DROP TABLE c0;"
                                     << "表 Cent 的列 试室数量 类型为“TEXT”，应为“INTEGER”";
        // The columns match but one CHECK is added, so the difference is reported for the table's
        // whole definition.
        QTest::newRow("constraint") << "ALTER TABLE Num RENAME TO n0; CREATE TABLE Num (类型 TEXT, 开始考号 TEXT, "
                                       "结束考号 TEXT CHECK (结束考号 IS NULL)); DROP TABLE n0;"
                                    << "表 Num 的定义与本系统的不同";
        QTest::newRow("extra column") << "ALTER TABLE Num ADD COLUMN 备注 TEXT;" << "表 Num 多出列 备注";
        QTest::newRow("missing view") << "DROP TRIGGER MarkReg_update; DROP VIEW MarkReg;" << "缺少查询 MarkReg";
        QTest::newRow("extra unique index") << "CREATE UNIQUE INDEX Reg_name ON Reg (姓名);" << "多出索引 Reg_name";
        QTest::newRow("older shipped triggers") << "<older>" << "";
    }
    void damagedOrTamperedFiles()
    {
        QFETCH(QString, sql);
        QFETCH(QString, message);
        registerDbVerbs();
        QTemporaryDir dir;
        const QString dataFile = dir.filePath(QStringLiteral("Data.KVO"));
        const QString file = dir.filePath(QStringLiteral("bad.KVO"));
        // An empty sql gives a sound program file; the second file receives the case's change.
        makeDatabase(dataFile, {});
        makeDatabase(file, sql);
        const QByteArray dataBefore = bytesOf(dataFile);
        const QByteArray fileBefore = bytesOf(file);
        // current is empty only when the file has no schema difference and nothing outdated.
        const auto current = [](const QString &path) -> QString {
            Connection c;
            c.setConnectionString(QStringLiteral("Data Source=") + path);
            c.openReadOnly();
            QStringList outdated;
            return DataFile::schemaDifference(c, &outdated) + outdated.join(QLatin1Char(','));
        };

        QString out, err;
        // check exits 0 for the older file, listing Room, Reg_insert and Mark_insert as updated on
        // opening, and exits 1 for the others, with the message and path on err.
        QCOMPARE(runVerb(QStringLiteral("check"), file, {}, &out, &err), message.isEmpty() ? 0 : 1);
        QVERIFY2(message.isEmpty() ? out.contains(QStringLiteral("旧版本的结构，打开时更新：Room、Reg_insert、Mark_insert"))
                                   : err.contains(message) && err.contains(file),
                 qPrintable(out + err));
        // check leaves the file it inspects unchanged.
        QCOMPARE(bytesOf(file), fileBefore);

        // restore returns an empty string on success; the program's file must then be fully up to
        // date, on refusal it stays unchanged, and the source file stays unchanged either way.
        const QString restored = Backup::restoreDatabase(file, dataFile);
        QVERIFY2(message.isEmpty() ? restored.isEmpty() : restored.contains(message), qPrintable(restored));
        QCOMPARE(bytesOf(file), fileBefore);
        if (message.isEmpty())
            QCOMPARE(current(dataFile), QString());
        else
            QCOMPARE(bytesOf(dataFile), dataBefore);

        // Opening the older file directly upgrades it in place and reports the three parts it
        // updated; the Room row keeps its values, with 停用座位 null.
        const DataFile::OpenResult r = DataFile::openProgramDatabase(file);
        QCOMPARE(r.ok(), message.isEmpty());
        if (message.isEmpty()) {
            QCOMPARE(r.outdated, (QStringList{QStringLiteral("Room"), QStringLiteral("Reg_insert"),
                                              QStringLiteral("Mark_insert")}));
            QCOMPARE(current(file), QString());
            QCOMPARE(r.connection->scalar(QStringLiteral("SELECT 试室号 || ':' || 试室人数 || ':' || "
                                                         "coalesce(停用座位, '-') FROM Room")).toString(),
                     QStringLiteral("01:30:-"));
        } else {
            QVERIFY2(r.error.contains(message) && r.error.contains(file), qPrintable(r.error));
            QCOMPARE(bytesOf(file), fileBefore);
        }
        // No extra file may be left in the directory.
        QStringList files = QDir(dir.path()).entryList(QDir::Files);
        files.sort();
        QCOMPARE(files, (QStringList{"Data.KVO", "bad.KVO"}));
    }

    void startupOpensTheShippedFile()
    {
        TempDb db;
        db.conn.close();
        // The expected connection string points to Data.KVO beside the executable.
        const DataFile::OpenResult r = DataFile::openProgramDatabase(db.path);
        QVERIFY2(r.ok(), qPrintable(r.error));
        QVERIFY(r.connection->isOpen());
        QCOMPARE(Common::GetConnectionString(),
                 QStringLiteral("Data Source=") + QCoreApplication::applicationDirPath() + QStringLiteral("/Data.KVO"));
    }
};

QTEST_GUILESS_MAIN(TestDataFile)
#include "tst_datafile.moc"
