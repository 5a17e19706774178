#include "platform/clipboardask.h"

#include <algorithm>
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

ClipboardTransferHooks transferHooks;

using Clock = std::chrono::steady_clock;

// The leading fields of Xlib's events as its header declares them, which the machines need not
// have (the process has Xlib through GDK). The window of a property event and the requestor of a
// selection event stand at the same place.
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
struct XSelectionEventHead {
    int type;
    unsigned long serial;
    int sendEvent;
    void* display;
    unsigned long requestor;
    unsigned long selection;
    unsigned long target;
    unsigned long property;
    unsigned long time;
};
constexpr int kPropertyNotify = 28;
constexpr int kSelectionNotify = 31;
constexpr int kPropertyNewValue = 0;
constexpr long kPropertyChangeMask = 1L << 22;
constexpr int kQueuedAfterRead = 1;
constexpr int kFilterContinue = 0; // GDK_FILTER_CONTINUE: GTK handles the event as ever
constexpr int kFilterRemove = 2; // GDK_FILTER_REMOVE: the event was the program's own
// A property is read whole: its length in 32-bit units, as GDK reads one.
constexpr long kWholeProperty = 0x1FFFFFFF;

using FilterFn = int (*)(void* xevent, void* event, void* data);
using AddFilterFn = void (*)(void* window, FilterFn filter, void* data);
using XAtomByNameFn = unsigned long (*)(const char* name);
using GetPropertyFn = int (*)(void* display, unsigned long window, unsigned long property, long offset, long length,
    int remove, unsigned long type, unsigned long* actualType, int* actualFormat, unsigned long* items,
    unsigned long* bytesAfter, unsigned char** value);
using XFreeFn = int (*)(void* memory);
using DisplayFn = void* (*)();
using GdkDisplayFn = void (*)(void* display);
using XDisplayFn = void* (*)(void* gdkDisplay);
using RootFn = unsigned long (*)(void* display);
using CreateWindowFn = unsigned long (*)(void* display, unsigned long parent, int x, int y, unsigned width,
    unsigned height, unsigned border, unsigned long borderPixel, unsigned long background);
using SelectInputFn = int (*)(void* display, unsigned long window, long mask);
using ConvertSelectionFn = int (*)(void* display, unsigned long selection, unsigned long target, unsigned long property,
    unsigned long requestor, unsigned long time);
using WindowCallFn = int (*)(void* display, unsigned long window);
using DeletePropertyFn = int (*)(void* display, unsigned long window, unsigned long property);
using SelectionOwnerFn = unsigned long (*)(void* display, unsigned long selection);
using LookupWindowFn = void* (*)(void* gdkDisplay, unsigned long window);
using UserDataFn = void (*)(void* window, void** data);
using FlushFn = int (*)(void* display);
using EventsQueuedFn = int (*)(void* display, int mode);

struct XLife {
    unsigned long selectionProperty = 0; // the property GTK asks the owner to answer into
    unsigned long incrType = 0; // the type of the answer that announces a transfer in pieces
    unsigned long clipboard = 0;
    unsigned long ownProperty = 0; // the property the program's own questions are answered into
    XAtomByNameFn atomByName = ProcessSymbol<XAtomByNameFn>("gdk_x11_get_xatom_by_name");
    GetPropertyFn getProperty = ProcessSymbol<GetPropertyFn>("XGetWindowProperty");
    XFreeFn xFree = ProcessSymbol<XFreeFn>("XFree");
    DisplayFn defaultDisplay = ProcessSymbol<DisplayFn>("gdk_display_get_default");
    GdkDisplayFn trapPush = ProcessSymbol<GdkDisplayFn>("gdk_x11_display_error_trap_push");
    GdkDisplayFn trapPop = ProcessSymbol<GdkDisplayFn>("gdk_x11_display_error_trap_pop_ignored");
    GdkDisplayFn sync = ProcessSymbol<GdkDisplayFn>("gdk_display_sync");
    XDisplayFn xDisplay = ProcessSymbol<XDisplayFn>("gdk_x11_display_get_xdisplay");
    RootFn root = ProcessSymbol<RootFn>("XDefaultRootWindow");
    CreateWindowFn createWindow = ProcessSymbol<CreateWindowFn>("XCreateSimpleWindow");
    SelectInputFn selectInput = ProcessSymbol<SelectInputFn>("XSelectInput");
    ConvertSelectionFn convertSelection = ProcessSymbol<ConvertSelectionFn>("XConvertSelection");
    WindowCallFn destroyWindow = ProcessSymbol<WindowCallFn>("XDestroyWindow");
    DeletePropertyFn deleteProperty = ProcessSymbol<DeletePropertyFn>("XDeleteProperty");
    SelectionOwnerFn selectionOwner = ProcessSymbol<SelectionOwnerFn>("XGetSelectionOwner");
    LookupWindowFn lookupWindow = ProcessSymbol<LookupWindowFn>("gdk_x11_window_lookup_for_display");
    UserDataFn userData = ProcessSymbol<UserDataFn>("gdk_window_get_user_data");
    FlushFn flush = ProcessSymbol<FlushFn>("XFlush");
    EventsQueuedFn eventsQueued = ProcessSymbol<EventsQueuedFn>("XEventsQueued");

    bool CanMeasure() const
    {
        return getProperty != nullptr && xFree != nullptr && defaultDisplay != nullptr && trapPush != nullptr
            && trapPop != nullptr;
    }

    bool CanTransfer() const
    {
        return CanMeasure() && sync != nullptr && xDisplay != nullptr && root != nullptr && createWindow != nullptr
            && selectInput != nullptr && convertSelection != nullptr && destroyWindow != nullptr
            && deleteProperty != nullptr && selectionOwner != nullptr && lookupWindow != nullptr && userData != nullptr
            && flush != nullptr && eventsQueued != nullptr;
    }

    // The display connection GDK reads, or null.
    void* Display() const
    {
        void* gdkDisplay = xDisplay != nullptr && defaultDisplay != nullptr ? defaultDisplay() : nullptr;
        return gdkDisplay != nullptr ? xDisplay(gdkDisplay) : nullptr;
    }
};

XLife* xLife = nullptr;

// The signs of life of clipboard owners in GTK's transfers, counted for the whole process by a
// filter of every X event that GDK reads: the answer to a question (SelectionNotify) and each piece
// of a transfer in pieces (the property GTK asks into written anew), with the bytes of the pieces.
struct Life {
    unsigned long signs = 0;
    std::size_t bytes = 0;
    Clock::time_point last;
};

Life life;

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

struct XFreeDeleter {
    void operator()(unsigned char* value) const { xLife->xFree(value); }
};
using XBytes = std::unique_ptr<unsigned char, XFreeDeleter>;

// A transfer of the program's own from another program's clipboard, on a window of its own for the
// one question (so that what comes late for a question given up finds no other). A transfer in
// pieces stays until it is over, also when the question no longer wants it: its pieces are then let
// go unread, so that the owner can finish and serve the next question.
struct Transfer {
    enum class Phase { kAsked, kPieces, kOver };
    unsigned long window = 0;
    Phase phase = Phase::kAsked;
    bool held = true; // a question waits on it
    bool wanted = true; // its data is kept
    bool answered = false;
    bool received = false;
    const ClipboardPieces* pieces = nullptr;
    std::vector<std::pair<XBytes, std::size_t>> parts;
    std::size_t bytes = 0;
    unsigned long signs = 0;
    Clock::time_point asked;
    Clock::time_point firstSign;
    // Since when the program waits for the owner: its last sign, once the program's own handling
    // of it was done.
    Clock::time_point waitingSince;

    void Drop()
    {
        wanted = false;
        pieces = nullptr;
        parts.clear();
    }
};

std::vector<std::unique_ptr<Transfer>> transfers;

// An owner that leaves a transfer nobody waits for without a sign this long has gone: its window
// goes, as GTK drops a transfer of its own.
constexpr std::chrono::seconds kLetGoAfter(30);

// Returns the transfer after it.
std::vector<std::unique_ptr<Transfer>>::iterator EndTransfer(std::vector<std::unique_ptr<Transfer>>::iterator at)
{
    if (void* display = xLife->Display())
        xLife->destroyWindow(display, (*at)->window);
    return transfers.erase(at);
}

// The transfers that are over, or whose owner stopped, and that no question waits for.
void EndStaleTransfers()
{
    const Clock::time_point now = Clock::now();
    for (auto at = transfers.begin(); at != transfers.end();) {
        const Transfer& t = **at;
        const Clock::time_point last = t.signs > 0 ? t.waitingSince : t.asked;
        if (!t.held && (t.phase == Transfer::Phase::kOver || now - last >= kLetGoAfter))
            at = EndTransfer(at);
        else
            ++at;
    }
}

// The value of the program's property on `window` read whole (its bytes, as GDK counts them) and
// deleted; false when it could not be read.
bool TakeProperty(void* display, unsigned long window, unsigned long& type, XBytes& value, std::size_t& bytes)
{
    int format = 0;
    unsigned long items = 0;
    unsigned long after = 0;
    unsigned char* raw = nullptr;
    const int status = xLife->getProperty(
        display, window, xLife->ownProperty, 0, kWholeProperty, 1, 0, &type, &format, &items, &after, &raw);
    value.reset(raw);
    if (status != 0)
        return false;
    bytes = format == 32 ? items * sizeof(long) : items * static_cast<std::size_t>(format / 8);
    return true;
}

// Whether the program's property on `window` holds nothing (the end of a transfer in pieces) or an
// announcement of one, seen without reading it.
void PeekProperty(void* display, unsigned long window, unsigned long& type, std::size_t& bytes)
{
    int format = 0;
    unsigned long items = 0;
    unsigned long after = 0;
    unsigned char* raw = nullptr;
    type = 0;
    bytes = 0;
    if (xLife->getProperty(display, window, xLife->ownProperty, 0, 0, 0, 0, &type, &format, &items, &after, &raw) == 0)
        bytes = after;
    if (raw != nullptr)
        xLife->xFree(raw);
}

// A piece has come for a question that wants it: kept, and shown to the caller, who may end the
// transfer with it, when more may follow (an answer whole is the caller's as it is).
void TakePiece(Transfer& t, XBytes value, std::size_t bytes)
{
    const std::string_view piece(reinterpret_cast<const char*>(value.get()), value != nullptr ? bytes : 0);
    if (t.phase == Transfer::Phase::kPieces && t.pieces != nullptr && *t.pieces && !(*t.pieces)(piece)) {
        t.answered = true;
        t.received = false;
        t.Drop();
        return;
    }
    t.bytes += piece.size();
    if (!piece.empty())
        t.parts.emplace_back(std::move(value), piece.size());
}

// The answer to the question, or a piece of its transfer.
void OnOwnerEvent(Transfer& t, void* display, const void* xevent)
{
    XPropertyEventHead property;
    std::memcpy(&property, xevent, sizeof property);
    const Clock::time_point seen = Clock::now();
    if (property.type == kSelectionNotify) {
        if (t.phase != Transfer::Phase::kAsked)
            return;
        XSelectionEventHead answer;
        std::memcpy(&answer, xevent, sizeof answer);
        if (++t.signs == 1)
            t.firstSign = seen;
        t.phase = Transfer::Phase::kOver;
        if (answer.property == 0) { // None: refused
            t.answered = true;
        } else if (t.wanted) {
            unsigned long type = 0;
            XBytes value;
            std::size_t bytes = 0;
            if (!TakeProperty(display, t.window, type, value, bytes)) {
                t.answered = true;
            } else if (type == xLife->incrType) {
                // Taking the announcement asks for the first piece.
                t.phase = Transfer::Phase::kPieces;
            } else {
                t.answered = true;
                t.received = true;
                TakePiece(t, std::move(value), bytes);
            }
        } else {
            // A late answer nobody waits for: a transfer in pieces is let run out.
            unsigned long type = 0;
            std::size_t bytes = 0;
            PeekProperty(display, t.window, type, bytes);
            if (type == xLife->incrType)
                t.phase = Transfer::Phase::kPieces;
            xLife->deleteProperty(display, t.window, xLife->ownProperty);
        }
    } else if (property.type == kPropertyNotify && property.state == kPropertyNewValue
        && property.atom == xLife->ownProperty && t.phase == Transfer::Phase::kPieces) {
        ++t.signs;
        if (t.wanted) {
            if (transferHooks.piece)
                transferHooks.piece();
            unsigned long type = 0;
            XBytes value;
            std::size_t bytes = 0;
            const bool read = TakeProperty(display, t.window, type, value, bytes);
            if (!read || bytes == 0) {
                // The empty piece ends the transfer.
                t.phase = Transfer::Phase::kOver;
                t.answered = true;
                t.received = read && type != 0;
            } else {
                TakePiece(t, std::move(value), bytes);
            }
        } else {
            // Let go unread: deleting the property asks for the next piece.
            unsigned long type = 0;
            std::size_t bytes = 0;
            PeekProperty(display, t.window, type, bytes);
            if (bytes == 0)
                t.phase = Transfer::Phase::kOver;
            xLife->deleteProperty(display, t.window, xLife->ownProperty);
        }
    } else {
        return;
    }
    xLife->flush(display);
    t.waitingSince = Clock::now();
}

int OnXEvent(void* xevent, void* /*event*/, void* /*data*/)
{
    // Every X event is larger than the head (Xlib's union of them takes 24 longs).
    XPropertyEventHead head;
    std::memcpy(&head, xevent, sizeof head);
    if (head.type != kSelectionNotify && head.type != kPropertyNotify)
        return kFilterContinue;
    const auto own = std::find_if(transfers.begin(), transfers.end(),
        [&head](const std::unique_ptr<Transfer>& t) { return t->window == head.window; });
    if (own != transfers.end()) {
        OnOwnerEvent(**own, head.display, xevent);
        if (!(*own)->held && (*own)->phase == Transfer::Phase::kOver)
            EndTransfer(own);
        return kFilterRemove;
    }
    if (head.type == kSelectionNotify) {
        ++life.signs;
        life.last = Clock::now();
    } else if (head.state == kPropertyNewValue && head.atom == xLife->selectionProperty) {
        ++life.signs;
        life.last = Clock::now();
        life.bytes += PieceSize(head.display, head.window, head.atom);
    }
    return kFilterContinue;
}

// Installs the filter once, for the life of the process; false where the signs cannot be seen.
bool WatchLife()
{
    static const bool watching = [] {
        static XLife x;
        const auto addFilter = ProcessSymbol<AddFilterFn>("gdk_window_add_filter");
        if (addFilter == nullptr || x.atomByName == nullptr || wxGetDisplayInfo().type != wxDisplayX11)
            return false;
        x.selectionProperty = x.atomByName("GDK_SELECTION");
        x.incrType = x.atomByName("INCR");
        x.clipboard = x.atomByName("CLIPBOARD");
        x.ownProperty = x.atomByName("RV_CLIPBOARD_DATA");
        xLife = &x;
        addFilter(nullptr, &OnXEvent, nullptr);
        return true;
    }();
    return watching;
}

// Whether X events wait that the toolkit has not read yet: a sign of life may be among them, come
// while the program was busy.
bool EventsWaiting()
{
    void* display = xLife != nullptr && xLife->eventsQueued != nullptr ? xLife->Display() : nullptr;
    return display != nullptr && xLife->eventsQueued(display, kQueuedAfterRead) > 0;
}

wxString SizeText(std::size_t bytes)
{
    if (bytes < (std::size_t(1) << 20))
        return wxString::Format(_("%zu bytes"), bytes);
    return wxString::Format(_("%.1f MB"), static_cast<double>(bytes) / (1 << 20));
}

enum class Waiting { kGoing, kAnswered, kSilent };

// What a wait sees of the owner.
struct Sight {
    bool answered = false;
    unsigned long signs = 0;
    Clock::time_point firstSign;
    Clock::time_point waitingSince;
    std::size_t bytes = 0;
};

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

// The parent window's screen shows what lay under a window that went: the server is told at once
// (the program may be busy for long afterwards, laying out what came) and the parent draws itself.
void ShowWhatLayUnder(wxEventLoopBase& loop, wxWindow* parent)
{
    if (xLife != nullptr && xLife->sync != nullptr && xLife->defaultDisplay != nullptr)
        if (void* gdkDisplay = xLife->defaultDisplay())
            xLife->sync(gdkDisplay);
    loop.YieldFor(wxEVT_CATEGORY_UI);
    if (parent != nullptr)
        parent->Update();
}

// Lets the toolkit deliver the answer (clipboard events, and drawing, but not the user's input)
// until it came, the owner gave no sign of life for the patience, or the user cancelled the
// window of a long transfer.
ClipboardReply Await(const std::function<Sight()>& look, ClipboardWait& wait)
{
    const Clock::time_point start = Clock::now();
    wait.silence = std::chrono::milliseconds(0);
    std::size_t bytes = 0;
    bool alive = false;
    const auto check = [&]() {
        const Sight sight = look();
        bytes = sight.bytes;
        const Clock::time_point now = Clock::now();
        alive = sight.signs > 0;
        wait.silence = std::chrono::duration_cast<std::chrono::milliseconds>((alive ? sight.firstSign : now) - start);
        if (sight.answered)
            return Waiting::kAnswered;
        // Only the time the program waited counts, not its own work since the last sign; and a sign
        // that has come while it was busy but is not read yet is a sign.
        if ((alive ? now - sight.waitingSince >= wait.patience : now - start >= wait.firstPatience) && !EventsWaiting())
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
            int code = wxID_NONE;
            {
                WaitWindow window(parent, check, [&] { return bytes; });
                code = window.ShowModal();
            }
            ShowWhatLayUnder(*loop, parent);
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
    return cancelled ? ClipboardReply::kCancelled : ClipboardReply::kSilent;
}

// A question that GTK asks; freed here when answered, else given up (GTK's answer frees it).
template <typename Take> ClipboardReply AwaitGtk(Question* question, ClipboardWait& wait, Take&& take)
{
    const bool watched = WatchLife();
    const unsigned long signsBefore = life.signs;
    const std::size_t bytesBefore = life.bytes;
    std::optional<Clock::time_point> firstSign;
    const ClipboardReply reply = Await(
        [&] {
            Sight sight;
            sight.answered = question->answered;
            if (watched && life.signs != signsBefore) {
                if (!firstSign)
                    firstSign = life.last;
                sight.signs = life.signs - signsBefore;
                sight.firstSign = *firstSign;
                sight.waitingSince = life.last;
                sight.bytes = life.bytes - bytesBefore;
            }
            return sight;
        },
        wait);
    if (reply != ClipboardReply::kAnswered) {
        question->givenUp = true;
        return reply;
    }
    take(*question);
    delete question;
    return reply;
}

// Whether another program holds the clipboard and its data can be taken by the program itself:
// GTK hands this program's own data over without X.
bool CanTakeFromOtherProgram(void* display)
{
    if (!WatchLife() || !xLife->CanTransfer() || display == nullptr)
        return false;
    const unsigned long owner = xLife->selectionOwner(display, xLife->clipboard);
    // GDK knows the windows of other programs that it has talked to as well; a window of this
    // program's own belongs to a widget, as GTK itself tells them apart.
    void* window = owner != 0 ? xLife->lookupWindow(xLife->defaultDisplay(), owner) : nullptr;
    void* widget = nullptr;
    if (window != nullptr)
        xLife->userData(window, &widget);
    return widget == nullptr;
}

ClipboardReply TakeFromOtherProgram(void* display, const std::string& name, ClipboardWait& wait, std::string& bytes,
    bool& received, const ClipboardPieces& pieces)
{
    EndStaleTransfers();
    auto made = std::make_unique<Transfer>();
    Transfer& t = *made;
    t.window = xLife->createWindow(display, xLife->root(display), -10, -10, 1, 1, 0, 0, 0);
    if (t.window == 0)
        return ClipboardReply::kSilent;
    xLife->selectInput(display, t.window, kPropertyChangeMask);
    t.pieces = &pieces;
    t.asked = Clock::now();
    t.waitingSince = t.asked;
    transfers.push_back(std::move(made));
    xLife->convertSelection(
        display, xLife->clipboard, xLife->atomByName(name.c_str()), xLife->ownProperty, t.window, 0 /* CurrentTime */);
    xLife->flush(display);
    const ClipboardReply reply = Await(
        [&t] {
            return Sight { .answered = t.answered,
                .signs = t.signs,
                .firstSign = t.firstSign,
                .waitingSince = t.waitingSince,
                .bytes = t.bytes };
        },
        wait);
    if (reply == ClipboardReply::kAnswered && t.wanted && t.received) {
        bytes.reserve(t.bytes);
        for (const auto& [part, size] : t.parts)
            bytes.append(reinterpret_cast<const char*>(part.get()), size);
        received = true;
    }
    t.Drop();
    t.held = false;
    EndStaleTransfers();
    return reply;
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
    return AwaitGtk(question, wait, [&formats](Question& answered) { formats = std::move(answered.formats); });
}

ClipboardReply AskClipboardData(
    const std::string& name, ClipboardWait& wait, std::string& bytes, bool& received, const ClipboardPieces& pieces)
{
    bytes.clear();
    received = false;
    const Gtk& gtk = TheGtk();
    void* clipboard = gtk.Ok() ? gtk.Clipboard() : nullptr;
    void* target = gtk.Ok() ? gtk.atomIntern(name.c_str(), 0) : nullptr;
    if (clipboard == nullptr || target == nullptr)
        return ClipboardReply::kSilent;
    ClipboardReply reply = ClipboardReply::kSilent;
    if (void* display = WatchLife() ? xLife->Display() : nullptr; CanTakeFromOtherProgram(display)) {
        reply = TakeFromOtherProgram(display, name, wait, bytes, received, pieces);
    } else {
        auto* question = new Question;
        gtk.requestContents(clipboard, target, &OnContents, question);
        reply = AwaitGtk(question, wait, [&](Question& answered) {
            bytes = std::move(answered.bytes);
            received = answered.received;
        });
    }
    if (reply == ClipboardReply::kAnswered && transferHooks.in)
        transferHooks.in();
    return reply;
}

ClipboardTransferHooks SetClipboardTransferHooks(ClipboardTransferHooks hooks)
{
    return std::exchange(transferHooks, std::move(hooks));
}

} // namespace rv
