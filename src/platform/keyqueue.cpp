#include "platform/keyqueue.h"

#include "platform/processsymbol.h"

namespace rv {
namespace {

// The C signatures of the GDK, GObject and Xlib functions used (pointers stand for the opaque
// types; an X event begins with its type, an int).
using DisplayGetDefaultFn = void* (*)();
using TypeGetFn = unsigned long (*)();
using TypeCheckFn = int (*)(void* instance, unsigned long type);
using XDisplayFn = void* (*)(void* gdkDisplay);
using PeekEventFn = void* (*)(void* gdkDisplay);
using EventFreeFn = void (*)(void* event);
using EventsQueuedFn = int (*)(void* display, int mode);
using Predicate = int (*)(void* display, void* event, char* argument);
using CheckIfEventFn = int (*)(void* display, void* event, Predicate predicate, char* argument);
using QueryExtensionFn = int (*)(void* display, const char* name, int* opcode, int* event, int* error);

constexpr int kGdkKeyPress = 8; // GDK_KEY_PRESS
constexpr int kXKeyPress = 2; // KeyPress
constexpr int kXGenericEvent = 35; // GenericEvent
constexpr int kXIKeyPress = 2; // XI_KeyPress
constexpr int kQueuedAfterReading = 1;

// The head of an extension's event (XGenericEvent): the toolkit takes the keyboard through the
// input extension, whose key presses come as such events.
struct GenericEventHead {
    int type;
    unsigned long serial;
    int sendEvent;
    void* display;
    int extension;
    int evtype;
};

struct Search {
    int inputOpcode = -1;
    bool seen = false;
};

// Looks at each queued event and keeps it: it never matches.
int NoteKeyPress(void* /*display*/, void* event, char* argument)
{
    auto& search = *reinterpret_cast<Search*>(argument);
    const auto& head = *static_cast<const GenericEventHead*>(event);
    if (head.type == kXKeyPress
        || (head.type == kXGenericEvent && head.extension == search.inputOpcode && head.evtype == kXIKeyPress))
        search.seen = true;
    return 0;
}

struct Calls {
    DisplayGetDefaultFn displayGetDefault = ProcessSymbol<DisplayGetDefaultFn>("gdk_display_get_default");
    TypeGetFn x11DisplayType = ProcessSymbol<TypeGetFn>("gdk_x11_display_get_type");
    TypeCheckFn isA = ProcessSymbol<TypeCheckFn>("g_type_check_instance_is_a");
    XDisplayFn xDisplay = ProcessSymbol<XDisplayFn>("gdk_x11_display_get_xdisplay");
    PeekEventFn peekEvent = ProcessSymbol<PeekEventFn>("gdk_display_peek_event");
    EventFreeFn eventFree = ProcessSymbol<EventFreeFn>("gdk_event_free");
    EventsQueuedFn eventsQueued = ProcessSymbol<EventsQueuedFn>("XEventsQueued");
    CheckIfEventFn checkIfEvent = ProcessSymbol<CheckIfEventFn>("XCheckIfEvent");
    QueryExtensionFn queryExtension = ProcessSymbol<QueryExtensionFn>("XQueryExtension");

    bool Complete() const
    {
        return displayGetDefault != nullptr && x11DisplayType != nullptr && isA != nullptr && xDisplay != nullptr
            && peekEvent != nullptr && eventFree != nullptr && eventsQueued != nullptr && checkIfEvent != nullptr
            && queryExtension != nullptr;
    }
};

} // namespace

bool KeyPressWaiting()
{
    static const Calls calls;
    if (!calls.Complete())
        return false;
    void* display = calls.displayGetDefault();
    if (display == nullptr || calls.isA(display, calls.x11DisplayType()) == 0)
        return false;
    if (void* event = calls.peekEvent(display)) {
        const bool key = *static_cast<const int*>(event) == kGdkKeyPress;
        calls.eventFree(event);
        if (key)
            return true;
    }
    void* xDisplay = calls.xDisplay(display);
    if (xDisplay == nullptr || calls.eventsQueued(xDisplay, kQueuedAfterReading) == 0)
        return false;
    // The input extension's number on this display, asked once.
    static void* asked = nullptr;
    static int inputOpcode = -1;
    if (asked != xDisplay) {
        int event = 0;
        int error = 0;
        if (calls.queryExtension(xDisplay, "XInputExtension", &inputOpcode, &event, &error) == 0)
            inputOpcode = -1;
        asked = xDisplay;
    }
    Search search;
    search.inputOpcode = inputOpcode;
    alignas(long) unsigned char event[24 * sizeof(long)]; // the size of an XEvent
    calls.checkIfEvent(xDisplay, event, &NoteKeyPress, reinterpret_cast<char*>(&search));
    return search.seen;
}

} // namespace rv
