// The view's commands that reach other programs: sending the worksheet by mail, the update of
// Save, and the help menu's web links and feedback mail.
#include <functional>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/msgdlg.h>
#include <wx/utils.h>

#include "core/settings.h"
#include "core/sharednames.h"
#include "dialogs/dialogparts.h"
#include "document/trvdocument.h"
#include "platform/links.h"
#include "platform/mail.h"
#include "platform/messagebox.h"
#include "view/trvview.h"

namespace {

// What the title used to name (the address that failed) goes below the message.
void ShowMessage(const wxString& text, const wxString& about = wxString())
{
    rv::ShowMessageBox(about.empty() ? text : text + "\n\n" + about, wxOK | wxCENTRE, nullptr);
}

// The helper programs may give up after they started (no mail program or browser set up): the
// same message then, when they end. Nothing of the view is kept, which may be gone by then.
std::function<void()> ShowWhenItFails(const wxString& text, const wxString& about = wxString())
{
    return [text, about] { ShowMessage(text, about); };
}

} // namespace

void TRVView::OnSendTo(wxCommandEvent&)
{
    wxDocument* document = GetDocument();
    // An unnamed worksheet asks for a name first; a cancelled or failed save sends nothing.
    if (document == nullptr || !document->Save())
        return;
    const wxFileName file(document->GetFilename());
    const wxString name = file.GetFullName();
    wxFileName absolute(file);
    absolute.MakeAbsolute();
    const MailMessage message(name, wxGetUserName(), wxString(), wxString(), absolute.GetFullPath(), name);
    if (!SendMailMessage(message, wxString(), ShowWhenItFails(_("Couldn't send eMail!"))))
        ShowMessage(_("Couldn't send eMail!"));
}

void TRVView::OnUpdateSave(wxUpdateUIEvent& event)
{
    const wxDocument* document = GetDocument();
    event.Enable(document != nullptr && document->IsModified());
}

void TRVView::OnUpdateAlwaysEnabled(wxUpdateUIEvent& event) { event.Enable(true); }

void TRVView::OnHomepage(wxCommandEvent&)
{
    const wxString address = rv::ReadTextSetting(rv::setting::kHomepagePath, rv::setting::kHomepageDefault);
    if (!rv::OpenLink(address, ShowWhenItFails(_("Could not open Website!"), address)))
        ShowMessage(_("Could not open Website!"), address);
}

void TRVView::OnForum(wxCommandEvent&)
{
    if (!rv::OpenLink(rv::ReadTextSetting(rv::setting::kForumPath, rv::setting::kForumDefault),
            ShowWhenItFails(_("Could not open Website!"))))
        ShowMessage(_("Could not open Website!"));
}

void TRVView::OnFeedback(wxCommandEvent&)
{
    const wxString subject = _("User feedback Ravelo Vektis ") + rv::kProductVersion;
    const wxString link = rv::MailtoLink(
        rv::ReadTextSetting(rv::setting::kFeedbackAddressPath, rv::setting::kFeedbackAddressDefault), subject);
    if (!rv::OpenLink(link, ShowWhenItFails(_("Couldn't send eMail."))))
        ShowMessage(_("Couldn't send eMail."));
}
