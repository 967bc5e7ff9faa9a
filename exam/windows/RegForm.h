#pragma once

#include "BatchWindow.h"

class FlagCounter;

// The registration window of one batch: its rows of Reg, the counts of
// single- and double-subject examinees, the arrangement and printing
// commands, the export for the examination system.
class RegForm : public BatchWindow
{
    Q_OBJECT
public:
    explicit RegForm(QWidget *parent = nullptr);

    bool hasRandomizeRows() const override { return true; }
    // Every row of Reg gets a random 序号; the batch is shown in that order.
    void RandomizeRows_Click() override;
    // The batch as the database holds it, in the examination system's
    // fourteen columns, in a new workbook opened for the operator.
    void ExportToExamSys();

protected:
    void UpdateStatusLine() override;

private:
    FlagCounter *m_doubles;
};
