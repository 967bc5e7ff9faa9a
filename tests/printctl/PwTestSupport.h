/*
 * A helper that, for its lifetime, replaces the library's message hook with one that records each
 * message's text and code and answers Ok, then restores the previous hook on destruction.
 */
#pragma once

#include "PwMessage.h"

#include <QStringList>

// Records the library's messages instead of showing them.
class MessageRecorder
{
public:
    MessageRecorder()
    {
        m_previous = pwSetMessageHook([this](const PwMessage &m) {
            texts.append(m.text);
            codes.append(m.code);
            return PwMessage::Answer::Ok;
        });
    }
    ~MessageRecorder() { pwSetMessageHook(m_previous); }

    QStringList texts;
    QList<PwMessage::Code> codes;

private:
    PwMessageHook m_previous;
};
