#include "platform/links.h"

#include <utility>
#include <wx/utils.h>

#include "platform/helperprogram.h"
#include "platform/mail.h"

namespace rv {

bool OpenLink(const wxString& url, std::function<void()> whenItFails)
{
    if (LinkOpener* opener = LinkOpenerService::Get())
        return opener->Open(url);
    // The toolkit's own launcher gives no word when the opener gives up after it started, and
    // builds a command line from the link; xdg-open is started directly instead.
    const wxString opener = FindProgramOnPath("xdg-open");
    if (opener.empty() || url.empty())
        return false;
    return StartHelperProgram({ opener, url }, std::move(whenItFails));
}

wxString PercentEncode(const wxString& text)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    const wxScopedCharBuffer utf8 = text.utf8_str();
    wxString encoded;
    for (size_t i = 0; i < utf8.length(); ++i) {
        const auto c = static_cast<unsigned char>(utf8.data()[i]);
        const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-'
            || c == '.' || c == '_' || c == '~';
        if (unreserved) {
            encoded += static_cast<char>(c);
        } else {
            encoded += '%';
            encoded += kHex[c >> 4];
            encoded += kHex[c & 0x0F];
        }
    }
    return encoded;
}

wxString MailtoLink(const wxString& address, const wxString& subject)
{
    return "mailto:" + address + "?subject=" + PercentEncode(subject);
}

} // namespace rv
