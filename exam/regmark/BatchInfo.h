#pragma once

#include <QString>
#include <QStringList>

class Connection;

// The two kinds of batch: a registration batch (the Reg rows sharing one
// 报名批次名称) and a mark batch (the Mark rows sharing one 成绩批次名称),
// with everything the batch dialogs, the batch windows and the command line
// need to know of each.
enum class BatchKind { Reg, Mark };

struct BatchInfo
{
    BatchKind kind;
    QString dialogCaption;    // "打开报名数据"
    QString tableName;        // "Reg"
    QString batchColumn;      // "报名批次名称"
    QString captionSuffix;    // " 报名管理"
    QString fieldList;        // the window's grid columns
    QString importList;       // the window's import columns
    QString unsavedQuestion;  // asked when the window closes with changes

    // "select 报名批次名称 from [Reg] group by 报名批次名称 order by 报名批次名称 desc"
    QString listStatement() const;
    // The grid's filter, its value bound: "[报名批次名称]=?".
    QString filter() const;
    // "alter table ..." is not possible in SQLite: the batch default is set
    // through ColumnDefaults, on this table and column.
    void setBatchDefault(Connection &c, const QString &batch) const;
};

const BatchInfo &batchInfo(BatchKind kind);

// The batch names in the database, newest-sorting first (descending text
// order), each once; rows without a batch are left out.
QStringList batchNames(Connection &c, BatchKind kind);
