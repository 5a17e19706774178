// Driving the program the way a user does: keys and clicks go through the X server
// (wxUIActionSimulator, XTest under GTK), so the toolkit's own routing takes part: the focused
// window sees a key before the menu accelerators, a menu item is enabled as its menu's update-UI
// pass left it, and a greyed item does nothing. An event posted straight into the window that
// handles it passes over all of that.
//
// Menus are opened and their items chosen with the mouse, as a user clicks them: a click on the
// title in the menu bar, then on the item (on the submenu's items through the path). GTK runs the
// frame's update-UI pass when a menu opens, so the enabled state read from the open menu
// (wxMenuBar::IsEnabled) is the one the user sees. The item's place on the screen comes from the
// GTK widget behind it. Keyboard navigation of open menus was not taken: GTK skips greyed items
// and cycles through items with the same mnemonic, so the number of key presses depends on state
// the test wants to check.
//
// The display is shared by every test of a parallel run, and the pointer and the keyboard focus
// belong to it: tests that use these helpers run in the "serial" test executables. The virtual
// display of the test runs has no window manager; the helpers raise and focus windows themselves.
#pragma once

#include <chrono>
#include <vector>
#include <wx/defs.h>
#include <wx/gdicmn.h>
#include <wx/image.h>
#include <wx/mousestate.h>
#include <wx/string.h>

class wxFrame;
class wxMenuItem;
class wxWindow;

namespace rv::test::user {

// The frame whose menu bar the user sees: the active worksheet's child frame (its menu bar
// replaces the main frame's), else the application's top window.
wxFrame* MenuFrame();

// Brings `window`'s top-level window to the front with the keyboard focus, gives `window` the
// focus and waits until the toolkit reports it. Keys go to the focused window.
bool FocusForKeys(wxWindow* window);

// Keys, through the X server to the window with the keyboard focus; each call settles afterwards
// until the display server has delivered them. Press('G', wxMOD_CONTROL) is Ctrl+G; Type("f = 1")
// types the characters (with Shift where the keyboard needs it).
void Press(int keyCode, int modifiers = wxMOD_NONE);
void Type(const wxString& text);

// `count` presses of the key of a lower-case letter, sent by another client of the display with
// `gap` between them while this program's event loop runs: a fast typist or key repeat, whose keys
// arrive while earlier ones are still being handled (keys simulated from this thread arrive only
// after the call, all at once). Returns once all are sent; false when the display could not be
// reached.
bool TypeBurst(char letter, int count, std::chrono::microseconds gap);

// The wheel tilted sideways `notches` times (to the right when positive) with the pointer at a
// point of `window`'s client area. False when the display could not be reached.
bool WheelAcross(wxWindow* window, const wxPoint& point, int notches);
// The wheel turned `notches` times (down when positive), the same way.
bool Wheel(wxWindow* window, const wxPoint& point, int notches);

// What the screen shows in `area` (screen pixels), read from the display as a screenshot reads it,
// with every window drawn over it; an empty image when the display could not be read. The
// toolkit's screen DC copies the root window without the windows on it.
wxImage ScreenShows(const wxRect& area);
// Whether the display holds a window titled `title`, asked through a connection of its own: what
// the program has asked of the display but not yet sent (its connection unflushed while it works)
// counts as not done.
bool DisplayHoldsWindow(const char* title);

// The mouse, at a point of `window`'s client area.
void Click(wxWindow* window, const wxPoint& point, int button = wxMOUSE_BTN_LEFT);
// A click on the tab of `page` in the notebook `book` (a notebook of a dialog, or the main frame's
// strip of worksheet tabs with a worksheet's frame as the page). False when the tab is not on the
// screen.
bool ClickTab(wxWindow* book, wxWindow* page);
void DoubleClick(wxWindow* window, const wxPoint& point);

// Two presses in one spot within the display's double-click time are a double click: a test whose
// presses are meant apart waits until that time has passed since the last press the program saw.
void WaitOutDoubleClick();

// A press of the left button at `from`, the pointer moved to `to` in a few steps as a hand moves
// it, and the release there. The points are taken on the screen before the drag starts, so a
// window that moves with the drag does not carry the pointer along.
void Drag(wxWindow* window, const wxPoint& from, const wxPoint& to);

// A right click at `point` of `window` and, while the pop-up menu it opens shows, a click on the
// item with `id` (in the menu or in one of its submenus, opened by resting on it). True when the
// item was shown enabled and chosen; otherwise the menu is closed again with Escape.
bool ChooseFromContextMenu(wxWindow* window, const wxPoint& point, int id);

// A menu item named by the labels from the menu bar down, as the menus show them without the
// mnemonics and accelerators: "Edit/Replace...", "View/Comment font/Bold". nullptr when the
// frame's menu bar has no such item.
wxMenuItem* FindMenuItem(wxFrame* frame, const wxString& path);
// The path of the first item with `id` in the frame's menu bar; empty when there is none.
wxString MenuPathOf(wxFrame* frame, int id);

// Opens the menus on the path with the mouse (which runs the update-UI pass of the frame as it
// does for the user), reads whether the item is enabled as the open menu shows it, and closes the
// menus again. False for an item that is not there.
bool IsEnabledInMenu(wxFrame* frame, const wxString& path);
bool IsEnabledInMenu(wxFrame* frame, int id);

// The items of the menu at `path` ("Edit", or a submenu: "Diagram/Graph"), separators left out,
// with whether the open menu shows each enabled; the menus are opened and closed again as for
// IsEnabledInMenu. A walk over every command reads a whole menu with one opening.
struct ShownItem {
    wxMenuItem* item;
    bool enabled;
};
std::vector<ShownItem> ShowMenu(wxFrame* frame, const wxString& path);

// Opens the menus on the path and clicks the item. True when the item was there and enabled, so
// the click chose it; the command has then run (a modal dialog it opens is answered by the test's
// wxTEST_DIALOG around this call). False for a greyed or missing item; the menus are closed again.
bool ChooseMenu(wxFrame* frame, const wxString& path);
bool ChooseMenu(wxFrame* frame, int id);

} // namespace rv::test::user
