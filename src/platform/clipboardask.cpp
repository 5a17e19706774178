#include "platform/clipboardask.h"

#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/evtloop.h>
#include <wx/gauge.h>
#include <wx/intl.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/timer.h>
#include <wx/utils.h>

#include "platform/processsymbol.h"

namespace rv {
namespace {

// The GTK, GDK and GLib functions used, with their C signatures (pointers stand for the opaque
// types; GdkAtom is a pointer).
using AtomInternFn = void* (*)(const char* name, int onlyIfExists);
using AtomNameFn = char* (*)(void* atom);
using FreeFn = void (*)(void* memory);
using ClipboardGetFn = void* (*)(void* selection);
using TargetsReceived = void (*)(void* clipboard, void** atoms, int count, void* data);
using RequestTargetsFn = void (*)(void* clipboard, TargetsReceived callback, void* data);
using ContentsReceived = void (*)(void* clipboard, void* selectionData, void* data);
using RequestContentsFn = void (*)(void* clipboard, void* target, ContentsReceived callback, void* data);
using SelectionLengthFn = int (*)(const void* selectionData);
using SelectionDataFn = const unsigned char* (*)(const void* selectionData);

struct Gtk {
    AtomInternFn atomIntern = ProcessSymbol<AtomInternFn>("gdk_atom_intern");
    AtomNameFn atomName = ProcessSymbol<AtomNameFn>("gdk_atom_name");
    FreeFn free = ProcessSymbol<FreeFn>("g_free");
    ClipboardGetFn clipboardGet = ProcessSymbol<ClipboardGetFn>("gtk_clipboard_get");
    RequestTargetsFn requestTargets = ProcessSymbol<RequestTargetsFn>("gtk_clipboard_request_targets");
    RequestContentsFn requestContents = ProcessSymbol<RequestContentsFn>("gtk_clipboard_request_contents");
    SelectionLengthFn length = ProcessSymbol<SelectionLengthFn>("gtk_selection_data_get_length");
    SelectionDataFn data = ProcessSymbol<SelectionDataFn>("gtk_selection_data_get_data");

    bool Ok() const
    {
        return atomIntern != nullptr && atomName != nullptr && free != nullptr && clipboardGet != nullptr
            && requestTargets != nullptr && requestContents != nullptr && length != nullptr && data != nullptr;
    }

    void* Clipboard() const
    {
        void* selection = atomIntern("CLIPBOARD", 0);
        return selection != nullptr ? clipboardGet(selection) : nullptr;
    }
};

const Gtk& TheGtk()
{
    static const Gtk gtk;
    return gtk;
}

// One question under way. GTK calls back once, also after the wait has ended (when its own time
// limit passes): the answer then finds the question given up and frees it.
struct Question {
    bool answered = false;
    bool givenUp = false;
    std::vector<std::string> formats;
    std::string bytes;
    bool received = false;
};

void OnTargets(void* /*clipboard*/, void** atoms, int count, void* data)
{
    auto* question = static_cast<Question*>(data);
    if (question->givenUp) {
        delete question;
        return;
    }
    const Gtk& gtk = TheGtk();
    for (int i = 0; atoms != nullptr && i < count; ++i) {
        if (char* name = gtk.atomName(atoms[i])) {
            question->formats.emplace_back(name);
            gtk.free(name);
        }
    }
    question->answered = true;
}

void OnContents(void* /*clipboard*/, void* selectionData, void* data)
{
    auto* question = static_cast<Question*>(data);
    if (question->givenUp) {
        delete question;
        return;
    }
    const Gtk& gtk = TheGtk();
    const int length = selectionData != nullptr ? gtk.length(selectionData) : -1;
    if (length >= 0) {
        const unsigned char* bytes = gtk.data(selectionData);
        question->bytes.assign(reinterpret_cast<const char*>(bytes), bytes != nullptr ? std::size_t(length) : 0);
        question->received = true;
    }
    question->answered = true;
}

// The signs of life of clipboard owners, counted for the whole process by a filter of every X event
// that GDK reads: the answer to a question (SelectionNotify) and each piece of a transfer in pieces
// (the property GTK asks into written anew), with the bytes of the pieces.
struct Life {
    unsigned long signs = 0;
    std::size_t bytes = 0;
    std::chrono::steady_clock::time_point last;
};

Life life;

// The leading fields of Xlib's events as its header declares them, which the machines need not
// have (the process has Xlib through GDK).
struct XPropertyEventHead {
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
constexpr int kSelectionNotify = 31;
constexpr int kPropertyNewValue = 0;

using FilterFn = int (*)(void* xevent, void* event, void* data);
using AddFilterFn = void (*)(void* window, FilterFn filter, void* data);
using XAtomByNameFn = unsigned long (*)(const char* name);
using GetPropertyFn = int (*)(void* display, unsigned long window, unsigned long property, long offset, long length,
    int remove, unsigned long type, unsigned long* actualType, int* actualFormat, unsigned long* items,
    unsigned long* bytesAfter, unsigned char** value);
using XFreeFn = int (*)(void* memory);
using DisplayFn = void* (*)();
using TrapFn = void (*)(void* display);

struct XLife {
    unsigned long selectionProperty = 0; // the property GTK asks the owner to answer into
    unsigned long incrType = 0; // the type of the answer that announces a transfer in pieces
    GetPropertyFn getProperty = ProcessSymbol<GetPropertyFn>("XGetWindowProperty");
    XFreeFn xFree = ProcessSymbol<XFreeFn>("XFree");
    DisplayFn defaultDisplay = ProcessSymbol<DisplayFn>("gdk_display_get_default");
    TrapFn trapPush = ProcessSymbol<TrapFn>("gdk_x11_display_error_trap_push");
    TrapFn trapPop = ProcessSymbol<TrapFn>("gdk_x11_display_error_trap_pop_ignored");

    bool CanMeasure() const
    {
        return getProperty != nullptr && xFree != nullptr && defaultDisplay != nullptr && trapPush != nullptr
            && trapPop != nullptr;
    }
};

XLife* xLife = nullptr;

// The size of the piece in `property` of `window`, which GTK reads and takes itself afterwards; 0
// when it cannot be seen. A request that GTK made on a window of its own for the time of one
// question may have its window gone already: the X error that this gives would end the program
// unless it is caught.
std::size_t PieceSize(void* display, unsigned long window, unsigned long property)
{
    if (!xLife->CanMeasure())
        return 0;
    void* gdkDisplay = xLife->defaultDisplay();
    if (gdkDisplay == nullptr)
        return 0;
    unsigned long type = 0;
    int format = 0;
    unsigned long items = 0;
    unsigned long size = 0;
    unsigned char* value = nullptr;
    xLife->trapPush(gdkDisplay);
    const int status = xLife->getProperty(display, window, property, 0, 0, 0, 0, &type, &format, &items, &size, &value);
    xLife->trapPop(gdkDisplay);
    if (value != nullptr)
        xLife->xFree(value);
    // The announcement holds the owner's guess of the size, not a piece of the text.
    return status == 0 && type != xLife->incrType ? size : 0;
}

int OnXEvent(void* xevent, void* /*event*/, void* /*data*/)
{
    // Every X event is larger than the head (Xlib's union of them takes 24 longs).
    XPropertyEventHead head;
    std::memcpy(&head, xevent, sizeof head);
    if (head.type == kSelectionNotify) {
        ++life.signs;
        life.last = std::chrono::steady_clock::now();
    } else if (head.type == kPropertyNotify && head.state == kPropertyNewValue
        && head.atom == xLife->selectionProperty) {
        ++life.signs;
        life.last = std::chrono::steady_clock::now();
        life.bytes += PieceSize(head.display, head.window, head.atom);
    }
    return 0; // GDK_FILTER_CONTINUE: GTK handles the event as ever
}

// Installs the filter once, for the life of the process; false where the signs cannot be seen.
bool WatchLife()
{
    static const bool watching = [] {
        const auto addFilter = ProcessSymbol<AddFilterFn>("gdk_window_add_filter");
        const auto atomByName = ProcessSymbol<XAtomByNameFn>("gdk_x11_get_xatom_by_name");
        if (addFilter == nullptr || atomByName == nullptr || wxGetDisplayInfo().type != wxDisplayX11)
            return false;
        static XLife x;
        x.selectionProperty = atomByName("GDK_SELECTION");
        x.incrType = atomByName("INCR");
        xLife = &x;
        addFilter(nullptr, &OnXEvent, nullptr);
        return true;
    }();
    return watching;
}

wxString SizeText(std::size_t bytes)
{
    if (bytes < (std::size_t(1) << 20))
        return wxString::Format(_("%zu bytes"), bytes);
    return wxString::Format(_("%.1f MB"), static_cast<double>(bytes) / (1 << 20));
}

enum class Waiting { kGoing, kAnswered, kSilent };

// The window of a transfer that goes on: what has come so far, and Cancel. It ends by itself when
// the answer is in (wxID_OK) or the owner fell silent (wxID_ABORT).
class WaitWindow : public wxDialog {
public:
    WaitWindow(wxWindow* parent, std::function<Waiting()> check, std::function<std::size_t()> received)
        : wxDialog(parent, wxID_ANY, _("Paste")),
          check_(std::move(check)),
          received_(std::move(received))
    {
        auto* column = new wxBoxSizer(wxVERTICAL);
        column->Add(
            new wxStaticText(this, wxID_ANY, _("The program that holds the clipboard is handing over its data.")),
            wxSizerFlags().Border(wxALL, FromDIP(10)));
        gauge_ = new wxGauge(this, wxID_ANY, 100, wxDefaultPosition, FromDIP(wxSize(300, -1)));
        column->Add(gauge_, wxSizerFlags().Expand().Border(wxLEFT | wxRIGHT, FromDIP(10)));
        soFar_ = new wxStaticText(this, wxID_ANY, SoFar(received_()));
        column->Add(soFar_, wxSizerFlags().Expand().Border(wxALL, FromDIP(10)));
        column->Add(CreateStdDialogButtonSizer(wxCANCEL), wxSizerFlags().Expand().Border(wxALL, FromDIP(10)));
        SetSizerAndFit(column);
        Centre();
        timer_.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { Look(); });
        timer_.Start(kLookPeriodMs);
    }

private:
    static constexpr int kLookPeriodMs = 50;

    void Look()
    {
        switch (check_()) {
        case Waiting::kAnswered:
            Finish(wxID_OK);
            return;
        case Waiting::kSilent:
            Finish(wxID_ABORT);
            return;
        case Waiting::kGoing:
            break;
        }
        const std::size_t received = received_();
        if (received != shown_) {
            shown_ = received;
            gauge_->Pulse();
            soFar_->SetLabel(SoFar(received));
        }
    }

    static wxString SoFar(std::size_t received)
    {
        return wxString::Format(_("%s received so far"), SizeText(received));
    }

    void Finish(int code)
    {
        timer_.Stop();
        if (IsModal())
            EndModal(code);
    }

    std::function<Waiting()> check_;
    std::function<std::size_t()> received_;
    wxGauge* gauge_ = nullptr;
    wxStaticText* soFar_ = nullptr;
    std::size_t shown_ = 0;
    wxTimer timer_;
};

// Lets the toolkit deliver the answer (clipboard events, and drawing, but not the user's input)
// until it came, the owner gave no sign of life for the patience, or the user cancelled the
// window of a long transfer. The question is freed here when answered, else given up.
ClipboardReply Await(Question* question, ClipboardWait& wait)
{
    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    const bool watched = WatchLife();
    const unsigned long signsBefore = life.signs;
    const std::size_t bytesBefore = life.bytes;
    bool alive = false;
    wait.silence = std::chrono::milliseconds(0);
    const auto check = [&]() {
        const Clock::time_point now = Clock::now();
        if (watched && !alive && life.signs != signsBefore) {
            alive = true;
            wait.silence = std::chrono::duration_cast<std::chrono::milliseconds>(life.last - start);
        }
        if (!alive)
            wait.silence = std::chrono::duration_cast<std::chrono::milliseconds>(now - start);
        if (question->answered)
            return Waiting::kAnswered;
        if (alive ? now - life.last >= wait.patience : now - start >= wait.firstPatience)
            return Waiting::kSilent;
        return Waiting::kGoing;
    };

    wxEventLoopBase* loop = wxEventLoopBase::GetActive();
    std::unique_ptr<wxGUIEventLoop> own;
    std::optional<wxEventLoopActivator> active;
    if (loop == nullptr) {
        own = std::make_unique<wxGUIEventLoop>();
        active.emplace(own.get());
        loop = own.get();
    }
    Waiting waiting = check();
    bool cancelled = false;
    while (waiting == Waiting::kGoing) {
        if (alive && Clock::now() - start >= wait.windowAfter) {
            // Other windows take no input while it shows; the user's way out is its Cancel.
            wxWindow* focus = wxWindow::FindFocus();
            wxWindow* parent = focus != nullptr ? wxGetTopLevelParent(focus) : nullptr;
            if (parent == nullptr && wxTheApp != nullptr)
                parent = wxTheApp->GetTopWindow();
            WaitWindow window(parent, check, [&] { return life.bytes - bytesBefore; });
            const int code = window.ShowModal();
            waiting = check();
            // A piece that came as the window closed on silence keeps the wait going.
            if (waiting == Waiting::kGoing && code != wxID_ABORT) {
                cancelled = true;
                break;
            }
            continue;
        }
        loop->YieldFor(wxEVT_CATEGORY_CLIPBOARD | wxEVT_CATEGORY_UI);
        waiting = check();
        if (waiting == Waiting::kGoing)
            wxMilliSleep(1);
    }
    if (waiting == Waiting::kAnswered)
        return ClipboardReply::kAnswered;
    question->givenUp = true;
    return cancelled ? ClipboardReply::kCancelled : ClipboardReply::kSilent;
}

} // namespace

bool CanAskClipboard() { return TheGtk().Ok(); }

ClipboardReply AskClipboardFormats(ClipboardWait& wait, std::vector<std::string>& formats)
{
    formats.clear();
    const Gtk& gtk = TheGtk();
    void* clipboard = gtk.Ok() ? gtk.Clipboard() : nullptr;
    if (clipboard == nullptr)
        return ClipboardReply::kSilent;
    auto* question = new Question;
    gtk.requestTargets(clipboard, &OnTargets, question);
    const ClipboardReply reply = Await(question, wait);
    if (reply == ClipboardReply::kAnswered) {
        formats = std::move(question->formats);
        delete question;
    }
    return reply;
}

ClipboardReply AskClipboardData(const std::string& name, ClipboardWait& wait, std::string& bytes, bool& received)
{
    bytes.clear();
    received = false;
    const Gtk& gtk = TheGtk();
    void* clipboard = gtk.Ok() ? gtk.Clipboard() : nullptr;
    void* target = gtk.Ok() ? gtk.atomIntern(name.c_str(), 0) : nullptr;
    if (clipboard == nullptr || target == nullptr)
        return ClipboardReply::kSilent;
    auto* question = new Question;
    gtk.requestContents(clipboard, target, &OnContents, question);
    const ClipboardReply reply = Await(question, wait);
    if (reply == ClipboardReply::kAnswered) {
        bytes = std::move(question->bytes);
        received = question->received;
        delete question;
    }
    return reply;
}

} // namespace rv
