/*
 * The constructor makes one pass over the statement, skipping blanks, comments and quoted spans,
 * counting parenthesis depth and recording each word, number and quoted name at depth 0 with its
 * start and end offsets. translateTop() uses those offsets to cut "top n" out of the original
 * text.
 */
#include "SqlScan.h"

SqlScan::SqlScan(const QString &sql)
{
    int depth = 0;
    bool afterFrom = false;
    const int n = int(sql.size());
    for (int i = 0; i < n;) {
        const QChar c = sql.at(i);
        if (c.isSpace()) {
            ++i;
        } else if (c == QLatin1Char('-') && i + 1 < n && sql.at(i + 1) == QLatin1Char('-')) {
            while (i < n && sql.at(i) != QLatin1Char('\n'))
                ++i;
        } else if (c == QLatin1Char('/') && i + 1 < n && sql.at(i + 1) == QLatin1Char('*')) {
            const int e = sql.indexOf(QLatin1String("*/"), i + 2);
            i = e < 0 ? n : e + 2;
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('[') || c == QLatin1Char('`')) {
            const QChar close = c == QLatin1Char('[') ? QLatin1Char(']') : c;
            int j = i + 1;
            for (;;) {
                j = sql.indexOf(close, j);
                if (j < 0)
                    break;
                // A doubled closing quote continues the span; ']' has no such escape.
                if (close != QLatin1Char(']') && j + 1 < n && sql.at(j + 1) == close) {
                    j += 2;
                    continue;
                }
                break;
            }
            // An unclosed quote leaves ok false and words holding only what came before it.
            if (j < 0) {
                ok = false;
                return;
            }
            // Quoted names are kept without their quotes as quotedName words, so isKeyword() never
            // matches them; string literals are not recorded.
            if (depth == 0 && c != QLatin1Char('\''))
                words.append({sql.mid(i + 1, j - i - 1), i, j + 1, true});
            i = j + 1;
        } else if (c == QLatin1Char('(')) {
            ++depth;
            ++i;
        } else if (c == QLatin1Char(')')) {
            if (--depth < 0) {
                ok = false;
                return;
            }
            ++i;
        } else if (c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('.')) {
            // Dots belong to the word, so t.col or 1.5 is one word.
            int j = i;
            while (j < n && (sql.at(j).isLetterOrNumber() || sql.at(j) == QLatin1Char('_')
                             || sql.at(j) == QLatin1Char('.')))
                ++j;
            if (depth == 0) {
                words.append({sql.mid(i, j - i), i, j, false});
                if (words.last().isKeyword("from"))
                    afterFrom = true;
                // Commas of the ordering or the conditions do not join tables.
                else if (words.last().isKeyword("where") || words.last().isKeyword("order")
                         || words.last().isKeyword("group") || words.last().isKeyword("limit"))
                    afterFrom = false;
            }
            i = j;
        } else {
            if (depth == 0 && c == QLatin1Char(',') && afterFrom)
                topLevelComma = true;
            ++i;
        }
    }
    ok = ok && depth == 0;
}

QString SqlScan::translateTop(const QString &sql)
{
    const SqlScan s(sql);
    if (!s.ok || s.words.size() < 3 || !s.words[0].isKeyword("select"))
        return sql;
    int at = 1;
    if (s.words[1].isKeyword("distinct") || s.words[1].isKeyword("all"))
        at = 2;
    if (s.words.size() <= at + 1 || !s.words[at].isKeyword("top"))
        return sql;
    // Only SELECT, an optional DISTINCT or ALL, TOP and a plain integer are rewritten; with "top
    // (5)" the word after TOP is not a number and the text is returned unchanged.
    bool isNumber = false;
    const int count = s.words[at + 1].text.toInt(&isNumber);
    if (!isNumber)
        return sql;
    for (const auto &w : s.words)
        if (w.isKeyword("limit"))
            return sql;
    // Example: "select top 5 * from t;" keeps "select " and " * from t;", drops the trailing ';',
    // and returns "select  * from t LIMIT 5".
    QString out = sql.left(s.words[at].start) + sql.mid(s.words[at + 1].end);
    while (!out.isEmpty() && (out.back().isSpace() || out.back() == QLatin1Char(';')))
        out.chop(1);
    return out + QStringLiteral(" LIMIT %1").arg(count);
}
