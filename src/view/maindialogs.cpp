#include "view/maindialogs.h"

#include <wx/intl.h>

#include "dialogs/aboutdlg.h"
#include "dialogs/optionendlg.h"

namespace rv {
namespace {

// Each opens its dialog modally over parent and destroys it; both edit no record of the caller
// (the options dialog writes the application's settings itself).
template <typename Dialog> void RunDialog(wxWindow* parent, int helpId, const wxString& title)
{
    auto* dialog = new Dialog();
    if (dialog->Init(parent, helpId, title))
        dialog->ShowModal();
    dialog->Destroy();
}

class MainDialogs : public ShellDialogs {
public:
    void ShowAbout(wxWindow* parent, int helpId) override { RunDialog<TRVAboutDlg>(parent, helpId, _("About")); }
    void ShowOptions(wxWindow* parent, int helpId) override { RunDialog<TRVOptionenDlg>(parent, helpId, _("Options")); }
};

} // namespace

ShellDialogs& MainFrameDialogs()
{
    static MainDialogs dialogs;
    return dialogs;
}

} // namespace rv
