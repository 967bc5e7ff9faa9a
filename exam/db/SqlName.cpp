/*
 * Takes SQL names out of their quoting, writes them in double quotes and compares them.
 */
#include "SqlName.h"

namespace SqlName {

QString unquoted(const QString &name)
{
    const QString n = name.trimmed();
    if (n.size() >= 2) {
        const QChar f = n.front(), l = n.back();
        if ((f == QLatin1Char('[') && l == QLatin1Char(']')) || (f == QLatin1Char('`') && l == QLatin1Char('`')))
            return n.mid(1, n.size() - 2);
        // Only double-quoted names unescape doubled quotes; a name in brackets or backticks keeps
        // its inner text unchanged.
        if (f == QLatin1Char('"') && l == QLatin1Char('"'))
            return n.mid(1, n.size() - 2).replace(QLatin1String("\"\""), QLatin1String("\""));
    }
    return n;
}

QString quoted(const QString &name)
{
    return QLatin1Char('"') + QString(name).replace(QLatin1String("\""), QLatin1String("\"\"")) + QLatin1Char('"');
}

bool same(const QString &a, const QString &b)
{
    return unquoted(a).compare(unquoted(b), Qt::CaseInsensitive) == 0;
}

} // namespace SqlName
