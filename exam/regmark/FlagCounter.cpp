/*
 * Keeps a vector of Off, On or Unknown flags, one per grid data row, together with a running count
 * of On rows. count() re-attaches when the grid or its row set changed, rebuilds the vector while
 * it is invalid, and then tests only the Unknown rows. The row-set signals keep the vector in step
 * between calls, so a count usually costs nothing.
 */
#include "FlagCounter.h"

#include "db/RecordSet.h"
#include "grid/FlexGrid.h"

#include <algorithm>

FlagCounter::FlagCounter(const QString &columnName, Test test, QObject *parent)
    : QObject(parent), m_columnName(columnName), m_test(std::move(test))
{
}

int FlagCounter::count(const FlexGrid &grid)
{
    // Comparing against the current DataSource catches a grid whose row set was swapped since the
    // last count.
    if (m_grid != &grid || m_rs != grid.DataSource())
        attach(grid);
    // A change nobody announced (rows of another cursor's making) shows in the number of rows.
    if (m_valid && m_col >= 0 && int(m_flags.size()) != grid.rows() - 1)
        m_valid = false;
    if (!m_valid) {
        m_col = -1;
        // The last column of that name, as the grid's own lookups take it.
        for (int c = grid.cols() - 1; c >= 1 && m_col < 0; --c) {
            if (grid.TextMatrix(0, c) == m_columnName)
                m_col = c;
        }
        // One flag per data row: the header row is not counted. Example: a grid with 11 rows gets
        // 10 flags, all Unknown. A missing column gives no flags, so the count stays 0.
        m_flags.assign(m_col < 0 ? 0 : size_t(grid.rows() - 1), Unknown);
        m_unknown = int(m_flags.size());
        m_count = 0;
        m_valid = true;
    }
    // After a rebuild every flag is Unknown; after an insertion only the new rows are.
    if (m_unknown > 0) {
        for (size_t pos = 0; pos < m_flags.size(); ++pos) {
            if (m_flags[pos] == Unknown) {
                m_flags[pos] = flagAt(int(pos));
                m_count += m_flags[pos];
            }
        }
        m_unknown = 0;
    }
    return m_count;
}

void FlagCounter::attach(const FlexGrid &grid)
{
    // Drops the connections to the previous row set so its signals stop reaching this counter.
    for (const auto &c : std::as_const(m_connections))
        disconnect(c);
    m_connections.clear();
    m_grid = &grid;
    m_rs = grid.DataSource();
    m_valid = false;
    // Without a row set nothing is connected, and m_valid stays false, so each count rebuilds from
    // the grid.
    if (!m_rs)
        return;
    const auto forget = [this] { m_valid = false; };
    const auto announce = [this] { Q_EMIT changed(); };
    m_connections = {connect(m_rs, &RecordSet::aboutToReset, this, forget),
                     connect(m_rs, &RecordSet::reset, this, announce),
                     connect(m_rs, &RecordSet::rowsAboutToBeInserted, this, &FlagCounter::onAboutToInsert),
                     connect(m_rs, &RecordSet::rowsInserted, this, announce),
                     connect(m_rs, &RecordSet::rowsAboutToBeRemoved, this, &FlagCounter::onAboutToRemove),
                     connect(m_rs, &RecordSet::rowsRemoved, this, announce),
                     connect(m_rs, &RecordSet::rowChanged, this, &FlagCounter::onChanged)};
}

char FlagCounter::flagAt(int pos) const
{
    // Data row pos is grid row pos + 1, because grid row 0 holds the headings.
    return m_test(m_grid->TextMatrix(pos + 1, m_col)) ? On : Off;
}

void FlagCounter::onAboutToInsert(int first, int last)
{
    if (!m_valid || m_col < 0 || first < 0 || first > int(m_flags.size()))
        return;
    // first may equal the size, which appends. Out-of-range notices are ignored, and the row-count
    // check in count() then forces a rebuild.
    m_flags.insert(m_flags.begin() + first, size_t(last - first + 1), Unknown);
    m_unknown += last - first + 1;
}

void FlagCounter::onAboutToRemove(int first, int last)
{
    if (!m_valid || m_col < 0 || first < 0 || last >= int(m_flags.size()))
        return;
    // Unknown rows were never added to m_count, so removing one only lowers m_unknown.
    for (int pos = first; pos <= last; ++pos) {
        if (m_flags[pos] == Unknown)
            --m_unknown;
        else
            m_count -= m_flags[pos];
    }
    m_flags.erase(m_flags.begin() + first, m_flags.begin() + last + 1);
}

void FlagCounter::onChanged(int pos)
{
    // The row holds its new values already; only the grid's own handling
    // of the change came before, which asks for no count.
    if (m_valid && m_col >= 0 && pos >= 0 && pos < int(m_flags.size()) && m_flags[pos] != Unknown) {
        const char now = flagAt(pos);
        // The difference is -1, 0 or +1: a row going from Off (0) to On (1) adds one.
        m_count += now - m_flags[pos];
        m_flags[pos] = now;
    }
    Q_EMIT changed();
}
