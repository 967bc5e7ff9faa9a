#pragma once

#include <QString>
#include <QVector>

// A light scan of a select statement's top level (internal to the database
// layer): enough to find the source of a single-table select, to turn Jet's
// "select top n" into "limit n", and to leave everything else alone.
struct SqlScan
{
    struct Word
    {
        QString text;   // as written; [..] and ".." names without their quotes
        int start = 0;  // position in the statement
        int end = 0;
        bool quotedName = false;
        bool isKeyword(const char *k) const
        {
            return !quotedName && text.compare(QLatin1String(k), Qt::CaseInsensitive) == 0;
        }
    };

    explicit SqlScan(const QString &sql);

    QVector<Word> words;     // words, names and numbers at parenthesis depth 0
    bool topLevelComma = false;  // a comma at depth 0 in the FROM list
    bool ok = true;              // quotes and parentheses balanced

    // The statement with "top n" moved to a trailing "limit n".
    static QString translateTop(const QString &sql);
};
