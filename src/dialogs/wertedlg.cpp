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
    // A table of a million points shows a few pages of them: the editor lays out the lines it
    // shows, the others as they are scrolled to or asked for.
    editor->SetLayoutOnDemand(true);
    editor->InsertText(text_->GetData(), false, true, true);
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
