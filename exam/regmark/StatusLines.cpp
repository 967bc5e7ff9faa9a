/*
 * Formats the batch windows' status lines from the grid's row count minus its header row.
 * subjects() derives the single-subject number as total minus doubles: 21 grid rows with 5 doubles
 * give 单科人数 15 and 总人数 20.
 */
#include "StatusLines.h"

namespace StatusLines {

QString subjects(int currentRow, int gridRows, int doubles)
{
    const int total = gridRows - 1;
    return QStringLiteral("当前行：") + QString::number(currentRow) + QStringLiteral(" 单科人数：")
           + QString::number(total - doubles) + QStringLiteral(" 双科人数：") + QString::number(doubles)
           + QStringLiteral("  总人数：") + QString::number(total);
}

QString rows(int currentRow, int gridRows)
{
    return QStringLiteral("当前行：") + QString::number(currentRow) + QStringLiteral("  总行数：")
           + QString::number(gridRows - 1);
}

} // namespace StatusLines
