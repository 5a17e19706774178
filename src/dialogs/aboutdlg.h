// The about box: the program's name, logo, version and notice, the licence statement, and four
// links: the licence text (in a window of its own), the feedback mail address, the homepage and
// the GUI toolkit's website. Two small link texts serve it: one asks the box to send the
// feedback mail, the other opens a local HTML page.
#pragma once

#include <wx/hyperlink.h>
#include <wx/stattext.h>

#include "dialogs/hilfedlg.h"

class TRVAboutDlg : public TRVHilfeDlg {
public:
    static constexpr int kHelpId = 3016;

    TRVAboutDlg();

    bool Init(wxWindow* parent, int helpId, const wxString& title);

    // Hands the feedback mail link to the mail client; the box ends with OK either way.
    void OnSendMail(wxCommandEvent& event);
    void OnWebLink(wxHyperlinkEvent& event);

    void OnIdle(wxIdleEvent& event) override;

private:
    // Set when the box is shown: it is sized and placed again at the next idle time.
    bool placePending_ = false;
};

// A text that looks like a link; a click asks the parent to send the feedback mail (a menu
// command CMD_SENDITEM carrying the label).
class SendControl : public wxStaticText {
public:
    SendControl(wxWindow* parent, int id, const wxString& label);

private:
    void OnLeftDown(wxMouseEvent& event);
};

// A text that looks like a link; every click opens the HTML file in a new, modeless frame.
class ShowHTMLControl : public wxStaticText {
public:
    ShowHTMLControl(wxWindow* parent, int id, const wxString& label, const wxString& path);

    const wxString& GetFilePath() const { return filePath; }

private:
    void OnLeftDown(wxMouseEvent& event);
    // The licence in a box of its own above the About box: a window beside a modal box got no
    // input (neither the wheel nor Page Down nor its close button), and Escape closed both.
    void ShowLicence();

    wxString filePath;
};
