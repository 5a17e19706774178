#include "dialogs/aboutdlg.h"

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/filename.h>
#include <wx/html/htmlwin.h>
#include <wx/hyperlink.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/xrc/xmlres.h>

#include "core/help.h"
#include "core/settings.h"
#include "core/sharednames.h"
#include "platform/links.h"
#include "platform/messagebox.h"
#include "res/xrcnames.h"

namespace {

constexpr char kNotice[] = "Copyright (C) the Ravelo Vektis developers";
constexpr char kToolkitSite[] = "https://www.wxwidgets.org";

// The look both link texts share: centred, blue, underlined.
void StyleAsLink(wxStaticText& text)
{
    text.SetForegroundColour(wxColour(0, 0, 255));
    wxFont font = text.GetFont();
    font.SetUnderlined(true);
    text.SetFont(font);
    text.SetCursor(wxCursor(wxCURSOR_HAND));
}

// Puts `control` in place of the layout's placeholder `name`; a layout without it keeps the
// control out of sight rather than failing the box.
void Place(wxDialog& dialog, const char* name, wxWindow* control)
{
    if (!wxXmlResource::Get()->AttachUnknownControl(name, control, &dialog))
        control->Hide();
}

wxString FeedbackAddress()
{
    return rv::ReadTextSetting(rv::setting::kFeedbackAddressPath, rv::setting::kFeedbackAddressDefault);
}

} // namespace

TRVAboutDlg::TRVAboutDlg()
{
    BindOkCancel();
    Bind(wxEVT_MENU, &TRVAboutDlg::OnSendMail, this, wxXmlResource::GetXRCID(rv::xrc::CMD_SENDITEM));
    Bind(wxEVT_HYPERLINK, &TRVAboutDlg::OnWebLink, this);
}

bool TRVAboutDlg::Init(wxWindow* parent, int helpId, const wxString& title)
{
    if (!InitDialog(parent, "dlgAbout", helpId, title, false))
        return false;
    if (wxStaticText* version = FindStaticText("ID_VERSION"))
        version->SetLabel(wxString("Version ") + rv::kProductVersion);
    if (wxStaticText* notice = FindStaticText("ID_COPYRIGHT"))
        notice->SetLabel(kNotice);

    Place(*this, "ID_LICENCE",
        new ShowHTMLControl(this, wxID_ANY, _("Show GPL licence"), wxString(rv::HelpPageFolder()) + "/gpl.html"));
    Place(*this, "ID_EMAILCONTROL", new SendControl(this, wxID_ANY, "mailto:" + FeedbackAddress()));
    Place(*this, "ID_HOMEPAGE",
        new wxHyperlinkCtrl(this, wxID_ANY, "Homepage",
            wxString(rv::ReadTextSetting(rv::setting::kHomepagePath, rv::setting::kHomepageDefault)), wxDefaultPosition,
            wxDefaultSize, wxHL_DEFAULT_STYLE, "hyperlink"));
    Place(*this, "ID_WXCONTROL",
        new wxHyperlinkCtrl(this, wxID_ANY, kToolkitSite, kToolkitSite, wxDefaultPosition, wxDefaultSize,
            wxHL_DEFAULT_STYLE, "hyperlink"));
    Fit();
    Centre(wxBOTH);
    // The links take their size only once the box is on the screen, and the toolkit learns the
    // window manager's frame only then: sized and placed before, a box opened again in the same
    // run came out too small (its buttons squeezed) and in a corner. Both are done again once it
    // shows.
    Bind(wxEVT_SHOW, [this](wxShowEvent& event) {
        event.Skip();
        placePending_ = event.IsShown();
    });
    return true;
}

void TRVAboutDlg::OnIdle(wxIdleEvent& event)
{
    TRVHilfeDlg::OnIdle(event);
    if (placePending_ && IsShownOnScreen()) {
        placePending_ = false;
        Fit();
        Centre(wxBOTH);
    }
}

void TRVAboutDlg::OnSendMail(wxCommandEvent& /*event*/)
{
    const wxString subject = _("User feedback Ravelo Vektis ") + rv::kProductVersion;
    const auto failed = [] { rv::ShowMessageBox(_("Couldn't send eMail!"), wxOK | wxCENTRE, nullptr); };
    // The mail program may also give up after it started, when the box has long closed.
    if (!rv::OpenLink(rv::MailtoLink(FeedbackAddress(), subject), failed))
        failed();
    EndModal(wxID_OK);
}

// The web links open as the help menu's do: the toolkit's own launcher says nothing when no
// browser is set up.
void TRVAboutDlg::OnWebLink(wxHyperlinkEvent& event)
{
    const wxString address = event.GetURL();
    const auto failed
        = [address] { rv::ShowMessageBox(_("Could not open Website!") + "\n\n" + address, wxOK | wxCENTRE, nullptr); };
    if (!rv::OpenLink(address, failed))
        failed();
}

SendControl::SendControl(wxWindow* parent, int id, const wxString& label)
    : wxStaticText(parent, id, label, wxDefaultPosition, wxDefaultSize, wxALIGN_CENTRE_HORIZONTAL, "staticText")
{
    StyleAsLink(*this);
    Bind(wxEVT_LEFT_DOWN, &SendControl::OnLeftDown, this);
}

void SendControl::OnLeftDown(wxMouseEvent& /*event*/)
{
    auto* command = new wxCommandEvent(wxEVT_MENU, wxXmlResource::GetXRCID(rv::xrc::CMD_SENDITEM));
    command->SetString(GetLabel());
    // The layout's placeholder sits between the link and the box it was made for.
    wxGetTopLevelParent(this)->GetEventHandler()->QueueEvent(command);
}

ShowHTMLControl::ShowHTMLControl(wxWindow* parent, int id, const wxString& label, const wxString& path)
    : wxStaticText(parent, id, label, wxDefaultPosition, wxDefaultSize, wxALIGN_CENTRE_HORIZONTAL, "staticText"),
      filePath(path)
{
    StyleAsLink(*this);
    Bind(wxEVT_LEFT_DOWN, &ShowHTMLControl::OnLeftDown, this);
}

// Shown once the click has been handled, not inside the handler of the press.
void ShowHTMLControl::OnLeftDown(wxMouseEvent& /*event*/) { CallAfter(&ShowHTMLControl::ShowLicence); }

void ShowHTMLControl::ShowLicence()
{
    wxDialog box(wxGetTopLevelParent(this), wxID_ANY, _("Licence"), wxDefaultPosition, wxDefaultSize,
        wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER, "frame");
    auto* page
        = new wxHtmlWindow(&box, wxID_ANY, wxDefaultPosition, wxSize(640, 480), wxHW_SCROLLBAR_AUTO, "htmlWindow");
    page->LoadFile(wxFileName(filePath));
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(page, 1, wxEXPAND);
    auto* close = new wxButton(&box, wxID_CLOSE);
    sizer->Add(close, 0, wxALIGN_RIGHT | wxALL, 5);
    box.SetSizerAndFit(sizer);
    // Its button and Escape close the licence alone.
    box.SetEscapeId(wxID_CLOSE);
    box.SetAffirmativeId(wxID_CLOSE);
    box.CentreOnParent();
    // The wheel and the page keys read the page.
    page->SetFocus();
    box.ShowModal();
}
