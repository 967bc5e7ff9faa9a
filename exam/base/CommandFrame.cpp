/*
 * Runs each command as a list of steps under a busy cursor, turning every caught exception into
 * text through describeCurrentException and showing the distinct texts in one critical box
 * afterwards. askSaveFirst asks the save question first; a save step that throws leaves it by
 * exception before any return is reached.
 */
#include "CommandFrame.h"

#include "KvoError.h"
#include "Prompter.h"
#include "MessageTitles.h"

#include <QCursor>
#include <QGuiApplication>
#include <QLoggingCategory>

#include <stdexcept>

Q_LOGGING_CATEGORY(lcShell, "kvo.shell", QtWarningMsg)

BusyCursor::BusyCursor()
{
    // Only a GUI application has a cursor; under a plain QCoreApplication nothing is set, and the
    // destructor then restores nothing.
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
        m_set = true;
    }
}

BusyCursor::~BusyCursor()
{
    if (m_set)
        QGuiApplication::restoreOverrideCursor();
}

QString CommandFrame::describeCurrentException()
{
    try {
        // Rethrowing the active exception lets the catch clauses sort it; KvoError is tried before
        // std::exception, so its QString message is used as it stands.
        throw;
    } catch (const KvoError &e) {
        return e.message().isEmpty() ? QStringLiteral("未知错误") : e.message();
    } catch (const std::exception &e) {
        const QString text = QString::fromUtf8(e.what());
        return text.isEmpty() ? QStringLiteral("未知错误") : text;
    } catch (...) {
        return QStringLiteral("未知错误");
    }
}

bool CommandFrame::run(std::initializer_list<Step> steps)
{
    QStringList failures;
    {
        BusyCursor busy;
        for (const Step &step : steps) {
            if (!step)
                continue;
            try {
                step();
            } catch (...) {
                const QString text = describeCurrentException();
                qCDebug(lcShell) << "command step failed:" << text;
                // Equal texts are listed once: three steps failing alike give one line.
                if (!failures.contains(text))
                    failures << text;
            }
        }
    }
    // The busy cursor's scope has ended, so the cursor is restored before the box appears.
    if (failures.isEmpty())
        return true;
    Prompter::current()->message(failures.join(QLatin1Char('\n')), appTitle(), Prompter::Buttons::Ok,
                                 Prompter::Icon::Critical);
    return false;
}

QString CommandFrame::saveQuestionText()
{
    return QStringLiteral("数据已修改，保存吗？\r\r保存后执行此操作点“是”；\r不保存执行此操作点“否”；\r"
                          "不保存也不执行此操作点“取消”。");
}

bool CommandFrame::askSaveFirst(bool modified, const Step &save)
{
    if (!modified)
        return true;
    const auto answer = Prompter::current()->message(saveQuestionText(), Title::Ask,
                                                     Prompter::Buttons::YesNoCancel, Prompter::Icon::Question);
    switch (answer) {
    case Prompter::Answer::Yes:
        save();
        return true;
    case Prompter::Answer::No:
        return true;
    // Cancel stops the command.
    default:
        return false;
    }
}
