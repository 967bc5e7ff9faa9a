/*
 * Lets the user choose between a local database file and a PostgreSQL server address, test that
 * choice, and store it. The constructor fills the controls from the current place, and place()
 * turns them back into the stored form, where an empty string stands for the program's default
 * file. apply checks the address form, writes the password file if asked, then runs a connection
 * test the user may override. Only after all that does it store the choice, so an earlier failure
 * leaves the stored choice as it was. accept closes the dialog only when apply succeeds.
 */
#include "DatabaseDialog.h"

#include "base/MessageTitles.h"
#include "base/KvoError.h"
#include "base/Prompter.h"
#include "db/DataFile.h"
#include "db/DatabaseChoice.h"
#include "db/PgBackend.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

DatabaseDialog::DatabaseDialog(const QString &current, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("DatabaseDialog"));
    setWindowTitle(QStringLiteral("数据库"));

    FileOption = new QRadioButton(QStringLiteral("数据库文件（单机）"), this);
    FilePath = new QLineEdit(this);
    // The placeholder shows the default path that an empty field stands for.
    FilePath->setPlaceholderText(DataFile::programDatabasePath());
    Browse = new QPushButton(QStringLiteral("浏览..."), this);
    ServerOption = new QRadioButton(QStringLiteral("数据库服务器（多台电脑共用）"), this);
    Address = new QLineEdit(this);
    Address->setPlaceholderText(QStringLiteral("postgresql://用户@服务器[:端口]/数据库"));
    Password = new QLineEdit(this);
    Password->setEchoMode(QLineEdit::Password);
    Password->setPlaceholderText(QStringLiteral("只用于测试连接和写入密码文件"));
    SavePassword = new QCheckBox(QStringLiteral("把密码写入密码文件 %1（只有本用户可读）").arg(DatabaseChoice::passwordFile()),
                                 this);
    auto *note = new QLabel(QStringLiteral("密码不保存在本程序的设置中。连接服务器时，密码从 PostgreSQL 的密码文件"
                                           "（~/.pgpass，或环境变量 PGPASSFILE 所指的文件）或服务文件中读取；"
                                           "可以在上面输入密码并勾选写入密码文件。"),
                            this);
    note->setWordWrap(true);
    TestButton = new QPushButton(QStringLiteral("测试连接"), this);
    Result = new QLabel(this);
    Result->setWordWrap(true);
    Result->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto *fileRow = new QHBoxLayout;
    fileRow->addWidget(FilePath, 1);
    fileRow->addWidget(Browse);
    auto *server = new QFormLayout;
    server->addRow(QStringLiteral("地址："), Address);
    server->addRow(QStringLiteral("密码："), Password);
    server->addRow(QString(), SavePassword);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // The test button sits in the button box with ActionRole, so clicking it neither accepts nor
    // rejects the dialog.
    buttons->addButton(TestButton, QDialogButtonBox::ActionRole);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(FileOption);
    layout->addLayout(fileRow);
    layout->addWidget(ServerOption);
    layout->addLayout(server);
    layout->addWidget(note);
    layout->addWidget(Result);
    layout->addWidget(buttons);

    // A current place that is a server URL opens on the server option; anything else is treated as
    // a file path.
    if (PgServer::isUrl(current)) {
        ServerOption->setChecked(true);
        Address->setText(current);
    } else {
        FileOption->setChecked(true);
        // The default file, whether named by an empty string or by its own path, leaves the field
        // empty so the placeholder shows. Comparing absolute paths also catches relative spellings
        // of it.
        if (!current.isEmpty() && QFileInfo(current).absoluteFilePath() != QFileInfo(DataFile::programDatabasePath()).absoluteFilePath())
            FilePath->setText(current);
    }
    // Sets the enabled controls once before toggled is connected, since that signal fires only on
    // later changes.
    updateEnabled();

    // Only FileOption's toggle is connected. The two radio buttons share a parent and are
    // exclusive, so checking ServerOption unchecks FileOption and this one signal covers both.
    connect(FileOption, &QRadioButton::toggled, this, &DatabaseDialog::updateEnabled);
    connect(TestButton, &QPushButton::clicked, this, [this] { testConnection(); });
    connect(Browse, &QPushButton::clicked, this, [this] {
        const QStringList files = Prompter::current()->chooseOpenFiles(
            QStringLiteral("选择数据库文件"),
            {{QStringLiteral("数据库文件(*.KVO *.kvo)"), QStringLiteral("*.KVO *.kvo")},
             {QStringLiteral("所有文件(*)"), QStringLiteral("*")}},
            false);
        // A chooser that returns nothing leaves the typed path as it was.
        if (!files.isEmpty())
            FilePath->setText(files.first());
    });
    connect(buttons, &QDialogButtonBox::accepted, this, &DatabaseDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &DatabaseDialog::reject);
}

void DatabaseDialog::updateEnabled()
{
    const bool file = FileOption->isChecked();
    FilePath->setEnabled(file);
    Browse->setEnabled(file);
    Address->setEnabled(!file);
    Password->setEnabled(!file);
    SavePassword->setEnabled(!file);
    // Clears the previous test outcome, which described the other option.
    Result->clear();
}

QString DatabaseDialog::place() const
{
    if (ServerOption->isChecked())
        return Address->text().trimmed();
    const QString path = FilePath->text().trimmed();
    // An empty field and the default file's own path both map to "", so the default is stored the
    // same way however it was typed.
    if (path.isEmpty()
        || QFileInfo(path).absoluteFilePath() == QFileInfo(DataFile::programDatabasePath()).absoluteFilePath())
        return {};
    return path;
}

QString DatabaseDialog::testConnection()
{
    QString error;
    const QString chosen = place();
    // A malformed server address is reported without trying a connection.
    if (ServerOption->isChecked() && !PgServer::isUrl(chosen))
        error = QStringLiteral("服务器地址应以 postgresql:// 开头，例如 postgresql://kaowu@server/examora");
    else
        error = DatabaseChoice::test(chosen, ServerOption->isChecked() ? Password->text() : QString());
    Result->setText(error.isEmpty() ? QStringLiteral("连接成功：%1").arg(DatabaseChoice::shown(chosen))
                                    : QStringLiteral("连接失败：%1").arg(error));
    return error;
}

bool DatabaseDialog::apply()
{
    const QString chosen = place();
    const bool server = ServerOption->isChecked();
    Prompter *p = Prompter::current();
    if (server && !PgServer::isUrl(chosen)) {
        p->message(QStringLiteral("服务器地址应以 postgresql:// 开头，例如 postgresql://kaowu@server/examora"),
                   Title::Error, Prompter::Buttons::Ok, Prompter::Icon::Warning);
        return false;
    }
    // An unticked box or an empty password writes no password file.
    if (server && SavePassword->isChecked() && !Password->text().isEmpty()) {
        const QString error = DatabaseChoice::savePassword(chosen, Password->text());
        if (!error.isEmpty()) {
            p->message(error, Title::Error, Prompter::Buttons::Ok, Prompter::Icon::Critical);
            return false;
        }
    }
    // testConnection also fills the Result label, so the failure reason stays visible behind the
    // question.
    const QString error = testConnection();
    // After a failed test, the place is stored only on Yes; any other answer returns without
    // storing.
    if (!error.isEmpty()
        && p->message(QStringLiteral("无法打开“%1”：%2\n仍然选用它吗？").arg(DatabaseChoice::shown(chosen), error),
                      Title::Ask, Prompter::Buttons::YesNo, Prompter::Icon::Question)
               != Prompter::Answer::Yes)
        return false;
    // A store error is shown and the dialog stays open.
    try {
        DatabaseChoice::store(chosen);
    } catch (const KvoError &e) {
        p->message(e.message(), Title::Error, Prompter::Buttons::Ok, Prompter::Icon::Critical);
        return false;
    }
    // Cleared on success, so the typed password does not stay in the dialog.
    Password->clear();
    return true;
}

void DatabaseDialog::accept()
{
    // A false apply has already shown its reason, and the dialog stays open for another try.
    if (apply())
        QDialog::accept();
}
