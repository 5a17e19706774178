// Every command of the menus and tool bars, on a worksheet with a diagram in a state where the
// built commands can run: each command that the menu shows enabled is handled when chosen, and
// each greyed one is listed below with the reason. A command built later leaves its list, and the
// walk then expects it enabled and handled.
#include <algorithm>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <string>
#include <vector>
#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/docview.h>
#include <wx/menu.h>
#include <wx/modalhook.h>
#include <wx/prntbase.h>
#include <wx/toolbar.h>
#include <wx/xrc/xmlres.h>

#include "app/mainframe.h"
#include "app/myapp.h"
#include "apptest.h"
#include "diagram/graphcontrol.h"
#include "diagram/graphmanager.h"
#include "editor/edit.h"
#include "support/userway.h"
#include "view/trvview.h"

namespace rv::test {
namespace {

struct Listed {
    const char* name;
    const char* why;
};

// Commands whose Parts are not built yet. Remove a line when its command is built.
const std::vector<Listed> kNotBuilt = {};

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
    { "ICM_DELDIAG", "the diagram window does not have the focus" },
    { "CMD_GRAPHMENU", "the diagram window does not have the focus" },
    { "ICM_GRAPHOPTIONS", "the diagram window does not have the focus" },
    { "CMD_MARKMENU", "the diagram window does not have the focus" },
    { "CMD_MARK", "the diagram window does not have the focus" },
    { "CMD_MIN", "the diagram window does not have the focus" },
    { "CMD_MAX", "the diagram window does not have the focus" },
    { "CMD_PEAK", "the diagram window does not have the focus" },
    { "CMD_LEFT", "the diagram window does not have the focus" },
    { "CMD_RIGHT", "the diagram window does not have the focus" },
    { "CMD_LABELMENU", "the diagram window does not have the focus" },
    { "CMD_DIAGPROPMENU", "the diagram window does not have the focus" },
    { "CMD_AUTOX", "the diagram window does not have the focus" },
    { "CMD_AUTOY", "the diagram window does not have the focus" },
    { "CMD_INCREASE", "the diagram window does not have the focus" },
    { "CMD_DECREASE", "the diagram window does not have the focus" },
    { "CMD_SECONDDIAGRAM", "the diagram window does not have the focus" },
    { "CMD_LEGENDONTOP", "the diagram window does not have the focus" },
    { "CMD_POSTPROC", "the diagram window does not have the focus" },
    { "CMD_ZOOMIN", "the diagram window does not have the focus" },
    { "ICM_DIAGRAMOPTIONS", "the diagram window does not have the focus" },
    { "ICM_FOURDIALOG", "the diagram window does not have the focus" },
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

void OfferText(const char* text)
{
    if (wxTheClipboard->Open()) {
        wxTheClipboard->SetData(new wxTextDataObject(text));
        wxTheClipboard->Close();
    }
}

TEST(MenuWalk, EveryEnabledCommandIsHandledAndEveryGreyedOneIsListed)
{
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
    ASSERT_TRUE(SettleUntil([&] { return std::wstring(editor->GetPlainText()) == L"f = X+1"; }));
    wxCommandEvent newGraph(wxEVT_MENU, IdOf("CMD_NEWGRAPH"));
    frame->GetEventHandler()->ProcessEvent(newGraph);
    ASSERT_TRUE(SettleUntil([&] { return diagram->Data.Graphs.GetGraphCount() == 1; }));
    OfferText("g = 2");
    ASSERT_TRUE(user::FocusForKeys(editor));
    editor->SetSelectionOffsets(4, 7, false);

    // What the menus and the tool bars show in this state, before any command changes it.
    std::vector<Shown> shown;
    wxMenuBar* bar = frame->GetMenuBar();
    for (size_t i = 0; i < bar->GetMenuCount(); ++i) {
        CollectMenu(frame, bar->GetMenuLabelText(i), shown);
    }
    ASSERT_FALSE(shown.empty());
    Settle();
    MyApp& app = wxGetApp();
    for (wxToolBar* tools : { app.GetMainToolBar(), app.GetDiagramToolBar() }) {
        ASSERT_NE(tools, nullptr);
        for (size_t i = 0; i < tools->GetToolsCount(); ++i) {
            wxToolBarToolBase* tool = tools->GetToolByPos(static_cast<int>(i));
            if (tool->IsButton()) {
                shown.push_back({ "tool " + tool->GetShortHelp(), tool->GetId(), tools->GetToolEnabled(tool->GetId()),
                    nullptr, tool });
            }
        }
    }

    std::set<int> carriedOut;
    AnswerCancel dialogs;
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
        bool handled = false;
        if (entry.item != nullptr) {
            // What a click on the item does: the menu sends the command to its frame.
            // A command before may have rebuilt a menu (the recent files after an open): the item
            // is looked up again, and one that is gone is passed over.
            wxMenuItem* item = frame->GetMenuBar()->FindItem(entry.id);
            if (item == nullptr) {
                continue;
            }
            const int checked = item->IsCheckable() ? !item->IsChecked() : -1;
            handled = item->GetMenu()->SendEvent(entry.id, checked);
        } else {
            // What a click on the tool does.
            wxCommandEvent click(wxEVT_TOOL, entry.id);
            click.SetEventObject(entry.tool->GetToolBar());
            click.SetInt(entry.tool->IsToggled() ? 0 : 1);
            handled = entry.tool->GetToolBar()->HandleWindowEvent(click);
        }
        EXPECT_TRUE(handled) << "enabled, but nothing handles it: " << wxXmlResource::FindXRCIDById(entry.id);
        Settle();
        // A preview window stays open until the user closes it, as a user would before the next
        // command (it disables the other windows while it is shown).
        for (wxWindow* top : wxTopLevelWindows) {
            if (auto* preview = dynamic_cast<wxPreviewFrame*>(top)) {
                preview->Close(true);
            }
        }
        Settle();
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

} // namespace
} // namespace rv::test
