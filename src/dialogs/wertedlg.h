// The data points dialog: a text (a graph's value table, or a table only to be read) in the edit
// dialog's editor. OK hands the edited text back as plain lines; Cancel leaves the caller's text.
#pragma once

#include "core/klpstr.h"
#include "dialogs/editdlg.h"

class TRVWerteDlg : public TRVEditDlg {
public:
    // text is the caller's, read by Init and written by OK.
    explicit TRVWerteDlg(KLPStr* text);

    // The edit dialog with the text in its editor and the caret at its start.
    bool Init(wxWindow* parent, int helpId, const wxString& title);

    void OnOK(wxCommandEvent& event) override;

private:
    KLPStr* text_;
};
