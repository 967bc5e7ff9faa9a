#pragma once

#include <QString>

// The names of the tables, columns and column lists of Data.KVO
// (schema.sql) that code passes around: grid bindings, column lookups,
// orderings, import lists. One fixed SQL statement may still name its
// columns inline, where it reads better.

// Tables as the grids and the import lists name them: the reserved words
// Date, Sect and Time in brackets.
namespace Table {
inline const QString Reg = QStringLiteral("Reg");
inline const QString Mark = QStringLiteral("Mark");
inline const QString MarkReg = QStringLiteral("MarkReg"); // the view of marks beside registrations
inline const QString Cent = QStringLiteral("Cent");
inline const QString Room = QStringLiteral("Room");
inline const QString Date = QStringLiteral("[Date]");
inline const QString Sect = QStringLiteral("[Sect]");
inline const QString Time = QStringLiteral("[Time]");
inline const QString Num = QStringLiteral("Num");
inline const QString CertNum = QStringLiteral("CertNum");
inline const QString CertPrt = QStringLiteral("CertPrt");
} // namespace Table

namespace Col {
inline const QString Serial = QStringLiteral("序号");
inline const QString RegBatch = QStringLiteral("报名批次名称");  // Reg
inline const QString MarkBatch = QStringLiteral("成绩批次名称"); // Mark
inline const QString ExamNumber = QStringLiteral("准考证号");
inline const QString Name = QStringLiteral("姓名");
inline const QString Sex = QStringLiteral("性别");
inline const QString IdNumber = QStringLiteral("身份证号");
inline const QString RoomNumber = QStringLiteral("试室号");        // Room
inline const QString RoomSeats = QStringLiteral("试室人数");       // Room
inline const QString ExcludedSeats = QStringLiteral("停用座位");   // Room: seats left empty, "3,7,12-14"
inline const QString Seat = QStringLiteral("座位号");              // Reg
inline const QString Basics = QStringLiteral("会计基础");          // "1": both subjects
// The second subject: Reg writes 与, the MarkReg view 及.
inline const QString RegLaw = QStringLiteral("财经法规与会计职业道德");
inline const QString ViewLaw = QStringLiteral("财经法规及会计职业道德");
inline const QString CertNumber = QStringLiteral("合格证书编号");
inline const QString CertDate = QStringLiteral("发证日期");
inline const QString AdminDivNum = QStringLiteral("行政区划编号");
inline const QString TeamNum = QStringLiteral("团体编号");
} // namespace Col

// Orderings the windows and verbs sort by.
namespace Order {
inline const QString BySerial = QStringLiteral("序号 Asc");
} // namespace Order

// Column lists shown by the windows and read by the imports.
namespace Fields {
// The registration window and the arrangement verbs.
inline const QString RegWindow = QStringLiteral(
    "[ID],[准考证号],[身份证号],[姓名],[性别],[考点编号],[考点名称],[考点地址],[考点教室],[座位号],"
    "[考试日期],[考试时间],[会计基础],[财经法规与会计职业道德],[行政区划编号],[团体编号],[报名点名称]");
// The mark view and the certificate verbs.
inline const QString MarkRegWindow = QStringLiteral(
    "[准考证号],[身份证号],[姓名],[性别],[报考类型],[会计基础],[财经法规及会计职业道德],[合格证书编号],[发证日期],"
    "[报名点名称],[考点编号],[考点名称],[考点地址],[考点教室],[座位号],[考试日期],[考试时间],[行政区划编号],[团体编号]");
// What a registration or marks spreadsheet brings.
inline const QString RegImport = QStringLiteral("[身份证号],[姓名],[性别],[会计基础],[财经法规与会计职业道德],[报名点名称]");
inline const QString MarkImport = QStringLiteral("[证件],[准考证],[姓名],[科目],[成绩]");
// The settings windows, which show what they import.
inline const QString Cent = QStringLiteral("[考点编号],[考点名称],[地址],[试室数量]");
inline const QString Room = QStringLiteral("[考点编号],[考点名称],[地址],[试室号],[试室人数]");
// The room window also shows the seats left empty (not part of a room spreadsheet).
inline const QString RoomWindow = Room + QStringLiteral(",[停用座位]");
inline const QString Date = QStringLiteral("[考试日期],[时段]");
inline const QString Sect = QStringLiteral("[时段],[开始时间],[单科结束时间],[双科结束时间]");
inline const QString Time = QStringLiteral("[考试日期],[时段],[开始时间],[单科结束时间],[双科结束时间]");
inline const QString Num = QStringLiteral("[类型],[开始考号],[结束考号]");
inline const QString CertNum = QStringLiteral("[开始编号],[结束编号]");
inline const QString CertPrt = QStringLiteral(
    "类型, 姓名左边距, 姓名上边距, 性别左边距, 性别上边距, 身份证号左边距, 身份证号上边距, "
    "证书编号左边距, 证书编号上边距, 考试年份左边距, 考试年份上边距, 发证机关左边距, "
    "发证机关上边距, 发证年份左边距, 发证年份上边距, 发证月份左边距, 发证月份上边距, "
    "发证日左边距, 发证日上边距,字体大小, 页面大小");
} // namespace Fields
