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
// rows are edited, added, removed or re-read, so that a status line can show
// it on every cursor move without counting again.
class FlagCounter : public QObject
{
    Q_OBJECT
public:
    using Test = std::function<bool(const QString &cellText)>;

    FlagCounter(const QString &columnName, Test test, QObject *parent = nullptr);

    // The number of data rows of grid passing the test; 0 when the grid has
    // no such column. Follows the grid's row set, whichever it is now.
    int count(const FlexGrid &grid);

private:
    void attach(const FlexGrid &grid);
    bool flagAt(int pos) const;
    void onInserted(int first, int last);
    void onRemoved(int first, int last);
    void onChanged(int pos);

    QString m_columnName;
    Test m_test;
    const FlexGrid *m_grid = nullptr;
    QPointer<RecordSet> m_rs;
    QList<QMetaObject::Connection> m_connections;
    int m_col = -1;             // the grid column, -1 when absent
    std::vector<char> m_flags;  // per row position among the rows passing the filter
    int m_count = 0;
    bool m_valid = false;
};
