#include "SortExpression.h"

#include "DbError.h"
#include "SqlName.h"

#include <QRegularExpression>

// Splits at commas outside brackets and quotes.
static QStringList splitTerms(const QString &expr)
{
    QStringList terms;
    QString cur;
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
        cur += ch;
    }
    if (!close.isNull())
        throw DbError(QStringLiteral("排序表达式“%1”中的括号或引号不完整").arg(expr));
    terms << cur;
    return terms;
}

QString checkedSortExpression(const QString &expr, const QStringList &columnNames)
{
    if (expr.trimmed().isEmpty())
        return {};
    static const QRegularExpression direction(QStringLiteral("\\s+(asc|desc)$"),
                                              QRegularExpression::CaseInsensitiveOption);
    QStringList out;
    for (const QString &raw : splitTerms(expr)) {
        QString term = raw.trimmed();
        QString dir;
        const auto m = direction.match(term);
        if (m.hasMatch()) {
            dir = m.captured(1).toLower();
            term = term.left(m.capturedStart()).trimmed();
        }
        const QString name = SqlName::unquoted(term);
        if (name.isEmpty())
            throw DbError(QStringLiteral("排序表达式“%1”中缺少列名").arg(expr));
        auto it = std::find_if(columnNames.begin(), columnNames.end(),
                               [&](const QString &c) { return SqlName::same(c, name); });
        if (it == columnNames.end())
            throw DbError(QStringLiteral("排序表达式中的列“%1”不存在").arg(term));
        const QString col = *it;
        QString clause = col.contains(QLatin1Char(']')) ? SqlName::quoted(col)
                                                        : QLatin1Char('[') + col + QLatin1Char(']');
        if (!dir.isEmpty())
            clause += QLatin1Char(' ') + dir;
        out << clause;
    }
    return out.join(QLatin1String(", "));
}
