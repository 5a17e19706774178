// The graph properties dialog: one graph's name, point marking and interpolation, bold line,
// symbol, post-processor exclusion, the diagrams and Y axes it is drawn on, its colour, and the
// legend's font and frame. It ends with OK, "All" (wxID_YES), "Values..." (wxID_NO) or Cancel and
// writes the controls into the record whichever it is; the caller decides what to keep.
#pragma once

#include "diagram/graphdialogdata.h"
#include "dialogs/hilfedlg.h"

class TRVGraphDlg : public TRVHilfeDlg {
public:
    explicit TRVGraphDlg(GraphDialogData* data);

    // Loads "dlgGraph" and fills it from the record; false when the layout is missing.
    bool Init(wxWindow* parent, int helpId, const wxString& title);

    // Every way out of the dialog (the four buttons, Escape, closing) passes here.
    void EndModal(int code) override;

    // The splines box is for interpolated graphs only.
    void UpdateSplines();

private:
    void OnColour(wxCommandEvent& event);
    void OnLegendFont(wxCommandEvent& event);

    GraphDialogData* data_;
};

namespace rv {

// The longest graph name the record keeps.
inline constexpr unsigned kMaxGraphNameLength = 255;

} // namespace rv
