// Another program for the clipboard tests: it puts the text of its first argument on the clipboard
// and serves it until it is killed (or, should nobody kill it, for half a minute).
#include <wx/app.h>
#include <wx/clipbrd.h>
#include <wx/timer.h>

namespace {

constexpr int kLifetimeMs = 30000;

} // namespace

// Outside the anonymous namespace: the wxGetApp() that wxIMPLEMENT_APP defines for it would be
// unused in this file alone.
class ClipboardOwnerApp : public wxApp {
public:
    bool OnInit() override
    {
        if (argc < 2 || !wxTheClipboard->Open())
            return false;
        wxTheClipboard->SetData(new wxTextDataObject(argv[1]));
        wxTheClipboard->Close();
        timer_.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { ExitMainLoop(); });
        timer_.StartOnce(kLifetimeMs);
        return true;
    }

private:
    wxTimer timer_;
};

wxIMPLEMENT_APP(ClipboardOwnerApp);
