#pragma once

#include "RecordSet.h"
#include "RowFilter.h"
#include "RowStore.h"

#include <memory>
#include <vector>

struct RecordSet::Private
{
    std::shared_ptr<RowStore> store;
    bool filtered = false;
    RowFilter filter;
    std::vector<int> view;  // ids passing the filter, ascending
    int pos = 0;            // -1 before the first row, rows().size() after the last
    bool onDeleted = false; // the current row was just removed through this cursor

    const std::vector<int> &rows() const { return filtered ? view : store->live(); }
    int count() const { return int(rows().size()); }
    // Position of row id among rows(), -1 when absent.
    int positionOf(int id) const;
    void applyFilter();

    RowStore &checkedStore() const;   // throws when closed
    int currentId() const;            // throws at BOF/EOF or on a removed row
    int idAt(int pos) const;          // throws out of range
    void leaveRow();                  // writes the row in immediate mode
};
