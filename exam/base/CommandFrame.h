#pragma once

#include <QString>
#include <QStringList>

#include <exception>
#include <functional>
#include <initializer_list>

// The frame every menu and toolbar command runs in: busy cursor on, each step
// run in order (a failing step does not stop the later ones), cursor back,
// then one message box titled with the application's title that gives the
// failure's description.
class CommandFrame
{
public:
    using Step = std::function<void()>;

    // Returns true when every step succeeded.
    static bool run(std::initializer_list<Step> steps);
    static bool run(const Step &step) { return run({step}); }

    // The operator-facing description of the exception being handled; call it
    // from inside a catch block.
    static QString describeCurrentException();

    // The save question asked before some commands. With `modified` false it
    // returns true at once. Yes saves first (through `save`, which throws on
    // failure) and then lets the command run; No lets it run without saving;
    // Cancel stops it. A save that fails stops the command as well: running
    // e.g. a refresh after a failed save would throw the edits away.
    static bool askSaveFirst(bool modified, const Step &save);

    // The question's text, exactly as the operator sees it.
    static QString saveQuestionText();
};

// Keeps the busy cursor for a scope; nests.
class BusyCursor
{
public:
    BusyCursor();
    ~BusyCursor();
    BusyCursor(const BusyCursor &) = delete;
    BusyCursor &operator=(const BusyCursor &) = delete;

private:
    bool m_set = false;
};
