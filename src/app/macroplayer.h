// Playing a macro one step at a time. The worksheet view plays a macro by posting itself one
// internal message per step, so that repaints and other queued events run between steps; each
// message plays one step here. What only a window can do (asking the user, dispatching the step
// as a menu command through the normal routing, posting the next message) is the view's part of
// this interface.
#pragma once

#include <wx/string.h>

class XmlNodeObj;

class MacroStepTarget {
public:
    virtual ~MacroStepTarget() = default;
    // "Press OK for next step", before each step of a macro played step by step; false when the
    // user closed the box without OK (Escape, the window's close button).
    virtual bool ConfirmNextStep() = 0;
    virtual void ProcessPendingEvents() = 0;
    // Turns the step into the menu command of its name (its window attribute naming the target,
    // its checked attribute the checked state, the step itself as the command's data) and
    // processes it through the normal routing. False when the user cancelled a dialog or message
    // box that the command opened.
    virtual bool DispatchStep(XmlNodeObj& step) = 0;
    // "Error reading macro!" for a sub-macro file that could not be played, after which the macro
    // has ended; `reason` says why it was refused, empty when nobody said.
    virtual void ReportMacroError(const wxString& fileName, const wxString& reason) = 0;
    // Queues the message that plays the next step.
    virtual void PostNextStep() = 0;
};

namespace rv {

// Plays the current macro's next step on `target`; false when the macro has ended (no step and
// no repeat left, a sub-macro step that failed, or the user cancelled the step's prompt or a box
// the step opened), in which case nothing further is posted.
bool PlayMacroStep(MacroStepTarget& target);

} // namespace rv
