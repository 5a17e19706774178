// The view's commands that reach other programs: sending the worksheet by mail, the update of
// Save, and the help menu's web links and feedback mail.
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/msgdlg.h>
#include <wx/utils.h>

#include "app/myapp.h"
#include "core/sharednames.h"
#include "document/trvdocument.h"
#include "platform/links.h"
#include "platform/mail.h"
#include "view/trvview.h"

namespace {

void ShowMessage(const wxString& text, const wxString& title) { wxMessageBox(text, title, wxOK | wxCENTRE, nullptr); }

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
    if (!SendMailMessage(message, wxString()))
        ShowMessage(_("Couldn't send eMail!"), _("Message"));
}

void TRVView::OnUpdateSave(wxUpdateUIEvent& event)
{
    const wxDocument* document = GetDocument();
    event.Enable(document != nullptr && document->IsModified());
}

void TRVView::OnUpdateAlwaysEnabled(wxUpdateUIEvent& event) { event.Enable(true); }

void TRVView::OnHomepage(wxCommandEvent&)
{
    const wxString& address = wxGetApp().Settings().homepageAddress;
    if (!rv::OpenLink(address))
        ShowMessage(_("Could not open Website!"), address);
}

void TRVView::OnForum(wxCommandEvent&)
{
    if (!rv::OpenLink(wxGetApp().Settings().forumAddress))
        ShowMessage(_("Could not open Website!"), _("Message"));
}

void TRVView::OnFeedback(wxCommandEvent&)
{
    const wxString subject = _("User feedback Ravelo Vektis ") + rv::kProductVersion;
    if (!rv::OpenLink(rv::MailtoLink(wxGetApp().Settings().feedbackAddress, subject)))
        ShowMessage(_("Couldn't send eMail."), _("Message"));
}
