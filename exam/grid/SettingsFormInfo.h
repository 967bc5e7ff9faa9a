#pragma once

#include <QList>
#include <QString>

// What distinguishes the eight settings windows from one another. The family
// is written once (SettingsForm); each member is a row of this table.
enum class SettingsKind { Cent, Room, Date, Sect, Time, Num, CertNum, CertPrt };

struct SettingsButton
{
    QString caption;
    QString tag;       // the main window's command of the same name
    QString toolTip;
};

// Column formats by grid column (from 1).
enum class ColumnFormat { Plain, Date, Time };

struct SettingsFormInfo
{
    SettingsKind kind;
    QString formName;        // "CentForm", …
    QString caption;         // "考点设置", …
    QString tableName;       // "Cent", "[Date]", …
    QString fieldList;       // given to Init and to the import
    QList<SettingsButton> buttons;
    QString unsavedQuestion; // asked on unload when modified
    QList<int> dateColumns;  // "yyyy-mm-dd", mask "0000-00-00", today on empty edit
    QList<int> timeColumns;  // "hh:mm", mask "00:00", now on empty edit
    QString initialSort;     // applied after loading, "" for none
    bool typeColumnLocked = false;  // column 1 (类型) cannot be edited or entered
    bool presetRowsOnly = false;    // rows can be neither added, removed nor imported
    QString hint = QString();       // a note the window shows beside its buttons, "" for none

    ColumnFormat columnFormat(int column) const;
};

namespace SettingsForms {
// Every member in the order of the "设置" menu.
const QList<SettingsFormInfo> &all();
const SettingsFormInfo &info(SettingsKind kind);
// The member whose window or table has this name ("RoomForm" or "Room"); null when none.
const SettingsFormInfo *find(const QString &formOrTableName);

// "当前行：" + row + "  总行数：" + (rowCount − 1).
QString statusLine(int cursorRow, int gridRowCount);
} // namespace SettingsForms
