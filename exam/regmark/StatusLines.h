#pragma once

#include <QString>

// The status lines of the batch windows and the mark view.
namespace StatusLines {

// "当前行：r 单科人数：s 双科人数：d  总人数：t" for a grid of rows R (the
// header row included) with d double-subject rows.
QString subjects(int currentRow, int gridRows, int doubles);

// "当前行：r  总行数：n" (marks window).
QString rows(int currentRow, int gridRows);

} // namespace StatusLines
