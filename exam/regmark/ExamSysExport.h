#pragma once

#include <QString>
#include <QStringList>

class Connection;
class RecordSet;

// The export of a registration batch for the examination system: fourteen
// fixed columns in a fixed order, the whole batch as the database holds it
// (independent of a window's filter or unsaved edits).
namespace ExamSysExport {

// 准考证号, 身份证号, 姓名, 性别, 考点编号, 考点名称, 考点教室, 座位号,
// 考试日期, 考试时间, 会计基础, 财经法规与会计职业道德, 行政区划编号, 团体编号.
const QStringList &columns();

// Opens the batch's rows into rs (client side).
void openBatch(RecordSet &rs, Connection &c, const QString &batch);

} // namespace ExamSysExport
