/*
 * For the lifetime of one object, installs a control message hook that answers page-limit messages
 * with Ok without showing them. Every other message goes to the hook that was there before, or to
 * the Prompter when there was none. The destructor puts the earlier hook back, so nested objects
 * must end in reverse order.
 */
#include "PageLimitNotes.h"

#include "base/Prompter.h"

#include "PwMessage.h"

namespace {

// Without a host hook the control's messages go where the program's go.
PwMessage::Answer throughPrompter(const PwMessage &m)
{
    // An empty title falls back to appTitle. Buttons, icon and answer convert by integer value, so
    // the two sets of enums must share their numbering.
    const auto answer = Prompter::current()->message(m.text, m.title.isEmpty() ? appTitle() : m.title,
                                                     Prompter::Buttons(int(m.buttons)), Prompter::Icon(int(m.icon)));
    return PwMessage::Answer(int(answer));
}

} // namespace

struct PageLimitNotes::Hook
{
    PwMessageHook hook;
};

// The Hook lives on the heap so the pointer the lambda captures stays valid until the destructor.
// pwSetMessageHook returns the hook it replaces, which is stored there.
PageLimitNotes::PageLimitNotes() : m_previous(new Hook)
{
    Hook *previous = m_previous;
    previous->hook = pwSetMessageHook([previous](const PwMessage &m) {
        if (m.code == PwMessage::Code::PageLimit)
            return PwMessage::Answer::Ok;
        return previous->hook ? previous->hook(m) : throughPrompter(m);
    });
}

PageLimitNotes::~PageLimitNotes()
{
    // The earlier hook goes back before the Hook it lives in is deleted.
    pwSetMessageHook(std::move(m_previous->hook));
    delete m_previous;
}
