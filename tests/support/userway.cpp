#include "support/userway.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <optional>
#include <thread>
#include <vector>
#include <wx/app.h>
#include <wx/eventfilter.h>
#include <wx/frame.h>
#include <wx/mdi.h>
#include <wx/menu.h>
#include <wx/tokenzr.h>
#include <wx/uiaction.h>
#include <wx/utils.h>
#include <wx/weakref.h>
#include <wx/window.h>

#include "support/settle.h"
#include "support/support.h"

namespace rv::test::user {

namespace {

using namespace std::chrono_literals;

// The few GTK calls that say where a menu's widgets are on the screen. The toolkit's library is
// loaded already (the wx GUI libraries link it); its development headers are not needed for that.
struct GtkCalls {
    void* (*getToplevel)(void* widget);
    int (*translateCoordinates)(void* from, void* to, int x, int y, int* toX, int* toY);
    void* (*getWindow)(void* widget);
    int (*getOrigin)(void* window, int* x, int* y);
    int (*getAllocatedWidth)(void* widget);
    int (*getAllocatedHeight)(void* widget);
    int (*getMapped)(void* widget);
    int (*isSensitive)(void* widget);
    void* (*tabLabel)(void* notebook, void* child);
};

template <typename Function> void Load(Function& function, const char* name)
{
    function = reinterpret_cast<Function>(dlsym(RTLD_DEFAULT, name));
    if (function == nullptr) {
        std::fprintf(stderr, "userway: the toolkit has no %s\n", name);
        std::abort();
    }
}

const GtkCalls& Gtk()
{
    static const GtkCalls calls = [] {
        GtkCalls c {};
        Load(c.getToplevel, "gtk_widget_get_toplevel");
        Load(c.translateCoordinates, "gtk_widget_translate_coordinates");
        Load(c.getWindow, "gtk_widget_get_window");
        Load(c.getOrigin, "gdk_window_get_origin");
        Load(c.getAllocatedWidth, "gtk_widget_get_allocated_width");
        Load(c.getAllocatedHeight, "gtk_widget_get_allocated_height");
        Load(c.getMapped, "gtk_widget_get_mapped");
        Load(c.isSensitive, "gtk_widget_is_sensitive");
        Load(c.tabLabel, "gtk_notebook_get_tab_label");
        return c;
    }();
    return calls;
}

bool IsMapped(void* widget) { return widget != nullptr && Gtk().getMapped(widget) != 0; }

// Where a shown widget is on the screen.
std::optional<wxRect> ScreenRect(void* widget)
{
    const GtkCalls& gtk = Gtk();
    if (!IsMapped(widget)) {
        return std::nullopt;
    }
    void* top = gtk.getToplevel(widget);
    int x = 0;
    int y = 0;
    if (top == nullptr || gtk.translateCoordinates(widget, top, 0, 0, &x, &y) == 0) {
        return std::nullopt;
    }
    int originX = 0;
    int originY = 0;
    gtk.getOrigin(gtk.getWindow(top), &originX, &originY);
    const wxRect rect(originX + x, originY + y, gtk.getAllocatedWidth(widget), gtk.getAllocatedHeight(widget));
    // A widget that is mapped but not laid out yet has the placeholder allocation of 1 by 1 at
    // its parent's corner (a menu bar just after its frame was shown).
    if (rect.width <= 1 || rect.height <= 1) {
        return std::nullopt;
    }
    return rect;
}

// The place to click a widget: once it is laid out and stays where it is from one round of the
// event loop to the next (the layout of a window being shown moves it more than once).
std::optional<wxRect> SettledScreenRect(void* widget)
{
    std::optional<wxRect> last;
    std::optional<wxRect> rect;
    const bool found = WaitFor(
        "the widget to stand still on the screen",
        [&] {
            last = rect;
            rect = ScreenRect(widget);
            return rect.has_value() && last == rect;
        },
        10000ms);
    return found ? rect : std::nullopt;
}

// The display server delivers simulated input asynchronously; a few short rounds let it arrive
// and be handled. What the input causes later is waited for by the caller.
void Deliver()
{
    for (int i = 0; i < 4; ++i) {
        wxMilliSleep(5);
        Settle();
    }
}

// When the program last saw a mouse button go down: the display stamps a press when it takes it,
// which is no later than that, so a press sent a double-click time afterwards is a click of its own.
class PressWatch : public wxEventFilter {
public:
    static PressWatch& Get()
    {
        // Never deleted: the toolkit keeps the filters it was given until the program ends.
        static PressWatch* watch = [] {
            auto* created = new PressWatch;
            wxEvtHandler::AddFilter(created);
            return created;
        }();
        return *watch;
    }

    std::chrono::steady_clock::time_point last;

    int FilterEvent(wxEvent& event) override
    {
        const wxEventType type = event.GetEventType();
        if (type == wxEVT_LEFT_DOWN || type == wxEVT_LEFT_DCLICK || type == wxEVT_RIGHT_DOWN
            || type == wxEVT_RIGHT_DCLICK || type == wxEVT_MIDDLE_DOWN || type == wxEVT_MIDDLE_DCLICK) {
            last = std::chrono::steady_clock::now();
        }
        return Event_Skip;
    }
};

void WatchPresses() { PressWatch::Get(); }

void ClickAt(const wxPoint& screen)
{
    WatchPresses();
    wxUIActionSimulator simulator;
    simulator.MouseMove(screen);
    Deliver();
    simulator.MouseClick();
    Deliver();
}

// One step of a menu path: the menu that opens, and the widget clicked to open it or the item.
struct Step {
    wxMenu* menu = nullptr; // the menu the widget belongs to (nullptr for a title in the bar)
    wxMenuItem* item = nullptr; // nullptr for a title in the bar
    wxMenu* opens = nullptr; // the menu this step opens (nullptr for the final item)
    void* widget = nullptr;
};

// The steps from the menu bar to the item at `path`; with `openLast`, the last step is a menu
// (a title alone, or a submenu item) that is opened too.
std::vector<Step> Resolve(wxFrame* frame, const wxString& path, bool openLast = false)
{
    std::vector<Step> steps;
    wxMenuBar* bar = frame != nullptr ? frame->GetMenuBar() : nullptr;
    if (bar == nullptr) {
        return {};
    }
    wxArrayString names = wxSplit(path, '/', 0);
    if (names.size() < (openLast ? 1 : 2)) {
        return {};
    }
    wxMenu* menu = nullptr;
    for (size_t i = 0; i < bar->GetMenuCount() && menu == nullptr; ++i) {
        if (bar->GetMenuLabelText(i) == names[0]) {
            menu = bar->GetMenu(i);
        }
    }
    if (menu == nullptr) {
        return {};
    }
    steps.push_back({ nullptr, nullptr, menu, menu->m_owner });
    for (size_t n = 1; n < names.size(); ++n) {
        wxMenuItem* found = nullptr;
        for (wxMenuItem* item : menu->GetMenuItems()) {
            if (!item->IsSeparator() && item->GetItemLabelText() == names[n]) {
                found = item;
                break;
            }
        }
        const bool opens = n + 1 < names.size() || openLast;
        if (found == nullptr || (opens && !found->IsSubMenu())) {
            return {};
        }
        steps.push_back({ menu, found, opens ? found->GetSubMenu() : nullptr, found->GetMenuItem() });
        if (opens) {
            menu = found->GetSubMenu();
        }
    }
    return steps;
}

bool FindPath(const wxMenu* menu, int id, const wxString& prefix, wxString& path)
{
    for (const wxMenuItem* item : menu->GetMenuItems()) {
        if (item->IsSeparator()) {
            continue;
        }
        const wxString here = prefix + "/" + item->GetItemLabelText();
        if (item->GetId() == id) {
            path = here;
            return true;
        }
        if (item->IsSubMenu() && FindPath(item->GetSubMenu(), id, here, path)) {
            return true;
        }
    }
    return false;
}

void RaiseForMouse(wxFrame* frame)
{
    if (wxWindow* top = wxGetTopLevelParent(frame)) {
        top->Raise();
    }
    Settle();
}

// Clicks the titles and submenu items of the first `count` steps, each once its menu is shown;
// false when a menu did not open (then the menus are closed again by the caller).
bool OpenPath(const std::vector<Step>& steps, size_t count)
{
    for (size_t i = 0; i < count; ++i) {
        const Step& step = steps[i];
        // A submenu opens when it is clicked; a greyed one stays shut.
        if (step.item != nullptr && !step.item->IsEnabled()) {
            return false;
        }
        const std::optional<wxRect> rect = SettledScreenRect(step.widget);
        if (!rect) {
            return false;
        }
        const wxPoint centre = rect->GetPosition() + wxSize(rect->width / 2, rect->height / 2);
        // GTK opens a submenu once the pointer rests on its item, and a click that comes after
        // that closes it again: the pointer goes there first, and clicks only when it did not.
        if (step.item != nullptr) {
            wxUIActionSimulator().MouseMove(centre);
            Deliver();
            if (WaitFor(
                    "the submenu to open under the resting pointer", [&] { return IsMapped(step.opens->m_menu); },
                    2000ms)) {
                continue;
            }
        }
        ClickAt(centre);
        if (!WaitFor(
                "the clicked menu to open", [&] { return IsMapped(step.opens->m_menu); }, 10000ms)) {
            return false;
        }
    }
    return true;
}

// Escape closes the innermost open menu; the title's menu is the last to close.
void ClosePath(const std::vector<Step>& steps)
{
    wxMenu* first = steps.front().opens;
    wxUIActionSimulator simulator;
    for (size_t i = 0; i < steps.size() + 2 && IsMapped(first->m_menu); ++i) {
        simulator.Char(WXK_ESCAPE);
        Deliver();
        WaitFor(
            "Escape to close the menu", [&] { return !IsMapped(first->m_menu); }, 1000ms);
    }
    EXPECT_FALSE(IsMapped(first->m_menu)) << "a menu stayed open";
    Settle();
}

bool ItemShownEnabled(const wxMenuItem* item)
{
    void* widget = item->GetMenuItem();
    return item->IsEnabled() && IsMapped(widget) && Gtk().isSensitive(widget) != 0;
}

} // namespace

wxFrame* MenuFrame()
{
    wxWindow* top = wxTheApp != nullptr ? wxTheApp->GetTopWindow() : nullptr;
    if (auto* parent = dynamic_cast<wxMDIParentFrame*>(top)) {
        wxMDIChildFrame* child = parent->GetActiveChild();
        if (child != nullptr && child->GetMenuBar() != nullptr) {
            return child;
        }
    }
    return dynamic_cast<wxFrame*>(top);
}

bool FocusForKeys(wxWindow* window)
{
    if (wxWindow* top = wxGetTopLevelParent(window)) {
        top->Raise();
    }
    Settle();
    return FocusAndSettle(window);
}

void Press(int keyCode, int modifiers)
{
    wxUIActionSimulator simulator;
    simulator.Char(keyCode, modifiers);
    Deliver();
}

void Type(const wxString& text)
{
    wxUIActionSimulator simulator;
    simulator.Text(text.utf8_str());
    Deliver();
}

bool TypeBurst(char letter, int count, std::chrono::microseconds gap)
{
    // Xlib and the XTest extension through their shared libraries, as the toolkit loads them:
    // the test machines have no XTest headers. The other client has a connection of its own.
    void* x11 = dlopen("libX11.so.6", RTLD_NOW);
    void* xtst = dlopen("libXtst.so.6", RTLD_NOW);
    if (x11 == nullptr || xtst == nullptr) {
        return false;
    }
    using OpenDisplay = void* (*)(const char*);
    using CloseDisplay = int (*)(void*);
    using KeysymToKeycode = unsigned char (*)(void*, unsigned long);
    using Flush = int (*)(void*);
    using FakeKeyEvent = int (*)(void*, unsigned, int, unsigned long);
    const auto open = reinterpret_cast<OpenDisplay>(dlsym(x11, "XOpenDisplay"));
    const auto close = reinterpret_cast<CloseDisplay>(dlsym(x11, "XCloseDisplay"));
    const auto keycode = reinterpret_cast<KeysymToKeycode>(dlsym(x11, "XKeysymToKeycode"));
    const auto flush = reinterpret_cast<Flush>(dlsym(x11, "XFlush"));
    const auto fake = reinterpret_cast<FakeKeyEvent>(dlsym(xtst, "XTestFakeKeyEvent"));
    if (open == nullptr || close == nullptr || keycode == nullptr || flush == nullptr || fake == nullptr) {
        return false;
    }
    // The keysym of a Latin lower-case letter is its code; other characters would need Shift or
    // another keysym, which this typist does not send.
    if (letter < 'a' || letter > 'z') {
        return false;
    }
    void* display = open(nullptr);
    if (display == nullptr) {
        return false;
    }
    const unsigned key = keycode(display, static_cast<unsigned long>(letter));
    if (key == 0) {
        close(display);
        return false;
    }
    std::atomic<bool> sent { false };
    std::thread typist([&] {
        for (int i = 0; i < count; ++i) {
            fake(display, key, 1, 0);
            fake(display, key, 0, 0);
            flush(display);
            std::this_thread::sleep_for(gap);
        }
        sent = true;
    });
    while (!sent) {
        Settle();
    }
    typist.join();
    close(display);
    Deliver();
    return true;
}

namespace {

// The simulator has no wheel: X reports the wheel as presses of buttons 4 (up), 5 (down), 6 (tilted
// left) and 7 (tilted right), sent here through XTest as TypeBurst sends keys.
bool PressWheelButton(wxWindow* window, const wxPoint& point, unsigned button, int count);

} // namespace

bool WheelAcross(wxWindow* window, const wxPoint& point, int notches)
{
    return PressWheelButton(window, point, notches < 0 ? 6 : 7, std::abs(notches));
}

bool Wheel(wxWindow* window, const wxPoint& point, int notches)
{
    return PressWheelButton(window, point, notches < 0 ? 4 : 5, std::abs(notches));
}

wxImage ScreenShows(const wxRect& area)
{
    // The leading fields of Xlib's XImage, which the test machines have the header of but which
    // would bring its macros (None, Bool, Status) into every test that includes this one.
    struct XImageHead {
        int width, height, xoffset, format;
        char* data;
        int byteOrder, bitmapUnit, bitmapBitOrder, bitmapPad, depth, bytesPerLine, bitsPerPixel;
        unsigned long redMask, greenMask, blueMask;
    };
    constexpr int kZPixmap = 2;
    void* x11 = dlopen("libX11.so.6", RTLD_NOW);
    if (x11 == nullptr || area.IsEmpty())
        return {};
    using OpenDisplay = void* (*)(const char*);
    using CloseDisplay = int (*)(void*);
    using RootWindow = unsigned long (*)(void*);
    using Sync = int (*)(void*, int);
    using GetImage = XImageHead* (*)(void*, unsigned long, int, int, unsigned, unsigned, unsigned long, int);
    using Free = int (*)(void*);
    const auto open = reinterpret_cast<OpenDisplay>(dlsym(x11, "XOpenDisplay"));
    const auto close = reinterpret_cast<CloseDisplay>(dlsym(x11, "XCloseDisplay"));
    const auto root = reinterpret_cast<RootWindow>(dlsym(x11, "XDefaultRootWindow"));
    const auto sync = reinterpret_cast<Sync>(dlsym(x11, "XSync"));
    const auto getImage = reinterpret_cast<GetImage>(dlsym(x11, "XGetImage"));
    const auto release = reinterpret_cast<Free>(dlsym(x11, "XFree"));
    if (open == nullptr || close == nullptr || root == nullptr || sync == nullptr || getImage == nullptr
        || release == nullptr)
        return {};
    void* display = open(nullptr);
    if (display == nullptr)
        return {};
    sync(display, 0);
    XImageHead* image = getImage(display, root(display), area.x, area.y, static_cast<unsigned>(area.width),
        static_cast<unsigned>(area.height), ~0UL, kZPixmap);
    wxImage shown;
    if (image != nullptr && image->bitsPerPixel == 32 && image->redMask != 0 && image->greenMask != 0
        && image->blueMask != 0) {
        const auto channel = [](std::uint32_t pixel, unsigned long mask) {
            int shift = 0;
            while (((mask >> shift) & 1) == 0)
                ++shift;
            return static_cast<unsigned char>((pixel & mask) >> shift);
        };
        shown.Create(image->width, image->height, false);
        for (int y = 0; y < image->height; ++y) {
            for (int x = 0; x < image->width; ++x) {
                std::uint32_t pixel = 0;
                std::memcpy(&pixel, image->data + std::ptrdiff_t(y) * image->bytesPerLine + std::ptrdiff_t(x) * 4, 4);
                shown.SetRGB(x, y, channel(pixel, image->redMask), channel(pixel, image->greenMask),
                    channel(pixel, image->blueMask));
            }
        }
    }
    if (image != nullptr) {
        release(image->data);
        release(image);
    }
    close(display);
    return shown;
}

bool DisplayHoldsWindow(const char* title)
{
    void* x11 = dlopen("libX11.so.6", RTLD_NOW);
    if (x11 == nullptr)
        return false;
    using OpenDisplay = void* (*)(const char*);
    using CloseDisplay = int (*)(void*);
    using RootWindow = unsigned long (*)(void*);
    using QueryTree = int (*)(void*, unsigned long, unsigned long*, unsigned long*, unsigned long**, unsigned*);
    using FetchName = int (*)(void*, unsigned long, char**);
    using Free = int (*)(void*);
    const auto open = reinterpret_cast<OpenDisplay>(dlsym(x11, "XOpenDisplay"));
    const auto close = reinterpret_cast<CloseDisplay>(dlsym(x11, "XCloseDisplay"));
    const auto root = reinterpret_cast<RootWindow>(dlsym(x11, "XDefaultRootWindow"));
    const auto queryTree = reinterpret_cast<QueryTree>(dlsym(x11, "XQueryTree"));
    const auto fetchName = reinterpret_cast<FetchName>(dlsym(x11, "XFetchName"));
    const auto release = reinterpret_cast<Free>(dlsym(x11, "XFree"));
    if (open == nullptr || close == nullptr || root == nullptr || queryTree == nullptr || fetchName == nullptr
        || release == nullptr)
        return false;
    void* display = open(nullptr);
    if (display == nullptr)
        return false;
    // The whole tree: a window manager puts a frame of its own around each top-level window.
    bool held = false;
    std::vector<unsigned long> windows { root(display) };
    while (!windows.empty() && !held) {
        const unsigned long window = windows.back();
        windows.pop_back();
        char* name = nullptr;
        if (fetchName(display, window, &name) != 0 && name != nullptr) {
            held = std::strcmp(name, title) == 0;
            release(name);
        }
        unsigned long rootReturn = 0;
        unsigned long parent = 0;
        unsigned long* children = nullptr;
        unsigned count = 0;
        if (queryTree(display, window, &rootReturn, &parent, &children, &count) != 0 && children != nullptr) {
            windows.insert(windows.end(), children, children + count);
            release(children);
        }
    }
    close(display);
    return held;
}

namespace {

bool PressWheelButton(wxWindow* window, const wxPoint& point, unsigned button, int count)
{
    void* x11 = dlopen("libX11.so.6", RTLD_NOW);
    void* xtst = dlopen("libXtst.so.6", RTLD_NOW);
    if (x11 == nullptr || xtst == nullptr) {
        return false;
    }
    using OpenDisplay = void* (*)(const char*);
    using CloseDisplay = int (*)(void*);
    using Flush = int (*)(void*);
    using FakeButtonEvent = int (*)(void*, unsigned, int, unsigned long);
    const auto open = reinterpret_cast<OpenDisplay>(dlsym(x11, "XOpenDisplay"));
    const auto close = reinterpret_cast<CloseDisplay>(dlsym(x11, "XCloseDisplay"));
    const auto flush = reinterpret_cast<Flush>(dlsym(x11, "XFlush"));
    const auto fake = reinterpret_cast<FakeButtonEvent>(dlsym(xtst, "XTestFakeButtonEvent"));
    if (open == nullptr || close == nullptr || flush == nullptr || fake == nullptr) {
        return false;
    }
    wxUIActionSimulator simulator;
    simulator.MouseMove(window->ClientToScreen(point));
    Deliver();
    void* display = open(nullptr);
    if (display == nullptr) {
        return false;
    }
    for (int i = 0; i < count; ++i) {
        fake(display, button, 1, 0);
        fake(display, button, 0, 0);
    }
    flush(display);
    close(display);
    Deliver();
    return true;
}

} // namespace

void Click(wxWindow* window, const wxPoint& point, int button)
{
    WatchPresses();
    wxUIActionSimulator simulator;
    simulator.MouseMove(window->ClientToScreen(point));
    Deliver();
    simulator.MouseClick(button);
    Deliver();
}

bool ClickTab(wxWindow* book, wxWindow* page)
{
    void* label = Gtk().tabLabel(book->GetHandle(), page->GetHandle());
    const std::optional<wxRect> rect = label != nullptr ? SettledScreenRect(label) : std::nullopt;
    if (!rect)
        return false;
    ClickAt(rect->GetPosition() + wxSize(rect->width / 2, rect->height / 2));
    return true;
}

void DoubleClick(wxWindow* window, const wxPoint& point)
{
    WatchPresses();
    wxUIActionSimulator simulator;
    simulator.MouseMove(window->ClientToScreen(point));
    Deliver();
    simulator.MouseDblClick();
    Deliver();
}

void WaitOutDoubleClick()
{
    const auto apart = PressWatch::Get().last + kDoubleClickTime + 5ms;
    EXPECT_TRUE(WaitFor("the double-click time to pass since the last press",
        [apart] { return std::chrono::steady_clock::now() > apart; }));
}

void Drag(wxWindow* window, const wxPoint& from, const wxPoint& to)
{
    WatchPresses();
    const wxPoint start = window->ClientToScreen(from);
    const wxPoint end = window->ClientToScreen(to);
    wxUIActionSimulator simulator;
    simulator.MouseMove(start);
    Deliver();
    simulator.MouseDown();
    Deliver();
    constexpr int kSteps = 4;
    for (int i = 1; i <= kSteps; ++i) {
        simulator.MouseMove(start.x + (end.x - start.x) * i / kSteps, start.y + (end.y - start.y) * i / kSteps);
        Deliver();
    }
    simulator.MouseUp();
    Deliver();
}

namespace {

// Clicks the item with `id` of a pop-up menu that shows, opening the submenu that holds it first.
// A pop-up runs its own event loop until it closes, so this runs from inside that loop; whatever
// fails closes the menu, or the loop would never end.
bool ClickPopupItem(wxMenu* popup, int id)
{
    wxMenu* owner = nullptr;
    wxMenuItem* item = popup->FindItem(id, &owner);
    bool chosen = false;
    if (item != nullptr && owner != nullptr) {
        std::vector<Step> steps;
        if (owner != popup) {
            for (wxMenuItem* entry : popup->GetMenuItems()) {
                if (entry->GetSubMenu() == owner) {
                    steps.push_back({ popup, entry, owner, entry->GetMenuItem() });
                }
            }
        }
        steps.push_back({ owner, item, nullptr, item->GetMenuItem() });
        if (steps.size() == (owner != popup ? 2u : 1u) && OpenPath(steps, steps.size() - 1)) {
            const std::optional<wxRect> rect = SettledScreenRect(item->GetMenuItem());
            if (rect && ItemShownEnabled(item)) {
                ClickAt(rect->GetPosition() + wxSize(rect->width / 2, rect->height / 2));
                chosen = true;
            }
        }
    }
    wxUIActionSimulator simulator;
    for (int i = 0; i < 4 && IsMapped(popup->m_menu); ++i) {
        simulator.Char(WXK_ESCAPE);
        Deliver();
        WaitFor(
            "Escape to close the pop-up menu", [&] { return !IsMapped(popup->m_menu); }, 1000ms);
    }
    return chosen;
}

} // namespace

bool ChooseFromContextMenu(wxWindow* window, const wxPoint& point, int id)
{
    bool opened = false;
    bool chosen = false;
    const auto onOpen = [&](wxMenuEvent& event) {
        event.Skip();
        wxMenu* menu = event.GetMenu();
        if (opened || menu == nullptr || !event.IsPopup()) {
            return;
        }
        opened = true;
        window->CallAfter([&chosen, menu, id] { chosen = ClickPopupItem(menu, id); });
    };
    window->Bind(wxEVT_MENU_OPEN, onOpen);
    // The command chosen may destroy the window (a window deleting itself from its own menu).
    const wxWeakRef<wxWindow> alive(window);
    Click(window, point, wxMOUSE_BTN_RIGHT);
    WaitFor(
        "the pop-up menu to open", [&] { return opened; }, 2000ms);
    Settle();
    if (alive) {
        window->Unbind(wxEVT_MENU_OPEN, onOpen);
    }
    EXPECT_TRUE(opened) << "no pop-up menu opened";
    return chosen;
}

wxMenuItem* FindMenuItem(wxFrame* frame, const wxString& path)
{
    const std::vector<Step> steps = Resolve(frame, path);
    return steps.empty() ? nullptr : steps.back().item;
}

wxString MenuPathOf(wxFrame* frame, int id)
{
    wxMenuBar* bar = frame != nullptr ? frame->GetMenuBar() : nullptr;
    wxString path;
    for (size_t i = 0; bar != nullptr && i < bar->GetMenuCount(); ++i) {
        if (FindPath(bar->GetMenu(i), id, bar->GetMenuLabelText(i), path)) {
            return path;
        }
    }
    return {};
}

bool IsEnabledInMenu(wxFrame* frame, const wxString& path)
{
    const std::vector<Step> steps = Resolve(frame, path);
    if (steps.empty()) {
        ADD_FAILURE() << "no menu item \"" << path << "\"";
        return false;
    }
    RaiseForMouse(frame);
    bool enabled = false;
    if (OpenPath(steps, steps.size() - 1)) {
        WaitFor(
            "the menu item to show", [&] { return IsMapped(steps.back().widget); }, 10000ms);
        enabled = ItemShownEnabled(steps.back().item);
    }
    ClosePath(steps);
    return enabled;
}

bool IsEnabledInMenu(wxFrame* frame, int id)
{
    const wxString path = MenuPathOf(frame, id);
    if (path.empty()) {
        ADD_FAILURE() << "no menu item with id " << id;
        return false;
    }
    return IsEnabledInMenu(frame, path);
}

bool ChooseMenu(wxFrame* frame, const wxString& path)
{
    const std::vector<Step> steps = Resolve(frame, path);
    if (steps.empty()) {
        ADD_FAILURE() << "no menu item \"" << path << "\"";
        return false;
    }
    RaiseForMouse(frame);
    if (!OpenPath(steps, steps.size() - 1)) {
        ClosePath(steps);
        return false;
    }
    const Step& last = steps.back();
    const std::optional<wxRect> rect = SettledScreenRect(last.widget);
    if (!rect || !ItemShownEnabled(last.item)) {
        ClosePath(steps);
        return false;
    }
    // The command runs while the click is handled; the menus close with it. A command that
    // closes the menu's frame (Close, Exit) deletes the menus too, so they are watched weakly
    // and nothing of them is touched once they are gone.
    const wxWeakRef<wxMenu> first = steps.front().opens;
    ClickAt(rect->GetPosition() + wxSize(rect->width / 2, rect->height / 2));
    if (!WaitFor(
            "the menus to close with the chosen item", [&] { return first == nullptr || !IsMapped(first->m_menu); },
            10000ms)) {
        ClosePath(steps);
        return false;
    }
    Settle();
    return true;
}

std::vector<ShownItem> ShowMenu(wxFrame* frame, const wxString& path)
{
    const std::vector<Step> steps = Resolve(frame, path, true);
    if (steps.empty()) {
        ADD_FAILURE() << "no menu \"" << path << "\"";
        return {};
    }
    RaiseForMouse(frame);
    std::vector<ShownItem> shown;
    if (OpenPath(steps, steps.size())) {
        for (wxMenuItem* item : steps.back().opens->GetMenuItems()) {
            if (item->IsSeparator()) {
                continue;
            }
            WaitFor(
                "the menu item to show", [&] { return IsMapped(item->GetMenuItem()); }, 1000ms);
            shown.push_back({ item, ItemShownEnabled(item) });
        }
    } else {
        ADD_FAILURE() << "the menu \"" << path << "\" did not open";
    }
    ClosePath(steps);
    return shown;
}

bool ChooseMenu(wxFrame* frame, int id)
{
    const wxString path = MenuPathOf(frame, id);
    if (path.empty()) {
        ADD_FAILURE() << "no menu item with id " << id;
        return false;
    }
    return ChooseMenu(frame, path);
}

} // namespace rv::test::user
