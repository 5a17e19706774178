// The label entry command and the two side panels used as a user uses them, in worksheets the
// program opened from their files: the commands chosen through the menu bar, enabled and ticked as
// the menus show them, and the panels' buttons clicked.
#include <algorithm>
#include <chrono>
#include <dlfcn.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include <wx/button.h>
#include <wx/caret.h>
#include <wx/combobox.h>
#include <wx/docview.h>
#include <wx/filename.h>
#include <wx/html/helpctrl.h>
#include <wx/html/helpwnd.h>
#include <wx/html/htmlwin.h>
#include <wx/listbox.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/statbox.h>
#include <wx/testing.h>
#include <wx/textctrl.h>
#include <wx/xrc/xmlres.h>

#include "app/appsettings.h"
#include "app/mainframe.h"
#include "app/myapp.h"
#include "apptest.h"
#include "core/settings.h"
#include "dialogs/funktionspanel.h"
#include "dialogs/labelentry.h"
#include "dialogs/solverpanel.h"
#include "editor/edit.h"
#include "editor/equationsctrl.h"
#include "support/buttons.h"
#include "support/dialoganswer.h"
#include "support/support.h"
#include "support/userway.h"
#include "view/trvview.h"
#include "worksheettest.h"

namespace rv::test {
namespace {

class PanelsUserTest : public PanelRoomTest {
protected:
    static TRVEdit* EquationsEditor(TRVView* view)
    {
        for (wxWindow* child : view->GetEditor()->GetChildren())
            if (auto* window = dynamic_cast<TRVEquationsControl*>(child))
                return window->GetEdit();
        return nullptr;
    }
};

TEST_F(PanelsUserTest, TheCatalogueIsShownTickedInsertsItsTemplateAndStaysWithTheWorksheet)
{
    wxGetApp().Settings().winSeparators = 1;
    const ZahlFormatRec regional = wxGetApp().Settings().GetRegionalSeparators();
    wxGetApp().Settings().SetRegionalSeparators(ZahlFormatRec(";", ",", 1));
    TRVView* view = Worksheet(L"[abc] = 1\r\n");
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->GetPanels().FindPanel("pnlFunktionen"), nullptr);
    wxFrame* frame = user::MenuFrame();
    const int toggle = XRCID("ICM_SELECTFUNCTION");
    EXPECT_FALSE(TickedInMenu(frame, toggle));
    ASSERT_TRUE(user::ChooseMenu(frame, toggle));
    Settle();
    auto* panel = dynamic_cast<TRVFunktionsPanel*>(view->GetPanels().FindPanel("pnlFunktionen"));
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->IsShown());
    EXPECT_TRUE(TickedInMenu(frame, toggle));

    // MAX chosen in the list; Insert puts the template at the caret with its arguments selected.
    TRVEdit* editor = view->GetEditor();
    const int end = editor->GetTextLength();
    ASSERT_TRUE(editor->SetSelectionOffsets(end, end, false));
    auto* functions = dynamic_cast<wxListBox*>(ChildNamed(panel, "ID_FUNKTIONEN"));
    ASSERT_NE(functions, nullptr);
    const int max = functions->FindString(wxT("max"));
    ASSERT_NE(max, wxNOT_FOUND);
    functions->SetSelection(max);
    wxCommandEvent select(wxEVT_LISTBOX, functions->GetId());
    select.SetEventObject(functions);
    select.SetInt(max);
    functions->GetEventHandler()->ProcessEvent(select);
    EXPECT_EQ(dynamic_cast<wxTextCtrl*>(ChildNamed(panel, "ID_SELECTION"))->GetValue(), "max(Arg1;Arg2)");
    ClickOn(panel->FindWindow(wxID_YES));
    EXPECT_EQ(EditorLines(editor), (std::vector<std::wstring> { L"[abc] = 1", L"max(Arg1;Arg2)" }));
    EXPECT_EQ(SelectionOf(editor), std::make_pair(end + 4, end + 13));
    wxGetApp().Settings().SetRegionalSeparators(regional);

    // Saved with the panel open, the worksheet opens with it again.
    const wxString path = view->GetDocument()->GetFilename();
    ASSERT_TRUE(view->GetDocument()->OnSaveDocument(path));
    wxGetApp().GetDocManager()->CloseDocument(view->GetDocument(), true);
    Settle();
    view = OpenWorksheet(path);
    ASSERT_NE(view, nullptr);
    ASSERT_NE(view->GetPanels().FindPanel("pnlFunktionen"), nullptr);
    EXPECT_TRUE(view->GetPanels().FindPanel("pnlFunktionen")->IsShown());
    EXPECT_TRUE(TickedInMenu(user::MenuFrame(), toggle));
}

TEST_F(PanelsUserTest, EnterLabelInsertsTheReferenceAtTheCaret)
{
    TRVView* view = Worksheet(L"[rate] = 2\r\n[b] = [rate]*3\r\n");
    ASSERT_NE(view, nullptr);
    TRVEdit* editor = view->GetEditor();
    ASSERT_TRUE(user::FocusForKeys(editor));
    wxFrame* frame = user::MenuFrame();
    const int command = XRCID("ICM_LABELENTRY");
    EXPECT_TRUE(user::IsEnabledInMenu(frame, command));
    const int end = editor->GetTextLength();
    ASSERT_TRUE(editor->SetSelectionOffsets(end, end, false));
    user::Type("c = 1+");
    ASSERT_TRUE(WaitFor("the typed line in the editor", [&] { return EditorLines(editor).back() == L"c = 1+"; }));
    ASSERT_TRUE(user::ChooseMenu(frame, command));
    TRVLabelEntryDlg* dialog = view->GetPanels().GetLabelEntryDialog();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(WaitFor("the dialog to show", [&] { return dialog->IsShown(); }));
    auto* box = dynamic_cast<wxComboBox*>(ChildNamed(dialog, "ID_LABEL"));
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(WaitFor("the three entries of the list", [&] { return box->GetCount() == 3; }));
    EXPECT_EQ(box->GetString(0), "b");
    EXPECT_EQ(box->GetString(1), "c");
    EXPECT_EQ(box->GetString(2), "rate");
    box->ChangeValue(wxT("rate"));
    ClickOn(ChildNamed(dialog, "ID_INSERT"));
    EXPECT_EQ(EditorLines(editor), (std::vector<std::wstring> { L"[rate] = 2", L"[b] = [rate]*3", L"c = 1+[rate]" }));
    // Insert gave the worksheet the focus; the user brings the dialog back to the front.
    dialog->Raise();
    Settle();
    ClickOn(dialog->FindWindow(wxID_CANCEL));
    EXPECT_TRUE(WaitFor("the dialog to close", [&] { return !dialog->IsShown(); }));
    ASSERT_TRUE(user::ChooseMenu(user::MenuFrame(), command));
    EXPECT_TRUE(WaitFor("the dialog to show again", [&] { return dialog->IsShown(); }));
    EXPECT_EQ(view->GetPanels().GetLabelEntryDialog(), dialog);
    EXPECT_EQ(box->GetValue(), "rate");
}

// The Help button of each side panel opens the help book at the panel's own topic (the submodules
// and the value panels had none, and the book opened at its start). The program finds its book
// beside it; this test program is elsewhere, so the controller is given the book of the sources,
// as the program has it loaded at its start.
TEST_F(PanelsUserTest, EachPanelsHelpButtonOpensItsTopic)
{
    wxHtmlHelpController& help = wxGetApp().GetHelpController();
    static const bool loaded = help.AddBook(wxFileName(wxString::FromUTF8(RV_HELP_BOOK)));
    ASSERT_TRUE(loaded);
    TRVView* view = Worksheet(L"f = 1\r\n");
    ASSERT_NE(view, nullptr);
    struct Panel {
        const char* command;
        const char* name;
        const char* topic;
    };
    const Panel panels[] = {
        { "ICM_SUBMODULES", "pnlSubmodules", "t3002" },
        { "ICM_SINGLEVALUE", "pnlEinzelwert", "t3011" },
        { "ICM_SELECTFUNCTION", "pnlFunktionen", "t3006" },
        { "ICM_INTERACTIVESOLVER", "pnlInteractiveSolver", "t3018" },
    };
    for (const Panel& p : panels) {
        SCOPED_TRACE(p.name);
        wxFrame* frame = user::MenuFrame();
        ASSERT_TRUE(user::ChooseMenu(frame, wxXmlResource::GetXRCID(p.command)));
        Settle();
        wxWindow* panel = view->GetPanels().FindPanel(p.name);
        ASSERT_NE(panel, nullptr);
        wxWindow* button = panel->FindWindow(wxID_HELP);
        ASSERT_NE(button, nullptr);
        PressButton(panel, wxID_HELP);
        wxHtmlHelpWindow* window = nullptr;
        ASSERT_TRUE(WaitFor("the help book to show its page", [&] {
            window = help.GetHelpWindow();
            return window != nullptr && window->GetHtmlWindow() != nullptr
                && !window->GetHtmlWindow()->GetOpenedPage().empty();
        })) << "the help book shown";
        const wxString page = window->GetHtmlWindow()->GetOpenedPage();
        EXPECT_TRUE(page.EndsWith(wxString("/topics.html#") + p.topic)) << page;
        if (wxFrame* book = help.GetFrame())
            book->Close(true);
        ASSERT_TRUE(WaitFor("the help book to close", [&] { return help.GetFrame() == nullptr; }))
            << "the help book closed";
        if (view->GetPanels().FindPanel(p.name) != nullptr && view->GetPanels().FindPanel(p.name)->IsShown()) {
            ASSERT_TRUE(user::ChooseMenu(user::MenuFrame(), wxXmlResource::GetXRCID(p.command)));
        }
        Settle();
    }
}

// The column is as wide as its widest panel: when that one goes, the others and the editor move
// back, whichever way it was closed.
TEST_F(PanelsUserTest, ThePanelColumnNarrowsWhenItsWidestPanelCloses)
{
    struct Panel {
        const char* toggle;
        const char* name;
    };
    const Panel catalogue { "ICM_SELECTFUNCTION", "pnlFunktionen" };
    const Panel solver { "ICM_INTERACTIVESOLVER", "pnlInteractiveSolver" };
    const Panel values { "ICM_SINGLEVALUE", "pnlEinzelwert" };
    const Panel submodules { "ICM_SUBMODULES", "pnlSubmodules" };
    struct Case {
        std::vector<Panel> opened;
        Panel closed;
        bool byItsButton; // else by its menu item
    };
    const Case cases[] = {
        { { catalogue, values }, values, true },
        { { catalogue, values }, values, false },
        { { solver, catalogue }, catalogue, true },
        { { values, solver, submodules }, values, true },
        { { submodules, solver }, submodules, false },
        { { catalogue }, catalogue, true },
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(std::string(test.closed.name) + (test.byItsButton ? " closed by its button" : " closed by menu"));
        TRVView* view = Worksheet(L"[abc] = 1\r\n");
        ASSERT_NE(view, nullptr);
        wxFrame* frame = user::MenuFrame();
        for (const Panel& panel : test.opened) {
            ASSERT_TRUE(user::ChooseMenu(frame, wxXmlResource::GetXRCID(panel.toggle)));
            Settle();
            ASSERT_NE(view->GetPanels().FindPanel(panel.name), nullptr);
        }
        if (test.byItsButton) {
            ClickOn(view->GetPanels().FindPanel(test.closed.name)->FindWindow(wxID_CANCEL));
            ASSERT_TRUE(SettleUntil([&] { return view->GetPanels().FindPanel(test.closed.name) == nullptr; }));
        } else {
            ASSERT_TRUE(user::ChooseMenu(frame, wxXmlResource::GetXRCID(test.closed.toggle)));
            ASSERT_TRUE(SettleUntil([&] { return !view->GetPanels().FindPanel(test.closed.name)->IsShown(); }));
        }
        int width = 0;
        for (const Panel& panel : test.opened) {
            if (panel.name != test.closed.name)
                width = std::max(width, view->GetPanels().FindPanel(panel.name)->GetBestSize().x);
        }
        for (const Panel& panel : test.opened) {
            if (panel.name != test.closed.name) {
                EXPECT_EQ(view->GetPanels().FindPanel(panel.name)->GetSize().x, width) << panel.name;
            }
        }
        EXPECT_EQ(view->GetEditor()->GetPosition().x, width);
        view->GetDocument()->Modify(false);
        wxGetApp().GetDocManager()->CloseDocument(view->GetDocument(), true);
        Settle();
    }
}

// The widest window inside `panel`, right edge, in the panel's client pixels, and the labels of
// its static boxes, which the toolkit does not count in the box's best size: a box label wider than
// its box is cut off.
int RightmostChild(wxWindow* panel)
{
    int right = 0;
    for (wxWindow* child : panel->GetChildren()) {
        if (!child->IsShown() || child->IsTopLevel())
            continue;
        right = std::max(right, child->GetRect().GetRight() + 1);
        if (auto* box = dynamic_cast<wxStaticBox*>(child)) {
            EXPECT_LT(box->GetTextExtent(box->GetLabel()).x, box->GetSize().x)
                << "the label \"" << box->GetLabel() << "\" whole in its box";
        }
        if (child->GetChildren().size() > 0 && dynamic_cast<wxComboBox*>(child) == nullptr) {
            const int inner = RightmostChild(child);
            EXPECT_LE(inner, child->GetClientSize().x) << child->GetName();
            right = std::max(right, child->GetPosition().x + inner);
        }
    }
    return right;
}

// The interactive solver panel was cut off on the right: the label of its box "Operations with
// expression <E>" is wider than the box's buttons, and the toolkit counts only the buttons. Opened
// alone and beside the catalogue, every panel of the column shows all its windows and labels
// whole, and the column is as wide as its widest panel needs.
TEST_F(PanelsUserTest, ThePanelColumnIsAsWideAsItsWidestPanel)
{
    const char* const solver = "pnlInteractiveSolver";
    const char* const catalogue = "pnlFunktionen";
    for (const bool withCatalogue : { false, true }) {
        SCOPED_TRACE(withCatalogue ? "beside the catalogue" : "alone");
        TRVView* view = Worksheet(L"[abc] = 1\r\n[y] = 2*[x]\r\n");
        ASSERT_NE(view, nullptr);
        wxFrame* frame = user::MenuFrame();
        ASSERT_TRUE(user::ChooseMenu(frame, XRCID("ICM_INTERACTIVESOLVER")));
        if (withCatalogue) {
            ASSERT_TRUE(user::ChooseMenu(frame, XRCID("ICM_SELECTFUNCTION")));
        }
        Settle();
        std::vector<wxWindow*> panels { view->GetPanels().FindPanel(solver) };
        if (withCatalogue)
            panels.push_back(view->GetPanels().FindPanel(catalogue));
        int needed = 0;
        for (wxWindow* panel : panels) {
            ASSERT_NE(panel, nullptr);
            ASSERT_TRUE(panel->IsShown());
            needed = std::max(needed, panel->GetBestSize().x);
        }
        for (wxWindow* panel : panels) {
            SCOPED_TRACE(panel->GetName().utf8_string());
            EXPECT_GE(panel->GetSize().x, needed) << "as wide as the widest panel needs";
            EXPECT_LE(RightmostChild(panel), panel->GetClientSize().x) << "nothing cut off on the right";
        }
        EXPECT_GE(view->GetEditor()->GetPosition().x, needed);
        view->GetDocument()->Modify(false);
        wxGetApp().GetDocManager()->CloseDocument(view->GetDocument(), true);
        Settle();
    }
}

// The room GTK gives what a box holds: inside the frame it draws within the box, which the
// toolkit's own sizes do not show.
wxSize RoomInside(wxStaticBox& box)
{
    using BinChildFn = void* (*)(void*);
    using SizeFn = int (*)(void*);
    const auto binChild = reinterpret_cast<BinChildFn>(dlsym(RTLD_DEFAULT, "gtk_bin_get_child"));
    const auto width = reinterpret_cast<SizeFn>(dlsym(RTLD_DEFAULT, "gtk_widget_get_allocated_width"));
    const auto height = reinterpret_cast<SizeFn>(dlsym(RTLD_DEFAULT, "gtk_widget_get_allocated_height"));
    void* inner = binChild != nullptr ? binChild(box.GetHandle()) : nullptr;
    if (inner == nullptr || width == nullptr || height == nullptr)
        return box.GetClientSize();
    return wxSize(width(inner), height(inner));
}

// The interactive solver panel was still cut off on the right at the program's first window size:
// GTK draws a box's frame inside the box, and the buttons of its right column ("/ <E>", "- <E>",
// "<E> =", "Insert") ran under the frame's right edge. Each panel, opened alone in a worksheet of
// the first window size, shows every window inside the room of its boxes and of the panel.
TEST_F(PanelsUserTest, EveryPanelShowsWholeInsideItsBoxesAtTheFirstWindowSize)
{
    const FrameRect first;
    wxTheApp->GetTopWindow()->SetSize(first.x, first.y, first.width, first.height);
    Settle();
    TRVView* view = Worksheet(L"[abc] = 1\r\n[y] = 2*[x]\r\n");
    ASSERT_NE(view, nullptr);
    const std::pair<const char*, const char*> panels[]
        = { { "ICM_INTERACTIVESOLVER", "pnlInteractiveSolver" }, { "ICM_SINGLEVALUE", "pnlEinzelwert" },
              { "ICM_SUBMODULES", "pnlSubmodules" }, { "ICM_SELECTFUNCTION", "pnlFunktionen" } };
    for (const auto& [command, name] : panels) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(user::ChooseMenu(user::MenuFrame(), XRCID(command)));
        wxWindow* panel = view->GetPanels().FindPanel(name);
        ASSERT_NE(panel, nullptr);
        ASSERT_TRUE(WaitFor("the panel on the screen", [&] { return panel->IsShownOnScreen(); }));
        Settle();
        EXPECT_LE(RightmostChild(panel), panel->GetClientSize().x) << "nothing cut off on the right";
        for (wxWindow* child : panel->GetChildren()) {
            auto* box = dynamic_cast<wxStaticBox*>(child);
            if (box == nullptr)
                continue;
            const wxSize room = RoomInside(*box);
            for (wxWindow* inside : box->GetChildren()) {
                const wxRect at = inside->GetRect();
                EXPECT_LE(at.GetRight() + 1, room.x)
                    << "\"" << inside->GetLabel() << "\" inside \"" << box->GetLabel() << "\"";
                EXPECT_LE(at.GetBottom() + 1, room.y)
                    << "\"" << inside->GetLabel() << "\" inside \"" << box->GetLabel() << "\"";
            }
        }
        ASSERT_TRUE(user::ChooseMenu(user::MenuFrame(), XRCID(command)));
        Settle();
    }
    view->GetDocument()->Modify(false);
}

// The side-panel column could not be scrolled: with Function selection, Calculate value and the
// interactive solver open in a window of a 1000 pixels high screen, the solver was cut off after
// its "Expression" and the wheel did not move the column. With the wheel over the column, the
// last window of each panel comes into sight, and the first panel's title again.
TEST_F(PanelsUserTest, EveryOpenPanelCanBeReachedWhenTheColumnIsTallerThanTheWindow)
{
    wxTheApp->GetTopWindow()->SetSize(0, 0, 1280, 1000);
    Settle();
    TRVView* view = Worksheet(L"[abc] = 1\r\n");
    ASSERT_NE(view, nullptr);
    const std::pair<const char*, const char*> panels[] = { { "ICM_SELECTFUNCTION", "pnlFunktionen" },
        { "ICM_SINGLEVALUE", "pnlEinzelwert" }, { "ICM_INTERACTIVESOLVER", "pnlInteractiveSolver" } };
    for (const auto& [command, name] : panels) {
        if (view->GetPanels().FindPanel(name) == nullptr || !view->GetPanels().FindPanel(name)->IsShown()) {
            ASSERT_TRUE(user::ChooseMenu(user::MenuFrame(), XRCID(command))) << name;
        }
    }
    Settle();
    auto* frame = dynamic_cast<RVMDIChildFrame*>(view->GetFrame());
    ASSERT_NE(frame, nullptr);
    int total = 0;
    for (const auto& [command, name] : panels) {
        wxWindow* panel = view->GetPanels().FindPanel(name);
        ASSERT_NE(panel, nullptr);
        ASSERT_TRUE(panel->IsShown());
        total += panel->GetSize().y;
    }
    const int strip = frame->GetPlainView()->GetSize().y;
    const wxRect column(frame->ClientToScreen(wxPoint(0, strip)),
        wxSize(frame->GetEditor()->GetPosition().x, frame->GetClientSize().y - strip));
    ASSERT_GT(total, column.height) << "the panels are taller than the frame";
    const auto inSight = [&](wxWindow* window) { return column.Contains(window->GetScreenRect()); };
    const wxPoint overColumn(column.width / 3, strip + column.height / 2);
    const auto wheelUntilInSight = [&](wxWindow* window, int notches) {
        for (int turn = 0; turn < 60 && !inSight(window); ++turn) {
            EXPECT_TRUE(user::Wheel(frame, overColumn, notches));
            Settle();
        }
        return inSight(window);
    };

    wxWindow* catalogue = view->GetPanels().FindPanel("pnlFunktionen");
    wxWindow* value = view->GetPanels().FindPanel("pnlEinzelwert");
    wxWindow* solver = view->GetPanels().FindPanel("pnlInteractiveSolver");
    const std::pair<wxWindow*, const char*> lastOfEach[] = {
        { catalogue->GetChildren().back(), "the catalogue's last window" },
        { value->FindWindow(wxID_RETRY), "Calculate value's Show all" },
        { solver->FindWindow(XRCID("ID_BREAK")), "the interactive solver's Cancel" },
    };
    for (const auto& [window, what] : lastOfEach) {
        ASSERT_NE(window, nullptr) << what;
        EXPECT_TRUE(wheelUntilInSight(window, 1)) << what << " brought into sight with the wheel";
    }
    wxWindow* title = catalogue->FindWindow(XRCID("ID_PANELTITLE"));
    ASSERT_NE(title, nullptr);
    EXPECT_TRUE(wheelUntilInSight(title, -1)) << "the catalogue's title back in sight";
    view->GetDocument()->Modify(false);
}

// How many pixels of `after` differ from `before`, leaving out `ignored` (in the images' pixels).
int ChangedPixels(const wxImage& before, const wxImage& after, const wxRect& ignored = wxRect())
{
    if (before.GetSize() != after.GetSize())
        return before.GetWidth() * before.GetHeight();
    int changed = 0;
    for (int y = 0; y < before.GetHeight(); ++y) {
        for (int x = 0; x < before.GetWidth(); ++x) {
            if (ignored.Contains(x, y))
                continue;
            if (before.GetRed(x, y) != after.GetRed(x, y) || before.GetGreen(x, y) != after.GetGreen(x, y)
                || before.GetBlue(x, y) != after.GetBlue(x, y))
                ++changed;
        }
    }
    return changed;
}

// Scrolled down, the panel column drew its panels above its own top: the radio button and the
// combo box of Calculate value over the start of the formula bar, hiding the line being edited.
// The column draws only inside its own area: the formula bar and the worksheet beside the column
// show on the screen as they did before it scrolled, scrolled down, back up, after the frame's
// size changed and after a panel closed.
TEST_F(PanelsUserTest, TheScrolledPanelColumnDrawsOnlyInsideItsOwnArea)
{
    wxTheApp->GetTopWindow()->SetSize(0, 0, 1280, 760);
    Settle();
    TRVView* view = Worksheet(L"w1 = 12345678\r\nw2 = 2*w1 + 1234567890123456789");
    ASSERT_NE(view, nullptr);
    const std::pair<const char*, const char*> panels[] = { { "ICM_SELECTFUNCTION", "pnlFunktionen" },
        { "ICM_SINGLEVALUE", "pnlEinzelwert" }, { "ICM_INTERACTIVESOLVER", "pnlInteractiveSolver" } };
    for (const auto& [command, name] : panels) {
        if (view->GetPanels().FindPanel(name) == nullptr || !view->GetPanels().FindPanel(name)->IsShown()) {
            ASSERT_TRUE(user::ChooseMenu(user::MenuFrame(), XRCID(command))) << name;
        }
    }
    auto* frame = dynamic_cast<RVMDIChildFrame*>(view->GetFrame());
    ASSERT_NE(frame, nullptr);
    TRVEdit* editor = view->GetEditor();
    wxWindow* strip = frame->GetPlainView();
    // The caret at the end of "w2 = …", whose line the formula bar shows.
    ASSERT_TRUE(user::FocusForKeys(editor));
    user::Press(WXK_HOME, wxMOD_CONTROL);
    user::Press(WXK_DOWN);
    user::Press(WXK_END);
    ASSERT_TRUE(WaitFor("the formula bar to show the line of w2", [&] {
        return strip->IsShownOnScreen() && dynamic_cast<wxTextCtrl*>(strip)->GetValue().Contains("= 2*w1 + ");
    }));
    Settle();
    wxWindow* catalogue = view->GetPanels().FindPanel("pnlFunktionen");
    ASSERT_NE(catalogue, nullptr);
    const auto columnTop = [&] { return frame->ClientToScreen(wxPoint(0, strip->GetSize().y)); };
    const auto scrolledDown = [&] { return catalogue->GetScreenPosition().y < columnTop().y - 100; };
    const auto columnArea = [&] {
        return wxRect(columnTop(), wxSize(editor->GetPosition().x, frame->GetClientSize().y - strip->GetSize().y));
    };
    ASSERT_GT(catalogue->GetSize().y + view->GetPanels().FindPanel("pnlEinzelwert")->GetSize().y
            + view->GetPanels().FindPanel("pnlInteractiveSolver")->GetSize().y,
        columnArea().height)
        << "the panels are taller than the frame";

    // The formula bar's left part, as wide as the column, and the worksheet's lines; the caret's
    // blinking is left out.
    const auto stripArea
        = [&] { return wxRect(strip->GetScreenPosition(), wxSize(columnArea().width, strip->GetSize().y)); };
    const auto editorArea = [&] { return wxRect(editor->ClientToScreen(wxPoint(0, 0)), editor->GetClientSize()); };
    const auto caretArea = [&] {
        wxRect caret(editor->GetCaret()->GetPosition(), editor->GetCaret()->GetSize());
        return caret.Inflate(4, 4);
    };
    const wxImage stripBefore = user::ScreenShows(stripArea());
    const wxImage editorBefore = user::ScreenShows(editorArea());
    const auto expectColumnInside = [&](const char* when) {
        SCOPED_TRACE(when);
        // The screen as it settles after the step.
        Settle();
        EXPECT_TRUE(SettleUntil([&] { return ChangedPixels(stripBefore, user::ScreenShows(stripArea())) == 0; }))
            << ChangedPixels(stripBefore, user::ScreenShows(stripArea())) << " pixels of the formula bar changed";
        // The worksheet's part that was in sight before and still is.
        const auto worksheetChanged = [&] {
            const wxRect now = editorArea();
            const wxRect common(wxPoint(0, 0),
                wxSize(std::min(now.width, editorBefore.GetWidth()), std::min(now.height, editorBefore.GetHeight())));
            return ChangedPixels(editorBefore.GetSubImage(common),
                user::ScreenShows(wxRect(now.GetPosition(), common.GetSize())), caretArea());
        };
        EXPECT_TRUE(SettleUntil([&] { return worksheetChanged() == 0; }))
            << worksheetChanged() << " pixels of the worksheet changed";
    };

    const wxPoint overColumn(columnArea().width / 3, strip->GetSize().y + columnArea().height / 2);
    for (int turn = 0; turn < 60 && !scrolledDown(); ++turn) {
        ASSERT_TRUE(user::Wheel(frame, overColumn, 1));
        Settle();
    }
    ASSERT_TRUE(scrolledDown()) << "the column scrolled down with the wheel";
    expectColumnInside("scrolled down");

    // Scrolled down further, to its end.
    for (int turn = 0; turn < 10; ++turn)
        ASSERT_TRUE(user::Wheel(frame, overColumn, 3));
    expectColumnInside("scrolled to the end");

    // The frame a little lower, the column still scrolled.
    wxTheApp->GetTopWindow()->SetSize(0, 0, 1280, 720);
    ASSERT_TRUE(SettleUntil([&] { return editor->GetClientSize().y + 20 < editorBefore.GetHeight(); }));
    ASSERT_TRUE(scrolledDown());
    expectColumnInside("after the frame's size changed");

    // The solver closed by its menu item while the column is scrolled.
    ASSERT_TRUE(user::ChooseMenu(user::MenuFrame(), XRCID("ICM_INTERACTIVESOLVER")));
    ASSERT_TRUE(SettleUntil([&] { return !view->GetPanels().FindPanel("pnlInteractiveSolver")->IsShown(); }));
    expectColumnInside("after a panel closed");

    // Back up: the catalogue's title in sight again.
    wxWindow* title = catalogue->FindWindow(XRCID("ID_PANELTITLE"));
    ASSERT_NE(title, nullptr);
    for (int turn = 0; turn < 60 && !columnArea().Contains(title->GetScreenRect()); ++turn) {
        ASSERT_TRUE(user::Wheel(frame, overColumn, -1));
        Settle();
    }
    EXPECT_TRUE(columnArea().Contains(title->GetScreenRect())) << "the catalogue's title back in sight";
    expectColumnInside("scrolled back up");
    view->GetDocument()->Modify(false);
}

// "All" is the category the catalogue starts with: its row is the first one in sight, in every
// worksheet and whichever way the catalogue came.
TEST_F(PanelsUserTest, TheCatalogueShowsItsFirstCategoryInEveryWorksheet)
{
    const int toggle = XRCID("ICM_SELECTFUNCTION");
    const auto catalogueShown = [](TRVView* view) {
        wxWindow* panel = view->GetPanels().FindPanel("pnlFunktionen");
        return panel != nullptr && panel->IsShownOnScreen();
    };
    const auto expectAllInSight = [](TRVView* view, const char* road) {
        SCOPED_TRACE(road);
        auto* categories
            = dynamic_cast<wxListBox*>(ChildNamed(view->GetPanels().FindPanel("pnlFunktionen"), "ID_FUKAT"));
        ASSERT_NE(categories, nullptr);
        EXPECT_EQ(categories->GetSelection(), 0);
        EXPECT_EQ(categories->GetString(0), "All");
        // The row under the list's top left corner.
        EXPECT_EQ(categories->HitTest(wxPoint(4, 4)), 0);
        EXPECT_EQ(categories->GetTopItem(), 0);
    };
    for (int worksheet = 0; worksheet < 3; ++worksheet) {
        TRVView* view = Worksheet(L"[abc] = 1\r\n");
        ASSERT_NE(view, nullptr);
        ASSERT_TRUE(user::ChooseMenu(user::MenuFrame(), toggle));
        ASSERT_TRUE(SettleUntil([&] { return catalogueShown(view); }));
        Settle();
        expectAllInSight(view, "chosen from the menu");
    }

    // Stored with the worksheet, and opened with every worksheet by the option.
    TRVView* view = ActiveWorksheet();
    const wxString path = view->GetDocument()->GetFilename();
    ASSERT_TRUE(view->GetDocument()->OnSaveDocument(path));
    wxGetApp().GetDocManager()->CloseDocument(view->GetDocument(), true);
    Settle();
    view = OpenWorksheet(path);
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(SettleUntil([&] { return catalogueShown(view); }));
    Settle();
    expectAllInSight(view, "stored with the worksheet");
    wxGetApp().Settings().options |= kOptShowFunctionCatalogue;
    view = OpenWorksheet(SaveWorksheet(L"[abc] = 2\r\n"));
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(SettleUntil([&] { return catalogueShown(view); }));
    Settle();
    expectAllInSight(view, "opened by the option");
}

class SolverUserTest : public PanelsUserTest {
protected:
    // The worksheet with its equations window and the panel chosen through the menu bar.
    void Open(const wchar_t* equations)
    {
        view = Worksheet(L"f = 1\r\n", equations);
        ASSERT_NE(view, nullptr);
        target = EquationsEditor(view);
        ASSERT_NE(target, nullptr);
        wxFrame* frame = user::MenuFrame();
        const int toggle = XRCID("ICM_INTERACTIVESOLVER");
        EXPECT_FALSE(TickedInMenu(frame, toggle));
        ASSERT_TRUE(user::ChooseMenu(frame, toggle));
        Settle();
        panel = dynamic_cast<TRVInteractiveSolverPanel*>(view->GetPanels().FindPanel("pnlInteractiveSolver"));
        ASSERT_NE(panel, nullptr);
        EXPECT_TRUE(panel->IsShown());
        EXPECT_TRUE(TickedInMenu(frame, toggle));
        expression = dynamic_cast<wxComboBox*>(ChildNamed(panel, "ID_EXPRESSION"));
        ASSERT_NE(expression, nullptr);
    }

    // Clicks into the equations window, as a user does before choosing lines there.
    void Select(int fromLine, int toLine)
    {
        ClickOn(target);
        ASSERT_TRUE(
            WaitFor("the text target to move", [&] { return view->GetCalculation().GetTextTarget() == target; }));
        ASSERT_TRUE(target->SetSelectionOffsets(target->GetLineStartOffset(fromLine),
            toLine < 0 ? target->GetLineStartOffset(fromLine) : target->GetLineStartOffset(toLine), false));
    }

    void Run(const char* button)
    {
        ClickOn(ChildNamed(panel, button));
        ASSERT_TRUE(WaitFor(
            "the solver job to end", [&] { return !panel->IsJobRunning(); }, std::chrono::milliseconds(20000)));
    }

    TRVView* view = nullptr;
    TRVEdit* target = nullptr;
    TRVInteractiveSolverPanel* panel = nullptr;
    wxComboBox* expression = nullptr;
};

TEST_F(SolverUserTest, TheButtonsTransformTheSelectedEquations)
{
    Open(L"[z] = 5\r\n[x]+[a] = [b]\r\n[q] = 1");
    Select(1, -1);
    expression->ChangeValue(wxT("[x]"));
    Run("ID_SOLVE");
    EXPECT_EQ(EditorLines(target), (std::vector<std::wstring> { L"[z] = 5", L"[x] = -[a]+[b]", L"[q] = 1" }));
    // The operand of "- <E>" goes in brackets: subtracting a+b from both sides.
    Select(1, -1);
    expression->ChangeValue(wxT("[a]+[b]"));
    Run("ID_SUBTRACT");
    const std::vector<std::wstring> subtracted = EditorLines(target);
    EXPECT_EQ(subtracted[1], L"([x]-[a]-[b]) = (-[a]*2)");
    // Optimize reads no expression.
    expression->ChangeValue(wxT("nonsense((("));
    Select(1, -1);
    Run("ID_OPTIMIZE");
    EXPECT_EQ(EditorLines(target)[1], subtracted[1]);
}

TEST_F(SolverUserTest, SetAndInsertSubstituteWholeLabelsOnly)
{
    Open(L"a = b+1\r\nc = a*a\r\nx = b+1\r\ny = exp(x)+xy");
    Select(0, -1);
    ClickOn(ChildNamed(panel, "ID_SETCURRENT"));
    Select(1, 2);
    ClickOn(ChildNamed(panel, "ID_INSERT"));
    EXPECT_EQ(EditorLines(target)[1], L"c = (b+1)*(b+1)");
    Select(2, -1);
    ClickOn(ChildNamed(panel, "ID_SETCURRENT"));
    Select(3, -1);
    ClickOn(ChildNamed(panel, "ID_INSERT"));
    EXPECT_EQ(EditorLines(target)[3], L"y = exp((b+1))+xy");
}

TEST_F(SolverUserTest, TheWorksheetEditorIsRefusedWithItsMessage)
{
    Open(L"[x] = 1");
    // Left of the equations window.
    user::Click(view->GetEditor(), wxPoint(8, 8));
    Settle();
    ASSERT_TRUE(WaitFor("the editor to be the text target again",
        [&] { return view->GetCalculation().GetTextTarget() == view->GetEditor(); }));
    const std::vector<std::wstring> before = EditorLines(view->GetEditor());
    class Refused : public wxExpectModalBase<wxMessageDialog, Refused> {
    protected:
        int OnInvoked(wxMessageDialog* dialog) const override
        {
            EXPECT_EQ(dialog->GetMessage(),
                "Cannot solve equations in function editor!\nSolve equations in equations window!");
            EXPECT_EQ(dialog->GetCaption(), "Ravelo Vektis");
            return wxID_OK;
        }
    };
    wxTEST_DIALOG(ClickOn(ChildNamed(panel, "ID_OPTIMIZE")), Refused());
    EXPECT_FALSE(panel->IsJobRunning());
    EXPECT_EQ(EditorLines(view->GetEditor()), before);
}

// An equation typed with its labels bare, as the worksheet shows them, cannot be read by the
// solver: the message says how labels are written instead of only "Syntax error !".
TEST_F(SolverUserTest, AnEquationWithoutBracketsIsRefusedWithTheHintToBracketItsLabels)
{
    Open(L"a = b+1");
    Select(0, -1);
    expression->ChangeValue(wxT("[a]"));
    wxString message;
    wxTEST_DIALOG(Run("ID_SOLVE"),
        rv::test::DialogAnswer<wxMessageDialog>(
            [&](wxMessageDialog& box) {
                message = box.GetMessage();
                return wxID_OK;
            },
            "the solver's syntax error"));
    EXPECT_EQ(message, "Syntax error !\nLabels are written in [ ], as in [a] = [b]+1.");
    EXPECT_EQ(EditorLines(target), std::vector<std::wstring> { L"a = b+1" });
}

// A syntax fault in the expression is named as what it is: "2*(" with "* <E>" was blamed on labels
// written without brackets (the hint on labels stays where a name is the fault, as the test above
// shows). Empty brackets and an operator with nothing behind or before it are refused before
// anything changes: the equations became 0 = 0, were divided by 2 for "2*" and had 2 added for "*2".
TEST_F(SolverUserTest, ASyntaxFaultInTheExpressionIsNamedAndOnlyABareNameGetsTheHintOnLabels)
{
    Open(L"[u]+[v] = 5\r\n[q] = 1");
    const struct {
        const char* typed;
        const char* button;
        const char* message;
    } cases[] = {
        { "2*(", "ID_MULTIPLY", "Syntax error !\nA bracket ( is not closed in the expression." },
        { "2*(", "ID_ADD", "Syntax error !\nA bracket ( is not closed in the expression." },
        { "2*()", "ID_MULTIPLY", "Syntax error !\nBrackets ( ) hold nothing in the expression." },
        { "2*", "ID_DIVIDE", "Syntax error !\nThe operator * has nothing behind it in the expression." },
        { "[u]-", "ID_SUBTRACT", "Syntax error !\nThe operator - has nothing behind it in the expression." },
        { "2#", "ID_MULTIPLY", "Syntax error !\nThe character # cannot be read in the expression." },
        { "*2", "ID_ADD", "Syntax error !\nThe operator * has nothing before it in the expression." },
        // The solver names a ) without its ( itself.
        { "2)", "ID_MULTIPLY", "Parenthesis error !" },
    };
    const std::vector<std::wstring> before = EditorLines(target);
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.typed << " " << c.button);
        // Each case on the equations as they were, whatever the one before did to them.
        ASSERT_TRUE(target->SetSelectionOffsets(0, target->GetTextLength(), false));
        target->InsertText(L"[u]+[v] = 5\r\n[q] = 1", false, false, false);
        ASSERT_EQ(EditorLines(target), before);
        Select(0, -1);
        expression->ChangeValue(c.typed);
        wxString message;
        wxTEST_DIALOG(Run(c.button),
            rv::test::DialogAnswer<wxMessageDialog>(
                [&](wxMessageDialog& box) {
                    message = box.GetMessage();
                    return wxID_OK;
                },
                "the solver's syntax error"));
        EXPECT_EQ(message, c.message);
        EXPECT_EQ(EditorLines(target), before);
    }
}

// A plain name in "Expression" is the label it names, as the Solve functions dialog takes it (it
// did nothing and said nothing); an expression that names no label of the equations says so.
TEST_F(SolverUserTest, SolvingForAPlainNameSolvesForItsLabelAndAnythingElseSaysWhy)
{
    Open(L"[u]+[v] = 5\r\n[u]-[v] = 1\r\n[q] = 1");
    Select(0, 2);
    expression->ChangeValue(wxT("u"));
    Run("ID_SOLVE");
    const std::vector<std::wstring> solved = EditorLines(target);
    ASSERT_EQ(solved.size(), 3u);
    EXPECT_EQ(solved[0], L"[u] = -[v]+5");
    EXPECT_EQ(solved[1], L"[u] = [v]+1");
    EXPECT_EQ(solved[2], L"[q] = 1");

    // A label that no selected equation holds is named (the next test).
    for (const wxString& operand : { wxString("u+v") }) {
        SCOPED_TRACE(operand);
        Select(0, 2);
        expression->ChangeValue(operand);
        wxString message;
        wxTEST_DIALOG(Run("ID_SOLVE"),
            rv::test::DialogAnswer<wxMessageDialog>(
                [&](wxMessageDialog& box) {
                    message = box.GetMessage();
                    return wxID_OK;
                },
                "the message that nothing was solved"));
        EXPECT_EQ(message,
            "Couldn't solve for searched label !\n\"<E> =\" solves the selected equations for a label of theirs, "
            "written as u or [u].");
        EXPECT_EQ(EditorLines(target), solved);
    }
}

// "<E> =" with a label that none of the selected equations holds said only "Couldn't solve for
// searched label !": the message names the label, before anything is solved, also where a line
// outside the selection holds it.
TEST_F(SolverUserTest, SolvingForALabelThatNoSelectedEquationHoldsNamesIt)
{
    Open(L"[u]+[v] = 5\r\n[u]-[v] = 1\r\n[w] = 1");
    const std::vector<std::wstring> before = EditorLines(target);
    const struct {
        const char* typed;
        const char* message;
    } cases[] = {
        { "w", "w does not occur in the selected equations" },
        { " [w] ", "[w] does not occur in the selected equations" },
        { "z", "z does not occur in the selected equations" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        Select(0, 2);
        expression->ChangeValue(c.typed);
        wxString message;
        wxTEST_DIALOG(Run("ID_SOLVE"),
            rv::test::DialogAnswer<wxMessageDialog>(
                [&](wxMessageDialog& box) {
                    message = box.GetMessage();
                    return wxID_OK;
                },
                "the message naming the label"));
        EXPECT_EQ(message, c.message);
        EXPECT_EQ(EditorLines(target), before);
    }
}

// An operation whose equations would hold a number that the formula reader refuses (beyond
// 1E-300 to below 1E+299) changes none of them and says so: the solver wrote the constant's 401
// digits into the window, and the line no longer read.
TEST_F(SolverUserTest, AnOperationThatWouldWriteANumberTheReaderRefusesChangesNothing)
{
    Open(L"[x]*1E200 = [y]\r\n[q] = 1");
    const std::vector<std::wstring> before = EditorLines(target);
    Select(0, 1);
    expression->ChangeValue(wxT("1E200"));
    wxString message;
    wxTEST_DIALOG(Run("ID_MULTIPLY"),
        rv::test::DialogAnswer<wxMessageDialog>(
            [&](wxMessageDialog& box) {
                message = box.GetMessage();
                return wxID_OK;
            },
            "the constant overflow"));
    EXPECT_TRUE(message.StartsWith("Overflow during elimination of constants !")) << message;
    EXPECT_EQ(EditorLines(target), before);
}

// A new equations window is 100 pixels wide: "* <E>" with 2 made its lines wider, and they were
// cut off at the window's edge inside a character, the right-hand sides out of sight. The window
// grows to show the lines whole.
TEST_F(SolverUserTest, TheEquationsWindowGrowsToShowTheTransformedLinesWhole)
{
    Open(L"[u]+[v] = 5\r\n[u]-[v] = 1\r\n[q] = 1");
    wxWindow* window = target->GetParent();
    window->SetSize(wxSize(100, 100));
    Settle();
    ASSERT_EQ(target->HorizontalScrollEnd(), 0) << "the lines fit before";
    Select(0, 2);
    expression->ChangeValue(wxT("2"));
    Run("ID_MULTIPLY");
    Settle();
    EXPECT_EQ(EditorLines(target)[0], L"(([u]+[v])*2) = 10");
    EXPECT_GT(window->GetSize().x, 100);
    EXPECT_EQ(target->HorizontalScrollEnd(), 0) << "every line shows whole, up to its end";
    EXPECT_EQ(target->GetScrollX(), 0);
    // Solved for u: the fraction's numerator shows up to its last digit.
    Select(0, 2);
    expression->ChangeValue(wxT("u"));
    Run("ID_SOLVE");
    Settle();
    EXPECT_EQ(EditorLines(target)[0], L"[u] = (-[v]*2+10)\\2");
    EXPECT_EQ(target->HorizontalScrollEnd(), 0);
}

TEST_F(SolverUserTest, CancelStopsALongJobWhileTheProgramAnswers)
{
    std::wstring term;
    for (int i = 0; i < 7; ++i) {
        const std::wstring n = std::to_wstring(i);
        term += L"([a" + n + L"]+[b" + n + L"]+[c" + n + L"])*";
    }
    const std::wstring line = L"[y] = " + term + L"[z]";
    Open(line.c_str());
    Select(0, -1);
    // Three terms make the product 6561 terms long, so that the job outlasts the typing below
    // (with two it ended in a quarter of a second once factoring out got faster).
    expression->ChangeValue(wxT("[a]+[b]+[c]"));
    ClickOn(ChildNamed(panel, "ID_MULTIPLY"));
    ASSERT_TRUE(panel->IsJobRunning());
    EXPECT_FALSE(ChildNamed(panel, "ID_MULTIPLY")->IsEnabled());
    EXPECT_TRUE(ChildNamed(panel, "ID_BREAK")->IsEnabled());
    // The program answers: typed keys reach the worksheet editor while the worker runs.
    TRVEdit* editor = view->GetEditor();
    ASSERT_TRUE(user::FocusForKeys(editor));
    const int end = editor->GetTextLength();
    ASSERT_TRUE(editor->SetSelectionOffsets(end, end, false));
    // Sent by another client of the display as a quick typist types: the keys arrive while the job
    // runs, whatever the speed of the machine (typed one by one with a pause after each, they
    // outlasted the job, whose result then replaced the line being typed).
    ASSERT_TRUE(user::TypeBurst('g', 5, std::chrono::milliseconds(2)));
    EXPECT_TRUE(WaitFor("the typed keys in the editor", [&] { return EditorLines(editor).back() == L"ggggg"; }))
        << std::wstring(EditorLines(editor).back());
    EXPECT_TRUE(panel->IsJobRunning());

    ClickOn(ChildNamed(panel, "ID_BREAK"));
    EXPECT_FALSE(panel->IsJobRunning());
    EXPECT_TRUE(ChildNamed(panel, "ID_MULTIPLY")->IsEnabled());
    EXPECT_FALSE(ChildNamed(panel, "ID_BREAK")->IsEnabled());
    Settle();
    EXPECT_EQ(EditorLines(target), std::vector<std::wstring> { line });
}

} // namespace
} // namespace rv::test
