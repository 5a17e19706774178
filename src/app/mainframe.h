// The program's windows: the main frame (a multiple-document parent frame with two docked tool
// bars and the zoom box), the child frame of each worksheet (the worksheet editor under a one-line
// plain-view strip, with the side panels in a column at its left), the zoom combo box, and the
// drop target for files dropped onto the main frame.
#pragma once

#include <unordered_map>
#include <vector>
#include <wx/aui/framemanager.h>
#include <wx/combobox.h>
#include <wx/dnd.h>
#include <wx/docmdi.h>
#include <wx/docview.h>
#include <wx/statusbr.h>
#include <wx/weakref.h>

#include "controls/sidepanels.h"
#include "parser/fieldnumber.h"

class wxImage;
class wxScrollBar;
class wxMenu;

namespace rv {

// The commands of the Window menu. The worksheets are tabs of the main frame here, so of the
// multiple-document window commands only moving to the next and the previous one mean anything;
// cascading, tiling and arranging icons have nothing to arrange.
inline constexpr int kIdWindowNext = 4004;
inline constexpr int kIdWindowPrevious = 4006;

// The Window menu of a worksheet's menu bar: Next and Previous worksheet, with the keys of the
// multiple-document windows the program comes from (Ctrl+F6, Ctrl+Shift+F6); Ctrl+Tab belongs to
// the worksheet editor, which moves the keyboard into its diagram and equations windows with it.
wxMenu* CreateWindowMenu();

// Help topics of the dialogs the main frame opens.
inline constexpr int kHelpOptions = 3012;
inline constexpr int kHelpAbout = 3016;

// Position of the zoom box in the main tool bar: after "Enter label", before "Play macro".
inline constexpr int kZoomBoxToolPosition = 23;
inline constexpr int kMinZoom = 10;
inline constexpr int kMaxZoom = 1000;

// The greyed form of a tool-bar pictogram (shown while its command is not available): grey, with
// less contrast, and mostly see-through, so that it reads as greyed on light and dark themes.
wxImage GreyedToolImage(const wxImage& image);

// Bit 0 of the diagram flags setting: a new worksheet starts with one diagram window.
inline constexpr int kDiagFlagDefaultDiagram = 0x1;

// Brings the worksheet of `document` to the front, with the keyboard in its editor.
void BringToFront(const wxDocument& document);
// The view of the worksheet the main frame shows in front; null when none is open.
wxView* ViewInFront();

// A text of the zoom box ("150%", "75") read whole, a "%" at its end passed over.
FieldNumber ReadZoomText(const wxString& text);
// The zoom in percent that a text of the zoom box asks for; 0 when the text is empty, not a
// whole number, or outside kMinZoom to kMaxZoom.
int ParseZoomText(const wxString& text);

} // namespace rv

// The document manager of the worksheets.
class RVDocManager : public wxDocManager {
public:
    RVDocManager();

    // Creates or opens the document, then has its view build the windows from what was read; a
    // new worksheet (or an empty file) gets the default diagram when the settings ask for one. A
    // file that is open already is only brought to the front: its windows hold the live state,
    // which a rebuild from the document would replace.
    wxDocument* CreateDocument(const wxString& path, long flags) override;
    // A worksheet is known by its content, not by its name's ending: a file named on the command
    // line without ".kvx" (or an earlier version's ".rvw") is read by the worksheet's readers,
    // which say why when it is no worksheet, instead of being passed over without a word.
    wxDocTemplate* FindTemplateForPath(const wxString& path) override;
    // The main window's title names the worksheet in front (rv::MainWindowTitle).
    void ActivateView(wxView* view, bool activate = true) override;

    // Closes every worksheet, for File > Close all, File > Exit and the options: each changed one
    // is asked about in turn, brought to the front first so that the user sees what the question
    // is about, and only once every question is answered are they closed. Cancel (or a save that
    // did not happen) ends the command with every worksheet open as it was, the ones the user let
    // go still changed: the user who cancels wants to stop, not to be asked about every other
    // worksheet, nor to find one gone. False when a worksheet stays open.
    bool CloseAllAsking();

private:
    void OnCloseAll(wxCommandEvent& event);
};

class RVZoomBox : public wxComboBox {
public:
    RVZoomBox(wxWindow* parent, wxWindowID id);

private:
    void OnKeyDown(wxKeyEvent& event);
    void OnChar(wxKeyEvent& event);
};

// The main frame's status bar. The toolkit's own bar paints the whole frame at once after each
// change of a field, and a field changes as a new worksheet takes the focus, before the toolkit has
// given the new worksheet's windows their size: the paint of those windows then fails. This bar
// only marks the field for the next paint.
class RVStatusBar : public wxStatusBar {
public:
    RVStatusBar(wxWindow* parent, wxWindowID id, long style, const wxString& name)
        : wxStatusBar(parent, id, style, name)
    {
    }

protected:
    void DoUpdateStatusText(int field) override;
};

class MyFrame : public wxDocMDIParentFrame {
public:
    MyFrame(wxDocManager* manager, wxFrame* parent, wxWindowID id, const wxString& title, const wxPoint& pos,
        const wxSize& size, long style);
    ~MyFrame() override;

    void SetFocusFromKbd() override { }

    wxAuiManager& GetAuiManager() { return aui_; }

    // The status bar whose fields are repainted with the frame's next paint (RVStatusBar).
    wxStatusBar* OnCreateStatusBar(int number, long style, wxWindowID id, const wxString& name) override;

    // When the strip of tabs or the frame of the worksheet in front has the keyboard (a click on
    // a tab leaves it there), it goes to that worksheet's editor.
    void HandKeyboardToTheEditorInFront();

    // Writes the program's own text into the status bar's first field, where the help of a menu
    // item or a tool shows while the pointer is on it. The text the frame keeps to put back when
    // that help goes is what the field showed as the help came; the program's text replaces it,
    // so that a text the program has since taken away (the play of a macro that ended) does not
    // come back as the pointer leaves a tool.
    void ShowProgramStatus(const wxString& text);

private:
    void LoadToolBars();
    void OnZoom(wxCommandEvent& event);
    void OnAbout(wxCommandEvent& event);
    void OnOptions(wxCommandEvent& event);
    void OnHelpContents(wxCommandEvent& event);
    void OnClose(wxCloseEvent& event);
    void OnWindowCommand(wxCommandEvent& event);
    // A click on a worksheet's tab gives the strip of tabs the keyboard, and the change of tab
    // then gives it to the new worksheet's frame itself, where typed keys reach no worksheet (and
    // the arrow keys would move between the tabs): the keyboard goes on to the editor of the
    // worksheet in front, as after Window > Next.
    void OnTabsFocus(wxFocusEvent& event);
    void OnUpdateCommand(wxUpdateUIEvent& event);
    // Whether the frames, the application, the document manager or the active worksheet (its
    // view, document and windows) have a handler for the command.
    bool HasCommandHandler(int id) const;

    wxAuiManager aui_;
    std::vector<int> commands_; // every command of the menus and tool bars, sorted
};

class RVMDIChildFrame : public wxDocMDIChildFrame, public SidePanelFrame {
public:
    RVMDIChildFrame(wxDocument* document, wxView* view, wxMDIParentFrame* parent, wxWindowID id, const wxString& title,
        const wxPoint& pos, const wxSize& size, long style, const wxString& name);
    ~RVMDIChildFrame() override;

    // The worksheet editor and the plain-view strip above it, both children of this frame.
    void SetEditor(wxWindow* editor, wxWindow* plainView);
    wxWindow* GetEditor() const { return editor_; }
    wxWindow* GetPlainView() const { return plainView_; }
    // The window the side panels are made in, at the left below the strip: it shows of its panels
    // only what lies inside it, so that a panel scrolled above its top is cut off there instead of
    // being drawn over the strip (GTK draws a child over its parent's other children, wherever it
    // was moved to).
    wxWindow* GetPanelColumn();
    // Places the strip across the top, the panels (shown ones, and shownPanel, which is about to
    // be shown) in a column at the left below it, and the editor in the rest.
    void LayoutPanels(wxWindow* shownPanel) override;
    void SetFocusFromKbd() override { }
    // The tab's title; its tooltip and, in front, the main window's title name the folder too.
    void SetTitle(const wxString& title) override;

protected:
    // The framework hands a worksheet frame's events to the document manager, which gives them to
    // the worksheet in front as if it were this frame's own. While this worksheet is behind and one
    // of its windows still has the keyboard (an editor a dialog gave it back to), the change notices
    // of that editor would reach the worksheet in front, which offers them to the focused window,
    // the same editor, without end: this frame's events go to its own worksheet first then.
    bool TryBefore(wxEvent& event) override;

private:
    // Whether this worksheet is the one its parent frame shows.
    bool IsInFront() const;
    // This frame goes: the parent frame is not to bring it forward at its next idle pass.
    void ForgetInsertion();
    wxWeakRef<wxMDIChildFrame> frontBefore_; // the worksheet in front when this one was made
    // A window of this worksheet took the keyboard while the worksheet is behind another (a dialog
    // or the desktop gave it back to the window that had it last): keys typed next would change
    // this worksheet out of sight, so the keyboard goes to the editor of the worksheet in front.
    void OnChildFocus(wxChildFocusEvent& event);
    void HandKeyboardToFront();

    void OnSize(wxSizeEvent& event);
    void OnIdle(wxIdleEvent& event);
    bool IsPanel(const wxWindow* child, const wxWindow* shownPanel) const;
    int NaturalWidth(wxWindow* panel);
    void OnPanelDestroyed(wxWindowDestroyEvent& event);
    // The panel column taller than the frame scrolls, with a scroll bar beside it and the wheel
    // over its panels, so that every open panel can be reached; a window of a panel that takes
    // the keyboard is scrolled into sight.
    void OnColumnScroll(wxScrollEvent& event);
    void OnColumnWheel(wxMouseEvent& event);
    void ScrollColumnTo(int scroll);
    void ShowInColumn(wxWindow* window);

    wxWindow* plainView_ = nullptr;
    wxWindow* editor_ = nullptr;
    wxWindow* shownPanel_ = nullptr;
    wxWindow* column_ = nullptr;
    wxScrollBar* columnBar_ = nullptr;
    int columnScroll_ = 0; // how far the panel column is scrolled down, in pixels
    std::size_t childCount_ = 0;
    // Each panel's width as it was made: the column stretches every panel to the widest, so the
    // current widths no longer tell how narrow the column may become when the widest one goes.
    std::unordered_map<wxWindow*, int> naturalWidths_;
};

class RVFileDropTarget : public wxFileDropTarget {
public:
    bool OnDropFiles(wxCoord x, wxCoord y, const wxArrayString& files) override;
};
