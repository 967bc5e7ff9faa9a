#pragma once

#include "grid/ExamGrid.h"
#include "grid/FlexGrid.h"
#include "grid/SettingsFormInfo.h"

#include <QString>

class Connection;

// A window's grid without the window: the rows a registration window or a
// settings window binds, for the command line and the benchmarks. save()
// keeps the results as the window's Save does.
class BoundGrid
{
public:
    // The registration rows of one batch, in 序号 order.
    void bindBatch(Connection &c, const QString &batch);
    // The rows of a settings window's table.
    void bindSettings(Connection &c, SettingsKind kind);

    ExamGrid &grid() { return m_exam; }
    FlexGrid &flex() { return m_flex; }
    int dataRows() const { return m_flex.rows() - 1; }

    // Writes the pending changes; a registration batch then renumbers 序号 in
    // the order shown.
    void save();

private:
    FlexGrid m_flex;
    ExamGrid m_exam;
    bool m_isBatch = false;
};
