// The label options dialog: one label of a diagram, its text, which of text, X position and Y
// position it shows, its frame, transparency, arrow and font. It edits the label it is given and
// writes back only on OK; the positions are read as the number at the start of their fields (a
// term is not evaluated), also from fields that are disabled.
#pragma once

#include "core/fixedwstr.h"
#include "dialogs/hilfedlg.h"

class LabelObj;

class TRVLabelDlg : public TRVHilfeDlg {
public:
    explicit TRVLabelDlg(LabelObj* label);

    // Loads "dlgLabel" and fills it from the label; false when the layout is missing.
    bool Init(wxWindow* parent, int helpId, const wxString& title);

    void OnOK(wxCommandEvent& event) override;
    void OnFont(wxCommandEvent& event);
    // The text fields follow their check boxes.
    void UpdateEnabling();

    // The font as the dialog holds it (the label's until the chooser ends with OK).
    const FontRec& GetFont() const { return font_; }

private:
    LabelObj* label_;
    FontRec font_;
};
