#pragma once

#include "BatchWindow.h"

// The marks window of one mark batch: its rows of Mark, imported from the
// examination system's spreadsheets.
class MarkForm : public BatchWindow
{
    Q_OBJECT
public:
    explicit MarkForm(QWidget *parent = nullptr);

protected:
    void UpdateStatusLine() override;
};
