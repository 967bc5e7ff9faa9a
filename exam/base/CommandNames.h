#pragma once

#include <QString>
#include <QStringView>

#include <functional>

// The names of the main window's commands, menus and pop-up items, as the
// menus (windows/MainMenus) define them and the windows, the settings-window
// rules and the shell use them. A name written here and not defined by the
// menus is an error (Names::reportUnknown), not a greyed item.
namespace Cmd {

// 系统
inline const QString BackUp = QStringLiteral("BackUp");
inline const QString Restore = QStringLiteral("Restore");
// 打开
inline const QString Reg = QStringLiteral("Reg");
inline const QString Mark = QStringLiteral("Mark");
inline const QString Prt = QStringLiteral("Prt");
// 设置: the settings windows (their table names without brackets, Sect as
// Section) and 基本信息
inline const QString Cent = QStringLiteral("Cent");
inline const QString Room = QStringLiteral("Room");
inline const QString Date = QStringLiteral("Date");
inline const QString Section = QStringLiteral("Section");
inline const QString Time = QStringLiteral("Time");
inline const QString Num = QStringLiteral("Num");
inline const QString CertNum = QStringLiteral("CertNum");
inline const QString CertPrt = QStringLiteral("CertPrt");
inline const QString AdminDivNum = QStringLiteral("AdminDivNum");
inline const QString TeamNum = QStringLiteral("TeamNum");
inline const QString CertAuthority = QStringLiteral("CertAuthority");
// 设置: printers for pre-printed forms
inline const QString PrintCalibrationPage = QStringLiteral("PrintCalibrationPage");
inline const QString PrinterCalibration = QStringLiteral("PrinterCalibration");
// 设置: the database this desk works on (a file or a server)
inline const QString ChooseDatabase = QStringLiteral("ChooseDatabase");
// 数据
inline const QString DlTemplate = QStringLiteral("DlTemplate");
inline const QString Import = QStringLiteral("Import");
inline const QString Export = QStringLiteral("Export");
inline const QString ExportCsv = QStringLiteral("ExportCsv");
// 编辑
inline const QString EditCurrent = QStringLiteral("EditCurrent");
inline const QString EditAll = QStringLiteral("EditAll");
inline const QString QuitEdit = QStringLiteral("QuitEdit");
inline const QString Save = QStringLiteral("Save");
inline const QString Add = QStringLiteral("Add");
inline const QString Del = QStringLiteral("Del");
inline const QString Clear = QStringLiteral("Clear");
inline const QString Copy = QStringLiteral("Copy");
inline const QString Paste = QStringLiteral("Paste");
inline const QString Cancel = QStringLiteral("Cancel");
inline const QString Undo = QStringLiteral("Undo");
inline const QString Redo = QStringLiteral("Redo");
inline const QString CopyWithHeadings = QStringLiteral("CopyWithHeadings");
// 查看
inline const QString Filter = QStringLiteral("Filter");
inline const QString CancelFilter = QStringLiteral("CancelFilter");
inline const QString Refresh = QStringLiteral("Refresh");
inline const QString MarkView = QStringLiteral("MarkView");
// 工具 (registration)
inline const QString RandomizeRows = QStringLiteral("RandomizeRows");
inline const QString SortByPrevious = QStringLiteral("SortByPrevious");
inline const QString AutoGenerateExamNum = QStringLiteral("AutoGenerateExamNum");
inline const QString AutoArrangeTimeRoom = QStringLiteral("AutoArrangeTimeRoom");
inline const QString AutoArrangeMixedTimeRoom = QStringLiteral("AutoArrangeMixedTimeRoom");
inline const QString GenerateExamNum = QStringLiteral("GenerateExamNum");
inline const QString ArrangeExamRoom = QStringLiteral("ArrangeExamRoom");
inline const QString ArrangeExamTime = QStringLiteral("ArrangeExamTime");
inline const QString SwapSeats = QStringLiteral("SwapSeats");   // 调换座位
inline const QString MoveSeat = QStringLiteral("MoveSeat");     // 重新安排
// 工具 (rooms, slots, numbers, marks, certificate page)
inline const QString InitRoom = QStringLiteral("InitRoom");
inline const QString SetNumInRoom = QStringLiteral("SetNumInRoom");
inline const QString GetRoomTimeCapacity = QStringLiteral("GetRoomTimeCapacity");
inline const QString InitTime = QStringLiteral("InitTime");
inline const QString GetTimeRoomCapacity = QStringLiteral("GetTimeRoomCapacity");
inline const QString GetNextExamNum = QStringLiteral("GetNextExamNum");
inline const QString AutoGenCertNum = QStringLiteral("AutoGenCertNum");
inline const QString AutoSetCertDate = QStringLiteral("AutoSetCertDate");
inline const QString SetCertPagerSize = QStringLiteral("SetCertPagerSize");
inline const QString PrintCertTest = QStringLiteral("PrintCertTest");
// 窗口 (below them the open windows)
inline const QString CascadeWindows = QStringLiteral("CascadeWindows");
inline const QString TileWindows = QStringLiteral("TileWindows");
inline const QString CloseAllWindows = QStringLiteral("CloseAllWindows");
// 打印
inline const QString PrintAdmissionTicket = QStringLiteral("PrintAdmissionTicket");
inline const QString PrintSignatureTable1 = QStringLiteral("PrintSignatureTable1");
inline const QString PrintSignatureTable2 = QStringLiteral("PrintSignatureTable2");
inline const QString PrintDoorLists = QStringLiteral("PrintDoorLists");
inline const QString PrintCertification1 = QStringLiteral("PrintCertification1");
inline const QString PrintCertification2 = QStringLiteral("PrintCertification2");
inline const QString PrintMarkSlips = QStringLiteral("PrintMarkSlips");
inline const QString PrintCurrentTable = QStringLiteral("PrintCurrentTable");
// 帮助
inline const QString About = QStringLiteral("About");
// Only on the registration window's own toolbar, not in the menu bar.
inline const QString ExportToExamSys = QStringLiteral("ExportToExamSys");

// The pop-up item that runs a command ("Copy" → "Copy1").
inline QString popupItem(QStringView command)
{
    return command + u'1';
}

} // namespace Cmd

// The menus by name (MainMenus::menu, setMenuShown).
namespace MenuName {
inline const QString Sys = QStringLiteral("Sys");
inline const QString OpenData = QStringLiteral("OpenData");
inline const QString Setting = QStringLiteral("Setting");
inline const QString BasicInfo = QStringLiteral("BasicInfo");
inline const QString Data = QStringLiteral("Data");
inline const QString Edit = QStringLiteral("Edit");
inline const QString View = QStringLiteral("View");
inline const QString Windows = QStringLiteral("Windows");
inline const QString AutoArrange = QStringLiteral("AutoArrange");
inline const QString Arrange = QStringLiteral("Arrange");
inline const QString Tool0 = QStringLiteral("Tool0"); // registration
inline const QString Tool1 = QStringLiteral("Tool1"); // rooms
inline const QString Tool2 = QStringLiteral("Tool2"); // exam times
inline const QString Tool3 = QStringLiteral("Tool3"); // exam numbers
inline const QString Tool4 = QStringLiteral("Tool4"); // mark view
inline const QString Tool5 = QStringLiteral("Tool5"); // certificate page
inline const QString PrintData0 = QStringLiteral("PrintData0"); // registration
inline const QString PrintData1 = QStringLiteral("PrintData1"); // mark view
inline const QString PrintData2 = QStringLiteral("PrintData2"); // every other data window
inline const QString Help = QStringLiteral("Help");
} // namespace MenuName

// What happens to a command, menu, button or pop-up name that the menus do
// not define. By default: a critical message in the category kvo.shell, and
// the call is ignored, so that an operator's session goes on. In a debug
// build, and whenever the environment sets KVO_STRICT_NAMES (the test suite
// does), the program stops with that message instead, so that a typo fails
// the tests. A test that wants to see the refusal installs its own handler.
namespace Names {

// kind: "command", "menu", "menu item", "button", "pop-up item".
using UnknownHandler = std::function<void(const QString &kind, const QString &name)>;

void reportUnknown(const QString &kind, const QString &name);
// Installs h (an empty one restores the default); returns the previous handler.
UnknownHandler setUnknownHandler(UnknownHandler h);

} // namespace Names
