// What every document routine of ExamAdmin shares: the control and its page limit.

#include "DocumentRules.h"

#include "arrange/ExamAdmin.h"
#include "base/KvoError.h"
#include "base/Progress.h"
#include "base/Prompter.h"

#include "Pagewright.h"

Pagewright &ExamAdmin::control() const
{
    if (!myp)
        throw KvoError(QStringLiteral("打印控件尚未准备好"));
    return *myp;
}

bool ExamAdmin::mayBeginPage(DocumentOutcome &outcome, int printed)
{
    // Closing the preview or cancelling the progress stops the document.
    if (Progress *progress = Progress::current(); !Printing || (progress && !progress->step(printed))) {
        outcome = DocumentOutcome::Cancelled;
        return false;
    }
    if (control().GetPages() >= DocumentRules::MaxPages) {
        Prompter::current()->message(DocumentRules::pageLimitMessage(printed), QStringLiteral("提示"),
                                     Prompter::Buttons::Ok, Prompter::Icon::Warning);
        outcome = DocumentOutcome::PageLimit;
        return false;
    }
    return true;
}
