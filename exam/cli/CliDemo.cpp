// kvo-cli demo: a demonstration database built by the operator's own road.
//
// The settings an operator types (centres' room sizes, number ranges,
// certificate layouts, the second session's days) are written as the windows
// would save them; registrations and marks arrive as spreadsheets, as they do
// from the registration offices and the examination system; everything else
// is the program's own verbs, run one after the other on the new file: import,
// rooms, times, numbers, arrange, print, export, certnums, certdate. The
// examinees are made up from a fixed seed, so every run gives the same file.
// Each session is arranged with its own days alone in the time settings;
// at the end both sessions' days and slots are kept there.

#include "CliDemo.h"

#include "base/CliVerbs.h"
#include "base/IdentityNumber.h"
#include "db/Connection.h"
#include "db/DatabaseChoice.h"
#include "db/SpreadsheetWriter.h"
#include "db/Statement.h"
#include "db/VerbDatabase.h"

#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <functional>
#include <random>

namespace {

const QString kUsage = QStringLiteral("[--db postgresql://USER@HOST[:PORT]/DBNAME] demo DIR [--small]");

// The two sessions of the demonstration year.
struct Session
{
    QString batch;        // registration batch
    QString fileStem;     // its files: batch1-tickets.pdf, ...
    // How many registration rows registrations generates for this batch; run sets 520 and 380, or
    // 40 and 30 with --small.
    int examinees;
    // Both days of the session; dateRows writes one spreadsheet row per day, and session and
    // bothSessionsTimes insert one [Date] row per day.
    QDate days[2];
    bool mixed;           // mixed arrangement or not (no 乱序: its order is chance, the demo's is not)
    // A non-empty value makes session go on, after export, to generate and import marks under this
    // batch name, then certificate numbers, issue date and mark documents.
    QString markBatch;    // "" when its marks are not back yet
};

struct Centre
{
    const char16_t *code;
    const char16_t *name;
    const char16_t *address;
    int rooms;
    int seats;
};

// Each centre becomes one row of cent.xlsx with its room count; seats are applied afterwards by a
// typed update of Room, since rooms init takes a single --seats for all.
const Centre kCentres[] = {
    {u"0101", u"澄霁市第一中学考点", u"澄霁市中山路1号", 4, 30},
    {u"0102", u"澄霁市财经学校考点", u"澄霁市解放路88号", 3, 30},
    {u"0103", u"澄霁职业技术学院考点", u"澄霁市学府大道200号", 3, 40},
};

// Region codes of the identity numbers and the registration office of each.
struct Region
{
    const char16_t *code;
    const char16_t *office;
};
// Picked with Generator::skewed, so the first region is the most frequent and the last the rarest.
const Region kRegions[] = {
    {u"440103", u"荔湾区报名点"}, {u"440104", u"越秀区报名点"}, {u"440105", u"海珠区报名点"},
    {u"440106", u"天河区报名点"}, {u"440111", u"白云区报名点"}, {u"440113", u"番禺区报名点"},
};

// Surnames by how common they are: the first ones come up more often.
const QString kSurnames = QStringLiteral("王李张刘陈杨黄赵吴周徐孙马朱胡郭何林罗高郑梁谢宋唐许韩冯邓曹彭曾肖田董潘袁蔡蒋余于杜叶程魏苏吕丁任卢姚沈钟姜崔谭陆范汪廖石金韦贾夏付方邹熊白孟秦邱侯江尹薛闫段雷龙黎史陶贺毛郝顾龚邵万覃武钱戴严莫孔向常汤");
const QString kGivenMen = QStringLiteral("伟强磊军勇杰涛明超刚平辉鹏华飞鑫波斌宇浩凯健俊帆帅旭宁龙林欣晨阳建国志文博振家荣锋");
const QString kGivenWomen = QStringLiteral("芳娜敏静丽艳娟霞秀英华慧巧美娅琳玲婷雪倩颖洁燕萍红梅莉兰琴云凤晶月嘉怡欣悦思");

// Every random choice of the demo goes through one Generator, so the file is reproducible only
// while the number and order of draws stay the same.
class Generator
{
public:
    explicit Generator(unsigned seed) : m_rng(seed) {}
    // n must be positive, since the modulo by zero is undefined; the result is in 0..n-1.
    int below(int n) { return int(m_rng() % unsigned(n)); }
    // True for percent out of 100 draws of below(100), e.g. chance(45) is true for draws 0..44.
    bool chance(int percent) { return below(100) < percent; }
    // Lower indexes more often.
    int skewed(int n) { return std::min(below(n), below(n)); }

    QString name(bool man)
    {
        const QString &given = man ? kGivenMen : kGivenWomen;
        // skewed takes the smaller of two uniform draws, so index k comes up with probability
        // (2(n-k)-1)/n²; for n = 6 that is 11/36 for index 0 and 1/36 for index 5.
        QString n = kSurnames.at(skewed(kSurnames.size()));
        // Seventy per cent of names get two given-name characters, the rest one, each drawn
        // uniformly from the sex's list.
        const int parts = chance(70) ? 2 : 1;
        for (int i = 0; i < parts; ++i)
            n += given.at(below(given.size()));
        return n;
    }

    // A valid, unused identity number of a region, its order digit telling the sex.
    QString identityNumber(const Region &region, bool man)
    {
        // Retries until the number is new to this generator; six regions, about 13 000 birth days
        // and 500 order values leave room enough that a repeat is rare.
        for (;;) {
            // Birth days run from 1968-01-01 over 365 × 36 days, so just under 36 calendar years
            // because of leap days.
            const QDate birth = QDate(1968, 1, 1).addDays(below(365 * 36));
            // below(500) × 2 gives an even 0..998; adding 1 for men makes it odd, e.g. 137 × 2 + 1
            // = 275, written as "275", and 3 × 2 becomes "006".
            const int order = below(500) * 2 + (man ? 1 : 0);
            const QString first17 = QString::fromUtf16(region.code) + birth.toString(QStringLiteral("yyyyMMdd"))
                                    + QStringLiteral("%1").arg(order, 3, 10, QLatin1Char('0'));
            // Six region digits, eight birth digits and three order digits make the 17 from which
            // the check character is computed.
            const QString id = first17 + IdentityNumber::checkCharacter(first17);
            if (!m_used.contains(id)) {
                m_used.insert(id);
                return id;
            }
        }
    }

    // A mark from 30 to 100, most between 50 and 80.
    int mark() { return std::min(100, 30 + below(36) + below(36)); }

private:
    std::mt19937 m_rng;
    // Numbers already handed out, kept for the generator's whole life, so the two sessions never
    // share an identity number.
    QSet<QString> m_used;
};

// Runs the whole demonstration: each step prints a numbered heading and runs verbs or typed
// settings on the one database, stopping at the first step that fails.
class Demo
{
public:
    // server: a "postgresql://…" address to build on (an empty database) in
    // place of DIR/Demo.KVO.
    Demo(CliContext &ctx, const QString &dir, const QString &server)
        : m_ctx(ctx), m_dir(dir), m_db(server.isEmpty() ? dir + QStringLiteral("/Demo.KVO") : server),
          m_shownDb(server.isEmpty() ? QStringLiteral("DIR/Demo.KVO") : DatabaseChoice::shown(server)),
          m_onServer(!server.isEmpty())
    {
    }

    // small only chooses the examinee counts; everything else, including the order of steps, is
    // the same for both sizes.
    int run(bool small)
    {
        QElapsedTimer clock;
        clock.start();
        // Only a local file is checked; a server database is taken as it is and must already be
        // empty.
        if (!m_onServer && QFileInfo::exists(m_db)) {
            m_ctx.err << "“" << m_db << "”已存在：演示数据库不会覆盖已有文件，请删除它或换一个文件夹。\n";
            return 1;
        }
        // Making DIR/sheets also makes DIR itself, which holds the documents.
        if (!QDir().mkpath(m_dir + QStringLiteral("/sheets"))) {
            m_ctx.err << "无法建立文件夹“" << m_dir << "”。\n";
            return 1;
        }
        const Session sessions[] = {
            {QStringLiteral("2026年上半年"), QStringLiteral("batch1"), small ? 40 : 520,
             {QDate(2026, 6, 13), QDate(2026, 6, 14)}, false, QStringLiteral("2026年上半年成绩")},
            {QStringLiteral("2026年下半年"), QStringLiteral("batch2"), small ? 30 : 380,
             {QDate(2026, 12, 12), QDate(2026, 12, 13)}, true, QString()},
        };
        // The && chain stops at the first failing step; a new file is made with new-db, taking the
        // path as an argument rather than as --db, while a server database is set up with init.
        const bool done = step(QStringLiteral("新的数据库"),
                               [&] { return m_onServer ? verb(QStringLiteral("init"), {}) : verb(QStringLiteral("new-db"), {m_db}, false); })
                          && settings(sessions[0]) && session(sessions[0], false) && session(sessions[1], true)
                          && bothSessionsTimes(sessions[0], sessions[1]);
        if (!done) {
            // A server database is left as the steps left it, whereas the partly built local file
            // is removed so that a rerun is not refused by the existence check above.
            if (m_onServer) {
                m_ctx.err << "演示没有完成。\n";
                return 1;
            }
            m_ctx.err << "演示没有完成；“" << m_db << "”已删除。\n";
            QFile::remove(m_db);
            return 1;
        }
        summary();
        m_ctx.out << "\n演示完成，用时 " << QString::number(clock.elapsed() / 1000.0, 'f', 1) << " 秒。\n"
                  << "在程序里打开演示数据库： kvo --db " << (m_onServer ? m_shownDb : m_db) << "\n";
        return 0;
    }

private:
    bool step(const QString &title, const std::function<bool()> &body)
    {
        // The counter is incremented before printing, so headings are numbered from 1; the flush
        // puts the heading ahead of whatever the step's verbs print.
        m_ctx.out << "\n【" << ++m_step << "】" << title << "\n";
        m_ctx.out.flush();
        return body();
    }

    // One kvo-cli verb on the demonstration database, shown as it would be typed.
    bool verb(const QString &name, const QStringList &args, bool onDatabase = true)
    {
        // Verbs are looked up in the same registry as the command line, so the demo fails here if
        // an area's verb is not registered.
        const CliVerb *v = CliVerbs::find(name);
        if (!v) {
            m_ctx.err << "kvo-cli: unknown verb " << name << "\n";
            return false;
        }
        QStringList shown;
        // Arguments under DIR are shown as DIR/…, matching the DIR/Demo.KVO of m_shownDb; the verb
        // itself gets the full paths.
        for (const QString &a : args)
            shown << (a.startsWith(m_dir) ? QStringLiteral("DIR") + a.mid(m_dir.size()) : a);
        m_ctx.out << "$ kvo-cli " << (onDatabase ? QStringLiteral("--db ") + m_shownDb + QLatin1Char(' ') : QString()) << name << ' '
                  << shown.join(QLatin1Char(' ')) << "\n";
        m_ctx.out.flush();
        // A verb not on the database gets an empty database in its context, so new-db works only
        // from its argument.
        CliContext sub{onDatabase ? m_db : QString(), args, m_ctx.out, m_ctx.err};
        const int rc = v->run(sub);
        if (rc != 0)
            m_ctx.err << "kvo-cli " << name << " 失败（" << rc << "）\n";
        return rc == 0;
    }

    // What the operator types into the settings windows and saves: one transaction.
    bool typed(const QString &what, const std::function<void(Connection &)> &body)
    {
        // Stands in for the settings windows: the body's statements run in one transaction through
        // onVerbDatabase, and the returned 0 is what makes typed succeed.
        m_ctx.out << "（在设置窗口中输入并保存：" << what << "）\n";
        CliContext sub{m_db, {}, m_ctx.out, m_ctx.err};
        return onVerbDatabase(sub, VerbWrites::OneTransaction, [&](Connection &c) {
                   body(c);
                   return 0;
               })
               == 0;
    }

    bool sheet(const QString &file, const QStringList &header, const QList<SpreadsheetRow> &rows)
    {
        QString error;
        if (!writeSpreadsheet(file, header, rows, &error)) {
            m_ctx.err << error << "\n";
            return false;
        }
        // Reports the rows written, not counting the header.
        m_ctx.out << "表格 " << QFileInfo(file).fileName() << "：" << rows.size() << " 行\n";
        return true;
    }

    QString sheetPath(const QString &name) const { return m_dir + QStringLiteral("/sheets/") + name; }
    // Documents go straight into DIR, named by session, e.g. DIR/batch1-tickets.pdf.
    QString outPath(const Session &s, const QString &name) const
    {
        return m_dir + QLatin1Char('/') + s.fileStem + QLatin1Char('-') + name;
    }

    QList<SpreadsheetRow> dateRows(const Session &s) const
    {
        QList<SpreadsheetRow> rows;
        for (const QDate &d : s.days)
            rows << SpreadsheetRow{SpreadsheetCell::fromDateTime(d, {}), SpreadsheetCell::fromNumber(2)};
        return rows;
    }

    // Only the first session's days go into date1.xlsx; the second session replaces them later in
    // session.
    bool settings(const Session &first)
    {
        return step(QStringLiteral("考点、考试日期和时段：从表格导入"),
                    [&] {
                        QList<SpreadsheetRow> cent;
                        for (const Centre &c : kCentres)
                            cent << SpreadsheetRow{SpreadsheetCell::fromText(QString::fromUtf16(c.code)),
                                                   SpreadsheetCell::fromText(QString::fromUtf16(c.name)),
                                                   SpreadsheetCell::fromText(QString::fromUtf16(c.address)),
                                                   SpreadsheetCell::fromNumber(c.rooms)};
                        const auto time = [](int h, int m) { return SpreadsheetCell::fromDateTime({}, QTime(h, m)); };
                        const QList<SpreadsheetRow> sect{
                            {SpreadsheetCell::fromNumber(1), time(9, 0), time(10, 0), time(11, 0)},
                            {SpreadsheetCell::fromNumber(2), time(14, 0), time(15, 0), time(16, 0)}};
                        // All three sheets are written before any import, so a sheet that cannot
                        // be written stops the step before the database is touched.
                        return sheet(sheetPath(QStringLiteral("cent.xlsx")),
                                     {QStringLiteral("考点编号"), QStringLiteral("考点名称"), QStringLiteral("地址"),
                                      QStringLiteral("试室数量")},
                                     cent)
                               && sheet(sheetPath(QStringLiteral("sect.xlsx")),
                                        {QStringLiteral("时段"), QStringLiteral("开始时间"),
                                         QStringLiteral("单科结束时间"), QStringLiteral("双科结束时间")},
                                        sect)
                               && sheet(sheetPath(QStringLiteral("date1.xlsx")),
                                        {QStringLiteral("考试日期"), QStringLiteral("时段")}, dateRows(first))
                               && verb(QStringLiteral("import"), {QStringLiteral("cent"), sheetPath(QStringLiteral("cent.xlsx"))})
                               && verb(QStringLiteral("import"), {QStringLiteral("sect"), sheetPath(QStringLiteral("sect.xlsx"))})
                               && verb(QStringLiteral("import"), {QStringLiteral("date"), sheetPath(QStringLiteral("date1.xlsx"))});
                    })
               && step(QStringLiteral("初始化试室"),
                       [&] {
                           // The first centre's seat count (30) goes to every room at first; the
                           // typed update then gives each centre its own count, so 0103's rooms
                           // end with 40.
                           return verb(QStringLiteral("rooms"), {QStringLiteral("init"), QStringLiteral("--seats"),
                                                                 QString::number(kCentres[0].seats)})
                                  && typed(QStringLiteral("各考点试室的人数"), [](Connection &c) {
                                         for (const Centre &centre : kCentres)
                                             c.execute(QStringLiteral("update Room set 试室人数=? where 考点编号=?"),
                                                       {centre.seats, QString::fromUtf16(centre.code)});
                                     });
                       })
               && step(QStringLiteral("初始化考试日期及时间"),
                       [&] { return verb(QStringLiteral("times"), {QStringLiteral("init")})
                                    && verb(QStringLiteral("capacity"), {}); })
               && step(QStringLiteral("考号范围、合格证书编号范围、合格证打印页面、发证机关"), [&] {
                      return typed(QStringLiteral("考号范围、合格证书编号范围、合格证打印页面"),
                                   [](Connection &c) {
                                       // Separate number ranges for single- and double-subject
                                       // examinees, keyed by 类型.
                                       c.execute(QStringLiteral("update Num set 开始考号=?, 结束考号=? where 类型=?"),
                                                 {QStringLiteral("2026110001"), QStringLiteral("2026119999"),
                                                  QStringLiteral("单科")});
                                       c.execute(QStringLiteral("update Num set 开始考号=?, 结束考号=? where 类型=?"),
                                                 {QStringLiteral("2026120001"), QStringLiteral("2026129999"),
                                                  QStringLiteral("双科")});
                                       c.execute(QStringLiteral("update CertNum set 开始编号=?, 结束编号=?"),
                                                 {QStringLiteral("44012026000001"), QStringLiteral("44012026099999")});
                                       // Positions on the pre-printed A4 forms, in centimetres.
                                       c.execute(QStringLiteral(
                                           "update CertPrt set 姓名左边距=5.2, 姓名上边距=9.5, 性别左边距=13.5, 性别上边距=9.5,"
                                           " 身份证号左边距=5.2, 身份证号上边距=11, 证书编号左边距=5.2, 证书编号上边距=12.5,"
                                           " 考试年份左边距=5.2, 考试年份上边距=14, 发证机关左边距=5.2, 发证机关上边距=20,"
                                           " 发证年份左边距=10.2, 发证年份上边距=21.5, 发证月份左边距=12.4,"
                                           " 发证月份上边距=21.5, 发证日左边距=14, 发证日上边距=21.5, 字体大小=14, 页面大小=9"));
                                   })
                             && verb(QStringLiteral("authority"), {QStringLiteral("澄霁市财政局")});
                  });
    }

    // Each row draws, in order, the sex, the region, the identity number, the name and whether
    // 会计基础 is taken; reordering these draws changes every later examinee.
    bool registrations(const Session &s, const QString &file)
    {
        QList<SpreadsheetRow> rows;
        for (int i = 0; i < s.examinees; ++i) {
            const bool man = m_gen.chance(45);
            const Region &region = kRegions[m_gen.skewed(int(std::size(kRegions)))];
            rows << SpreadsheetRow{SpreadsheetCell::fromText(m_gen.identityNumber(region, man)),
                                   SpreadsheetCell::fromText(m_gen.name(man)),
                                   SpreadsheetCell::fromText(man ? QStringLiteral("男") : QStringLiteral("女")),
                                   SpreadsheetCell::fromText(m_gen.chance(40) ? QStringLiteral("1") : QStringLiteral("0")),
                                   SpreadsheetCell::fromText(QStringLiteral("1")),
                                   SpreadsheetCell::fromText(QString::fromUtf16(region.office))};
        }
        return sheet(file,
                     {QStringLiteral("身份证号"), QStringLiteral("姓名"), QStringLiteral("性别"), QStringLiteral("会计基础"),
                      QStringLiteral("财经法规与会计职业道德"), QStringLiteral("报名点名称")},
                     rows);
    }

    // The examination system's marks for the numbered examinees of a batch:
    // one row per subject sat; a few examinees stayed away.
    bool marks(const Session &s, const QString &file)
    {
        // Marks read the numbers the earlier steps gave, so this must run after numbers, arrange
        // and export; its draws also precede the second session's registrations, so changing them
        // changes that batch too.
        QList<SpreadsheetRow> rows;
        CliContext sub{m_db, {}, m_ctx.out, m_ctx.err};
        const int rc = onVerbDatabase(sub, VerbWrites::AsTheyGo, [&](Connection &c) {
            // Ordered by 序号 so the same database gives the same rows and the same draws.
            Statement q(c, QStringLiteral("select 身份证号, 准考证号, 姓名, 会计基础 from Reg where 报名批次名称=? order by 序号"));
            q.bind(1, s.batch);
            while (q.step()) {
                // About four in a hundred examinees get no row at all, for either subject.
                if (m_gen.chance(4))
                    continue;
                // The draws happen per row, so a double-subject examinee takes two mark draws,
                // first 财经法规与会计职业道德, then 会计基础.
                const auto row = [&](const QString &subject) {
                    rows << SpreadsheetRow{SpreadsheetCell::fromText(q.value(0).toString()),
                                           SpreadsheetCell::fromText(q.value(1).toString()),
                                           SpreadsheetCell::fromText(q.value(2).toString()),
                                           SpreadsheetCell::fromText(subject), SpreadsheetCell::fromNumber(m_gen.mark())};
                };
                row(QStringLiteral("财经法规与会计职业道德"));
                if (q.value(3).toString() == u"1")
                    row(QStringLiteral("会计基础"));
            }
            return 0;
        });
        // rows is only filled inside the callback, so the sheet is written only after the read
        // succeeded.
        return rc == 0
               && sheet(file,
                        {QStringLiteral("证件"), QStringLiteral("准考证"), QStringLiteral("姓名"), QStringLiteral("科目"),
                         QStringLiteral("成绩")},
                        rows);
    }

    bool print(const Session &s, const QString &what, const QStringList &batchArgs, const QString &stem)
    {
        // Both paths are appended first and then read back as the last two entries, which summary
        // later lists with their sizes.
        m_outputs << outPath(s, stem + QStringLiteral(".pdf")) << outPath(s, stem + QStringLiteral(".rpf"));
        return verb(QStringLiteral("print"), QStringList{what} + batchArgs
                                                 + QStringList{QStringLiteral("--pdf"), m_outputs.at(m_outputs.size() - 2),
                                                               QStringLiteral("--rpf"), m_outputs.last()});
    }

    // newDays: the session is held on other days than the last one.
    bool session(const Session &s, bool newDays)
    {
        const QStringList batch{QStringLiteral("--batch"), s.batch};
        const QStringList regBatch{QStringLiteral("--reg-batch"), s.batch};
        const QString regFile = sheetPath(s.fileStem + QStringLiteral("-reg.xlsx"));
        // The first session uses the days imported in settings; a session with new days replaces
        // every [Date] row with its own and reinitialises the times before any arrangement.
        bool ok = (!newDays
                   || step(s.batch + QStringLiteral("：新的考试日期，初始化考试日期及时间"),
                           [&] {
                               return typed(QStringLiteral("考试日期"),
                                            [&](Connection &c) {
                                                c.execute(QStringLiteral("delete from [Date]"));
                                                for (const QDate &d : s.days)
                                                    c.execute(QStringLiteral("insert into [Date] (考试日期, 时段) values (?, 2)"),
                                                              {d.toString(Qt::ISODate)});
                                            })
                                      && verb(QStringLiteral("times"), {QStringLiteral("init")});
                           }))
                  && step(s.batch + QStringLiteral("：导入报名数据"),
                          [&] { return registrations(s, regFile) && verb(QStringLiteral("import"), QStringList{QStringLiteral("reg")} + batch + QStringList{regFile}); })
                  && step(s.batch + QStringLiteral("：自动编排考号"), [&] { return verb(QStringLiteral("numbers"), batch); })
                  && step(s.batch + (s.mixed ? QStringLiteral("：自动编排混合考试教室及时间")
                                             : QStringLiteral("：自动编排非混合考试教室及时间")),
                          [&] {
                              return verb(QStringLiteral("arrange"),
                                          batch + QStringList{s.mixed ? QStringLiteral("--mixed") : QStringLiteral("--non-mixed")});
                          })
                  && step(s.batch + QStringLiteral("：准考证、签到表、门贴"),
                          [&] {
                              // Tickets, both sign-in sheets and door lists all take --batch,
                              // unlike the mark documents below, which take --reg-batch.
                              return print(s, QStringLiteral("tickets"), batch, QStringLiteral("tickets"))
                                     && print(s, QStringLiteral("signin1"), batch, QStringLiteral("signin1"))
                                     && print(s, QStringLiteral("signin2"), batch, QStringLiteral("signin2"))
                                     && print(s, QStringLiteral("doorlists"), batch, QStringLiteral("doorlists"));
                          })
                  && step(s.batch + QStringLiteral("：按考试系统格式导出"), [&] {
                         // The export path is recorded in m_outputs before the verb runs, as print
                         // does.
                         m_outputs << outPath(s, QStringLiteral("examsys.xlsx"));
                         return verb(QStringLiteral("export"), QStringList{QStringLiteral("examsys")} + batch + QStringList{m_outputs.last()});
                     });
        // A session whose marks are not back (markBatch empty) ends after the export.
        if (!ok || s.markBatch.isEmpty())
            return ok;
        const QString markFile = sheetPath(s.fileStem + QStringLiteral("-marks.xlsx"));
        return step(s.batch + QStringLiteral("：导入成绩"),
                    [&] {
                        return marks(s, markFile)
                               && verb(QStringLiteral("import"),
                                       {QStringLiteral("mark"), QStringLiteral("--batch"), s.markBatch, markFile});
                    })
               && step(s.batch + QStringLiteral("：生成合格证书编号，设置发证日期"),
                       [&] {
                           // Certificate numbers are generated before the issue date is set and
                           // before the certificates are printed, in the order the chain gives.
                           return verb(QStringLiteral("certnums"), regBatch)
                                  && verb(QStringLiteral("certdate"), regBatch + QStringList{QStringLiteral("--date"),
                                                                                            QStringLiteral("2026-08-01")});
                       })
               && step(s.batch + QStringLiteral("：成绩视图、成绩通知单、单科和双科合格证"), [&] {
                      // The mark view is printed as the MarkReg table restricted to the
                      // registration batch.
                      return print(s, QStringLiteral("table"), QStringList{QStringLiteral("MarkReg")} + regBatch,
                                   QStringLiteral("markview"))
                             && print(s, QStringLiteral("markslips"), regBatch, QStringLiteral("markslips"))
                             && print(s, QStringLiteral("cert1"), regBatch, QStringLiteral("cert1"))
                             && print(s, QStringLiteral("cert2"), regBatch, QStringLiteral("cert2"));
                  });
    }

    // The arrangement takes every slot of the time settings from the first,
    // so the second session was arranged on its own days alone; afterwards
    // the operator keeps both sessions' days and slots, as a place of either
    // session may still change (重新安排 takes the slot's times from there).
    bool bothSessionsTimes(const Session &first, const Session &second)
    {
        // Run after both sessions are arranged: the four days of the two sessions replace [Date]
        // and times init runs again, leaving slots for both.
        return step(QStringLiteral("保留两次考试的考试日期及时间（两批考生都可以调换座位、重新安排）"), [&] {
            return typed(QStringLiteral("考试日期：") + first.batch + QStringLiteral("和") + second.batch
                             + QStringLiteral("的考试日期"),
                         [&](Connection &c) {
                             c.execute(QStringLiteral("delete from [Date]"));
                             for (const Session *s : {&first, &second}) {
                                 for (const QDate &d : s->days)
                                     c.execute(QStringLiteral("insert into [Date] (考试日期, 时段) values (?, 2)"),
                                               {d.toString(Qt::ISODate)});
                             }
                         })
                   && verb(QStringLiteral("times"), {QStringLiteral("init")});
        });
    }

    void summary()
    {
        CliContext sub{m_db, {}, m_ctx.out, m_ctx.err};
        // A local file is shown with the platform's separators; a server only as m_shownDb.
        m_ctx.out << "\n演示数据库 " << (m_onServer ? m_shownDb : QDir::toNativeSeparators(m_db)) << "\n";
        onVerbDatabase(sub, VerbWrites::AsTheyGo, [&](Connection &c) {
            // count(column) counts only non-null values, so the counts show how many have numbers,
            // seats and certificates; ordering by min(ID) lists the batches in the order they were
            // imported.
            Statement q(c, QStringLiteral(
                               "select 报名批次名称, count(*), sum(case when 会计基础='1' then 1 else 0 end), count(准考证号), count(座位号),"
                               " count(合格证书编号) from Reg group by 报名批次名称 order by min(ID)"));
            while (q.step())
                m_ctx.out << "  " << q.value(0).toString() << "：" << q.value(1).toInt() << " 人（双科 "
                          << q.value(2).toInt() << "），有考号 " << q.value(3).toInt() << "，有座位 " << q.value(4).toInt()
                          << "，合格证 " << q.value(5).toInt() << "\n";
            // The summary only reads, and its result is not checked: a failure here does not undo
            // a finished demo.
            return 0;
        });
        m_ctx.out << "写出的文件：\n";
        // Only the documents made by print and export are listed; the spreadsheets in sheets/ are
        // mentioned after.
        for (const QString &f : std::as_const(m_outputs))
            m_ctx.out << "  " << QFileInfo(f).fileName() << "  " << QFileInfo(f).size() << " 字节\n";
        m_ctx.out << "导入用的表格在 sheets/ 中。\n";
    }

    CliContext &m_ctx;
    QString m_dir;
    QString m_db;
    // DIR/Demo.KVO for a local file, or DatabaseChoice::shown of the server address, used in every
    // command line shown.
    QString m_shownDb;  // as the commands shown name it
    bool m_onServer = false;
    // A fixed seed, so that with the same draws every run builds the same examinees, marks and
    // absences.
    Generator m_gen{20260613};
    // Incremented by step before each heading.
    int m_step = 0;
    QStringList m_outputs;
};

int demoVerb(CliContext &ctx)
{
    CliOptions o;
    // Exactly one word, DIR, is required; --small is the only flag accepted.
    if (!o.parse(ctx, {}, {QStringLiteral("small")}) || o.words.size() != 1)
        return cliUsageError(ctx, kUsage);
    // A --db that is not a server address is ignored, and the demo builds DIR/Demo.KVO instead.
    const QString server = Connection::isServerUrl(ctx.dbPath) ? ctx.dbPath : QString();
    // DIR is made absolute so that the paths given to verbs and their DIR/… display are the same
    // wherever kvo-cli was started.
    return Demo(ctx, QFileInfo(o.words.first()).absoluteFilePath(), server).run(o.given(QStringLiteral("small")));
}

} // namespace

void registerDemoVerbs()
{
    // The summary text is what kvo-cli prints for the verb in its usage list.
    CliVerbs::add({QStringLiteral("demo"), kUsage,
                   QStringLiteral("builds a demonstration database DIR/Demo.KVO (three centres, two sessions of "
                                  "520 and 380 examinees, marks for the first; --small: 40 and 30) by the operator's "
                                  "whole road, and writes its documents (PDF and report files) and spreadsheets into DIR; "
                                  "with --db postgresql://…, on that empty server database instead"),
                   demoVerb});
}
