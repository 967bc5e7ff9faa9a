/*
 * Builds the SQL fragments that each batch kind's windows and commands need from its BatchInfo
 * row, and holds the two rows as function-local statics made on first use. batchNames runs
 * listStatement through a RecordSet and collects the first column of each record.
 */
#include "BatchInfo.h"

#include "db/ColumnDefaults.h"
#include "db/ColumnNames.h"
#include "db/RecordSet.h"

QString BatchInfo::listStatement() const
{
    // The group by gives each batch name once. Rows without a batch form one null group, which
    // batchNames drops.
    return QStringLiteral("select ") + batchColumn + QStringLiteral(" from [") + tableName
           + QStringLiteral("] group by ") + batchColumn + QStringLiteral(" order by ") + batchColumn
           + QStringLiteral(" desc");
}

QString BatchInfo::filter() const
{
    // The batch value stays a placeholder to be bound, so a name containing quotes or brackets
    // cannot break the statement.
    return QLatin1Char('[') + batchColumn + QStringLiteral("]=?");
}

void BatchInfo::setBatchDefault(Connection &c, const QString &batch) const
{
    ColumnDefaults::setColumnDefault(c, tableName, batchColumn, batch);
}

const BatchInfo &batchInfo(BatchKind kind)
{
    static const BatchInfo reg{
        BatchKind::Reg,
        QStringLiteral("打开报名数据"),
        Table::Reg,
        Col::RegBatch,
        QStringLiteral(" 报名管理"),
        Fields::RegWindow,
        Fields::RegImport,
        QStringLiteral("报名数据已修改，保存吗？")};
    static const BatchInfo mark{BatchKind::Mark,
                                QStringLiteral("打开成绩数据"),
                                Table::Mark,
                                Col::MarkBatch,
                                QStringLiteral(" 成绩管理"),
                                QStringLiteral("[ID],[证件],[准考证],[姓名],[科目],[成绩]"),
                                Fields::MarkImport,
                                QStringLiteral("成绩数据已修改，保存吗？")};
    // Any kind other than Reg gets the mark row.
    return kind == BatchKind::Reg ? reg : mark;
}

QStringList batchNames(Connection &c, BatchKind kind)
{
    RecordSet rs;
    rs.open(c, batchInfo(kind).listStatement());
    QStringList names;
    for (int pos = 0, n = rs.recordCount(); pos < n; ++pos) {
        const QVariant v = rs.valueAt(pos, 0);
        // Skips the null group of rows that have no batch name.
        if (!v.isNull())
            names.append(v.toString());
    }
    return names;
}
