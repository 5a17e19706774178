// The worksheet editor as the window tests of the editor make it: in the worksheet's mode, at the
// top left of its parent and 500 by 300, as several fixtures need it beside their own helpers.
#pragma once

#include <wx/window.h>

#include "editor/edit.h"

namespace rv::test {

template <typename Edit = TRVEdit> Edit* MakeWorksheetEditor(wxWindow* parent, const wxString& name = wxT("edit"))
{
    return new Edit(parent, wxID_ANY, wxPoint(0, 0), wxSize(500, 300), wxVSCROLL | wxHSCROLL, name, ZahlFormatObj(),
        kEditModeWorksheet);
}

// Replaces the editor's text and puts the caret at its start, without recording an undo step.
inline void SetEditorText(TRVEdit* edit, const wchar_t* text)
{
    edit->Clear();
    edit->InsertText(text, false, false, false);
    edit->GetSelection().Collapse(TextPos { 0, 1 });
}

} // namespace rv::test
