// What every document routine of ExamAdmin shares: the control and its page limit.

#include "DocumentRules.h"
#include "PageLimitNotes.h"

#include "arrange/ExamAdmin.h"
#include "base/KvoError.h"
#include "base/Prompter.h"

#include "Pagewright.h"

Pagewright &ExamAdmin::control() const
{
    if (!myp)
        throw KvoError(QStringLiteral("打印控件尚未准备好"));
    return *myp;
}

bool ExamAdmin::mayBeginPage(DocumentOutcome &outcome)
{
    if (!Printing) {
        outcome = DocumentOutcome::Cancelled;
        return false;
    }
    if (control().GetPages() >= DocumentRules::MaxPages) {
        // The control has said so already when it wrote its last page.
        if (!PageLimitNotes::shown())
            Prompter::current()->message(DocumentRules::pageLimitText(), QStringLiteral("提示"), Prompter::Buttons::Ok,
                                         Prompter::Icon::Warning);
        outcome = DocumentOutcome::PageLimit;
        return false;
    }
    return true;
}
