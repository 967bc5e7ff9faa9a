#pragma once

// While a document routine runs: the control's page-limit message, which it
// shows for every record written on its last page, is held back. The routine
// tells the operator itself when it stops at the limit, with how many
// examinees the pages hold and what to do; a document that just fills the
// last page is complete and needs no message.
class PageLimitNotes
{
public:
    PageLimitNotes();
    ~PageLimitNotes();
    PageLimitNotes(const PageLimitNotes &) = delete;
    PageLimitNotes &operator=(const PageLimitNotes &) = delete;

private:
    struct Hook;
    Hook *m_previous;
};
