/*
 * Holds the installed prompter, falling back to a function-local ScriptedPrompter that gives
 * default answers, and implements ScriptedPrompter: each dialog call is recorded and echoed, then
 * answered from the first queued answer of its own kind or, with none left, from a default.
 */
#include "Prompter.h"

namespace {
Prompter *s_current = nullptr;

ScriptedPrompter &fallback()
{
    static ScriptedPrompter p;
    return p;
}
} // namespace

Prompter::~Prompter() = default;

bool Prompter::progress(const QString &, qint64, qint64)
{
    return true;
}

void Prompter::progressEnd()
{
}

bool ScriptedPrompter::progress(const QString &, qint64, qint64)
{
    // Post-increment numbers reports from 0: with cancelProgressAt 2, reports 0 and 1 continue and
    // report 2 and every later one cancel.
    const int report = progressReports++;
    return cancelProgressAt < 0 || report < cancelProgressAt;
}

Prompter *Prompter::current()
{
    return s_current ? s_current : &fallback();
}

void Prompter::setCurrent(Prompter *p)
{
    s_current = p;
}

QString appTitle()
{
    return QStringLiteral("Examora");
}

QStringList ScriptedPrompter::messages() const
{
    QStringList out;
    for (const Call &c : calls) {
        if (c.kind == Kind::Message)
            out << c.text;
    }
    return out;
}

std::optional<QVariant> ScriptedPrompter::take(Kind kind)
{
    // Answers are matched by kind: a queued message answer is never used
    // for an input box, so a script that runs out shows up as defaults.
    for (size_t i = 0; i < m_kinds.size(); ++i) {
        if (m_kinds[i] == kind) {
            QVariant v = m_answers[i];
            // Both deques are erased at the same index, so answers and kinds stay paired and later
            // answers keep their order.
            m_answers.erase(m_answers.begin() + qsizetype(i));
            m_kinds.erase(m_kinds.begin() + qsizetype(i));
            return v;
        }
    }
    return std::nullopt;
}

void ScriptedPrompter::record(const Call &c)
{
    calls.append(c);
    // The echo receives every kind of call, not only message boxes.
    if (m_echo)
        m_echo(c);
}

Prompter::Answer ScriptedPrompter::message(const QString &text, const QString &title, Buttons buttons, Icon icon)
{
    Call c{Kind::Message, text, title, buttons, icon, {}, {}, false};
    record(c);
    if (auto v = take(Kind::Message))
        return Answer(v->toInt());
    // With nothing queued, the first button answers: Ok for Ok and OkCancel, Yes for YesNo and
    // YesNoCancel.
    switch (buttons) {
    case Buttons::Ok:
    case Buttons::OkCancel:
        return Answer::Ok;
    case Buttons::YesNo:
    case Buttons::YesNoCancel:
        return Answer::Yes;
    }
    return Answer::Ok;
}

QString ScriptedPrompter::inputBox(const QString &prompt, const QString &title, const QString &proposed)
{
    record(Call{Kind::Input, prompt, title, Buttons::OkCancel, Icon::None, proposed, {}, false});
    if (auto v = take(Kind::Input))
        return v->toString();
    return proposed;
}

QStringList ScriptedPrompter::chooseOpenFiles(const QString &title, const QList<FileFilter> &filters, bool multiple)
{
    record(Call{Kind::OpenFiles, {}, title, Buttons::OkCancel, Icon::None, {}, filters, multiple});
    if (auto v = take(Kind::OpenFiles))
        return v->toStringList();
    return {};
}

QString ScriptedPrompter::chooseSaveFile(const QString &title, const QList<FileFilter> &filters, int *chosenFilter)
{
    record(Call{Kind::SaveFile, {}, title, Buttons::OkCancel, Icon::None, {}, filters, false});
    // Set before the queue is checked, so a dialog with no queued answer still reports filter 0.
    if (chosenFilter)
        *chosenFilter = 0;
    if (auto v = take(Kind::SaveFile)) {
        // pushSaveFile queues a two-element list: the name at 0, the filter index at 1.
        const QVariantList answer = v->toList();
        if (chosenFilter)
            *chosenFilter = answer.value(1).toInt();
        return answer.value(0).toString();
    }
    return {};
}

std::optional<QDate> ScriptedPrompter::chooseDate(const QString &title, const QDate &proposed)
{
    record(Call{Kind::Date, {}, title, Buttons::OkCancel, Icon::None, proposed.toString(Qt::ISODate), {}, false});
    if (auto v = take(Kind::Date)) {
        QDate d = v->toDate();
        // A queued invalid date means the operator cancelled.
        if (!d.isValid())
            return std::nullopt;
        return d;
    }
    // Nothing queued: the proposed date is accepted as if confirmed.
    return proposed;
}
