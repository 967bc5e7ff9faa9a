// The control's about window.

#include "Pagewright.h"
#include "PropertyPages_p.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

// Runs a modal about dialog over the control's window. The labels get no parent of their own;
// adding them to the dialog's layout reparents them, so all of them go with the stack dialog when
// About returns.
void Pagewright::About()
{
    QDialog dialog(window());
    dialog.setObjectName(QStringLiteral("PwAbout"));
    dialog.setWindowTitle(QStringLiteral("关于 Pagewright"));

    auto *name = new QLabel(QStringLiteral("Pagewright 打印控件"));
    name->setObjectName(QStringLiteral("name"));
    QFont big = name->font();
    // The name is shown 1.5 times the label's default point size, in bold.
    big.setPointSizeF(big.pointSizeF() * 1.5);
    big.setBold(true);
    name->setFont(big);
    // The version comes from the PAGEWRIGHT_VERSION macro, and the Qt version from qVersion() at
    // run time, so it is the library actually loaded.
    auto *text = new QLabel(QStringLiteral("版本 %1\n\n"
                                           "把绘图和文字记录成页面，在自带的预览窗口中显示，"
                                           "送往打印机，存为报表文件（*.rpf）或 PDF 文件；"
                                           "按单元格排版文字，分页打印整个表格。\n\n"
                                           "长度单位：缇（1440 缇 = 1 英寸，567 缇 = 1 厘米）。\n"
                                           "基于 Qt %2。")
                                .arg(QStringLiteral(PAGEWRIGHT_VERSION), QString::fromLatin1(qVersion())));
    text->setObjectName(QStringLiteral("text"));
    text->setWordWrap(true);
    text->setMinimumWidth(360);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok, &dialog);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("确定"));
    // Ok only accepts; the dialog itself is shown through pwRunDialog.
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);

    auto *layout = new QVBoxLayout(&dialog);
    layout->addWidget(name);
    layout->addWidget(text);
    layout->addWidget(buttons);
    pwRunDialog(dialog);
}
