// The main frame's own controls the way a user meets them: the Window menu that moves between the
// worksheet tabs, the zoom box when worksheets come and go, and the keys a desktop program has for
// printing and help.
#include <dlfcn.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <utility>
#include <vector>
#include <wx/docview.h>
#include <wx/eventfilter.h>
#include <wx/fileconf.h>
#include <wx/filename.h>
#include <wx/fontdlg.h>
#include <wx/fontenum.h>
#include <wx/html/helpctrl.h>
#include <wx/html/helpdata.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>
#include <wx/notebook.h>
#include <wx/print.h>
#include <wx/sstream.h>
#include <wx/testing.h>
#include <wx/xrc/xmlres.h>

#include "app/mainframe.h"
#include "app/myapp.h"
#include "apptest.h"
#include "dialogs/naeherungdlg.h"
#include "document/trvdocument.h"
#include "editor/edit.h"
#include "platform/processsymbol.h"
#include "support/dialoganswer.h"
#include "support/dialogguard.h"
#include "support/fileselector.h"
#include "support/userway.h"
#include "view/rvprintout.h"
#include "view/trvview.h"
#include "worksheettest.h"

namespace rv::test {
namespace {

RVDocManager& Manager() { return *wxGetApp().GetDocManager(); }

// Some of these tests close every worksheet, the program's first among them: afterwards the
// worksheets the test made are closed and a program left without any gets a new one, in front.
class WindowMenuTest : public testing::Test {
protected:
    void TearDown() override
    {
        kept.reset();
        Settle();
    }

    std::optional<WorksheetsKept> kept { std::in_place };
};

TEST_F(WindowMenuTest, NextAndPreviousMoveBetweenTheWorksheetTabs)
{
    TRVView* first = NewWorksheetFromMenu();
    ASSERT_NE(first, nullptr);
    TRVView* second = NewWorksheetFromMenu();
    ASSERT_NE(second, nullptr);
    ASSERT_NE(first, second);
    ASSERT_EQ(ActiveWorksheet(), second);

    EXPECT_TRUE(user::IsEnabledInMenu(user::MenuFrame(), "Window/Next"));
    ASSERT_TRUE(user::ChooseMenu(user::MenuFrame(), "Window/Previous"));
    ASSERT_TRUE(WaitFor("the previous tab to come to the front", [&] { return ActiveWorksheet() == first; }))
        << "the previous tab comes to the front";

    // The key moves on from the worksheet editor, which has the keyboard after the change.
    ASSERT_TRUE(user::FocusForKeys(first->GetEditor()));
    user::Press(WXK_F6, wxMOD_CONTROL);
    EXPECT_TRUE(WaitFor("Ctrl+F6 to bring the next tab forward", [&] { return ActiveWorksheet() == second; }))
        << "Ctrl+F6 brings the next tab forward";
    ASSERT_TRUE(user::FocusForKeys(second->GetEditor()));
    user::Press(WXK_F6, wxMOD_CONTROL | wxMOD_SHIFT);
    EXPECT_TRUE(WaitFor("the first tab to come to the front again", [&] { return ActiveWorksheet() == first; }))
        << "Ctrl+Shift+F6 brings the previous tab forward";
}

// The worksheet of the first tab of the main frame.
TRVView* FirstTab()
{
    auto* parent = dynamic_cast<wxMDIParentFrame*>(wxGetApp().GetTopWindow());
    if (parent == nullptr)
        return nullptr;
    for (wxWindow* child : parent->GetClientWindow()->GetChildren()) {
        if (auto* frame = dynamic_cast<wxDocMDIChildFrame*>(child); frame != nullptr && !frame->IsBeingDeleted())
            return dynamic_cast<TRVView*>(frame->GetView());
    }
    return nullptr;
}

// Next on the last tab comes round to the first, and Previous on the first to the last: they did
// nothing there.
TEST_F(WindowMenuTest, NextAndPreviousWrapAroundAtTheEnds)
{
    ASSERT_NE(NewWorksheetFromMenu(), nullptr);
    TRVView* last = NewWorksheetFromMenu();
    ASSERT_NE(last, nullptr);
    ASSERT_EQ(ActiveWorksheet(), last);
    TRVView* first = FirstTab();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(first, last);

    ASSERT_TRUE(user::ChooseMenu(user::MenuFrame(), "Window/Next"));
    EXPECT_TRUE(WaitFor("the first tab in front", [&] { return ActiveWorksheet() == first; }))
        << "Next on the last tab brings the first forward";
    ASSERT_TRUE(user::ChooseMenu(user::MenuFrame(), "Window/Previous"));
    EXPECT_TRUE(WaitFor("the last tab in front", [&] { return ActiveWorksheet() == last; }))
        << "Previous on the first tab brings the last forward";
}

// The keyboard goes with the worksheet brought to the front: typed at once, a key lands in its
// editor, not in the one now hidden behind it. An editor out of sight that kept the keys would hand
// its change notices to the worksheet in front, which hands them back without end.
TEST_F(WindowMenuTest, KeysTypedRightAfterTheMoveGoToTheWorksheetInFront)
{
    TRVView* first = NewWorksheetFromMenu();
    ASSERT_NE(first, nullptr);
    TRVView* second = NewWorksheetFromMenu();
    ASSERT_NE(second, nullptr);
    ASSERT_TRUE(user::FocusForKeys(second->GetEditor()));
    user::Press(WXK_F6, wxMOD_CONTROL | wxMOD_SHIFT);
    ASSERT_TRUE(WaitFor("the previous tab in front", [&] { return ActiveWorksheet() == first; }));
    user::Type("z");
    EXPECT_TRUE(WaitFor(
        "the key in the front worksheet", [&] { return std::wstring(first->GetEditor()->GetPlainText()) == L"z"; }));
    EXPECT_EQ(std::wstring(second->GetEditor()->GetPlainText()), L"");
}

// The label dialog stays open while the user moves to another worksheet: its Insert writes into
// the worksheet in front, and the keys typed afterwards and Ctrl+A act on that worksheet. Insert
// wrote into the worksheet the dialog was opened for, now behind, and took the keyboard there, so
// that the keys and a Select all (and a Delete after it) changed that worksheet unseen.
TEST_F(WindowMenuTest, TheLabelDialogAndTheKeysActOnTheWorksheetInFront)
{
    TRVView* first = NewWorksheetFromMenu();
    ASSERT_NE(first, nullptr);
    TRVView* second = NewWorksheetFromMenu();
    ASSERT_NE(second, nullptr);
    ASSERT_TRUE(user::ChooseMenu(user::MenuFrame(), "Window/Previous"));
    ASSERT_TRUE(WaitFor("the first worksheet in front", [&] { return ActiveWorksheet() == first; }));
    ASSERT_TRUE(user::FocusForKeys(first->GetEditor()));
    ASSERT_TRUE(user::ChooseMenu(user::MenuFrame(), "Edit/Enter label..."));
    wxDialog* labels = first->GetPanels().GetLabelEntryDialog();
    ASSERT_NE(labels, nullptr);
    ASSERT_TRUE(WaitFor("the label dialog on the screen", [&] { return labels->IsShownOnScreen(); }));
    ASSERT_TRUE(user::ChooseMenu(user::MenuFrame(), "Window/Next"));
    ASSERT_TRUE(WaitFor("the second worksheet in front", [&] { return ActiveWorksheet() == second; }));

    // The dialog stays above the frame it belongs to, as the desktop keeps it.
    labels->Raise();
    wxWindow* field = ChildNamed(labels, "ID_LABEL");
    ASSERT_NE(field, nullptr);
    ASSERT_TRUE(user::FocusForKeys(field));
    user::Type("g");
    ClickOn(ChildNamed(labels, "ID_INSERT"));
    ASSERT_TRUE(WaitFor("the label in the worksheet in front", [&] {
        return std::wstring(second->GetEditor()->GetPlainText()) == L"[g]";
    })) << std::wstring(second->GetEditor()->GetPlainText());
    EXPECT_EQ(std::wstring(first->GetEditor()->GetPlainText()), L"");

    // Back in the main frame (a click on its status bar, the frame raised as the desktop raises
    // it), the keys and Ctrl+A reach the worksheet in front.
    wxWindow* bar = wxGetApp().GetStatusBar();
    ASSERT_NE(bar, nullptr);
    wxGetTopLevelParent(bar)->Raise();
    ClickOn(bar);
    ASSERT_EQ(ActiveWorksheet(), second);
    user::Type("zz");
    user::Press('A', wxMOD_CONTROL);
    EXPECT_TRUE(WaitFor("the keys in the worksheet in front", [&] {
        return std::wstring(second->GetEditor()->GetPlainText()) == L"[g]zz";
    })) << std::wstring(second->GetEditor()->GetPlainText());
    EXPECT_EQ(SelectionOf(second->GetEditor()), std::make_pair(0, 5)) << "Ctrl+A selects the worksheet in front";
    EXPECT_EQ(std::wstring(first->GetEditor()->GetPlainText()), L"");
    EXPECT_EQ(SelectionOf(first->GetEditor()), std::make_pair(0, 0));
    EXPECT_FALSE(first->GetDocument()->IsModified());
    // Nor does the worksheet in front take the other's editor for the target of its panels.
    EXPECT_NE(second->GetCalculation().GetTextTarget(), first->GetEditor());
    for (TRVView* worksheet : { first, second }) {
        worksheet->ClearModified();
        worksheet->GetDocument()->Modify(false);
    }
}

// A click on a worksheet's tab brings it to the front with the keyboard in its editor: keys typed
// next land there, and Right moves its caret as in any editor, not the tabs. The strip of tabs
// kept the keyboard, so the keys reached no worksheet. A click on the tab already in front leaves
// the keyboard in its editor as well.
TEST_F(WindowMenuTest, AClickOnAWorksheetTabPutsTheKeyboardInItsEditor)
{
    TRVView* first = NewWorksheetFromMenu();
    ASSERT_NE(first, nullptr);
    first->GetEditor()->InsertText(L"ab", true, true, false);
    first->GetEditor()->SetSelectionOffsets(0, 0, false);
    TRVView* second = NewWorksheetFromMenu();
    ASSERT_NE(second, nullptr);
    ASSERT_TRUE(user::FocusForKeys(second->GetEditor()));
    auto* parent = dynamic_cast<wxMDIParentFrame*>(wxGetApp().GetTopWindow());
    ASSERT_NE(parent, nullptr);

    ASSERT_TRUE(user::ClickTab(parent->GetClientWindow(), first->GetFrame()));
    ASSERT_TRUE(WaitFor("the clicked tab in front", [&] { return ActiveWorksheet() == first; }));
    user::Press(WXK_RIGHT);
    user::Type("zz");
    user::Press(WXK_RETURN);
    user::Type("yy");
    const std::vector<std::wstring> typed { L"azz", L"yyb" };
    EXPECT_TRUE(WaitFor("the keys in the clicked worksheet", [&] { return EditorLines(first->GetEditor()) == typed; }))
        << std::wstring(first->GetEditor()->GetPlainText());
    EXPECT_EQ(ActiveWorksheet(), first) << "Right moves the caret, not the tabs";
    EXPECT_EQ(std::wstring(second->GetEditor()->GetPlainText()), L"");

    user::WaitOutDoubleClick();
    ASSERT_TRUE(user::ClickTab(parent->GetClientWindow(), first->GetFrame()));
    user::Type("x");
    const std::vector<std::wstring> more { L"azz", L"yyxb" };
    EXPECT_TRUE(WaitFor("the key after a click on the tab in front", [&] {
        return EditorLines(first->GetEditor()) == more;
    })) << std::wstring(first->GetEditor()->GetPlainText());
    for (TRVView* worksheet : { first, second }) {
        worksheet->ClearModified();
        worksheet->GetDocument()->Modify(false);
    }
}

// An editor of a worksheet behind that has the keyboard (the moment before it is handed to the
// worksheet in front) does not take the commands of the menu of the worksheet in front: Select
// all of the front worksheet's menu selected the hidden worksheet's text.
TEST_F(WindowMenuTest, ACommandOfTheWorksheetInFrontNeverReachesAnEditorBehind)
{
    TRVView* first = NewWorksheetFromMenu();
    ASSERT_NE(first, nullptr);
    first->GetEditor()->InsertText(L"hidden", true, true, false);
    TRVView* second = NewWorksheetFromMenu();
    ASSERT_NE(second, nullptr);
    second->GetEditor()->InsertText(L"seen", true, true, false);
    ASSERT_EQ(ActiveWorksheet(), second);
    first->GetEditor()->SetSelectionOffsets(0, 0, false);
    second->GetEditor()->SetSelectionOffsets(0, 0, false);
    first->GetEditor()->SetFocus();
    if (wxWindow::FindFocus() != first->GetEditor())
        GTEST_SKIP() << "the toolkit gives a hidden window the keyboard only later";
    wxCommandEvent command(wxEVT_MENU, wxID_SELECTALL);
    command.SetEventObject(second->GetFrame());
    second->GetFrame()->GetEventHandler()->ProcessEvent(command);
    EXPECT_EQ(SelectionOf(second->GetEditor()), std::make_pair(0, 4));
    EXPECT_EQ(SelectionOf(first->GetEditor()), std::make_pair(0, 0));
    for (TRVView* worksheet : { first, second }) {
        worksheet->ClearModified();
        worksheet->GetDocument()->Modify(false);
    }
}

// The keyboard never stays with a worksheet behind: given to a window of one (as a dialog gives it
// back to the window that had it), it goes to the editor of the worksheet in front.
TEST_F(WindowMenuTest, TheKeyboardGoesToTheWorksheetInFront)
{
    TRVView* first = NewWorksheetFromMenu();
    ASSERT_NE(first, nullptr);
    TRVView* second = NewWorksheetFromMenu();
    ASSERT_NE(second, nullptr);
    ASSERT_EQ(ActiveWorksheet(), second);
    first->GetEditor()->SetFocus();
    EXPECT_TRUE(WaitFor(
        "the keyboard in the worksheet in front", [&] { return wxWindow::FindFocus() == second->GetEditor(); }));
    user::Type("k");
    EXPECT_TRUE(WaitFor("the key in the worksheet in front",
        [&] { return std::wstring(second->GetEditor()->GetPlainText()) == L"k"; }));
    EXPECT_EQ(std::wstring(first->GetEditor()->GetPlainText()), L"");
    second->ClearModified();
    second->GetDocument()->Modify(false);
}

// File > Close of the worksheet in front brings the tab before it forward as the active worksheet,
// with the keyboard in its editor as after Window > Next: keys typed at once land there, and its
// commands act on it. The keyboard went with the closed editor, so the keys reached no worksheet.
TEST_F(WindowMenuTest, ClosingTheWorksheetInFrontHandsTheKeyboardToTheOneBeforeIt)
{
    TRVView* first = NewWorksheetFromMenu();
    ASSERT_NE(first, nullptr);
    TRVView* second = NewWorksheetFromMenu();
    ASSERT_NE(second, nullptr);
    TRVView* third = NewWorksheetFromMenu();
    ASSERT_NE(third, nullptr);
    ASSERT_TRUE(user::FocusForKeys(third->GetEditor()));
    ASSERT_TRUE(user::ChooseMenu(user::MenuFrame(), "File/Close"));
    ASSERT_TRUE(WaitFor("the worksheet before it in front", [&] { return ActiveWorksheet() == second; }));
    EXPECT_FALSE(user::IsEnabledInMenu(user::MenuFrame(), wxID_SAVE)) << "Save with nothing changed";

    user::Type("z");
    EXPECT_TRUE(WaitFor(
        "the key in the front worksheet", [&] { return std::wstring(second->GetEditor()->GetPlainText()) == L"z"; }));
    EXPECT_EQ(std::wstring(first->GetEditor()->GetPlainText()), L"");
    EXPECT_TRUE(user::IsEnabledInMenu(user::MenuFrame(), wxID_SAVE)) << "Save of the changed worksheet in front";
    second->ClearModified();
    second->GetDocument()->Modify(false);
}

TEST_F(WindowMenuTest, OneWorksheetHasNothingToMoveTo)
{
    TRVView* view = NewWorksheetFromMenu();
    ASSERT_NE(view, nullptr);
    // Every worksheet but the new one is closed for the check, and a new first one made after.
    for (wxDocument* other : Manager().GetDocumentsVector()) {
        if (other != view->GetDocument()) {
            other->Modify(false);
            if (auto* otherView = dynamic_cast<TRVView*>(other->GetFirstView()))
                otherView->ClearModified();
            Manager().CloseDocument(other, true);
        }
    }
    Settle();
    ASSERT_EQ(Manager().GetDocumentsVector().size(), 1u);
    EXPECT_FALSE(user::IsEnabledInMenu(user::MenuFrame(), "Window/Next"));
    EXPECT_FALSE(user::IsEnabledInMenu(user::MenuFrame(), "Window/Previous"));
}

// A zoom typed into the box applies to the worksheet in front; once the last worksheet is closed the
// box shows the zoom the program starts with again, not that of a worksheet that is gone.
TEST_F(WindowMenuTest, TheZoomBoxShowsTheStartZoomWhenNoWorksheetIsLeft)
{
    TRVView* view = NewWorksheetFromMenu();
    ASSERT_NE(view, nullptr);
    RVZoomBox* box = wxGetApp().GetZoomBox();
    ASSERT_NE(box, nullptr);
    // The box lies beyond the right end of the test's narrow frame, out of the pointer's reach:
    // its choice arrives as the toolkit delivers it.
    box->SetSelection(box->FindString("150%"));
    wxCommandEvent choice(wxEVT_COMBOBOX, box->GetId());
    choice.SetEventObject(box);
    box->GetEventHandler()->ProcessEvent(choice);
    ASSERT_TRUE(WaitFor("the zoom of 150 percent", [&] { return view->GetRVDocument()->Zoom == 150; }))
        << "the worksheet takes the zoom; the box shows " << box->GetValue() << ", zoom " << wxGetApp().GetZoom();

    for (int left = 20; left > 0 && !Manager().GetDocumentsVector().empty(); --left) {
        wxDocument* open
            = ActiveWorksheet() != nullptr ? ActiveWorksheet()->GetDocument() : Manager().GetDocumentsVector().front();
        if (auto* openView = dynamic_cast<TRVView*>(open->GetFirstView()))
            openView->ClearModified();
        open->Modify(false);
        ASSERT_TRUE(user::ChooseMenu(user::MenuFrame(), wxID_CLOSE));
        Settle();
    }
    ASSERT_TRUE(Manager().GetDocumentsVector().empty());
    EXPECT_EQ(box->GetValue(), "100%");
    EXPECT_EQ(wxGetApp().GetZoom(), 100);
}

// The file dialog's folder as it opens, and Cancel.
DialogAnswer<wxFileDialog> ReadFolder(wxString& folder)
{
    return DialogAnswer<wxFileDialog>(
        [&folder](wxFileDialog& dialog) {
            folder = dialog.GetDirectory();
            return wxID_CANCEL;
        },
        "the file dialog, its folder read");
}

bool SameFolder(const wxString& a, const std::filesystem::path& b)
{
    return wxFileName::DirName(a).SameAs(wxFileName::DirName(wxString::FromUTF8(b.c_str())));
}

// Open and Save as start in the folder the user last worked in, whether a worksheet was saved or
// opened there, not in the folder the program was started in.
TEST_F(WindowMenuTest, OpenAndSaveAsStartInTheFolderLastUsed)
{
    TRVView* view = NewWorksheetFromMenu();
    ASSERT_NE(view, nullptr);
    TemporaryDirectory saved;
    wxTEST_DIALOG(EXPECT_TRUE(user::ChooseMenu(user::MenuFrame(), "File/Save as..")),
        ChooseFile(wxString::FromUTF8((saved / "one.kvx").c_str())));
    Settle();
    ASSERT_TRUE(std::filesystem::exists(saved / "one.kvx"));

    wxString folder;
    wxTEST_DIALOG(EXPECT_TRUE(user::ChooseMenu(user::MenuFrame(), "File/Open...")), ReadFolder(folder));
    EXPECT_TRUE(SameFolder(folder, saved.Path())) << folder;

    ASSERT_NE(NewWorksheetFromMenu(), nullptr);
    folder.clear();
    wxTEST_DIALOG(EXPECT_TRUE(user::ChooseMenu(user::MenuFrame(), "File/Save as..")), ReadFolder(folder));
    EXPECT_TRUE(SameFolder(folder, saved.Path())) << folder;
}

// One file is held by one worksheet tab. File > Save as onto the file of another tab, by its name,
// through a link or through "..", is refused with a message that names it: the file keeps the
// other tab's worksheet, the tab saved from keeps its own name and its changes. Before, both tabs
// were titled a.kvx, the next save of either overwrote the other's work, and Exit asked nothing
// about the worksheet that was in no file. File > Open of the file under another name brings its
// tab to the front, as under its own name.
TEST_F(WindowMenuTest, SaveAsOntoAFileAnotherTabHoldsIsRefusedNamingIt)
{
    TemporaryDirectory files;
    std::filesystem::create_directories(files / "sub");
    const auto write = [&](const char* name, const char* line) {
        std::ofstream(files / name, std::ios::binary)
            << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Ravelo_Vektis_Document version=\"6.07\">"
               "<Functions count=\"1\"><Function1>"
            << line << "</Function1></Functions></Ravelo_Vektis_Document>\n";
    };
    write("a.kvx", "[a] = 1");
    write("b.kvx", "[b] = 2");
    std::filesystem::create_symlink(files / "a.kvx", files / "link.kvx");
    const std::string stored = ReadAll(files / "a.kvx");
    const wxString a = wxString::FromUTF8((files / "a.kvx").string());

    TRVView* first = OpenWorksheet(a);
    ASSERT_NE(first, nullptr);
    TRVView* second = OpenWorksheet(wxString::FromUTF8((files / "b.kvx").string()));
    ASSERT_NE(second, nullptr);
    TRVDocument* b = second->GetRVDocument();
    ASSERT_TRUE(user::FocusForKeys(second->GetEditor()));
    user::Press(WXK_END);
    user::Type("+1");
    ASSERT_TRUE(WaitFor("the typed text in b", [&] { return b->IsModified(); }));
    const std::size_t open = Manager().GetDocumentsVector().size();

    for (const std::filesystem::path& name : { files / "a.kvx", files / "link.kvx", files / "sub" / ".." / "a.kvx" }) {
        SCOPED_TRACE(name.string());
        ASSERT_TRUE(user::FocusForKeys(second->GetEditor()));
        wxString told;
        wxTEST_DIALOG(EXPECT_TRUE(user::ChooseMenu(user::MenuFrame(), "File/Save as..")),
            ChooseFile(wxString::FromUTF8(name.string())),
            DialogAnswer<wxMessageDialog>(
                [&](wxMessageDialog& box) {
                    told = box.GetMessage();
                    return wxID_OK;
                },
                "the message that another tab holds the file"));
        Settle();
        EXPECT_TRUE(told.Contains(a)) << told;
        EXPECT_EQ(ReadAll(files / "a.kvx"), stored);
        EXPECT_EQ(b->GetFilename(), wxString::FromUTF8((files / "b.kvx").string()));
        EXPECT_EQ(b->GetUserReadableName(), "b.kvx");
        EXPECT_TRUE(b->IsModified());
        EXPECT_EQ(Manager().GetDocumentsVector().size(), open);
    }

    for (const std::filesystem::path& name : { files / "link.kvx", files / "sub" / ".." / "a.kvx" }) {
        SCOPED_TRACE(name.string());
        wxTEST_DIALOG(EXPECT_TRUE(user::ChooseMenu(user::MenuFrame(), "File/Open...")),
            ChooseFile(wxString::FromUTF8(name.string())));
        Settle();
        EXPECT_EQ(Manager().GetDocumentsVector().size(), open);
        EXPECT_TRUE(WaitFor("the tab of a.kvx in front", [&] { return ActiveWorksheet() == first; }));
        ASSERT_TRUE(user::FocusForKeys(second->GetEditor()));
    }
}

// Two worksheets from two folders: the File menu's history names both the same way, with their
// folders, whichever folder the newest is in.
TEST_F(WindowMenuTest, TheFileHistoryShowsEveryEntryInOneForm)
{
    TemporaryDirectory first;
    TemporaryDirectory second;
    for (const std::filesystem::path& path : { first / "a.kvx", first / "b.kvx", second / "c.kvx" }) {
        ASSERT_NE(NewWorksheetFromMenu(), nullptr);
        wxTEST_DIALOG(EXPECT_TRUE(user::ChooseMenu(user::MenuFrame(), "File/Save as..")),
            ChooseFile(wxString::FromUTF8(path.c_str())));
        Settle();
    }
    wxMenu* file = user::MenuFrame()->GetMenuBar()->GetMenu(0);
    const wxFileHistory* history = Manager().GetFileHistory();
    ASSERT_GE(history->GetCount(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        const wxMenuItem* item = file->FindItem(history->GetBaseId() + static_cast<int>(i));
        ASSERT_NE(item, nullptr);
        const wxString label = item->GetItemLabelText();
        EXPECT_TRUE(label.Contains(wxFileName(history->GetHistoryFile(i)).GetPath())) << label;
    }
}

// The recent files of a configuration, as the program's start loads them (a file history of the
// toolkit's own configuration keys, "file1" on).
void LoadRecentFiles(const std::vector<wxString>& files)
{
    wxString text;
    for (std::size_t i = 0; i < files.size(); ++i)
        text += wxString::Format("file%zu=%s\n", i + 1, files[i]);
    wxStringInputStream in(text);
    wxFileConfig config(in);
    Manager().FileHistoryLoad(config);
}

// The recent files a File menu lists, in its order: the toolkit's items of the menu as the user
// sees them (shown ones only, their mnemonic marks taken out), which the menu's own records could
// hold otherwise.
std::vector<wxString> RecentFilesListed(wxFrame* frame)
{
    struct List {
        void* data;
        List* next;
        List* prev;
    };
    const auto children = ProcessSymbol<List* (*)(void*)>("gtk_container_get_children");
    const auto visible = ProcessSymbol<int (*)(void*)>("gtk_widget_get_visible");
    const auto label = ProcessSymbol<const char* (*)(void*)>("gtk_menu_item_get_label");
    const auto freeList = ProcessSymbol<void (*)(List*)>("g_list_free");
    std::vector<wxString> listed;
    if (children == nullptr || visible == nullptr || label == nullptr || freeList == nullptr) {
        ADD_FAILURE() << "the toolkit's menu functions are not in the process";
        return listed;
    }
    const wxMenu* file = frame->GetMenuBar()->GetMenu(0);
    List* items = children(file->m_menu);
    for (List* item = items; item != nullptr; item = item->next) {
        const char* text = visible(item->data) != 0 ? label(item->data) : nullptr;
        std::string bytes;
        for (const char* c = text != nullptr ? text : ""; *c != '\0'; ++c) {
            if (*c == '_' && c[1] != '\0')
                ++c;
            bytes += *c;
        }
        const wxString shown = wxString::FromUTF8(bytes);
        // A recent file's entry is its number, a space and the whole path.
        if (shown.BeforeFirst(' ').IsNumber() && shown.AfterFirst(' ').StartsWith("/"))
            listed.push_back(shown.AfterFirst(' '));
    }
    freeList(items);
    return listed;
}

// Five recent files loaded at the start: the File menu lists the same ones whether a worksheet is
// open or not, before a worksheet is opened, while one is, after it is saved under a new name, and
// after the last one is closed.
TEST_F(WindowMenuTest, TheFileMenuListsTheSameRecentFilesWithOrWithoutAWorksheet)
{
    const wxFileHistory* history = Manager().GetFileHistory();
    std::vector<wxString> before;
    for (size_t i = 0; i < history->GetCount(); ++i)
        before.push_back(history->GetHistoryFile(i));
    for (wxDocument* document : Manager().GetDocumentsVector()) {
        if (auto* view = dynamic_cast<TRVView*>(document->GetFirstView()))
            view->ClearModified();
        document->Modify(false);
    }
    ASSERT_TRUE(user::ChooseMenu(user::MenuFrame(), wxID_CLOSE_ALL));
    Settle();
    ASSERT_TRUE(Manager().GetDocumentsVector().empty());

    TemporaryDirectory folder;
    std::vector<wxString> recent;
    for (const char* name : { "a.kvx", "b.kvx", "c.kvx", "d.kvx", "e.kvx" })
        recent.push_back(wxString::FromUTF8((folder / name).c_str()));
    LoadRecentFiles(recent);

    EXPECT_EQ(RecentFilesListed(user::MenuFrame()), recent) << "no worksheet open";
    ASSERT_NE(NewWorksheetFromMenu(), nullptr);
    EXPECT_EQ(RecentFilesListed(user::MenuFrame()), recent) << "a worksheet open";
    // A sixth entry while the File menu without worksheets is out of sight.
    const wxString saved = wxString::FromUTF8((folder / "f.kvx").c_str());
    wxTEST_DIALOG(EXPECT_TRUE(user::ChooseMenu(user::MenuFrame(), "File/Save as..")), ChooseFile(saved));
    Settle();
    recent.insert(recent.begin(), saved);
    EXPECT_EQ(RecentFilesListed(user::MenuFrame()), recent) << "a worksheet saved under a new name";
    ASSERT_TRUE(user::ChooseMenu(user::MenuFrame(), wxID_CLOSE));
    Settle();
    ASSERT_TRUE(Manager().GetDocumentsVector().empty());
    EXPECT_EQ(RecentFilesListed(user::MenuFrame()), recent) << "the last worksheet closed";

    LoadRecentFiles(before);
}

// A worksheet written where its function font is installed, opened where it is not: the font
// chooser opens on a family it lists, so that its Select can be pressed, and keeps the size.
TEST_F(WindowMenuTest, TheFunctionFontChooserOpensOnAnInstalledFamily)
{
    TRVView* view = NewWorksheetFromMenu();
    ASSERT_NE(view, nullptr);
    TRVEdit* editor = view->GetEditor();
    wxFont missing = editor->GetFont();
    missing.SetFaceName("Ravelo No Such Family");
    missing.SetPointSize(13);
    editor->SetFont(missing);
    ASSERT_FALSE(wxFontEnumerator::IsValidFacename("Ravelo No Such Family"));

    wxFont offered;
    const auto readInitial = DialogAnswer<wxFontDialog>(
        [&offered](wxFontDialog& dialog) {
            offered = dialog.GetFontData().GetInitialFont();
            return wxID_CANCEL;
        },
        "the font chooser, its initial font read");
    ASSERT_TRUE(user::FocusForKeys(editor));
    wxTEST_DIALOG(EXPECT_TRUE(user::ChooseMenu(user::MenuFrame(), "View/Function font...")), readInitial);
    ASSERT_TRUE(offered.IsOk());
    EXPECT_TRUE(wxFontEnumerator::IsValidFacename(offered.GetFaceName())) << offered.GetFaceName();
    EXPECT_EQ(offered.GetPointSize(), 13);
}

// Whether the tab of each page of `book` is on the screen: GTK maps only the tab labels it has room
// for and offers scroll arrows for the rest.
std::vector<bool> TabsShown(wxNotebook& book)
{
    using TabLabelFn = void* (*)(void* notebook, void* child);
    using MappedFn = int (*)(void* widget);
    const auto tabLabel = reinterpret_cast<TabLabelFn>(dlsym(RTLD_DEFAULT, "gtk_notebook_get_tab_label"));
    const auto mapped = reinterpret_cast<MappedFn>(dlsym(RTLD_DEFAULT, "gtk_widget_get_mapped"));
    std::vector<bool> shown;
    for (size_t i = 0; i < book.GetPageCount(); ++i) {
        void* label = tabLabel != nullptr ? tabLabel(book.GetHandle(), book.GetPage(i)->GetHandle()) : nullptr;
        shown.push_back(label != nullptr && mapped != nullptr && mapped(label) != 0);
    }
    return shown;
}

// Lets the approximation dialog run its real modal loop and, once it shows, reads which of its
// tabs are on the screen, then cancels it.
class ApproximationTabs : public wxModalDialogHook {
public:
    ApproximationTabs() { Register(); }
    ~ApproximationTabs() override { Unregister(); }
    std::vector<bool> shown;
    bool done = false;

protected:
    int Enter(wxDialog* dialog) override
    {
        auto* approximation = dynamic_cast<TRVNaeherungDlg*>(dialog);
        if (approximation == nullptr) {
            ADD_FAILURE() << "unexpected dialog \"" << dialog->GetTitle() << "\"";
            return wxID_CANCEL;
        }
        approximation->CallAfter([this, approximation] {
            Settle();
            if (auto* book = dynamic_cast<wxNotebook*>(approximation->FindWindow(XRCID("ID_PARAMBK"))))
                shown = TabsShown(*book);
            done = true;
            approximation->EndModal(wxID_CANCEL);
        });
        return wxID_NONE;
    }
    void Exit(wxDialog*) override { }

private:
    RealModalLoop realLoops_;
};

// Both kinds of fit are a tab of the approximation dialog: both tabs show, neither behind a scroll
// arrow.
TEST_F(WindowMenuTest, TheApproximationDialogShowsBothItsTabs)
{
    TRVView* view = NewWorksheetFromMenu();
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(user::FocusForKeys(view->GetEditor()));
    ApproximationTabs tabs;
    ASSERT_TRUE(user::ChooseMenu(user::MenuFrame(), XRCID("ICM_APPROXIMATIONFUNCTION")));
    ASSERT_TRUE(WaitFor("the tab walk to end", [&] { return tabs.done; }));
    EXPECT_EQ(tabs.shown, (std::vector<bool> { true, true }));
}

// Counts the menu commands with one id on their way to any window, and keeps them from going
// further (the help book is not beside the test program).
class CommandCounter : public wxEventFilter {
public:
    explicit CommandCounter(int id) : id_(id) { wxEvtHandler::AddFilter(this); }
    ~CommandCounter() override { wxEvtHandler::RemoveFilter(this); }
    int FilterEvent(wxEvent& event) override
    {
        if (event.GetEventType() == wxEVT_MENU && event.GetId() == id_) {
            ++count;
            return Event_Processed;
        }
        return Event_Skip;
    }
    int count = 0;

private:
    int id_;
};

class CountingPrintRunner : public PrintRunner {
public:
    bool Print(wxWindow*, wxPrintout&, wxPrintData&) override
    {
        ++calls;
        return false;
    }
    int calls = 0;
};

TEST_F(WindowMenuTest, CtrlPPrintsAndF1OpensTheHelpFromTheWorksheet)
{
    TRVView* view = NewWorksheetFromMenu();
    ASSERT_NE(view, nullptr);
    CountingPrintRunner runner;
    ScopedService<PrintRunner> scope(&runner);
    ASSERT_TRUE(user::FocusForKeys(view->GetEditor()));
    user::Press('P', wxMOD_CONTROL);
    EXPECT_TRUE(WaitFor("Ctrl+P to open the print dialog", [&] { return runner.calls == 1; }))
        << "Ctrl+P opens the print dialog";

    CommandCounter help(wxID_HELP_CONTENTS);
    ASSERT_TRUE(user::FocusForKeys(view->GetEditor()));
    user::Press(WXK_F1);
    EXPECT_TRUE(WaitFor("F1 to open the help", [&] { return help.count == 1; })) << "F1 opens the help";
}

// Help > Contents opened the help book small at the screen's top-left corner, over the program:
// it opens at a size its pages read at, beside the program's window where the screen has room.
// The program finds its book beside it; this test program is elsewhere, so the controller is given
// the book of the sources.
TEST_F(WindowMenuTest, HelpOpensAtAReadableSizeBesideTheProgramsWindow)
{
    wxHtmlHelpController& help = wxGetApp().GetHelpController();
    if (help.GetHelpData()->GetBookRecArray().empty()) {
        ASSERT_TRUE(help.AddBook(wxFileName(wxString::FromUTF8(RV_HELP_BOOK))));
    }
    wxWindow* top = wxGetApp().GetTopWindow();
    const wxRect kept = top->GetRect();
    top->SetSize(0, 0, 420, 700);
    Settle();
    ASSERT_TRUE(user::ChooseMenu(user::MenuFrame(), "Help/Contents"));
    wxFrame* book = nullptr;
    ASSERT_TRUE(WaitFor("the help book on the screen", [&] {
        book = help.GetFrame();
        return book != nullptr && book->IsShownOnScreen();
    }));
    Settle();
    const wxRect at = book->GetRect();
    const wxRect main = top->GetRect();
    EXPECT_GE(at.width, 640) << "wide enough to read";
    EXPECT_GE(at.height, main.height) << "as high as the program's window";
    EXPECT_FALSE(at.Intersects(main)) << "beside the program's window, not over it";
    EXPECT_EQ(at.x, main.GetRight() + 1) << "on its right, where the screen has room";
    EXPECT_EQ(at.y, main.y);
    book->Close(true);
    EXPECT_TRUE(WaitFor("the help book to close", [&] { return help.GetFrame() == nullptr; }));
    top->SetSize(kept);
    Settle();
}

} // namespace
} // namespace rv::test
