#pragma once

#include "CsvWriter.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>

class Connection;
class RecordSet;

// Module ImportAndExport: spreadsheet files into tables, row sets into new
// workbooks left open for the operator.
namespace ImportAndExport {

// What became of one import file.
struct FileImport
{
    QString fileName;
    int rows = 0;      // rows inserted (0 when it failed)
    QString error;     // names the file and the cause; "" on success
    QStringList warnings;  // what the operator should check in rows imported
    bool ok() const { return error.isEmpty(); }
};

// Inserts every data row of the file's sheet "sheet1" into tableName's
// columns fieldsName ("[身份证号],[姓名],..."; the sheet's row 1 must name
// them all) in ONE transaction: a file that fails inserts nothing. Columns
// left out receive their defaults (the current batch). Values are bound; a
// cell a number or date column cannot hold fails the file, naming the cell.
// With a numberColumn ("序号"), the rows take the table's row count + 1, + 2,
// ... in it: the numbers a renumbering in table order gives them.
// With a defaultColumn (a changing column such as "报名批次名称"), its stored
// default becomes defaultValue inside the same transaction, before the rows:
// it changes only when the file's rows are committed.
FileImport importFile(Connection &c, const QString &tableName, const QString &fieldsName, const QString &fileName,
                      const QString &numberColumn = QString(), const QString &defaultColumn = QString(),
                      const QVariant &defaultValue = QVariant());

// Writes the rows of rs that pass its filter (its cursor is not moved) to a
// new .xlsx: column names in row 1, rows from row 2, numbers as numbers,
// dates as dates, text as text. With blankRowWhenEmpty an empty row set gives
// the header and one empty row. False with a message on failure.
bool writeRecordset(const RecordSet &rs, const QString &fileName, bool blankRowWhenEmpty, QString *error);

// The same as comma separated text in the encoding given (CsvWriter.h).
bool writeRecordsetCsv(const RecordSet &rs, const QString &fileName, CsvEncoding encoding, QString *error);

enum class ExportOutcome {
    Opened,     // written and handed to the desktop's spreadsheet application
    Written,    // written, but nothing opened it; the operator was told where it lies
    NoRecords,  // "没有可导出的记录!"
    Failed,     // "无有效数据或 Excel 未安装！"
};

// Writes rs into a new workbook in exportFolder() and opens it for the
// operator, who saves it where they like. An empty row set gives
// "没有可导出的记录!" unless blankRowWhenEmpty (the header and one empty row).
// baseName names the file ("Reg" gives Reg_<date-time>.xlsx).
ExportOutcome ExportRecordsetToExcel(const RecordSet &rs, const QString &baseName = QString(),
                                     bool blankRowWhenEmpty = false);

// Asks where to write the rows of rs as CSV and in which encoding (the save
// dialog's two filters: UTF-8 with BOM, GBK), asks before replacing a file,
// writes it and says where it went or why it was not written. Written when
// the file was written; NoRecords for an empty row set; Failed when
// cancelled or refused.
ExportOutcome ExportRecordsetToCsv(const RecordSet &rs);

// Where exported workbooks are written: a folder "Examora" in the operator's
// documents (the temporary folder when that cannot be made).
QString exportFolder();
// A file name in exportFolder() not yet taken.
QString newExportFileName(const QString &baseName);

// Opens a written workbook in the desktop's application; tests replace it.
using Opener = std::function<bool(const QString &fileName)>;
void setOpener(Opener opener);

} // namespace ImportAndExport
