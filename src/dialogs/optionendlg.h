// The options dialog: the program's settings on four pages (general options, editor fonts,
// diagram defaults, the defaults for loading graphs from value tables). It reads and writes the
// application's settings record directly; the colour buttons and the reset act at once, so a
// later Cancel undoes neither. The settings reach the configuration file when the program ends.
#pragma once

#include "dialogs/hilfedlg.h"

class TRVOptionenDlg : public TRVHilfeDlg {
public:
    static constexpr int kHelpId = 3012;
    // The default document folder is kept to this many characters.
    static constexpr std::size_t kMaxFilePath = 199;

    TRVOptionenDlg();

    bool Init(wxWindow* parent, int helpId, const wxString& title);
    // Every control from the settings.
    void FillControls();

    void OnOK(wxCommandEvent& event) override;

private:
    void OnReset(wxCommandEvent& event);
    void OnLabelColour(wxCommandEvent& event);
    void OnCommentColour(wxCommandEvent& event);
    void OnDiagramColour(wxCommandEvent& event);
    void OnSelectPath(wxCommandEvent& event);

    bool Ticked(const char* name) const;
    void Tick(const char* name, bool ticked);
};
