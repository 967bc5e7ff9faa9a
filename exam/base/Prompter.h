#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <deque>
#include <functional>
#include <optional>

// The one way in which the program talks to the operator: message boxes,
// questions, input boxes, file and date dialogs. Nothing below the windows opens
// a dialog itself; it asks Prompter::current(). The GUI installs real dialogs,
// the command line and the tests install a ScriptedPrompter.
class Prompter
{
public:
    enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel };
    enum class Icon { None, Information, Question, Warning, Critical };
    enum class Answer { Ok, Cancel, Yes, No };

    // One entry of a file dialog's filter: display text and pattern(s),
    // e.g. {"Excel files(*.xls)", "*.xls"}.
    struct FileFilter
    {
        QString text;
        QString pattern;
        bool operator==(const FileFilter &) const = default;
    };

    virtual ~Prompter();

    // A modal message box. Returns the button pressed.
    virtual Answer message(const QString &text, const QString &title, Buttons buttons = Buttons::Ok,
                           Icon icon = Icon::None) = 0;

    // An input box proposing `proposed`. Returns the text entered, or an
    // empty string when cancelled (as an input box does).
    virtual QString inputBox(const QString &prompt, const QString &title, const QString &proposed) = 0;

    // Open dialog for existing files. Returns the full file names chosen,
    // an empty list when cancelled.
    virtual QStringList chooseOpenFiles(const QString &title, const QList<FileFilter> &filters,
                                        bool multiple) = 0;

    // Save dialog. Returns the chosen name, "" when cancelled. With
    // chosenFilter, the index of the filter the operator chose goes there.
    virtual QString chooseSaveFile(const QString &title, const QList<FileFilter> &filters,
                                   int *chosenFilter = nullptr) = 0;

    // A date chooser (month calendar). std::nullopt when cancelled.
    virtual std::optional<QDate> chooseDate(const QString &title, const QDate &proposed) = 0;

    // Progress of long work (an import, an arrangement, a long document),
    // reached through Progress (base/Progress.h), which throttles the calls:
    // label, steps done of total (0: not known). False once the operator has
    // asked to cancel; the work then stops and keeps nothing. progressEnd()
    // follows when the work ends. Default: nothing shown, never cancelled.
    virtual bool progress(const QString &label, qint64 done, qint64 total);
    virtual void progressEnd();

    // The prompter in use. Never null: a ScriptedPrompter that answers with
    // defaults is installed until someone installs another.
    static Prompter *current();
    // Installs p (not owned); nullptr restores the default.
    static void setCurrent(Prompter *p);
};

// The application's title, used as the title of command-frame messages.
QString appTitle();

// Answers from a queue, records every call. Used by the command line and the
// tests. When the queue is empty, questions get their default answer (the
// first button: Ok or Yes), input boxes their proposed text, dialogs nothing.
class ScriptedPrompter : public Prompter
{
public:
    enum class Kind { Message, Input, OpenFiles, SaveFile, Date };

    struct Call
    {
        Kind kind;
        QString text;  // message text or input prompt
        QString title;
        Buttons buttons = Buttons::Ok;
        Icon icon = Icon::None;
        QString proposed;
        QList<FileFilter> filters;
        bool multiple = false;
    };

    // Queued answers, taken in order. Each is one of: Answer (for message),
    // QString (for inputBox / chooseSaveFile), QStringList (chooseOpenFiles),
    // QDate (chooseDate; an invalid QDate means cancelled).
    void push(Answer a) { m_answers.push_back(QVariant::fromValue(int(a))); m_kinds.push_back(Kind::Message); }
    void pushText(const QString &s) { m_answers.push_back(s); m_kinds.push_back(Kind::Input); }
    void pushFiles(const QStringList &l) { m_answers.push_back(l); m_kinds.push_back(Kind::OpenFiles); }
    // The name a save dialog returns and the filter (by index) it reports.
    void pushSaveFile(const QString &s, int filter = 0)
    {
        m_answers.push_back(QVariantList{s, filter});
        m_kinds.push_back(Kind::SaveFile);
    }
    void pushDate(const QDate &d) { m_answers.push_back(d); m_kinds.push_back(Kind::Date); }

    // When set, every message box text is written to this function as well
    // (the command line prints them).
    void setEcho(std::function<void(const Call &)> echo) { m_echo = std::move(echo); }

    QList<Call> calls;
    // Texts of the message boxes shown, in order (shorthand for tests).
    QStringList messages() const;
    int pendingAnswers() const { return int(m_answers.size()); }
    void clear() { calls.clear(); m_answers.clear(); m_kinds.clear(); }

    Answer message(const QString &text, const QString &title, Buttons buttons = Buttons::Ok,
                   Icon icon = Icon::None) override;
    QString inputBox(const QString &prompt, const QString &title, const QString &proposed) override;
    QStringList chooseOpenFiles(const QString &title, const QList<FileFilter> &filters, bool multiple) override;
    QString chooseSaveFile(const QString &title, const QList<FileFilter> &filters,
                           int *chosenFilter = nullptr) override;
    std::optional<QDate> chooseDate(const QString &title, const QDate &proposed) override;

    // Progress reports received; with cancelProgressAt >= 0, the report of
    // that number (from 0) and every later one answer "cancel" (tests).
    int progressReports = 0;
    int cancelProgressAt = -1;
    bool progress(const QString &label, qint64 done, qint64 total) override;

private:
    std::optional<QVariant> take(Kind kind);
    void record(const Call &c);

    std::deque<QVariant> m_answers;
    std::deque<Kind> m_kinds;
    std::function<void(const Call &)> m_echo;
};

// Installs a prompter for the lifetime of the guard (tests).
class PrompterGuard
{
public:
    explicit PrompterGuard(Prompter *p) : m_prev(Prompter::current()) { Prompter::setCurrent(p); }
    ~PrompterGuard() { Prompter::setCurrent(m_prev); }
    PrompterGuard(const PrompterGuard &) = delete;
    PrompterGuard &operator=(const PrompterGuard &) = delete;

private:
    Prompter *m_prev;
};
