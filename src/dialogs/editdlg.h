// The edit dialog: a formula editor above a row of six buttons (OK, Print, Copy, Paste, Cancel,
// Help), resizeable. It is the common base of the dialogs that show or edit a text in an editor:
// the solve dialog writes the solver's protocol into it while its worker runs, and the data
// points dialog lets the user edit a table. This class provides the editor, the buttons and their
// enabling by the ready switch; derived dialogs fill the editor and bind OK themselves.
#pragma once

#include "dialogs/hilfedlg.h"

class TRVEdit;
class wxButton;

class TRVEditDlg : public TRVHilfeDlg {
public:
    TRVEditDlg();

    // Loads "dlgEdit", creates the editor in its placeholder, looks the buttons up, centres the
    // dialog and makes it ready. False when the layout is missing.
    bool Init(wxWindow* parent, int helpId, const wxString& title);

    // While not ready (a derived dialog's worker runs) OK, Paste and Print are disabled.
    void SetReady(bool value);
    bool IsReady() const { return ready; }

    TRVEdit* GetEditor() const { return editor; }

    void OnIdle(wxIdleEvent& event) override;

protected:
    void OnCopyButton(wxCommandEvent& event);
    void OnPasteButton(wxCommandEvent& event);
    void OnPrintButton(wxCommandEvent& event);
    void OnSize(wxSizeEvent& event);
    void OnCopy(wxCommandEvent& event);
    void OnPaste(wxCommandEvent& event);
    void OnCut(wxCommandEvent& event);
    void OnSelectAll(wxCommandEvent& event);

    wxButton* okButton = nullptr;
    wxButton* cancelButton = nullptr;
    wxButton* copyButton = nullptr;
    wxButton* pasteButton = nullptr;
    wxButton* printButton = nullptr;
    bool ready = false;
    // A child of the dialog, destroyed with it.
    TRVEdit* editor = nullptr;
};
