/*
 * Turns a user's ordering text into a checked body for an order by clause. splitTerms cuts the
 * text at commas outside [..], "..." and `...`. parseSortExpression trims each part, peels off a
 * trailing asc or desc and unquotes the column. checkedOrder then maps each key to a known column,
 * brackets it, adds the pinyin collation unless the column holds numbers, and appends the
 * direction. The two public overloads differ only in whether number columns are known.
 */
#include "SortExpression.h"

#include "DbError.h"
#include "SqlName.h"
#include "TextOrder.h"

#include <QRegularExpression>

// Splits at commas outside brackets and quotes; *closed tells whether the
// last bracket or quote was closed.
static QStringList splitTerms(const QString &expr, bool *closed)
{
    QStringList terms;
    QString cur;
    // close holds the character that ends the open bracket or quote, null when none is open;
    // inside, commas are plain text, so "[a,b],c" gives "[a,b]" and "c".
    QChar close;
    for (const QChar ch : expr) {
        if (!close.isNull()) {
            if (ch == close)
                close = QChar();
        } else if (ch == QLatin1Char('[')) {
            close = QLatin1Char(']');
        } else if (ch == QLatin1Char('"') || ch == QLatin1Char('`')) {
            close = ch;
        } else if (ch == QLatin1Char(',')) {
            terms << cur;
            cur.clear();
            continue;
        }
        // Bracket and quote characters stay in the term, which keeps its written form for
        // messages.
        cur += ch;
    }
    *closed = close.isNull();
    // The last term is always appended, so "序号," yields an empty second key.
    terms << cur;
    return terms;
}

ParsedSort parseSortExpression(const QString &expr)
{
    ParsedSort parsed;
    // A blank text gives no keys, and closed stays true.
    if (expr.trimmed().isEmpty())
        return parsed;
    // At least one blank must precede the word, so a column such as "xdesc" is not split.
    static const QRegularExpression direction(QStringLiteral("\\s+(asc|desc)$"),
                                              QRegularExpression::CaseInsensitiveOption);
    for (const QString &raw : splitTerms(expr, &parsed.closed)) {
        QString term = raw.trimmed();
        SortKey key;
        const auto m = direction.match(term);
        if (m.hasMatch()) {
            key.direction = m.captured(1).toLower();
            // capturedStart is where the blanks begin: "序号 Asc" leaves term "序号" and direction
            // "asc".
            term = term.left(m.capturedStart()).trimmed();
        }
        key.written = term;
        key.column = SqlName::unquoted(term);
        parsed.keys << key;
    }
    return parsed;
}

QString majorSortColumn(const QString &expr)
{
    // value(0) gives a default SortKey when there are no keys, hence "".
    return parseSortExpression(expr).keys.value(0).column;
}

namespace {

QString checkedOrder(const QString &expr, const QStringList &columnNames, const QStringList &numberColumns)
{
    const ParsedSort parsed = parseSortExpression(expr);
    if (!parsed.closed)
        throw DbError(QStringLiteral("排序表达式“%1”中的括号或引号不完整").arg(expr));
    QStringList out;
    for (const SortKey &key : parsed.keys) {
        if (key.column.isEmpty())
            throw DbError(QStringLiteral("排序表达式“%1”中缺少列名").arg(expr));
        // The first column SqlName::same accepts is used, and its own spelling goes into the
        // clause.
        auto it = std::find_if(columnNames.begin(), columnNames.end(),
                               [&](const QString &c) { return SqlName::same(c, key.column); });
        if (it == columnNames.end())
            throw DbError(QStringLiteral("排序表达式中的列“%1”不存在").arg(key.written));
        const QString col = *it;
        // A name already holding ']' cannot be wrapped in plain brackets, so SqlName::quoted
        // writes it instead.
        QString clause = col.contains(QLatin1Char(']')) ? SqlName::quoted(col)
                                                        : QLatin1Char('[') + col + QLatin1Char(']');
        // Texts by pinyin; numbers stored as numbers are not affected.
        if (!numberColumns.contains(col))
            clause += QStringLiteral(" collate ") + TextOrder::collationName();
        if (!key.direction.isEmpty())
            clause += QLatin1Char(' ') + key.direction;
        out << clause;
    }
    return out.join(QLatin1String(", "));
}

} // namespace

QString checkedSortExpression(const QString &expr, const QStringList &columnNames)
{
    // With no number columns given, every key gets the collation.
    return checkedOrder(expr, columnNames, {});
}

QString checkedSortExpression(const QString &expr, const FieldList &fields)
{
    QStringList names;
    QStringList numbers;
    for (const FieldInfo &f : fields) {
        names << f.name;
        if (f.isNumber())
            numbers << f.name;
    }
    return checkedOrder(expr, names, numbers);
}
