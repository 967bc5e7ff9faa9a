#pragma once

#include "DataWindow.h"
#include "regmark/BatchInfo.h"

#include <QList>
#include <QPair>

// What registration and marks windows share: the batch, its column default
// issued on every activation, the import with renumbering of 序号, the save
// that renumbers 序号 in the order shown, the mark view of the batch.
class BatchWindow : public DataWindow
{
    Q_OBJECT
public:
    explicit BatchWindow(BatchKind kind, QWidget *parent = nullptr);

    const BatchInfo &info() const { return m_info; }
    // The batch named by the caption (CaptionRules::batchName).
    QString batchName() const;

    // Binds the grid to the batch named by the caption (the batch dialog's
    // binding): the batch's rows ordered by 序号, read-only.
    void BindBatchGrid();

    void Form_Activate() override;
    void Import_Click() override;
    // Writes the changes, then numbers 序号 1, 2, 3 ... in the order shown.
    void Save() override;
    bool hasOpenMarkReg() const override { return true; }
    // A new mark view bound to the batch's registrations and marks.
    DataWindow *OpenMarkReg(const QString &buntchName) override;

protected:
    QString unsavedQuestion() const override { return m_info.unsavedQuestion; }
    bool modifiedBySort() const override { return true; }
    void adjustMenus() override;

    // A toolbar button whose arrow opens a menu of commands (caption, command).
    void addToolbarMenu(const QString &tag, const QList<QPair<QString, QString>> &items);

private:
    const BatchInfo &m_info;
};
