#pragma once

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// "数据库": where this user's kvo keeps its data — the embedded file
// (Data.KVO beside the program, or another file) or a database on a
// PostgreSQL server. "测试连接" tries the choice without keeping it; OK
// stores it per user (DatabaseChoice). The password of a server is never
// stored with the choice: the dialog can put it into the PostgreSQL password
// file (~/.pgpass, mode 0600) instead.
class DatabaseDialog : public QDialog
{
    Q_OBJECT
public:
    // current: the place the program works on now ("" = the default file).
    explicit DatabaseDialog(const QString &current, QWidget *parent = nullptr);

    QRadioButton *FileOption = nullptr;
    QLineEdit *FilePath = nullptr;  // empty: Data.KVO beside the program
    QPushButton *Browse = nullptr;
    QRadioButton *ServerOption = nullptr;
    QLineEdit *Address = nullptr;
    QLineEdit *Password = nullptr;
    QCheckBox *SavePassword = nullptr;
    QPushButton *TestButton = nullptr;  // "测试连接"
    QLabel *Result = nullptr;

    // The place chosen: "" for the default file, a file path or a server address.
    QString place() const;
    // Tries the chosen place (and a typed password); shows and returns the
    // outcome: "" when it can be opened.
    QString testConnection();
    // Keeps the choice (and writes the password file when asked); false with
    // the reason shown when something is wrong, and nothing is kept then.
    bool apply();

    void accept() override;

private:
    void updateEnabled();
};
