// Opening a web address or a mailto link with the desktop's own handler (the default browser or
// mail program). Tests install a fake opener for a scope, so that no browser starts and the link
// can be read back.
#pragma once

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

// Through the installed opener, else the desktop's handler (wxLaunchDefaultBrowser).
bool OpenLink(const wxString& url);

// The UTF-8 bytes of text with everything but unreserved characters (letters, digits, "-._~")
// written as %XX, for a query value of a link.
wxString PercentEncode(const wxString& text);

// "mailto:" + address + "?subject=" + the encoded subject.
wxString MailtoLink(const wxString& address, const wxString& subject);

} // namespace rv
