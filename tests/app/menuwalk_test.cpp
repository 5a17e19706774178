// Every command of the menus and tool bars, on a worksheet with a diagram in a state where the
// built commands can run: each command that the menu shows enabled is handled when chosen, and
// each greyed one is listed below with the reason. A command built later leaves its list, and the
// walk then expects it enabled and handled. The diagram's own commands, greyed while the worksheet
// editor has the focus, are walked again with the diagram focused.
#include <algorithm>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>
#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/docview.h>
#include <wx/menu.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>
#include <wx/prntbase.h>
#include <wx/testing.h>
#include <wx/toolbar.h>
#include <wx/xrc/xmlres.h>

#include "app/mainframe.h"
#include "app/myapp.h"
#include "apptest.h"
#include "diagram/graphcontrol.h"
#include "diagram/graphmanager.h"
#include "editor/edit.h"
#include "platform/links.h"
#include "support/userway.h"
#include "view/trvview.h"
#include "worksheettest.h"

namespace rv::test {
namespace {

struct Listed {
    const char* name;
    const char* why;
};

// Commands whose Parts are not built yet. Remove a line when its command is built.
const std::vector<Listed> kNotBuilt = {};

// The reason the diagram's own commands are greyed while the worksheet editor has the focus;
// the second walk gives the diagram the focus and carries them out.
constexpr char kDiagramUnfocused[] = "the diagram window does not have the focus";

// Commands greyed by their own update rule in the state of the walk.
const Listed kGreyedInThisState[] = {
    { "wxID_REDO", "nothing has been undone" },
    { "CMD_COMMENTFONT", "the caret line is a formula, not a comment" },
    { "CMD_FONTBOLD", "the caret line is a formula, not a comment" },
    { "CMD_FONTITALIC", "the caret line is a formula, not a comment" },
    { "CMD_FONTUNDERLINE", "the caret line is a formula, not a comment" },
    { "ICM_FONTHEIGHT", "the caret line is a formula, not a comment" },
    { "CMD_HIDEDIAGS", "offered in the editor's kept mode only" },
    { "ICM_ENDMACRO", "no macro is recorded or played" },
    { "ICM_DELDIAG", kDiagramUnfocused },
    { "CMD_GRAPHMENU", kDiagramUnfocused },
    { "ICM_GRAPHOPTIONS", kDiagramUnfocused },
    { "CMD_MARKMENU", kDiagramUnfocused },
    { "CMD_MARK", kDiagramUnfocused },
    { "CMD_MIN", kDiagramUnfocused },
    { "CMD_MAX", kDiagramUnfocused },
    { "CMD_PEAK", kDiagramUnfocused },
    { "CMD_LEFT", kDiagramUnfocused },
    { "CMD_RIGHT", kDiagramUnfocused },
    { "CMD_LABELMENU", kDiagramUnfocused },
    { "CMD_DIAGPROPMENU", kDiagramUnfocused },
    { "CMD_AUTOX", kDiagramUnfocused },
    { "CMD_AUTOY", kDiagramUnfocused },
    { "CMD_INCREASE", kDiagramUnfocused },
    { "CMD_DECREASE", kDiagramUnfocused },
    { "CMD_SECONDDIAGRAM", kDiagramUnfocused },
    { "CMD_LEGENDONTOP", kDiagramUnfocused },
    { "CMD_POSTPROC", kDiagramUnfocused },
    { "CMD_ZOOMIN", kDiagramUnfocused },
    { "ICM_DIAGRAMOPTIONS", kDiagramUnfocused },
    { "ICM_FOURDIALOG", kDiagramUnfocused },
};

// Commands of the diagram greyed by their own update rule while the diagram has the focus.
const std::vector<Listed> kGreyedWithTheDiagramFocused = {};

// The worksheet editor's commands, in the menus and on the tool bar: with the diagram focused they
// would go to the diagram, which has nothing to select, search or format, so they are greyed.
constexpr char kEditorOnly[] = "acts on the worksheet editor, not on the focused diagram";
const Listed kGreyedForTheEditorOnly[] = {
    { "wxID_SELECTALL", kEditorOnly },
    { "CMD_EXTENDSEL", kEditorOnly },
    { "CMD_SPREADCOPY", kEditorOnly },
    { "CMD_COPYBRACKETS", kEditorOnly },
    { "wxID_FIND", kEditorOnly },
    { "CMD_EDITREPLACE", kEditorOnly },
    { "CMD_COMMENTFONT", kEditorOnly },
    { "CMD_FONTBOLD", kEditorOnly },
    { "CMD_FONTITALIC", kEditorOnly },
    { "CMD_FONTUNDERLINE", kEditorOnly },
    { "ICM_FONTHEIGHT", kEditorOnly },
};

// Commands the walk does not carry out: they end the program or the worksheet the walk runs in,
// start another program, or are the document manager's own.
const Listed kNotCarriedOut[] = {
    { "wxID_EXIT", "ends the program" },
    { "wxID_CLOSE", "closes the worksheet of the walk" },
    { "wxID_CLOSE_ALL", "closes the worksheet of the walk" },
    { "wxID_NEW", "the document manager's; its own tests" },
    { "wxID_OPEN", "the document manager's; its own tests" },
    { "CMD_OPTIONEN", "asks to close the worksheet of the walk; its own tests" },
    { "wxID_ABOUT", "a modal dialog; its own tests" },
    { "4004", "brings another worksheet to the front; its own tests" },
    { "4006", "brings another worksheet to the front; its own tests" },
};

int IdOf(const char* name) { return wxXmlResource::GetXRCID(name); }

template <typename List> const Listed* Find(const List& list, int id)
{
    for (const Listed& entry : list) {
        if (IdOf(entry.name) == id) {
            return &entry;
        }
    }
    return nullptr;
}

// The help menu's web links reach this instead of the desktop's opener: the walk starts no browser,
// and no late message of an opener that gave up reaches a later test.
class LinksKept : public LinkOpener {
public:
    bool Open(const wxString& url) override
    {
        opened.push_back(url);
        return true;
    }
    std::vector<wxString> opened;
};

// Every dialog a command opens is answered with Cancel and written down.
class AnswerCancel : public wxModalDialogHook {
public:
    AnswerCancel() { Register(); }
    ~AnswerCancel() override { Unregister(); }
    std::vector<wxString> titles;

protected:
    int Enter(wxDialog* dialog) override
    {
        titles.push_back(dialog->GetTitle());
        return wxID_CANCEL;
    }
    void Exit(wxDialog*) override { }
};

struct Shown {
    wxString path;
    int id;
    bool enabled;
    wxMenuItem* item; // null for a tool
    wxToolBarToolBase* tool = nullptr;
};

void CollectMenu(wxFrame* frame, const wxString& path, std::vector<Shown>& shown)
{
    for (const user::ShownItem& entry : user::ShowMenu(frame, path)) {
        const wxString here = path + "/" + entry.item->GetItemLabelText();
        if (entry.item->IsSubMenu() && entry.enabled) {
            CollectMenu(frame, here, shown);
            continue;
        }
        shown.push_back({ here, entry.item->GetId(), entry.enabled, entry.item });
    }
}

// Chooses the command as a click on its menu item or its tool does; true when something handled
// it. A command before may have rebuilt a menu (the recent files after an open): the item is
// looked up again, and one that is gone counts as handled.
bool CarryOut(wxFrame* frame, const Shown& entry)
{
    if (entry.item != nullptr) {
        // What a click on the item does: the menu sends the command to its frame.
        wxMenuItem* item = frame->GetMenuBar()->FindItem(entry.id);
        if (item == nullptr) {
            return true;
        }
        const int checked = item->IsCheckable() ? !item->IsChecked() : -1;
        return item->GetMenu()->SendEvent(entry.id, checked);
    }
    // What a click on the tool does: a check tool changes its state first (which is all a mode
    // tool such as Zoom into diagram does; the diagram reads it), then the tool sends the command.
    wxToolBarBase* bar = entry.tool->GetToolBar();
    bool toggled = false;
    if (entry.tool->CanBeToggled()) {
        const bool before = entry.tool->IsToggled();
        bar->ToggleTool(entry.id, !before);
        toggled = entry.tool->IsToggled() != before;
    }
    wxCommandEvent click(wxEVT_TOOL, entry.id);
    click.SetEventObject(bar);
    click.SetInt(entry.tool->IsToggled() ? 1 : 0);
    return bar->HandleWindowEvent(click) || toggled;
}

// What the menus and the tool bars show in the present state.
std::vector<Shown> ShownCommands(wxFrame* frame)
{
    std::vector<Shown> shown;
    wxMenuBar* bar = frame->GetMenuBar();
    for (size_t i = 0; i < bar->GetMenuCount(); ++i) {
        CollectMenu(frame, bar->GetMenuLabelText(i), shown);
    }
    Settle();
    MyApp& app = wxGetApp();
    for (wxToolBar* tools : { app.GetMainToolBar(), app.GetDiagramToolBar() }) {
        if (tools == nullptr) {
            continue;
        }
        for (size_t i = 0; i < tools->GetToolsCount(); ++i) {
            wxToolBarToolBase* tool = tools->GetToolByPos(static_cast<int>(i));
            if (tool->IsButton()) {
                shown.push_back({ "tool " + tool->GetShortHelp(), tool->GetId(), tools->GetToolEnabled(tool->GetId()),
                    nullptr, tool });
            }
        }
    }
    return shown;
}

// Closes a preview window, as a user would before the next command (it disables the other
// windows while it is shown).
void ClosePreviews()
{
    for (wxWindow* top : wxTopLevelWindows) {
        if (auto* preview = dynamic_cast<wxPreviewFrame*>(top)) {
            preview->Close(true);
        }
    }
    Settle();
}

void OfferText(const char* text)
{
    if (wxTheClipboard->Open()) {
        wxTheClipboard->SetData(new wxTextDataObject(text));
        wxTheClipboard->Close();
    }
}

// The walk chooses each entry of the File menu's history too: the worksheets that earlier tests of
// the process saved into their temporary folders, since removed, would be refused one by one and
// taken off the menu while it is walked. The walk runs with an empty history, put back afterwards.
class FileHistoryAside {
public:
    FileHistoryAside() : history_(*wxGetApp().GetDocManager()->GetFileHistory())
    {
        for (size_t i = 0; i < history_.GetCount(); ++i)
            files_.push_back(history_.GetHistoryFile(i));
        while (history_.GetCount() > 0)
            history_.RemoveFileFromHistory(0);
    }
    ~FileHistoryAside()
    {
        for (auto file = files_.rbegin(); file != files_.rend(); ++file)
            history_.AddFileToHistory(*file);
    }
    FileHistoryAside(const FileHistoryAside&) = delete;
    FileHistoryAside& operator=(const FileHistoryAside&) = delete;

private:
    wxFileHistory& history_;
    std::vector<wxString> files_;
};

TEST(MenuWalk, EveryEnabledCommandIsHandledAndEveryGreyedOneIsListed)
{
    const FileHistoryAside history;
    RVDocManager& manager = *wxGetApp().GetDocManager();
    wxDocument* document = manager.CreateDocument(wxEmptyString, wxDOC_NEW);
    ASSERT_NE(document, nullptr);
    Settle();
    TRVView* view = ActiveWorksheet();
    ASSERT_NE(view, nullptr);
    TRVEdit* editor = view->GetEditor();
    TRVGraphControl* diagram = view->GetActiveDiagram();
    ASSERT_NE(diagram, nullptr) << "a new worksheet comes with a diagram";
    wxFrame* frame = user::MenuFrame();

    // The state: a line with a graph, part of it selected, a step to undo, text on the clipboard.
    ASSERT_TRUE(user::FocusForKeys(editor));
    user::Type("f = X+1");
    ASSERT_TRUE(
        WaitFor("the typed line in the editor", [&] { return std::wstring(editor->GetPlainText()) == L"f = X+1"; }));
    wxCommandEvent newGraph(wxEVT_MENU, IdOf("CMD_NEWGRAPH"));
    frame->GetEventHandler()->ProcessEvent(newGraph);
    ASSERT_TRUE(WaitFor("the new graph in the diagram", [&] { return diagram->Data.Graphs.GetGraphCount() == 1; }));
    OfferText("g = 2");
    ASSERT_TRUE(user::FocusForKeys(editor));
    editor->SetSelectionOffsets(4, 7, false);

    // What the menus and the tool bars show in this state, before any command changes it.
    ASSERT_NE(wxGetApp().GetMainToolBar(), nullptr);
    ASSERT_NE(wxGetApp().GetDiagramToolBar(), nullptr);
    const std::vector<Shown> shown = ShownCommands(frame);
    ASSERT_FALSE(shown.empty());

    std::set<int> carriedOut;
    AnswerCancel dialogs;
    LinksKept links;
    ScopedService<LinkOpener> linksScope(&links);
    for (const Shown& entry : shown) {
        SCOPED_TRACE(entry.path.utf8_string());
        const Listed* notBuilt = Find(kNotBuilt, entry.id);
        const Listed* greyed = Find(kGreyedInThisState, entry.id);
        if (!entry.enabled) {
            EXPECT_TRUE(notBuilt != nullptr || greyed != nullptr)
                << "greyed, but listed nowhere: " << wxXmlResource::FindXRCIDById(entry.id);
            continue;
        }
        EXPECT_EQ(notBuilt, nullptr) << "enabled, but listed as not built (" << notBuilt->why << ")";
        EXPECT_EQ(greyed, nullptr) << "enabled, but listed as greyed in this state (" << greyed->why << ")";
        if (Find(kNotCarriedOut, entry.id) != nullptr || !carriedOut.insert(entry.id).second) {
            continue;
        }
        // Cut and Copy before it leave the clipboard as the selection they found; Paste is shown
        // enabled for the text offered at the start.
        OfferText("g = 2");
        const bool handled = CarryOut(frame, entry);
        EXPECT_TRUE(handled) << "enabled, but nothing handles it: " << wxXmlResource::FindXRCIDById(entry.id);
        Settle();
        ClosePreviews();
        if (ActiveWorksheet() != view) {
            view->Activate(true);
        }
        user::FocusForKeys(editor);
    }
    for (const Listed& entry : kNotBuilt) {
        EXPECT_TRUE(std::any_of(shown.begin(), shown.end(), [&](const Shown& s) { return s.id == IdOf(entry.name); }))
            << entry.name << " is listed but no menu has it";
    }
    view->ClearModified();
    document->Modify(false);
    manager.CloseDocument(document, true);
    Settle();
}

// The diagram's own commands, greyed in the walk above while the worksheet editor has the focus,
// with the diagram focused as a click on it focuses it: each is shown enabled and handled.
// Deleting the diagram comes last, and takes it away.
class MenuWalkOnTheDiagram : public NewWorksheetTest { };

TEST_F(MenuWalkOnTheDiagram, EveryDiagramCommandIsHandledWhileTheDiagramHasTheFocus)
{
    ASSERT_NE(diagram, nullptr) << "a new worksheet comes with a diagram";
    // The diagram within the small virtual screen, with a graph, selected by a click and focused.
    diagram->Move(0, diagram->GetPosition().y);
    GraphFromLine("f = X*X", L"f");
    const wxPoint body(4, 100);
    user::Click(diagram, body);
    ASSERT_TRUE(WaitFor("the diagram to be selected", [&] { return diagram->IsSelected(); }));
    ASSERT_TRUE(user::FocusForKeys(diagram));

    const std::vector<Shown> shown = ShownCommands(frame);
    for (const Listed& entry : kGreyedForTheEditorOnly) {
        int places = 0;
        for (const Shown& at : shown) {
            if (at.id == IdOf(entry.name)) {
                ++places;
                EXPECT_FALSE(at.enabled) << at.path << " is offered with the diagram focused; it " << entry.why;
            }
        }
        EXPECT_GT(places, 0) << entry.name << " is listed but no menu or tool has it";
    }
    std::set<int> carriedOut;
    const Shown* deleteDiagram = nullptr;
    auto dialogs = std::make_unique<AnswerCancel>();
    for (const Shown& entry : shown) {
        const Listed* greyed = Find(kGreyedInThisState, entry.id);
        if (greyed == nullptr || std::string(greyed->why) != kDiagramUnfocused) {
            continue;
        }
        SCOPED_TRACE(entry.path.utf8_string());
        if (!entry.enabled) {
            EXPECT_NE(Find(kGreyedWithTheDiagramFocused, entry.id), nullptr)
                << "greyed with the diagram focused, but listed nowhere: " << wxXmlResource::FindXRCIDById(entry.id);
            continue;
        }
        EXPECT_EQ(Find(kGreyedWithTheDiagramFocused, entry.id), nullptr) << "enabled, but listed as greyed";
        if (entry.id == IdOf("ICM_DELDIAG")) {
            deleteDiagram = &entry;
            continue;
        }
        if (!carriedOut.insert(entry.id).second) {
            continue;
        }
        EXPECT_TRUE(CarryOut(frame, entry))
            << "enabled, but nothing handles it: " << wxXmlResource::FindXRCIDById(entry.id);
        Settle();
        ClosePreviews();
        if (ActiveWorksheet() != view) {
            view->Activate(true);
        }
        user::FocusForKeys(diagram);
    }
    dialogs.reset();
    // The zoom tool is the application's, not the worksheet's: it is left as it was.
    MyApp& app = wxGetApp();
    if (app.IsZoomInToolChecked()) {
        app.GetDiagramToolBar()->ToggleTool(IdOf("CMD_ZOOMIN"), false);
    }
    EXPECT_GE(carriedOut.size(), 15u);

    ASSERT_NE(deleteDiagram, nullptr) << "Delete diagram window is not shown enabled";
    const auto remove = [&] {
        EXPECT_TRUE(CarryOut(frame, *deleteDiagram));
        EXPECT_TRUE(WaitFor("the diagram to be deleted", [&] { return view->GetActiveDiagram() == nullptr; }))
            << "the diagram is still there";
    };
    wxTEST_DIALOG(remove(), wxExpectModal<wxMessageDialog>(wxID_YES).Describe("Delete active window ?"));
}

} // namespace
} // namespace rv::test
