#include "app/macroplayer.h"

#include "app/macroobj.h"
#include "xml/logcollect.h"

namespace rv {

namespace {

wxString SubMacroFileName(const XmlNodeObj& step)
{
    const XmlNodeObj* child = step.GetChildren();
    if (child == nullptr)
        return wxString();
    const KLPStr& text = child->GetType() == XmlNodeObj::kElementNode ? child->GetChildContent() : child->GetContent();
    return wxString(text.GetData()).Trim().Trim(false);
}

} // namespace

bool PlayMacroStep(MacroStepTarget& target)
{
    XmlNodeObj* step = MacroObj::Current().GetCurrentStep();
    if (step == nullptr) {
        MacroObj::Current().Finish(); // false: a repeat starts over
    } else {
        // A box the user cancels is the user's answer to the whole play: with a repeated step
        // the next box would follow at once, and the user could do nothing but answer it again.
        if (MacroObj::Current().IsStepping() && !target.ConfirmNextStep()) {
            MacroObj::Stop();
            return false;
        }
        target.ProcessPendingEvents();
        if (step->GetName() == macro::kSubMacroStep) {
            const wxString name = SubMacroFileName(*step);
            bool entered = false;
            wxString reason;
            {
                const CollectedLog readerSays;
                entered = MacroObj::EnterSubMacro(name, reason);
                if (reason.empty())
                    reason = readerSays.Text();
            }
            if (!entered) {
                // The steps after it were made for what the sub-macro does, and a file of many
                // such steps would show a box for each: the macro ends here, with one message.
                MacroObj::Stop();
                target.ReportMacroError(name, reason);
                return false;
            }
        } else {
            if (!target.DispatchStep(*step)) {
                MacroObj::Stop();
                return false;
            }
            MacroObj::Current().NextStep();
        }
    }
    // A dispatched command may have ended the macro (the end-macro command while playing).
    if (!MacroObj::Current().IsPlaying())
        return false;
    target.ProcessPendingEvents();
    target.PostNextStep();
    return true;
}

} // namespace rv
