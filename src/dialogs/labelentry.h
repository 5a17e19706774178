// Two ways of writing a label reference (a label's name in square brackets) into the worksheet:
// the modeless dialog "Enter labels", whose combo box offers the names of the worksheet's labels
// and whose Insert writes the chosen or typed name in brackets at the caret; and the label combo
// box, which offers the references themselves and serves the interactive solver panel as its
// expression field. Both refill their lists whenever they are turned to, so that they follow the
// worksheet; the text in the field stays as it was.
#pragma once

#include <wx/combobox.h>

#include "dialogs/hilfedlg.h"

class PanelHostRole;

class TRVLabelEntryDlg : public TRVHilfeDlg {
public:
    static constexpr int kHelpId = 3019;

    explicit TRVLabelEntryDlg(PanelHostRole* host);

    bool Init(wxWindow* parent, int helpId, const wxString& title);
    // The label names of the text target's functions, without brackets, into the list.
    void FillLabels();

    // The dialog is modeless: Cancel hides it, and the next use shows it with its text.
    void OnCancel(wxCommandEvent& event) override;
    // The toolkit can still deliver a show or activation after the view went (a destroyed
    // top-level window is only deleted at the next idle): from then on the dialog does nothing.
    void DetachHost() { host_ = nullptr; }

private:
    void OnActivate(wxActivateEvent& event);
    void OnShow(wxShowEvent& event);
    void OnInsert(wxCommandEvent& event);

    PanelHostRole* host_;
};

class TRVLabelComboBox : public wxComboBox {
public:
    TRVLabelComboBox(wxWindow* parent, int id, PanelHostRole* host);

    // The label references of the text target's functions, with their brackets, into the list.
    void FillLabels();
    void DetachHost() { host_ = nullptr; }

private:
    void OnSetFocus(wxFocusEvent& event);

    PanelHostRole* host_;
};

namespace rv {

// The references of the text target's functions into the combo box's list, in the set's order;
// its text is put back afterwards without a change notice.
void FillLabelList(wxComboBox* box, PanelHostRole* host, int withBrackets);

} // namespace rv
