#include "dialogs/wertedlg.h"

#include "editor/edit.h"

TRVWerteDlg::TRVWerteDlg(KLPStr* text) : text_(text)
{
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent& event) { OnOK(event); }, wxID_OK);
}

bool TRVWerteDlg::Init(wxWindow* parent, int helpId, const wxString& title)
{
    if (!TRVEditDlg::Init(parent, helpId, title))
        return false;
    editor->InsertText(text_->GetData(), true, true, true);
    editor->SetSelectionOffsets(0, 0, true);
    // The table is typed: left on OK, the first blank of a row would press it and throw the
    // table away.
    editor->SetFocus();
    return true;
}

void TRVWerteDlg::OnOK(wxCommandEvent&)
{
    *text_ = editor->GetPlainText();
    // The editor's hand-over string held a copy of the whole table.
    editor->ClearTextBuffer();
    EndModal(wxID_OK);
}
