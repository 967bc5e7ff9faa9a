/*
 * Turns the filter dialog's choices into filter text. operatorWords and joinerWords fill the
 * dialog's lists, and OperatorToSql maps each chosen word to its operator text. build takes each
 * enabled condition row, shapes it with conditionText, and joins it to the previous text with the
 * joiner chosen before it.
 */
#include "FilterFormText.h"

namespace FilterText {

QStringList operatorWords()
{
    return {QStringLiteral("等于"),   QStringLiteral("包含"),     QStringLiteral("大于"),
            QStringLiteral("大于等于"), QStringLiteral("小于"), QStringLiteral("小于等于"),
            QStringLiteral("不等于")};
}

QStringList joinerWords(int index)
{
    // The leading empty string lets a joiner stay blank; only index 0 adds "或者", so the second
    // joiner can be blank or "并且" alone.
    QStringList words{QString(), QStringLiteral("并且")};
    if (index == 0)
        words << QStringLiteral("或者");
    return words;
}

QString OperatorToSql(const QString &word)
{
    static const struct
    {
        const char16_t *word;
        const char *sql;
    } table[] = {
        {u"等于", " = "},   {u"包含", " like "},     {u"大于", " > "},  {u"大于等于", " >= "},
        {u"小于", " < "},   {u"小于等于", " <= "}, {u"不等于", " <> "}, {u"并且", " AND "},
        {u"或者", " OR "},
    };
    for (const auto &entry : table) {
        if (word == QStringView(entry.word))
            return QLatin1String(entry.sql);
    }
    // Any word not in the table, the blank joiner included, maps to empty text.
    return QString();
}

static QString conditionText(const Condition &row, const QuotedField &isQuoted)
{
    // An empty value becomes the bare word null, unquoted: 考点编号 with 等于 and no value gives " (
    // 考点编号 = null ) ".
    QString value = row.value.isEmpty() ? QStringLiteral("null") : row.value;
    // An empty isQuoted function leaves every value unquoted.
    if (!row.value.isEmpty() && isQuoted && isQuoted(row.column)) {
        if (row.op == u"包含")
            value = QLatin1Char('%') + value + QLatin1Char('%');
        // A quote inside the value is doubled so that the row set reads it
        // as part of the value instead of ending the literal there.
        value.replace(QLatin1Char('\''), QStringLiteral("''"));
        value = QLatin1Char('\'') + value + QLatin1Char('\'');
    }
    return QStringLiteral(" ( ") + row.column + OperatorToSql(row.op) + value + QStringLiteral(" ) ");
}

QString build(const std::array<Condition, 3> &rows, const std::array<Joiner, 2> &joiners,
              const QuotedField &isQuoted)
{
    QString filter;
    for (size_t i = 0; i < rows.size(); ++i) {
        if (!rows[i].enabled)
            continue;
        const QString condition = conditionText(rows[i], isQuoted);
        if (i == 0) {
            filter = condition;
            continue;
        }
        // Joiner i-1 stands between row i-1 and row i; when it is off or blank, row i is dropped
        // rather than joined.
        const Joiner &joiner = joiners[i - 1];
        if (joiner.enabled && !joiner.word.isEmpty())
            filter += OperatorToSql(joiner.word) + condition;
    }
    return filter;
}

} // namespace FilterText
