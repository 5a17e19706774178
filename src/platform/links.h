// Opening a web address or a mailto link with the desktop's own handler (the default browser or
// mail program) through xdg-open, the desktop's opener from xdg-utils as for mail. Tests install
// a fake opener for a scope, so that no browser starts and the link can be read back.
#pragma once

#include <functional>
#include <wx/string.h>

#include "core/service.h"

class LinkOpener {
public:
    virtual ~LinkOpener() = default;
    // True when the desktop took the link.
    virtual bool Open(const wxString& url) = 0;
};

namespace rv {

using LinkOpenerService = Service<LinkOpener>;

// Through the installed opener, else xdg-open found on the search path, started with the link as
// its one argument. False when neither took it; `whenItFails` is called when xdg-open started and
// then ended with an error (no browser or mail program set up for the link).
bool OpenLink(const wxString& url, std::function<void()> whenItFails = {});

// The UTF-8 bytes of text with everything but unreserved characters (letters, digits, "-._~")
// written as %XX, for a query value of a link.
wxString PercentEncode(const wxString& text);

// "mailto:" + address + "?subject=" + the encoded subject.
wxString MailtoLink(const wxString& address, const wxString& subject);

} // namespace rv
