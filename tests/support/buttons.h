// Buttons pressed and modal dialogs run by window tests. A press is the event the button itself
// sends when clicked; a disabled button sends nothing, as for a user.
#pragma once

#include <wx/dialog.h>
#include <wx/window.h>
#include <wx/xrc/xmlres.h>

#include "support/dialogguard.h"

namespace rv::test {

// Presses the button `id` inside `parent`. False when there is no such window or it is disabled
// (then nothing is sent).
inline bool PressButton(wxWindow* parent, int id)
{
    wxWindow* button = parent->FindWindow(id);
    if (button == nullptr || !button->IsEnabled()) {
        return false;
    }
    wxCommandEvent press(wxEVT_BUTTON, id);
    press.SetEventObject(button);
    button->GetEventHandler()->ProcessEvent(press);
    return true;
}

// The same for a button known by its resource name.
inline bool PressButton(wxWindow* parent, const char* name)
{
    return PressButton(parent, wxXmlResource::GetXRCID(name));
}

// Runs `dialog` modally and, once its loop runs, does what the user does (a button pressed, a link
// clicked); the dialog's own handler ends the loop. Returns the dialog's result.
template <typename Action> int RunModalThen(wxDialog& dialog, Action action)
{
    dialog.CallAfter(action);
    const RealModalLoop loop;
    return dialog.ShowModal();
}

} // namespace rv::test
