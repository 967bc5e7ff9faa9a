#pragma once

#include <functional>

// While a document routine runs: the control's page-limit message, which it
// shows for every record written on its last page, reaches the operator once.
class PageLimitNotes
{
public:
    PageLimitNotes();
    ~PageLimitNotes();
    PageLimitNotes(const PageLimitNotes &) = delete;
    PageLimitNotes &operator=(const PageLimitNotes &) = delete;

    // True when the message has been shown during the innermost run.
    static bool shown();

private:
    struct Hook;
    Hook *m_previous;
    bool m_previousShown;
};
