#include "FlagCounter.h"

#include "db/RecordSet.h"
#include "grid/FlexGrid.h"

FlagCounter::FlagCounter(const QString &columnName, Test test, QObject *parent)
    : QObject(parent), m_columnName(columnName), m_test(std::move(test))
{
}

int FlagCounter::count(const FlexGrid &grid)
{
    if (m_grid != &grid || m_rs != grid.DataSource())
        attach(grid);
    if (!m_valid) {
        m_col = -1;
        // The last column of that name, as the grid's own lookups take it.
        for (int c = grid.cols() - 1; c >= 1 && m_col < 0; --c) {
            if (grid.TextMatrix(0, c) == m_columnName)
                m_col = c;
        }
        const int rows = grid.rows() - 1;
        m_flags.assign(m_col < 0 ? 0 : size_t(rows), 0);
        m_count = 0;
        for (int pos = 0; pos < int(m_flags.size()); ++pos) {
            m_flags[pos] = flagAt(pos);
            m_count += m_flags[pos];
        }
        m_valid = true;
    }
    return m_count;
}

void FlagCounter::attach(const FlexGrid &grid)
{
    for (const auto &c : std::as_const(m_connections))
        disconnect(c);
    m_connections.clear();
    m_grid = &grid;
    m_rs = grid.DataSource();
    m_valid = false;
    if (!m_rs)
        return;
    const auto invalidate = [this] { m_valid = false; };
    m_connections = {connect(m_rs, &RecordSet::reset, this, invalidate),
                     connect(m_rs, &RecordSet::rowsInserted, this, &FlagCounter::onInserted),
                     connect(m_rs, &RecordSet::rowsRemoved, this, &FlagCounter::onRemoved),
                     connect(m_rs, &RecordSet::rowChanged, this, &FlagCounter::onChanged)};
}

bool FlagCounter::flagAt(int pos) const
{
    return m_test(m_grid->TextMatrix(pos + 1, m_col));
}

void FlagCounter::onInserted(int first, int last)
{
    if (!m_valid || m_col < 0)
        return;
    std::vector<char> added;
    for (int pos = first; pos <= last; ++pos) {
        added.push_back(flagAt(pos));
        m_count += added.back();
    }
    m_flags.insert(m_flags.begin() + first, added.begin(), added.end());
}

void FlagCounter::onRemoved(int first, int last)
{
    if (!m_valid || m_col < 0)
        return;
    for (int pos = first; pos <= last; ++pos)
        m_count -= m_flags[pos];
    m_flags.erase(m_flags.begin() + first, m_flags.begin() + last + 1);
}

void FlagCounter::onChanged(int pos)
{
    if (!m_valid || m_col < 0 || pos < 0 || pos >= int(m_flags.size()))
        return;
    const char now = flagAt(pos);
    m_count += now - m_flags[pos];
    m_flags[pos] = now;
}
