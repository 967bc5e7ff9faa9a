#pragma once

#include "pagewright_export.h"

#include <QString>

#include <functional>

// The library's messages to the operator (the page limit, the print and
// report file messages) go through one replaceable hook. A host routes them
// into its own dialogs, a test records them. The default hook shows a message
// box when there is a screen and writes to stderr otherwise.
struct PwMessage
{
    enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel };
    enum class Icon { None, Information, Question, Warning, Critical };
    enum class Answer { Ok, Cancel, Yes, No };
    // What a host may need to recognise; the text is for the operator only.
    enum class Code {
        Other,
        PageLimit, // a record was written on the last page (PwPageLimit)
    };

    QString text;
    QString title; // empty: the application's name, as a plain message box shows
    Buttons buttons = Buttons::Ok;
    Icon icon = Icon::None;
    Code code = Code::Other;
};

using PwMessageHook = std::function<PwMessage::Answer(const PwMessage &)>;

// Installs hook (an empty function restores the default) and returns the one
// it replaces.
PAGEWRIGHT_EXPORT PwMessageHook pwSetMessageHook(PwMessageHook hook);

// Shows a message through the current hook and returns the answer.
PAGEWRIGHT_EXPORT PwMessage::Answer pwMessage(const QString &text, const QString &title = QString(),
                                              PwMessage::Buttons buttons = PwMessage::Buttons::Ok,
                                              PwMessage::Icon icon = PwMessage::Icon::None);
PAGEWRIGHT_EXPORT PwMessage::Answer pwMessage(const PwMessage &message);

// The text of the page-limit message, for a host that tells the operator itself.
PAGEWRIGHT_EXPORT QString pwPageLimitText();
