#include "platform/clipboardask.h"

#include <memory>
#include <optional>
#include <poll.h>
#include <wx/evtloop.h>
#include <wx/utils.h>

#include "platform/processsymbol.h"

// Last: Xlib's macros (None, Bool, Status) would clash with names in the headers above.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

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

// Lets the toolkit deliver clipboard events, and drawing, but not the user's input, while a
// question waits: the active event loop's, or one of its own where none runs.
class ToolkitWait {
public:
    ToolkitWait()
    {
        loop_ = wxEventLoopBase::GetActive();
        if (loop_ == nullptr) {
            own_ = std::make_unique<wxGUIEventLoop>();
            active_.emplace(own_.get());
            loop_ = own_.get();
        }
    }

    void Deliver() { loop_->YieldFor(wxEVT_CATEGORY_CLIPBOARD | wxEVT_CATEGORY_UI); }

private:
    wxEventLoopBase* loop_ = nullptr;
    std::unique_ptr<wxGUIEventLoop> own_;
    std::optional<wxEventLoopActivator> active_;
};

// Lets the toolkit deliver the answer until it came or the wait is over. The question is freed
// here when answered, else given up.
ClipboardReply Await(Question* question, std::chrono::milliseconds wait)
{
    const auto end = std::chrono::steady_clock::now() + wait;
    ToolkitWait toolkit;
    while (!question->answered && std::chrono::steady_clock::now() < end) {
        toolkit.Deliver();
        if (!question->answered)
            wxMilliSleep(1);
    }
    if (!question->answered) {
        question->givenUp = true;
        return ClipboardReply::kSilent;
    }
    return ClipboardReply::kAnswered;
}

// The GDK functions that tell the toolkit's X display (GObject's type check included).
using DisplayGetDefaultFn = void* (*)();
using TypeGetFn = unsigned long (*)();
using TypeCheckFn = int (*)(void* instance, unsigned long type);
using XDisplayFn = Display* (*)(void* gdkDisplay);
using WindowLookupFn = void* (*)(void* gdkDisplay, unsigned long xid);
using WindowTypeFn = int (*)(void* gdkWindow);

constexpr int kGdkWindowForeign = 4; // GDK_WINDOW_FOREIGN: another program's window GDK knows of

struct GdkX {
    DisplayGetDefaultFn displayGetDefault = ProcessSymbol<DisplayGetDefaultFn>("gdk_display_get_default");
    TypeGetFn x11DisplayType = ProcessSymbol<TypeGetFn>("gdk_x11_display_get_type");
    TypeCheckFn isA = ProcessSymbol<TypeCheckFn>("g_type_check_instance_is_a");
    XDisplayFn xDisplay = ProcessSymbol<XDisplayFn>("gdk_x11_display_get_xdisplay");
    WindowLookupFn windowLookup = ProcessSymbol<WindowLookupFn>("gdk_x11_window_lookup_for_display");
    WindowTypeFn windowType = ProcessSymbol<WindowTypeFn>("gdk_window_get_window_type");

    bool Ok() const
    {
        return displayGetDefault != nullptr && x11DisplayType != nullptr && isA != nullptr && xDisplay != nullptr
            && windowLookup != nullptr && windowType != nullptr;
    }

    // Whether the X window `xid` is one of this program's (GDK knows other programs' windows too).
    bool IsOwn(void* gdkDisplay, unsigned long xid) const
    {
        void* window = windowLookup(gdkDisplay, xid);
        return window != nullptr && windowType(window) != kGdkWindowForeign;
    }
};

// A connection of the program's own to the X display, with a window that is never shown for the
// owner's answers; closing it takes both away.
class OwnConnection {
public:
    explicit OwnConnection(const char* name) : display_(XOpenDisplay(name))
    {
        if (display_ != nullptr)
            window_ = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, 1, 1, 0, 0, 0);
    }
    ~OwnConnection()
    {
        if (display_ != nullptr)
            XCloseDisplay(display_);
    }
    OwnConnection(const OwnConnection&) = delete;
    OwnConnection& operator=(const OwnConnection&) = delete;

    Display* display() const { return display_; }
    Window window() const { return window_; }

private:
    Display* display_ = nullptr;
    Window window_ = 0;
};

// A property's bytes are read at most this many 32-bit units at a time.
constexpr long kPartUnits = 256 * 1024;

// Reads the property in parts, each handed to `piece`; false when it is not 8-bit text or is gone.
bool ReadProperty(Display* display, Window window, Atom property, const std::function<void(std::string_view)>& piece)
{
    long offset = 0;
    for (;;) {
        Atom type = None;
        int format = 0;
        unsigned long items = 0;
        unsigned long after = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(display, window, property, offset, kPartUnits, False, AnyPropertyType, &type, &format,
                &items, &after, &data)
            != Success)
            return false;
        const bool text = type != None && format == 8;
        if (text && items > 0)
            piece(std::string_view(reinterpret_cast<const char*>(data), items));
        if (data != nullptr)
            XFree(data);
        if (!text)
            return false;
        if (after == 0)
            return true;
        offset += kPartUnits;
    }
}

} // namespace

bool CanAskClipboard() { return TheGtk().Ok(); }

ClipboardReply AskClipboardFormats(std::chrono::milliseconds wait, std::vector<std::string>& formats)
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

ClipboardReply AskClipboardData(
    const std::string& name, std::chrono::milliseconds wait, std::string& bytes, bool& received)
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

ClipboardReply AskClipboardPieces(const std::string& name, std::chrono::milliseconds wait,
    const std::function<void(std::string_view)>& piece, ClipboardPieces& pieces)
{
    pieces = ClipboardPieces();
    const auto end = std::chrono::steady_clock::now() + wait;
    static const GdkX gdk;
    void* gdkDisplay = gdk.Ok() ? gdk.displayGetDefault() : nullptr;
    if (gdkDisplay == nullptr || gdk.isA(gdkDisplay, gdk.x11DisplayType()) == 0)
        return ClipboardReply::kAnswered;
    Display* toolkit = gdk.xDisplay(gdkDisplay);
    if (toolkit == nullptr)
        return ClipboardReply::kAnswered;
    const OwnConnection connection(XDisplayString(toolkit));
    Display* display = connection.display();
    if (display == nullptr)
        return ClipboardReply::kAnswered;
    const Window window = connection.window();
    char clipboardName[] = "CLIPBOARD";
    char incrName[] = "INCR";
    char propertyName[] = "RAVELO_PASTE";
    std::string targetName = name;
    char* names[] = { clipboardName, incrName, propertyName, targetName.data() };
    Atom atoms[4] = {};
    if (XInternAtoms(display, names, 4, False, atoms) == 0)
        return ClipboardReply::kAnswered;
    const Atom clipboard = atoms[0];
    const Atom incr = atoms[1];
    const Atom property = atoms[2];
    const Atom target = atoms[3];
    // This program's own copy is answered by the toolkit within the process, as fast as it gets.
    const Window owner = XGetSelectionOwner(display, clipboard);
    if (owner == None || gdk.IsOwn(gdkDisplay, owner))
        return ClipboardReply::kAnswered;

    // The owner puts its answer into the property of the program's window, whole or, when it is
    // large, as INCR: then each piece follows once the one before has been deleted, and an empty
    // one ends them.
    XSelectInput(display, window, PropertyChangeMask);
    XConvertSelection(display, clipboard, target, property, window, CurrentTime);
    XFlush(display);
    enum class Stage { kAsked, kPieces, kDone };
    Stage stage = Stage::kAsked;
    bool answered = false;
    ToolkitWait toolkitWait;
    // The property's type and size, without its bytes.
    const auto propertyHead = [&]() {
        Atom type = None;
        int format = 0;
        unsigned long items = 0;
        unsigned long after = 0;
        unsigned char* data = nullptr;
        XGetWindowProperty(
            display, window, property, 0, 0, False, AnyPropertyType, &type, &format, &items, &after, &data);
        if (data != nullptr)
            XFree(data);
        return std::make_pair(type, after);
    };
    while (stage != Stage::kDone) {
        while (stage != Stage::kDone && XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            if (stage == Stage::kAsked && event.type == SelectionNotify && event.xselection.requestor == window
                && event.xselection.selection == clipboard) {
                answered = true;
                stage = Stage::kDone;
                // None: the owner refused the format.
                if (event.xselection.property == None)
                    break;
                const Atom type = propertyHead().first;
                if (type == incr) {
                    pieces.read = true;
                    stage = Stage::kPieces;
                } else if (type != None) {
                    pieces.read = ReadProperty(display, window, property, piece);
                    pieces.whole = pieces.read;
                }
                XDeleteProperty(display, window, property);
                XFlush(display);
            } else if (stage == Stage::kPieces && event.type == PropertyNotify && event.xproperty.window == window
                && event.xproperty.atom == property && event.xproperty.state == PropertyNewValue) {
                const auto [type, size] = propertyHead();
                if (type == None)
                    continue; // deleted already
                if (size == 0) {
                    pieces.whole = pieces.read;
                    stage = Stage::kDone;
                } else if (pieces.read) {
                    pieces.read = ReadProperty(display, window, property, piece);
                }
                // Also after a piece that is not text: the owner goes on to its last.
                XDeleteProperty(display, window, property);
                XFlush(display);
            }
        }
        if (stage == Stage::kDone || std::chrono::steady_clock::now() >= end)
            break;
        toolkitWait.Deliver();
        pollfd ready { ConnectionNumber(display), POLLIN, 0 };
        poll(&ready, 1, 1);
    }
    // A wait that ended before the last piece leaves `whole` false.
    return answered ? ClipboardReply::kAnswered : ClipboardReply::kSilent;
}

} // namespace rv
