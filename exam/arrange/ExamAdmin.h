#pragma once

#include "ArrangeRules.h"

#include <QHash>
#include <QString>

#include <memory>
#include <vector>

class Connection;
class ExamGrid;
class Pagewright;
class QDate;
class QVariant;
class RecordSet;

// How an arrangement or numbering command ended (the messages have been shown).
enum class ArrangeOutcome {
    Done,       // every row reached was numbered or arranged
    Cancelled,  // the operator declined a question; nothing more was changed
    Shortage,   // rooms, slots or numbers ran out; the warning has been shown
};

// How a document routine ended (its messages have been shown).
enum class DocumentOutcome {
    Printed,    // the pages are in myp
    Empty,      // nothing to print ("没有数据可以打印!" or no certificate layout)
    Cancelled,  // the preview window was closed while the pages were made
    PageLimit,  // the document reached the control's page limit and was cut short
    Refused,    // it would pass the page limit: nothing was drawn, the operator was told
};

// Where 重新安排 puts an examinee: a room (试室号) of a centre (考点编号 or
// 考点名称; empty: the examinee's own centre), a slot by its date
// ("yyyy-MM-dd") and start ("HH:mm"), and a seat (0: the first free one).
struct SeatTarget
{
    QString centre;
    QString room;
    QString date;
    QString start;
    qint64 seat = 0;
};

// The one arrangement object of the run (ExamAdmin1, owned by the main
// window): rooms and time slots, exam numbers, the arrangement, certificate
// numbers, and the documents drawn on the print control myp. Every operation
// works on the rows of a window's ExamGrid.
class ExamAdmin
{
public:
    // c is the program's connection (not owned).
    explicit ExamAdmin(Connection *c = nullptr);
    ~ExamAdmin();
    ExamAdmin(const ExamAdmin &) = delete;
    ExamAdmin &operator=(const ExamAdmin &) = delete;

    // The print control of the preview window; every document is drawn on it.
    Pagewright *myp = nullptr;
    // True while a document is being generated; the preview window clears it to cancel.
    bool Printing = false;

    // The three arrangement cursors (opened by OpenArrangementCursors): rooms
    // in table order, and the slots by date and section with the double- and
    // single-subject end times. Their positions carry an arrangement in progress.
    std::unique_ptr<RecordSet> RoomRecordSet;
    std::unique_ptr<RecordSet> DbTimeRecordSet;
    std::unique_ptr<RecordSet> SgTimeRecordSet;

    // Stores the print control reference (once, at start-up).
    void Init(Pagewright *newMyp);

    // Opens (again) the three cursors on the connection. Throws DbError.
    void OpenArrangementCursors();

    // --- Rooms, slots and capacity ---
    // Rebuilds the room window's rows from the centres: 试室数量 rooms each,
    // numbered "01", "02", ... per centre; sizes left empty.
    void InitRoom(ExamGrid &grid);
    // Rebuilds the slot window's rows: each date gets the first 时段 sections.
    void InitTime(ExamGrid &grid);
    // Total seats of all rooms (0 when none has a size), counted as the
    // arrangement seats them.
    qint64 RoomCapacity();
    // Number of slots with a start time.
    int TimeCount();
    // The seats of every room, by roomKey(考点编号, 试室号); a list of seats
    // left empty that does not read counts as none here (documents print
    // what was arranged).
    QHash<QString, ArrangeRules::RoomSeats> SeatsByRoom();
    static QString roomKey(const QString &centreNumber, const QString &roomNumber);
    // "目前所设置的试室及考试时间可容纳" + capacity + "人考试。"
    QString capacityText();

    // Copies the current row of rs into rows startRow..endRow, field by
    // field, into the columns headed like the fields.
    void Extract(RecordSet &rs, ExamGrid &grid, int startRow, int endRow);

    // --- Exam numbers ---
    // Numbers the whole batch: single-subject rows from the "单科" range,
    // double-subject rows from the "双科" range; ranges are updated at once.
    ArrangeOutcome AutoGenerateExamNum(ExamGrid &grid);
    // Numbers the selected block from the first range row.
    ArrangeOutcome GenerateExamNum(ExamGrid &grid);
    // The number after the highest one issued of examType in the batch of the
    // latest such registration; written into the range window's rows of that type.
    QString GetNextExamNum(ExamGrid &grid, const QString &examType);
    // Last row of the run of equal values starting at startRow in colName
    // (empty: the sort's major column); -1 when the grid is not sorted.
    int FindGroupEndRow(ExamGrid &grid, int startRow, const QString &colName);

    // --- Arrangement ---
    // Seats rows Row..RowSel room by room from the room cursor; -1 takes the
    // grid's cursor / selection end. Returns the last row seated, or -1.
    int ArrangeExamRoom(ExamGrid &grid, int Row, int RowSel, bool Query);
    // Gives rows Row..RowSel their slots, RoomCapacity rows per slot. Returns
    // the last row of the last slot block, or -1.
    int ArrangeExamTime(ExamGrid &grid, int Row, int RowSel, bool Query);
    // Non-mixed: sorted by 会计基础, each kind starting in a fresh room.
    ArrangeOutcome AutoArrangeTimeRoom(ExamGrid &grid);
    // Mixed: rooms filled in the grid's order regardless of the subject.
    ArrangeOutcome AutoArrangeMixedTimeRoom(ExamGrid &grid);
    // Restores the order of the last arrangement (slot, centre, room, seat).
    void SortByPreviousArrangement(ExamGrid &grid);

    // --- Changing places after the arrangement (SeatChanges.cpp) ---
    // Each is one transaction on Reg and refuses (KvoError, nothing changed) a
    // change that would put two examinees on one seat at one time. The
    // examinees are named by batch and 准考证号; the result is the text for the operator.
    // 调换座位: the two exchange centre, room, seat, date and time (the time
    // text keeps each one's own end time).
    QString SwapSeats(const QString &batch, const QString &examNoA, const QString &examNoB);
    // 重新安排: the examinee moves to a free seat of a room and slot.
    QString MoveSeat(const QString &batch, const QString &examNo, const SeatTarget &to);
    // The registration window's commands: the rows at both ends of the
    // selection, or the cursor row with the room and slot asked for. The
    // window's rows then show the new places (edits not saved before are
    // dropped), and the change is one step of the window's undo history:
    // undo and redo change the database again, in one transaction, under the
    // same rule, and leave nothing pending.
    void SwapSelectedSeats(ExamGrid &grid, const QString &batch);
    void MoveSelectedSeat(ExamGrid &grid, const QString &batch);

    // Column 5 (试室人数) of the rows from the cursor row to the selection's
    // end row receives Num; the grid is marked modified in any case.
    void SetNumInRoom(ExamGrid &grid, qint16 Num);

    // Appends Num rows one by one and writes the next ID after the largest in
    // Reg into each new row's column headed "ID", when the grid has one.
    void AddRowsWithID(ExamGrid &grid, int Num);

    // Writes consecutive numbers (from startNumStr, width kept) into the
    // columns headed colName, rows startRow to endRow; returns the next one.
    QString GenerateSerialNumStr(const QString &startNumStr, const QString &colName, int startRow, int endRow,
                                 ExamGrid &grid);

    // The number after text, keeping its width: "009" → "010", "" → "0".
    static QString NextNumberString(const QString &text);

    // --- Files: template download, backup and restore ---
    // Copies the file at path to a name the operator chooses in a save dialog
    // for typeName (an extension with its dot, ".xls", ".KVO"), asking before
    // replacing a file. True when copied ("已成功保存！"), false when
    // cancelled or path is missing ("保存失败！"). A refused copy throws KvoError.
    bool Download(const QString &path, const QString &typeName);
    // A copy of the database file (the connection is closed by the caller).
    bool DataBackup();
    // Backs up, then replaces the database file by a chosen backup once it is
    // found to be a sound database of this program. True when restored.
    bool DataRestore();

    // --- Certificate numbers and issue dates (ExamAdminCert.cpp) ---
    // The pass rule: "单科" needs 财经法规及会计职业道德 >= 60, "双科" both
    // marks >= 60; a null mark or another kind never passes.
    static bool Passes(const QVariant &kind, const QVariant &basics, const QVariant &law);
    // Numbers the passing rows of the mark view from CertNum's range.
    ArrangeOutcome AutoGenCertNum(ExamGrid &grid);
    // Gives the passing rows of the mark view the issue date dt.
    ArrangeOutcome AutoSetCertDate(ExamGrid &grid, const QDate &dt);

    // --- Documents drawn on myp (exam/documents) ---
    // Admission tickets of the registration rows, four per A4 page.
    DocumentOutcome PrintAdmissionTicket(ExamGrid &grid);
    // Sign-in tables: the A3 seat chart and the A4 list, per slot, centre and room.
    DocumentOutcome PrintSignatureTable1(ExamGrid &grid);
    DocumentOutcome PrintSignatureTable2(ExamGrid &grid);
    // Door lists: one page per room and slot, its examinees in seat order in two sections.
    DocumentOutcome PrintDoorLists(ExamGrid &grid);
    // Certificates of the mark view's numbered and dated "单科" / "双科" rows.
    DocumentOutcome PrintCertification1(ExamGrid &grid);
    DocumentOutcome PrintCertification2(ExamGrid &grid);
    // Mark slips of the mark view: one strip per examinee, subjects without a mark left out.
    DocumentOutcome PrintMarkSlips(ExamGrid &grid);
    // The grid's columns and visible rows, in its order, under title; column pages when wide.
    DocumentOutcome PrintCurrentTable(ExamGrid &grid, const QString &title);
    // One certificate page at the positions of the CertPrt row of certPrtRs.
    void PrintCert(RecordSet &certPrtRs, const QString &name, const QString &sex, const QString &id,
                   const QString &certId, const QString &examYear, const QString &certCenter,
                   const QString &certYear, const QString &certMonth, const QString &certDay);
    // Text at left/top centimetres from the paper's corner.
    void PrintText(const QString &tx, double left, double top);
    // Font size, paper, zero margins and portrait from the CertPrt row of rs.
    void ApplyCertPageSetup(RecordSet &rs);
    // A sample certificate with the layout window's current row.
    DocumentOutcome PrintCertTest(ExamGrid &grid);
    // The page setup dialog; its paper size goes into the current row's 页面大小.
    void SetCertPagerSize(ExamGrid &grid);
    // The calibration page of a printer: crosses and rulers on A4 (documents/CalibrationPage.cpp).
    DocumentOutcome PrintCalibrationPage();

private:
    void LayoutTicket(RecordSet &rs, float x, float y);
    DocumentOutcome printCertifications(ExamGrid &grid, const QString &kind);
    // False with outcome set when no further page may begin: the preview
    // window was closed, or the document holds the most pages it may (the
    // page-limit message, naming the `printed` examinees on the pages so far,
    // has been shown).
    bool mayBeginPage(DocumentOutcome &outcome, int printed);
    Pagewright &control() const;

    Connection &connection() const;
    void ensureCursors();
    void ClearRoomColumns(ExamGrid &grid);
    void ClearTimeColumns(ExamGrid &grid);
    void clearColumnsOf(const RecordSet &rs, ExamGrid &grid);
    bool askRoomRestart(ExamGrid &grid);
    bool askTimeRestart(ExamGrid &grid);
    void showShortage(int count, bool withCancel);
    // The slot blocks of lo..hi from the current slot; counts into
    // m_rowsWithoutTime the rows it could not time.
    int timeBlocks(ExamGrid &grid, int lo, int hi);
    // For rows lo..hi, the last row (capped at hi) of the run of equal
    // 会计基础 texts each belongs to (index row - lo).
    std::vector<int> subjectRunEnds(ExamGrid &grid, int lo, int hi);

    Connection *m_connection;
    // Rows the slot primitive left without a time since the counter was reset.
    int m_rowsWithoutTime = 0;
};
