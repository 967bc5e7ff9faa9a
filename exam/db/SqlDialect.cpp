/*
 * Rewrites SQLite-dialect SQL for a PostgreSQL server in one left-to-right pass: quoted literals
 * and comments are copied untouched, bracketed and double-quoted names are folded and requoted,
 * each '?' becomes a numbered $n, and certain words are renamed or expanded. A stack of Level
 * records, one per open parenthesis, tracks the current clause and, inside ORDER BY, the key being
 * read; endKey() closes a key by inserting NULLS FIRST or NULLS LAST. serverName() holds the
 * folding rule shared by the translation and its callers.
 */
#include "SqlDialect.h"

#include "TextOrder.h"

#include <QStringList>

namespace SqlDialect {

namespace {

// Made by the server schema: ICU's Chinese pinyin order with digit runs by value.
const char *const kServerCollation = "kvo_pinyin";

bool isWordChar(QChar c)
{
    // Any non-ASCII character counts, so an unquoted name such as 序号 is scanned as one word.
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c.unicode() > 0x7f;
}

QString foldedName(QStringView name)
{
    QString folded = serverName(name);
    // Example: Reg"x becomes "reg""x".
    return QLatin1Char('"') + folded.replace(QLatin1Char('"'), QLatin1String("\"\"")) + QLatin1Char('"');
}

// The next word at or after i (skipping blanks), upper-cased; "" when none.
QString nextWord(const QString &s, qsizetype i, qsizetype *end = nullptr)
{
    while (i < s.size() && s.at(i).isSpace())
        ++i;
    qsizetype j = i;
    while (j < s.size() && isWordChar(s.at(j)))
        ++j;
    if (end)
        *end = j;
    return s.mid(i, j - i).toUpper();
}

} // namespace

QString serverName(QStringView name)
{
    QString out;
    out.reserve(name.size());
    // Only code points below 0x80 are lowered; other letters, such as É, keep their case.
    for (const QChar c : name)
        out += c.unicode() < 0x80 ? c.toLower() : c;
    return out;
}

QString quotedServerName(QStringView name)
{
    return foldedName(name);
}

Translated toPostgres(const QString &sql)
{
    Translated t;
    QString out;
    out.reserve(sql.size() + 16);
    const qsizetype n = sql.size();
    qsizetype i = 0;
    // Per open parenthesis: the clause (select, from, where …), to tell a
    // select item from a condition; and in an ORDER BY the key being read,
    // which gets SQLite's place for nulls (first when ascending, last when
    // descending; the server's default is the other way round).
    struct Level
    {
        QString clause;
        bool ordering = false;
        bool key = false, descending = false, nullsGiven = false;
    };
    QList<Level> levels{Level()};
    static const QStringList clauses{QStringLiteral("SELECT"), QStringLiteral("FROM"), QStringLiteral("WHERE"),
                                     QStringLiteral("BY"), QStringLiteral("SET"), QStringLiteral("HAVING"),
                                     QStringLiteral("ON"), QStringLiteral("VALUES"), QStringLiteral("LIMIT"),
                                     QStringLiteral("RETURNING"), QStringLiteral("OFFSET"), QStringLiteral("UNION"),
                                     QStringLiteral("EXCEPT"), QStringLiteral("INTERSECT"), QStringLiteral("WINDOW"),
                                     QStringLiteral("FOR")};
    // The NULLS clause goes in before any blanks already copied, so it sits right after the key.
    // Example: "ORDER BY a DESC, b" becomes "ORDER BY a DESC NULLS LAST, b NULLS FIRST", the first
    // inserted at the comma, the second at the end of the text. A key that already says NULLS is
    // left alone; the flags are cleared on every level, ordering or not.
    const auto endKey = [&] {
        Level &l = levels.last();
        if (l.ordering && l.key && !l.nullsGiven) {
            qsizetype at = out.size();
            while (at > 0 && out.at(at - 1).isSpace())
                --at;
            out.insert(at, l.descending ? QLatin1String(" NULLS LAST") : QLatin1String(" NULLS FIRST"));
        }
        l.key = l.descending = l.nullsGiven = false;
    };
    QString previousWord;
    while (i < n) {
        const QChar c = sql.at(i);
        // A parenthesis inside a key, as in a call, marks the key present in the outer level, and
        // the inner level starts fresh. The base level is never popped, so a stray ')' cannot
        // empty the stack; the character itself is copied by the last branch below.
        if (c == QLatin1Char('(')) {
            levels.last().key = true;
            levels << Level();
        } else if (c == QLatin1Char(')')) {
            endKey();
            if (levels.size() > 1)
                levels.removeLast();
        } else if (c == QLatin1Char(',') || c == QLatin1Char(';')) {
            endKey();
        } else if (!c.isSpace()) {
            levels.last().key = true;
        }
        if (c == QLatin1Char('\'')) {
            // A literal runs to the next quote not doubled.
            qsizetype j = i + 1;
            while (j < n) {
                if (sql.at(j) == QLatin1Char('\'')) {
                    if (j + 1 < n && sql.at(j + 1) == QLatin1Char('\'')) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            // With no closing quote j reaches n and the rest of the text is copied.
            out += QStringView(sql).mid(i, j + 1 - i);
            i = j + 1;
        } else if (c == QLatin1Char('-') && i + 1 < n && sql.at(i + 1) == QLatin1Char('-')) {
            qsizetype j = sql.indexOf(QLatin1Char('\n'), i);
            if (j < 0)
                j = n;
            out += QStringView(sql).mid(i, j - i);
            i = j;
        } else if (c == QLatin1Char('/') && i + 1 < n && sql.at(i + 1) == QLatin1Char('*')) {
            qsizetype j = sql.indexOf(QLatin1String("*/"), i + 2);
            j = j < 0 ? n : j + 2;
            out += QStringView(sql).mid(i, j - i);
            i = j;
        } else if (c == QLatin1Char('[')) {
            qsizetype j = sql.indexOf(QLatin1Char(']'), i + 1);
            if (j < 0)
                j = n;
            out += foldedName(QStringView(sql).mid(i + 1, j - i - 1));
            i = j + 1;
        } else if (c == QLatin1Char('"')) {
            QString name;
            qsizetype j = i + 1;
            while (j < n) {
                if (sql.at(j) == QLatin1Char('"')) {
                    if (j + 1 < n && sql.at(j + 1) == QLatin1Char('"')) {
                        name += QLatin1Char('"');
                        j += 2;
                        continue;
                    }
                    break;
                }
                name += sql.at(j++);
            }
            out += foldedName(name);
            i = j + 1;
        } else if (c == QLatin1Char('?')) {
            // Numbered in order of appearance; a '?' inside a literal or comment was copied
            // earlier and never reaches here.
            out += QLatin1Char('$') + QString::number(++t.parameters);
            ++i;
        } else if (isWordChar(c) && !c.isDigit()) {
            // Words start with a non-digit; digits are copied one character at a time by the last
            // branch.
            qsizetype j = i;
            while (j < n && isWordChar(sql.at(j)))
                ++j;
            const QStringView word = QStringView(sql).mid(i, j - i);
            qsizetype k = j;
            while (k < n && sql.at(k).isSpace())
                ++k;
            // Function renames apply only when '(' follows, blanks allowed, so a column named
            // format keeps its name.
            const bool call = k < n && sql.at(k) == QLatin1Char('(');
            if (word.compare(QLatin1String("sqlite_master"), Qt::CaseInsensitive) == 0) {
                out += QLatin1String("kvo_master");
            } else if (word.compare(QLatin1String("rowid"), Qt::CaseInsensitive) == 0
                       || word.compare(QLatin1String("_rowid_"), Qt::CaseInsensitive) == 0) {
                // A select item keeps its name; everywhere else the key is just the key.
                const QString next = k < n ? nextWord(sql, k) : QString();
                // Example: "SELECT rowid, name FROM t" gives "SELECT kvo_key AS rowid, name FROM
                // t", while "WHERE rowid = ?" gives "WHERE kvo_key = $1".
                const bool item = levels.last().clause == QLatin1String("SELECT")
                                  && (k >= n || sql.at(k) == QLatin1Char(',') || sql.at(k) == QLatin1Char(')')
                                      || next == QLatin1String("FROM"));
                out += QLatin1String("kvo_key");
                if (item)
                    out += QLatin1String(" AS ") + word;
            } else if (call && word.compare(QLatin1String("format"), Qt::CaseInsensitive) == 0) {
                out += QLatin1String("kvo_format");
            } else if (call && word.compare(QLatin1String("random"), Qt::CaseInsensitive) == 0) {
                out += QLatin1String("kvo_random");
            } else if (call && word.compare(QLatin1String("ifnull"), Qt::CaseInsensitive) == 0) {
                out += QLatin1String("coalesce");
            } else if (call && word.compare(QLatin1String("instr"), Qt::CaseInsensitive) == 0) {
                out += QLatin1String("strpos");
            } else if (word.compare(QLatin1String("collate"), Qt::CaseInsensitive) == 0
                       && nextWord(sql, j, &k).compare(TextOrder::collationName(), Qt::CaseInsensitive) == 0) {
                // The program's text order is the server's ICU collation of that name.
                out += QLatin1String("COLLATE ") + QLatin1String(kServerCollation);
                // nextWord() left k after the collation name, so the name is not copied again; any
                // other collation, such as NOCASE, fails the test and is copied as written.
                j = k;
            } else if (word.compare(QLatin1String("is"), Qt::CaseInsensitive) == 0) {
                // IS followed, after an optional NOT, by NULL, TRUE, FALSE, DISTINCT or UNKNOWN
                // stays, its NOT copied later as a plain word. Otherwise "a IS ?" becomes "a IS
                // NOT DISTINCT FROM $1" (the next word is empty, as '?' is no word character) and
                // "a IS NOT b" becomes "a IS DISTINCT FROM b".
                qsizetype after = j;
                QString next = nextWord(sql, j, &after);
                bool negated = false;
                qsizetype rest = after;
                if (next == QLatin1String("NOT")) {
                    negated = true;
                    next = nextWord(sql, after, &rest);
                }
                static const QStringList kept{QStringLiteral("NULL"), QStringLiteral("TRUE"),
                                              QStringLiteral("FALSE"), QStringLiteral("DISTINCT"),
                                              QStringLiteral("UNKNOWN")};
                if (kept.contains(next)) {
                    out += word;
                } else {
                    out += negated ? QLatin1String("IS DISTINCT FROM") : QLatin1String("IS NOT DISTINCT FROM");
                    if (negated)
                        j = after;  // the NOT is part of the translation
                }
            } else {
                const QString upper = word.toString().toUpper();
                Level &l = levels.last();
                // A clause word ends the pending key, so "ORDER BY x LIMIT 5" gains NULLS FIRST
                // after x. Only BY right after ORDER starts an ordering, not GROUP BY or PARTITION
                // BY.
                if (clauses.contains(upper)) {
                    endKey();
                    l.clause = upper;
                    l.ordering = upper == QLatin1String("BY") && previousWord == QLatin1String("ORDER");
                    l.key = false;
                } else if (upper == QLatin1String("DESC")) {
                    l.descending = true;
                } else if (upper == QLatin1String("NULLS")) {
                    l.nullsGiven = true;
                }
                // previousWord changes only here, so renamed words and IS never count as the word
                // before BY.
                previousWord = upper;
                out += word;
            }
            i = j;
        } else {
            out += c;
            ++i;
        }
    }
    // Closes a key that runs to the end of the text.
    endKey();
    t.sql = out.toUtf8();
    return t;
}

} // namespace SqlDialect
