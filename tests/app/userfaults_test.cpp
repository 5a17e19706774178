// Faults a user met in the worksheet window, each driven the way the user met it: keys and clicks
// through the X server, commands chosen through the menu bar, the find dialog through its own
// fields and buttons, on a worksheet made as File › New makes it.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <sys/stat.h>
#include <vector>
#include <wx/button.h>
#include <wx/caret.h>
#include <wx/docview.h>
#include <wx/fdrepdlg.h>
#include <wx/filefn.h>
#include <wx/msgdlg.h>
#include <wx/testing.h>
#include <wx/textctrl.h>

#include "app/mainframe.h"
#include "app/myapp.h"
#include "apptest.h"
#include "core/sharednames.h"
#include "diagram/graphcontrol.h"
#include "diagram/graphmanager.h"
#include "dialogfields.h"
#include "dialogs/calcprogress.h"
#include "editor/edit.h"
#include "editor/equationsctrl.h"
#include "support/dialoganswer.h"
#include "support/fileselector.h"
#include "support/support.h"
#include "support/userway.h"
#include "view/trvview.h"
#include "worksheettest.h"

namespace rv::test {
namespace {

class UserFaultsTest : public NewWorksheetTest {
protected:
    static RVDocManager& Manager() { return *wxGetApp().GetDocManager(); }

    // The worksheet's file, as if it had been saved there once: Save then writes it without
    // asking for a name.
    void GiveFile(const wxString& path) const
    {
        document->SetFilename(path, true);
        document->SetDocumentSaved(true);
        document->Modify(true);
    }

    std::wstring Text() const { return editor->GetPlainText(); }

    bool TextBecomes(const std::wstring& text) const
    {
        return WaitFor("the editor to hold the text", [&] { return Text() == text; });
    }

    bool AllSelected() const
    {
        int from = -1;
        int to = -1;
        editor->GetSelectionOffsets(from, to);
        return from == 0 && to == editor->GetTextLength();
    }
};

const GraphDataObj* GraphOf(TRVGraphControl* diagram, const wchar_t* name)
{
    return diagram != nullptr ? diagram->Data.Graphs.FindGraph(name) : nullptr;
}

// Whether the graph f, a line of slope 1, has `offset` over X at its first point.
bool StartsAt(TRVGraphControl* diagram, double offset)
{
    const GraphDataObj* graph = GraphOf(diagram, L"f");
    return graph != nullptr && graph->GetCount() > 0 && std::abs(graph->GetY(0).re - (graph->GetX(0) + offset)) < 1e-9;
}

// The shortcuts of the menus work while the worksheet editor has the focus, as they do from the
// menus: the editor passes on the Ctrl characters it does not type.
TEST_F(UserFaultsTest, ShortcutsWorkWhileTheWorksheetEditorHasTheFocus)
{
    TRVGraphControl* diagram = view->GetActiveDiagram();
    ASSERT_NE(diagram, nullptr) << "a new worksheet comes with a diagram";
    // Functions that are not constant: a constant graph has no value range to fit, which the
    // diagram says in a message.
    user::Type("f = X+2");
    ASSERT_TRUE(TextBecomes(L"f = X+2"));

    user::Press('G', wxMOD_CONTROL); // New graph
    ASSERT_TRUE(WaitFor("Ctrl+G to make the graph", [&] { return GraphOf(diagram, L"f") != nullptr; })) << "Ctrl+G";
    EXPECT_TRUE(StartsAt(diagram, 2.0));

    user::FocusForKeys(editor);
    user::Press('A', wxMOD_CONTROL); // Select all
    EXPECT_TRUE(WaitFor("Ctrl+A to select everything", [&] { return AllSelected(); })) << "Ctrl+A";

    user::Type("f = X+3");
    ASSERT_TRUE(TextBecomes(L"f = X+3"));
    user::Press('K', wxMOD_CONTROL); // Update graph
    EXPECT_TRUE(WaitFor("Ctrl+K to move the range", [&] { return StartsAt(diagram, 3.0); })) << "Ctrl+K";

    user::FocusForKeys(editor);
    user::Press('A', wxMOD_CONTROL);
    user::Type("f = X+4");
    ASSERT_TRUE(TextBecomes(L"f = X+4"));
    user::Press('L', wxMOD_CONTROL); // Update all graphs
    EXPECT_TRUE(WaitFor("Ctrl+L to move the range", [&] { return StartsAt(diagram, 4.0); })) << "Ctrl+L";

    user::FocusForKeys(editor);
    user::Press('F', wxMOD_CONTROL); // Search
    EXPECT_TRUE(WaitFor("Ctrl+F to open the find dialog", [&] { return editor->GetFind().GetDialog() != nullptr; }))
        << "Ctrl+F";
    if (wxFindReplaceDialog* dialog = editor->GetFind().GetDialog()) {
        dialog->Close();
        EXPECT_TRUE(WaitFor("the find dialog to close", [&] { return editor->GetFind().GetDialog() == nullptr; }));
    }

    // Save, into the worksheet's file (the toolkit's file dialog does not take a name while it
    // is not shown, so the worksheet has its file already).
    TemporaryDirectory folder;
    const std::filesystem::path path = folder / "sheet.kvx";
    GiveFile(wxString::FromUTF8(path.c_str()));
    ASSERT_TRUE(user::FocusForKeys(editor));
    user::Press('S', wxMOD_CONTROL);
    EXPECT_TRUE(WaitFor("Ctrl+S to save", [&] { return std::filesystem::exists(path); })) << "Ctrl+S";

    ASSERT_TRUE(user::FocusForKeys(editor));
    const size_t documents = Manager().GetDocumentsVector().size();
    user::Press('N', wxMOD_CONTROL); // New
    EXPECT_TRUE(WaitFor("Ctrl+N to make a worksheet", [&] {
        return Manager().GetDocumentsVector().size() == documents + 1;
    })) << "Ctrl+N";
}

// Commands that have a handler but no update rule of their own are available, as the menu shows
// them; only commands that nothing handles are greyed.
TEST_F(UserFaultsTest, BuiltCommandsWithoutAnUpdateRuleAreEnabled)
{
    user::Type("f = X*(X+1)");
    ASSERT_TRUE(TextBecomes(L"f = X*(X+1)"));
    EXPECT_TRUE(user::IsEnabledInMenu(frame, "Calculate/Update all graphs"));
    EXPECT_TRUE(user::IsEnabledInMenu(frame, "Edit/Extend current selection"));
    ASSERT_TRUE(user::ChooseMenu(frame, "Edit/Select all"));
    EXPECT_TRUE(WaitFor("everything to be selected", [&] { return AllSelected(); }));
}

// Edit › Replace… opens the dialog; its buttons replace, find, and say when nothing is found; once
// the dialog is closed, Search and Replace are available again.
TEST_F(UserFaultsTest, FindAndReplaceWorkThroughTheirDialog)
{
    user::Type("a = COS(X)");
    user::Press(WXK_RETURN);
    user::Type("b = COS(2*X)");
    ASSERT_TRUE(TextBecomes(L"a = COS(X)\r\nb = COS(2*X)"));
    // The search runs on from the caret.
    user::Press(WXK_UP);
    user::Press(WXK_HOME);
    ASSERT_TRUE(WaitFor("the find dialog", [&] {
        int from = -1;
        int to = -1;
        editor->GetSelectionOffsets(from, to);
        return from == 0 && to == 0;
    }));
    ASSERT_TRUE(user::ChooseMenu(frame, "Edit/Replace..."));
    wxFindReplaceDialog* dialog = nullptr;
    ASSERT_TRUE(WaitFor("the find dialog to show",
        [&] { return (dialog = editor->GetFind().GetDialog()) != nullptr && dialog->IsShown(); }));
    std::vector<wxTextCtrl*> fields;
    TextFields(dialog, fields);
    ASSERT_EQ(fields.size(), 2u);

    FillIn(fields[0], "COS");
    FillIn(fields[1], "TAN");
    ClickButton(ButtonLabelled(dialog, "Replace all"));
    EXPECT_TRUE(TextBecomes(L"a = TAN(X)\r\nb = TAN(2*X)")) << Text();

    FillIn(fields[0], "TAN");
    editor->SetSelectionOffsets(0, 0, false);
    ClickButton(ButtonLabelled(dialog, "Find..."));
    int from = 0;
    int to = 0;
    EXPECT_TRUE(WaitFor("the replaced text",
        [&] {
            editor->GetSelectionOffsets(from, to);
            return from == 4 && to == 7;
        }))
        << from << ".." << to;

    FillIn(fields[0], "XYZ");
    wxTEST_DIALOG(ClickButton(ButtonLabelled(dialog, "Find...")),
        wxExpectModal<wxMessageDialog>(wxID_OK).Describe("Cannot find string 'XYZ' !"));

    ClickButton(ButtonLabelled(dialog, "Cancel"));
    EXPECT_TRUE(WaitFor("the find dialog to close", [&] { return editor->GetFind().GetDialog() == nullptr; }));
    ASSERT_TRUE(user::FocusForKeys(editor));
    EXPECT_TRUE(user::IsEnabledInMenu(frame, "Edit/Search..."));
    EXPECT_TRUE(user::IsEnabledInMenu(frame, "Edit/Replace..."));
}

// The tab of a worksheet shows "*" as soon as a key changes it.
TEST_F(UserFaultsTest, TheModifiedMarkFollowsTypingAtOnce)
{
    view->ClearModified();
    document->Modify(false);
    Settle();
    wxWindow* child = view->GetFrame();
    ASSERT_NE(child, nullptr);
    ASSERT_FALSE(child->GetLabel().EndsWith("*")) << child->GetLabel();
    user::Type("x");
    ASSERT_TRUE(TextBecomes(L"x"));
    EXPECT_TRUE(WaitFor("the frame's title to mark the change", [&] { return child->GetLabel().EndsWith("*"); }))
        << child->GetLabel();
    EXPECT_TRUE(document->IsModified());
}

// Keys that come faster than the editor handles them (a fast typist, key repeat on a long line)
// keep the toolkit from repainting until they stop: the worksheet repaints as it goes all the same.
// The paints are counted against the keys the editor had handled when each came, not against a
// clock, so that a slow or loaded machine sees the same test.
TEST_F(UserFaultsTest, TheWorksheetRepaintsDuringABurstOfTyping)
{
    int keys = 0;
    int keysAtLastPaint = -1;
    std::set<int> shownWhileTyping; // how many keys each paint amid the burst showed
    constexpr int kKeys = 1000;
    editor->Bind(wxEVT_PAINT, [&](wxPaintEvent& event) {
        keysAtLastPaint = keys;
        if (keys > 0 && keys < kKeys) {
            shownWhileTyping.insert(keys);
        }
        event.Skip();
    });
    editor->Bind(wxEVT_CHAR, [&](wxKeyEvent& event) {
        ++keys;
        event.Skip();
    });
    ASSERT_TRUE(user::TypeBurst('a', kKeys, std::chrono::microseconds(200)));
    ASSERT_TRUE(TextBecomes(std::wstring(kKeys, L'a')));
    EXPECT_TRUE(WaitFor("a paint that shows the last key", [&] { return keysAtLastPaint == keys; }));
    // The keys come over at least a fifth of a second, and the editor repaints every twentieth
    // of one: a screen left as it was until the keys stop shows none of the lines between.
    EXPECT_GE(shownWhileTyping.size(), 3u) << "paints amid " << kKeys << " keys";
}

// After a New graph whose progress dialog was shown the editor no longer has the focus; the
// first click on another line of the worksheet takes the focus back and puts the caret there.
TEST_F(UserFaultsTest, TheFirstClickAfterNewGraphPlacesTheCaret)
{
    // A calculation this short shows no dialog unless the delay is taken away.
    const auto delay = TRVBerechnenDlg::SetShowDelay(std::chrono::milliseconds(0));
    struct RestoreDelay {
        std::chrono::milliseconds delay;
        ~RestoreDelay() { TRVBerechnenDlg::SetShowDelay(delay); }
    } restore { delay };
    user::Type("f = 2");
    user::Press(WXK_RETURN);
    user::Type("g = 3");
    ASSERT_TRUE(TextBecomes(L"f = 2\r\ng = 3"));
    ASSERT_NE(editor->GetCaret(), nullptr);
    // The caret stands at the end of line 2.
    const wxPoint lineTwo = editor->GetCaret()->GetPosition() + wxPoint(-4, editor->GetCaret()->GetSize().y / 2);
    user::Press(WXK_UP);
    ASSERT_TRUE(WaitFor("the caret on line 1", [&] { return editor->GetSelection().end.line == 1; }));
    ASSERT_TRUE(user::ChooseMenu(frame, "Calculate/New graph"));
    ASSERT_TRUE(WaitFor("the progress dialog to take the focus", [&] { return wxWindow::FindFocus() != editor; }))
        << "the editor keeps the focus";
    user::Click(editor, lineTwo);
    EXPECT_TRUE(
        WaitFor("the click to place the caret on line 2", [&] { return editor->GetSelection().end.line == 2; }));
    EXPECT_EQ(wxWindow::FindFocus(), editor);
}

template <typename Window> std::vector<Window*> ChildrenOf(wxWindow* parent)
{
    std::vector<Window*> found;
    for (wxWindow* child : parent->GetChildren()) {
        if (auto* window = dynamic_cast<Window*>(child)) {
            found.push_back(window);
        }
    }
    return found;
}

// Insert › New equations window: the new window takes the keyboard, and only it shows a caret.
TEST_F(UserFaultsTest, ANewEquationsWindowTakesTheKeyboard)
{
    user::Type("f = 1");
    ASSERT_TRUE(TextBecomes(L"f = 1"));
    ASSERT_TRUE(user::ChooseMenu(frame, "Insert/New equations window"));
    const std::vector<TRVEquationsControl*> windows = ChildrenOf<TRVEquationsControl>(editor);
    ASSERT_EQ(windows.size(), 1u);
    TRVEdit* inner = windows[0]->GetEdit();
    ASSERT_TRUE(WaitFor("the focus in the equations window", [&] { return wxWindow::FindFocus() == inner; }));
    user::Type("a = 2");
    EXPECT_TRUE(WaitFor(
        "the typed text in the equations window", [&] { return std::wstring(inner->GetPlainText()) == L"a = 2"; }));
    EXPECT_EQ(Text(), L"f = 1");
    ASSERT_NE(editor->GetCaret(), nullptr);
    EXPECT_FALSE(editor->GetCaret()->IsVisible()) << "the worksheet shows a caret of its own";
    ASSERT_NE(inner->GetCaret(), nullptr);
    EXPECT_TRUE(inner->GetCaret()->IsVisible());
}

// Insert › New diagram window on a worksheet with a diagram: the new one does not cover it.
TEST_F(UserFaultsTest, ANewDiagramDoesNotCoverTheOneBefore)
{
    const std::vector<TRVGraphControl*> before = ChildrenOf<TRVGraphControl>(editor);
    ASSERT_EQ(before.size(), 1u) << "a new worksheet comes with a diagram";
    ASSERT_TRUE(user::ChooseMenu(frame, "Insert/New diagram window"));
    std::vector<TRVGraphControl*> after;
    ASSERT_TRUE(
        WaitFor("the pasted diagram", [&] { return (after = ChildrenOf<TRVGraphControl>(editor)).size() == 2; }));
    TRVGraphControl* added = after[0] == before[0] ? after[1] : after[0];
    EXPECT_FALSE(added->GetRect().Intersects(before[0]->GetRect()))
        << "old at " << before[0]->GetRect().y << ", new at " << added->GetRect().y;
}

// A comment set in bold keeps its format through a save and an open.
TEST_F(UserFaultsTest, CharacterFormatsSurviveTheFile)
{
    user::Type(" a note");
    ASSERT_TRUE(TextBecomes(L" a note"));
    user::Press(WXK_HOME, wxMOD_SHIFT);
    ASSERT_TRUE(user::ChooseMenu(frame, "View/Comment font/Bold"));
    ASSERT_TRUE(WaitFor("the note to change", [&] {
        return std::wstring(editor->GetLineText(0).GetData()) != L" a note";
    })) << "no format code in the line";
    const std::wstring formatted = editor->GetLineText(0).GetData();

    TemporaryDirectory folder;
    const wxString path = wxString::FromUTF8((folder / "note.kvx").c_str());
    GiveFile(path);
    ASSERT_TRUE(user::FocusForKeys(editor));
    ASSERT_TRUE(user::ChooseMenu(frame, "File/Save"));
    ASSERT_TRUE(WaitFor("the saved file", [&] { return wxFileExists(path); }));
    ASSERT_TRUE(Manager().CloseDocument(document, true));
    Settle();
    TRVView* reopened = OpenWorksheet(path);
    ASSERT_NE(reopened, nullptr);
    EXPECT_EQ(std::wstring(reopened->GetEditor()->GetLineText(0).GetData()), formatted);
    const std::wstring text = reopened->GetEditor()->GetPlainText();
    EXPECT_EQ(text.substr(0, text.find(L'\r')), L" a note");
}

// Where the plot's right edge lies across the diagram window, as a fraction of its width.
double PlotRightShare(TRVGraphControl* diagram)
{
    return static_cast<double>(diagram->GetDiagram(false).GetPixelRect().right) / diagram->GetClientSize().x;
}

// Picks a zoom from the zoom box's list, as the box reports a pick. (Keys typed into the box's
// field do not reach it on the virtual display, which gives the field no focus.)
void ChooseZoom(wxComboBox* box, const char* zoom)
{
    const int index = box->FindString(zoom);
    ASSERT_NE(index, wxNOT_FOUND) << zoom;
    box->SetSelection(index);
    wxCommandEvent picked(wxEVT_COMBOBOX, box->GetId());
    picked.SetEventObject(box);
    picked.SetInt(index);
    picked.SetString(zoom);
    box->HandleWindowEvent(picked);
}

// A zoom picked in the zoom box lays the diagram out again for its new size: the plot fills the
// window as before, where it kept its old pixel size (cut off at 50 %, in a corner at 200 %).
TEST_F(UserFaultsTest, ADiagramIsLaidOutAgainAfterAZoom)
{
    TRVGraphControl* diagram = view->GetActiveDiagram();
    ASSERT_NE(diagram, nullptr) << "a new worksheet comes with a diagram";
    user::Type("f = X");
    ASSERT_TRUE(TextBecomes(L"f = X"));
    ASSERT_TRUE(user::ChooseMenu(frame, "Calculate/New graph"));
    ASSERT_TRUE(WaitFor("the graph f", [&] { return GraphOf(diagram, L"f") != nullptr; }));
    Settle();
    const wxSize before = diagram->GetClientSize();
    const double share = PlotRightShare(diagram);
    ASSERT_GT(share, 0.3);
    ASSERT_LT(share, 1.0);

    RVZoomBox* box = wxGetApp().GetZoomBox();
    ASSERT_NE(box, nullptr);
    for (const char* zoom : { "200%", "50%" }) {
        SCOPED_TRACE(zoom);
        ChooseZoom(box, zoom);
        ASSERT_TRUE(WaitFor("the zoom to resize the diagram", [&] { return diagram->GetClientSize() != before; }))
            << "the zoom changed nothing";
        Settle();
        EXPECT_NEAR(PlotRightShare(diagram), share, 0.1) << "window " << diagram->GetClientSize().x << " wide";
    }
    ChooseZoom(box, "100%");
    WaitFor("the diagram back at its size", [&] { return diagram->GetClientSize() == before; });
}

// Answers a message box after checking that it names `part`.
class MessageNaming : public wxExpectModalBase<wxMessageDialog, MessageNaming> {
public:
    explicit MessageNaming(wxString part) : part_(std::move(part)) { }

protected:
    int OnInvoked(wxMessageDialog* dialog) const override
    {
        EXPECT_TRUE(dialog->GetMessage().Contains(part_)) << dialog->GetMessage();
        EXPECT_TRUE(dialog->GetTitle().StartsWith(kProductCaption)) << dialog->GetTitle();
        return wxID_OK;
    }

private:
    wxString part_;
};

// A file that is neither a worksheet nor one of an earlier version is refused with a message that
// names it; no empty worksheet opens under its name, which a save would write over the file.
TEST_F(UserFaultsTest, AFileThatIsNoWorksheetIsRefusedWithAMessageNamingIt)
{
    TemporaryDirectory folder;
    const std::filesystem::path file = folder / "notes.kvx";
    std::ofstream(file, std::ios::binary) << "Shopping list\nmilk\nbread\n";
    const wxString path = wxString::FromUTF8(file.c_str());
    const size_t documents = Manager().GetDocumentsVector().size();
    wxTEST_DIALOG(EXPECT_EQ(OpenWorksheet(path), nullptr), MessageNaming(path));
    EXPECT_EQ(Manager().GetDocumentsVector().size(), documents);
}

// A folder named on the command line had ".kvx" added (its name has no dot) and was reported as
// "sub.kvx", a name the user never typed: the message names what was given. A file name given
// without its extension that is there still opens.
TEST_F(UserFaultsTest, AFolderNamedOnTheCommandLineIsReportedByTheNameGiven)
{
    TemporaryDirectory folder;
    std::filesystem::create_directory(folder / "sub");
    const wxString given = wxString::FromUTF8((folder / "sub").c_str());
    const size_t documents = Manager().GetDocumentsVector().size();
    wxArrayString args;
    args.Add("ravelo-vektis");
    args.Add(given);
    std::vector<wxString> messages;
    wxTEST_DIALOG(wxGetApp().OpenFirstDocument(args),
        rv::test::DialogAnswer<wxMessageDialog>(
            [&](wxMessageDialog& box) {
                messages.push_back(box.GetMessage());
                return wxID_OK;
            },
            "the folder refused"));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages[0].StartsWith("Error opening file " + given + "\n\n")) << messages[0];
    EXPECT_FALSE(messages[0].Contains("sub.kvx")) << messages[0];
    EXPECT_EQ(Manager().GetDocumentsVector().size(), documents);
}

// A name on the command line that cannot be opened is refused with a message that says why: a
// folder, a named pipe and a link to a device each say what they are (the message named no
// reason), and a name that is not valid UTF-8, which the toolkit hands over as nothing, says so
// instead of opening a new empty worksheet without a word. No worksheet opens for any of them.
TEST_F(UserFaultsTest, ANameOnTheCommandLineThatCannotBeOpenedIsRefusedWithTheReason)
{
    TemporaryDirectory folder;
    std::filesystem::create_directory(folder / "sub.kvx");
    ASSERT_EQ(mkfifo((folder / "pipe.kvx").c_str(), 0600), 0);
    std::filesystem::create_symlink("/dev/zero", folder / "zero.kvx");
    const std::string unreadable = (folder / "caf\xE9.kvx").string();
    std::ofstream(unreadable).close(); // there, but not by a name the toolkit can convert
    const struct Case {
        std::string name; // as the process gets it
        const char* reason;
    } cases[] = {
        { (folder / "sub.kvx").string(), "(a folder)" },
        { (folder / "pipe.kvx").string(), "(a named pipe)" },
        { (folder / "zero.kvx").string(), "(a device)" },
        { unreadable, "not valid UTF-8" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        wxArrayString args;
        args.Add("ravelo-vektis");
        args.Add(wxString::FromUTF8(c.name));
        const size_t documents = Manager().GetDocumentsVector().size();
        std::vector<wxString> messages;
        wxTEST_DIALOG(wxGetApp().OpenFirstDocument(args, { "ravelo-vektis", c.name }),
            rv::test::DialogAnswer<wxMessageDialog>(
                [&](wxMessageDialog& box) {
                    messages.push_back(box.GetMessage());
                    return wxID_OK;
                },
                "the name refused"));
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_TRUE(messages[0].StartsWith("Error opening file ")) << messages[0];
        EXPECT_TRUE(messages[0].Contains(c.reason)) << messages[0];
        EXPECT_EQ(Manager().GetDocumentsVector().size(), documents);
    }
}

// One failure, one message: a file that does not read as a worksheet, chosen in File > Open, is
// refused in one box that names the file and says what the reader found; nothing else is logged,
// which the program would show in a second box.
TEST_F(UserFaultsTest, AFileThatDoesNotReadGivesOneMessageWithTheReason)
{
    struct Case {
        const char* name;
        std::string content;
        const char* reason;
    };
    const Case cases[] = {
        { "notes.kvx", "Shopping list\nmilk\nbread\n", "neither a worksheet" },
        { "cut.kvx", "<?xml version=\"1.0\"?>\n<RVDocument><Functions>", "XML parsing error" },
        { "utf16le.kvx", "\xFF\xFE<", "written in UTF-16" },
        { "utf16be.kvx", "\xFE\xFF", "written in UTF-16" },
        // Its little-endian mark begins as UTF-16's does; it was called UTF-16.
        { "utf32le.kvx", std::string("\xFF\xFE\0\0<\0\0\0", 8), "written in UTF-32" },
        { "utf32be.kvx", std::string("\0\0\xFE\xFF\0\0\0<", 8), "written in UTF-32" },
    };
    TemporaryDirectory folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::filesystem::path file = folder / c.name;
        std::ofstream(file, std::ios::binary) << c.content;
        const wxString path = wxString::FromUTF8(file.c_str());
        const size_t documents = Manager().GetDocumentsVector().size();
        std::vector<wxString> boxes;
        LogCapture log;
        bool chosen = false;
        wxTEST_DIALOG(chosen = user::ChooseMenu(user::MenuFrame(), wxID_OPEN), ChooseFile(path),
            rv::test::DialogAnswer<wxMessageDialog>(
                [&](wxMessageDialog& box) {
                    boxes.push_back(box.GetMessage());
                    return wxID_OK;
                },
                "the file refused"));
        EXPECT_TRUE(chosen);
        Settle();
        EXPECT_TRUE(log.Messages().empty()) << log.Messages().front();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_TRUE(boxes[0].StartsWith("Error reading file " + path)) << boxes[0];
        EXPECT_TRUE(boxes[0].Contains(c.reason)) << boxes[0];
        EXPECT_EQ(Manager().GetDocumentsVector().size(), documents);
    }
}

// Editors often begin a UTF-8 file with a byte order mark: a worksheet so marked opens as the
// worksheet it is (it was refused as neither a worksheet nor one of an earlier version).
TEST_F(UserFaultsTest, AWorksheetBeginningWithAByteOrderMarkOpens)
{
    WorksheetsKept kept;
    ASSERT_TRUE(user::FocusForKeys(editor));
    user::Type("a = 1");
    ASSERT_TRUE(TextBecomes(L"a = 1"));
    TemporaryDirectory folder;
    const std::filesystem::path saved = folder / "saved.kvx";
    ASSERT_TRUE(document->OnSaveDocument(wxString::FromUTF8(saved.c_str())));
    document->Modify(false);
    view->ClearModified();
    const std::filesystem::path marked = folder / "marked.kvx";
    std::ofstream(marked, std::ios::binary) << "\xEF\xBB\xBF" << ReadAll(saved);
    LogCapture log;
    TRVView* opened = OpenWorksheet(wxString::FromUTF8(marked.c_str()));
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(std::wstring(opened->GetEditor()->GetPlainText()), L"[a] = 1\r\n");
    EXPECT_TRUE(log.Messages().empty()) << log.Messages().front();
}

// A worksheet is known by its content: named on the command line without the ".kvx" ending, or an
// earlier version's file ending ".rvw", it opens (nothing opened and nothing was said); a file of
// such a name that is no worksheet is refused with the reason.
TEST_F(UserFaultsTest, AWorksheetNamedWithoutItsEndingOpensByItsContent)
{
    WorksheetsKept kept;
    ASSERT_TRUE(user::FocusForKeys(editor));
    user::Type("b = 2");
    ASSERT_TRUE(TextBecomes(L"b = 2"));
    TemporaryDirectory folder;
    const std::filesystem::path saved = folder / "saved.kvx";
    ASSERT_TRUE(document->OnSaveDocument(wxString::FromUTF8(saved.c_str())));
    document->Modify(false);
    view->ClearModified();
    std::filesystem::copy_file(saved, folder / "plain");
    std::ofstream(folder / "old.rvw", std::ios::binary) << "Ravelo Vektis V 6.07\r\nEditor_Fontsize  :16\r\n";
    for (const char* name : { "plain", "old.rvw" }) {
        SCOPED_TRACE(name);
        LogCapture log;
        TRVView* opened = OpenWorksheet(wxString::FromUTF8((folder / name).c_str()));
        ASSERT_NE(opened, nullptr);
        EXPECT_EQ(
            std::wstring(opened->GetEditor()->GetPlainText()), name == std::string("plain") ? L"[b] = 2\r\n" : L"");
        EXPECT_TRUE(log.Messages().empty()) << log.Messages().front();
    }
    std::ofstream(folder / "notes", std::ios::binary) << "Shopping list\nmilk\n";
    const wxString notes = wxString::FromUTF8((folder / "notes").c_str());
    wxTEST_DIALOG(EXPECT_EQ(OpenWorksheet(notes), nullptr), MessageNaming("neither a worksheet"));
}

// The X value at which a graph's calculation failed stands in the sentence as a number, without
// the blanks the fixed number format pads it with.
TEST_F(UserFaultsTest, TheLastXValueOfAFailedGraphStandsInItsSentenceWithoutStrayBlanks)
{
    ASSERT_TRUE(user::FocusForKeys(editor));
    const wxString line = "f = 1/(X-X)";
    user::Type(line);
    ASSERT_TRUE(WaitFor("the typed line in the editor", [&] { return wxString(editor->GetPlainText()) == line; }));
    wxString message;
    wxTEST_DIALOG(
        {
            user::Press('G', wxMOD_CONTROL); // New graph
            ASSERT_TRUE(WaitFor("the calculation's error", [&] { return !message.empty(); }))
                << "the calculation's error";
        },
        rv::test::DialogAnswer<wxMessageDialog>(
            [&](wxMessageDialog& box) {
                message = box.GetMessage();
                return (box.GetMessageDialogStyle() & wxYES_NO) != 0 ? wxID_NO : wxID_OK;
            },
            "the calculation's error"));
    const int at = message.Find("Last X value was ");
    ASSERT_NE(at, wxNOT_FOUND) << message;
    const wxString sentence = message.Mid(static_cast<size_t>(at)).BeforeFirst('\n');
    // One blank after "was", none in the number or before the full stop.
    EXPECT_TRUE(sentence.EndsWith(".")) << sentence;
    EXPECT_FALSE(sentence.Mid(wxStrlen("Last X value was ")).Contains(" ")) << sentence;
    document->Modify(false);
    view->ClearModified();
}

} // namespace
} // namespace rv::test
