#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <vector>

class FlexGrid;
class RecordSet;

// Counts the data rows of a grid whose cell in one column passes a test
// (the double-subject examinees of a batch), and keeps the count current as
// rows are edited, added, removed, filtered or re-read, so that a status line
// can show it on every cursor move without counting again.
//
// The grid hears of a change of the rows before this counter does and
// reports its new cursor at once (a filter, a removal); so the counter settles
// what it knows on the row set's "about to" notices (a reset forgets, a
// removal subtracts, an insertion leaves rows to be looked at), and a count
// asked for from the grid's cursor report is already right. changed()
// follows every change of the rows, for a status line that must show it
// without waiting for the cursor.
class FlagCounter : public QObject
{
    Q_OBJECT
public:
    using Test = std::function<bool(const QString &cellText)>;

    FlagCounter(const QString &columnName, Test test, QObject *parent = nullptr);

    // The number of data rows of grid passing the test; 0 when the grid has
    // no such column. Follows the grid's row set, whichever it is now.
    int count(const FlexGrid &grid);

Q_SIGNALS:
    // The rows of the grid last counted changed (count() may differ).
    void changed();

private:
    enum Flag : char { Off = 0, On = 1, Unknown = 2 };

    void attach(const FlexGrid &grid);
    char flagAt(int pos) const;
    void onAboutToInsert(int first, int last);
    void onAboutToRemove(int first, int last);
    void onChanged(int pos);

    QString m_columnName;
    Test m_test;
    const FlexGrid *m_grid = nullptr;
    QPointer<RecordSet> m_rs;
    QList<QMetaObject::Connection> m_connections;
    int m_col = -1;             // the grid column, -1 when absent
    std::vector<char> m_flags;  // per row position among the rows passing the filter
    int m_count = 0;            // rows On
    int m_unknown = 0;          // rows not looked at since they came or changed
    bool m_valid = false;
};
