#pragma once

#include "DataWindow.h"

class FlagCounter;

// The mark view: a batch's registrations joined with their marks (query
// MarkReg), from which certificate numbers and issue dates are given and
// certificates printed. Not edited: saving and editing commands are hidden.
class MarkRegForm : public DataWindow
{
    Q_OBJECT
public:
    explicit MarkRegForm(QWidget *parent = nullptr);

    // The 19 columns shown.
    static const QString &fieldList();

    // Binds the grid to the rows whose batchColumn (报名批次名称 or
    // 成绩批次名称) is batch, ordered by 序号, read-only.
    void bindMarkReg(const QString &batchColumn, const QString &batch);

    void Form_Activate() override;
    // The view imports nothing.
    void Import_Click() override {}

protected:
    QString unsavedQuestion() const override { return QStringLiteral("报名数据已修改，保存吗？"); }
    void UpdateStatusLine() override;
    void adjustMenus() override;

private:
    FlagCounter *m_doubles;
};
