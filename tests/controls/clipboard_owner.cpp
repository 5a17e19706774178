// Another program for the clipboard tests: it puts a text on the clipboard and serves it until it is
// killed (or, should nobody kill it, for half a minute). The text is its first argument, or, after
// "--file", the bytes of that file as UTF-8. With "--pause MS" before them it hands a large text over
// as a program on a busy machine does: the toolkit hands such a text over in pieces, each when the
// one before is taken, and this program waits that long before each piece after the first.
#include <chrono>
#include <dlfcn.h>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <wx/app.h>
#include <wx/clipbrd.h>
#include <wx/timer.h>

namespace {

constexpr int kLifetimeMs = 30000;

std::chrono::milliseconds piecePause { 0 };

// The leading fields of Xlib's XPropertyEvent, whose header the test machines need not have.
struct PropertyEvent {
    int type;
    unsigned long serial;
    int sendEvent;
    void* display;
    unsigned long window;
    unsigned long atom;
    unsigned long time;
    int state;
};
constexpr int kPropertyNotify = 28;
constexpr int kPropertyDelete = 1;

// The program that asked takes a piece by deleting the property it came in; the next one is
// written when the toolkit hears of that, here held back by the pause. GDK's filter of every X
// event, with GDK_FILTER_CONTINUE.
int HoldBackNextPiece(void* xevent, void* /*event*/, void* /*data*/)
{
    const auto* property = static_cast<const PropertyEvent*>(xevent);
    if (property->type == kPropertyNotify && property->state == kPropertyDelete)
        std::this_thread::sleep_for(piecePause);
    return 0;
}

bool WatchPieces()
{
    using Filter = int (*)(void*, void*, void*);
    using AddFilter = void (*)(void* window, Filter filter, void* data);
    const auto add = reinterpret_cast<AddFilter>(dlsym(RTLD_DEFAULT, "gdk_window_add_filter"));
    if (add == nullptr)
        return false;
    add(nullptr, &HoldBackNextPiece, nullptr);
    return true;
}

} // namespace

// Outside the anonymous namespace: the wxGetApp() that wxIMPLEMENT_APP defines for it would be
// unused in this file alone.
class ClipboardOwnerApp : public wxApp {
public:
    bool OnInit() override
    {
        int next = 1;
        if (argc > next + 1 && argv[next] == "--pause") {
            piecePause = std::chrono::milliseconds(wxAtol(argv[next + 1]));
            next += 2;
            if (!WatchPieces())
                return false;
        }
        wxString text;
        if (argc > next + 1 && argv[next] == "--file") {
            std::ifstream file(argv[next + 1].fn_str(), std::ios::binary);
            const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
            text = wxString::FromUTF8(bytes);
        } else if (argc > next) {
            text = argv[next];
        } else {
            return false;
        }
        if (!wxTheClipboard->Open())
            return false;
        wxTheClipboard->SetData(new wxTextDataObject(text));
        wxTheClipboard->Close();
        timer_.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { ExitMainLoop(); });
        timer_.StartOnce(kLifetimeMs);
        return true;
    }

private:
    wxTimer timer_;
};

wxIMPLEMENT_APP(ClipboardOwnerApp);
