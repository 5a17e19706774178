// Sending a file as the attachment of a new mail message. The program was designed for the
// Windows Simple MAPI interface; on Linux the layer hands the message to the desktop's mail
// program through xdg-email (package xdg-utils), which opens the compose window with the
// subject and the attachment filled in, and the user sends or discards it there. "Installed"
// means xdg-email is on the search path. The message goes as an argument vector, never through a
// shell, so a file name with blanks, quotes or a leading '-' is one argument and nothing else.
#pragma once

#include <functional>
#include <vector>
#include <wx/arrstr.h>
#include <wx/string.h>

struct MailMessage {
    MailMessage() = default;
    // To gets the one name; the attachment and its title only when the path is not empty.
    MailMessage(const wxString& subject, const wxString& to, const wxString& body, const wxString& from,
        const wxString& attachmentPath, const wxString& attachmentTitle);

    wxArrayString to;
    wxString from;
    wxArrayString cc;
    wxArrayString bcc;
    wxString subject;
    wxString body;
    wxArrayString attachmentPaths;
    wxArrayString attachmentTitles;
};

// One sending. Windows' sessions, profiles and name resolution have no counterpart here: logon
// succeeds whenever the mail program is there, and a name resolves only when it is a mail address.
class MapiMailSession {
public:
    MapiMailSession();
    ~MapiMailSession();
    MapiMailSession(const MapiMailSession&) = delete;
    MapiMailSession& operator=(const MapiMailSession&) = delete;

    bool IsInstalled() const { return !program_.empty(); }
    bool Logon(const wxString& profile, const wxString& password);
    // A recipient is passed on only when it reads as a mail address; the user's name that the
    // program fills in as recipient is none, and the mail program then asks for one.
    bool Resolve(const wxString& name, wxString& recipient) const;
    // Starts the mail program with the message; true when it started. `whenItFails` is called
    // later when the mail program ends with an error (no mail program set up on the desktop).
    bool Send(const MailMessage& message, std::function<void()> whenItFails = {});
    void Logoff() { loggedOn_ = false; }
    void Unload() { program_.clear(); }

    // The argument vector Send passes (the program first), for the message as it stands.
    std::vector<wxString> Arguments(const MailMessage& message) const;

private:
    void Initialise();

    wxString program_;
    bool loggedOn_ = false;
};

namespace rv {

// The absolute path of an executable regular file `name` in one of the folders of $PATH; empty
// when there is none.
wxString FindProgramOnPath(const wxString& name);

} // namespace rv

// The whole sending; the profile only matters on Windows. False when the mail program is missing
// or could not be started; `whenItFails` is called when it started and then ended with an error.
bool SendMailMessage(const MailMessage& message, const wxString& profile, std::function<void()> whenItFails = {});
