/*
 * Builds the argument vector for xdg-email from a MailMessage and starts it as a helper program,
 * after finding it on $PATH. A MapiMailSession looks up the program when constructed, and Logon
 * marks the session usable only if the program was found. Send refuses to run until Logon has
 * succeeded. SendMailMessage does construct, check, Logon and Send in that order on a session of
 * its own.
 */
#include "platform/mail.h"

#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <wx/tokenzr.h>
#include <wx/utils.h>

#include "platform/helperprogram.h"

namespace {

constexpr const char* kMailProgram = "xdg-email";

// A name passes only if it has an '@', does not start with '-' and has no blank, so a display name
// such as "Sales team" is dropped.
bool IsMailAddress(const wxString& name)
{
    // A leading '-' would be taken for an option by the mail program.
    return name.Contains("@") && !name.StartsWith("-") && !name.Contains(" ");
}

} // namespace

MailMessage::MailMessage(const wxString& subject_, const wxString& to_, const wxString& body_, const wxString& from_,
    const wxString& attachmentPath, const wxString& attachmentTitle)
    : from(from_),
      subject(subject_),
      body(body_)
{
    to.Add(to_);
    if (!attachmentPath.empty()) {
        attachmentPaths.Add(attachmentPath);
        attachmentTitles.Add(attachmentTitle);
    }
}

namespace rv {

wxString FindProgramOnPath(const wxString& name)
{
    wxString path;
    if (!wxGetEnv("PATH", &path))
        return wxString();
    // wxTOKEN_STRTOK skips empty fields, so "::" or a trailing ':' never yields an empty folder,
    // which would otherwise mean the current directory.
    wxStringTokenizer folders(path, ":", wxTOKEN_STRTOK);
    while (folders.HasMoreTokens()) {
        const wxString folder = folders.GetNextToken();
        if (!folder.StartsWith("/"))
            continue; // a relative folder would depend on where the program happens to run
        const wxString candidate = folder + "/" + name;
        const wxScopedCharBuffer bytes = candidate.utf8_str();
        struct stat info { };
        // stat follows symbolic links, so a link to an executable file counts. access checks
        // execute permission for this process's user.
        if (::stat(bytes.data(), &info) == 0 && S_ISREG(info.st_mode) && ::access(bytes.data(), X_OK) == 0)
            return candidate;
    }
    return wxString();
}

} // namespace rv

MapiMailSession::MapiMailSession() { Initialise(); }

MapiMailSession::~MapiMailSession()
{
    Logoff();
    Unload();
}

// The path stays empty when xdg-email is missing, which makes IsInstalled false and every later
// Logon fail.
void MapiMailSession::Initialise() { program_ = rv::FindProgramOnPath(kMailProgram); }

bool MapiMailSession::Logon(const wxString& /*profile*/, const wxString& /*password*/)
{
    // Profile and password play no part; only the program's presence decides.
    loggedOn_ = IsInstalled();
    return loggedOn_;
}

bool MapiMailSession::Resolve(const wxString& name, wxString& recipient) const
{
    if (!IsMailAddress(name))
        return false;
    recipient = name;
    return true;
}

std::vector<wxString> MapiMailSession::Arguments(const MailMessage& message) const
{
    std::vector<wxString> args { program_, "--utf8" };
    // A name that Resolve refuses is left out silently. A null option adds the address with no
    // flag before it.
    const auto addRecipients = [&](const wxArrayString& names, const char* option) {
        for (const wxString& name : names) {
            wxString address;
            if (!Resolve(name, address))
                continue;
            if (option != nullptr)
                args.emplace_back(option);
            args.push_back(address);
        }
    };
    addRecipients(message.cc, "--cc");
    addRecipients(message.bcc, "--bcc");
    if (!message.subject.empty()) {
        args.emplace_back("--subject");
        args.push_back(message.subject);
    }
    if (!message.body.empty()) {
        args.emplace_back("--body");
        args.push_back(message.body);
    }
    for (const wxString& path : message.attachmentPaths) {
        args.emplace_back("--attach");
        args.push_back(path);
    }
    // The addresses last: they are the only arguments without an option before them.
    addRecipients(message.to, nullptr);
    return args;
}

bool MapiMailSession::Send(const MailMessage& message, std::function<void()> whenItFails)
{
    // Send before a successful Logon, or after Logoff, starts nothing.
    if (!loggedOn_)
        return false;
    // The mail program keeps running with its compose window; the program does not wait for it.
    return rv::StartHelperProgram(Arguments(message), std::move(whenItFails));
}

bool SendMailMessage(const MailMessage& message, const wxString& /*profile*/, std::function<void()> whenItFails)
{
    MapiMailSession session;
    if (!session.IsInstalled() || !session.Logon(wxString(), wxString()))
        return false;
    return session.Send(message, std::move(whenItFails));
}
