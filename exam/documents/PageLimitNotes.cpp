#include "PageLimitNotes.h"

#include "DocumentRules.h"

#include "base/Prompter.h"

#include "PwMessage.h"

namespace {

bool s_shown = false;

// Without a host hook the control's messages go where the program's go.
PwMessage::Answer throughPrompter(const PwMessage &m)
{
    const auto answer = Prompter::current()->message(m.text, m.title.isEmpty() ? appTitle() : m.title,
                                                     Prompter::Buttons(int(m.buttons)), Prompter::Icon(int(m.icon)));
    return PwMessage::Answer(int(answer));
}

} // namespace

struct PageLimitNotes::Hook
{
    PwMessageHook hook;
};

PageLimitNotes::PageLimitNotes() : m_previous(new Hook), m_previousShown(s_shown)
{
    s_shown = false;
    Hook *previous = m_previous;
    previous->hook = pwSetMessageHook([previous](const PwMessage &m) {
        if (m.code == PwMessage::Code::PageLimit) {
            if (s_shown)
                return PwMessage::Answer::Ok;
            s_shown = true;
        }
        return previous->hook ? previous->hook(m) : throughPrompter(m);
    });
}

PageLimitNotes::~PageLimitNotes()
{
    pwSetMessageHook(std::move(m_previous->hook));
    delete m_previous;
    s_shown = m_previousShown;
}

bool PageLimitNotes::shown()
{
    return s_shown;
}
