#pragma once

#include "DataWindow.h"
#include "grid/SettingsFormInfo.h"

// The settings windows: one family, each member a table, a column list, its
// formats, edit rules, toolbar buttons and question (SettingsFormInfo).
class SettingsForm : public DataWindow
{
    Q_OBJECT
public:
    // Loads the window: binds its grid to the whole table, editable.
    explicit SettingsForm(SettingsKind kind, QWidget *parent = nullptr);

    // The member of a kind (CentForm, RoomForm, …), loaded.
    static SettingsForm *create(SettingsKind kind, QWidget *parent = nullptr);

    const SettingsFormInfo &info() const { return m_info; }

    void Form_Activate() override;
    void Import_Click() override;

protected:
    QString unsavedQuestion() const override { return m_info.unsavedQuestion; }
    void UpdateStatusLine() override;
    void adjustMenus() override;

private:
    void formatColumns();
    void onCellEditRequested(int row, int col, bool *cancel);
    void onCellEditStarting(int row, int col);
    void onSelectionChanged(int oldRow, int oldCol, int newRow, int newCol);

    const SettingsFormInfo &m_info;
};

#define KVO_SETTINGS_FORM(Name, Kind)                                                                        \
    class Name : public SettingsForm                                                                         \
    {                                                                                                        \
    public:                                                                                                  \
        explicit Name(QWidget *parent = nullptr) : SettingsForm(SettingsKind::Kind, parent) {}              \
    };

KVO_SETTINGS_FORM(CentForm, Cent)
KVO_SETTINGS_FORM(RoomForm, Room)
KVO_SETTINGS_FORM(DateForm, Date)
KVO_SETTINGS_FORM(SectForm, Sect)
KVO_SETTINGS_FORM(TimeForm, Time)
KVO_SETTINGS_FORM(NumForm, Num)
KVO_SETTINGS_FORM(CertNumForm, CertNum)
KVO_SETTINGS_FORM(CertPrtForm, CertPrt)

#undef KVO_SETTINGS_FORM
