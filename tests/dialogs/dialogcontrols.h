// The dialogs' controls changed as the user changes them: the value, then the event the control
// sends; and what a field shows.
#pragma once

#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>
#include <wx/xrc/xmlres.h>

#include "dialogs/hilfedlg.h"

namespace rv {
namespace {

// Sets the named radio and then sends the click a user's choice would send, because a value set in
// code raises no event, and handlers that enable or read other controls would otherwise not run.
// The assertion returns only from this helper, so a missing name fails the test while the caller
// goes on.
inline void Select(TRVHilfeDlg& dialog, const char* name)
{
    wxRadioButton* radio = dialog.FindRadioButton(name);
    ASSERT_NE(radio, nullptr) << name;
    radio->SetValue(true);
    wxCommandEvent click(wxEVT_RADIOBUTTON, radio->GetId());
    click.SetEventObject(radio);
    click.SetInt(1);
    radio->GetEventHandler()->ProcessEvent(click);
}

// Selects item and then sends the choice event with the same index in its int, so a handler that
// reads either the control or the event sees the same choice.
inline void Choose(TRVHilfeDlg& dialog, const char* name, int item)
{
    wxChoice* choice = dialog.FindChoice(name);
    ASSERT_NE(choice, nullptr) << name;
    choice->SetSelection(item);
    wxCommandEvent chosen(wxEVT_CHOICE, choice->GetId());
    chosen.SetEventObject(choice);
    chosen.SetInt(item);
    choice->GetEventHandler()->ProcessEvent(chosen);
}

// Sets the box and sends the checkbox event with 1 or 0 to match, since setting the value in code
// alone leaves the dialog's handlers unrun.
inline void Tick(TRVHilfeDlg& dialog, const char* name, bool value)
{
    wxCheckBox* box = dialog.FindCheckBox(name);
    ASSERT_NE(box, nullptr) << name;
    box->SetValue(value);
    wxCommandEvent click(wxEVT_CHECKBOX, box->GetId());
    click.SetEventObject(box);
    click.SetInt(value ? 1 : 0);
    box->GetEventHandler()->ProcessEvent(click);
}

// No event is built by hand here, because the text control's own SetValue raises the text change.
inline void Type(TRVHilfeDlg& dialog, const char* name, const wxString& text)
{
    wxTextCtrl* field = dialog.FindTextCtrl(name);
    ASSERT_NE(field, nullptr) << name;
    field->SetValue(text);
}

inline wxString Field(TRVHilfeDlg& dialog, const char* name) { return dialog.FindTextCtrl(name)->GetValue(); }

// Finds the control by the resource id of its layout name, so it serves any kind of window, not
// only the kinds the dialog's Find helpers return.
inline bool Enabled(TRVHilfeDlg& dialog, const char* name)
{
    return dialog.FindWindow(wxXmlResource::GetXRCID(name))->IsEnabled();
}

} // namespace
} // namespace rv
