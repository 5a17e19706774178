// Files and their tabs the way a user meets them: a file that is no worksheet (a macro file the
// program recorded, some other XML, an older worksheet without its header) refused at open on
// every road with a message that says what it is; the tab's mark of a change following every
// change of a window in the worksheet, and no key that changes nothing; Exit and Close all
// asking about every changed worksheet before any closes; and two files of one name told apart
// by their folders.
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>
#include <wx/docview.h>
#include <wx/filedlg.h>
#include <wx/frame.h>
#include <wx/mdi.h>
#include <wx/msgdlg.h>
#include <wx/testing.h>

#include "app/mainframe.h"
#include "app/myapp.h"
#include "apptest.h"
#include "controls/picturectrl.h"
#include "diagram/graphcontrol.h"
#include "document/trvdocument.h"
#include "editor/edit.h"
#include "editor/equationsctrl.h"
#include "platform/processsymbol.h"
#include "support/dialoganswer.h"
#include "support/fileselector.h"
#include "support/support.h"
#include "support/userway.h"
#include "view/trvview.h"
#include "worksheettest.h"

namespace rv::test {
namespace {

RVDocManager& DocManager() { return *wxGetApp().GetDocManager(); }

// The worksheets open when the test began are open again afterwards, unchanged, and the ones it
// opened are closed.
class FileTabsTest : public testing::Test {
protected:
    void TearDown() override
    {
        kept.reset();
        Settle();
    }

    std::optional<WorksheetsKept> kept { std::in_place };
    TemporaryDirectory folder;
};

constexpr char kMacroFile[] = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                              "<Ravelo_Vektis_Macro version=\"1.0\">\n"
                              "  <CMD_UPDATEGRAPH/>\n"
                              "</Ravelo_Vektis_Macro>\n";

std::string WorksheetText(const std::string& body)
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Ravelo_Vektis_Document version=\"6.07\">\n" + body
        + "</Ravelo_Vektis_Document>\n";
}

void WriteBytes(const std::filesystem::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

wxString WxPath(const std::filesystem::path& path) { return wxString::FromUTF8(path.string()); }

// Notes the text of the message box the code under test shows, and answers OK.
DialogAnswer<wxMessageDialog> NoteTheMessage(wxString& told)
{
    return DialogAnswer<wxMessageDialog>(
        [&told](wxMessageDialog& box) {
            told = box.GetMessage();
            return wxID_OK;
        },
        "the message about the file");
}

// A file that is no worksheet opened as an empty worksheet without a word, and the next Ctrl+S put a
// worksheet in its place. On every road a file opens by (File > Open, the recent files, the
// command line, a drop onto the main window) it is refused with a message that says what it is, no
// tab is made, and the file stays as it was. An empty file still opens as a new worksheet with its
// name.
TEST_F(FileTabsTest, AFileThatIsNoWorksheetIsRefusedOnEveryRoadSayingWhatItIs)
{
    struct File {
        const char* name;
        std::string bytes;
        const char* said; // empty: the file opens
    };
    const File files[] = {
        { "update.xml", kMacroFile, "a macro file of Ravelo Vektis, not a worksheet" },
        { "drawing.svg", "<?xml version=\"1.0\"?>\n<svg width=\"10\" height=\"10\"><g/></svg>\n",
            "not a worksheet: it is XML with the root element <svg>" },
        { "old.rvw", "\r\nAk._Funktion_NR  :0\r\nZoom  :50\r\n", "damaged in line 1: the first line is empty" },
        { "empty.kvx", "", "" },
    };
    // Each road opens the file at the path and notes the message it shows.
    struct Road {
        const char* what;
        // The Open dialog lists worksheets by their ending, and the toolkit's chooser, handed a name
        // it does not list, loses its filter: on that road the file has a worksheet's ending.
        bool byEnding;
        std::function<void(const wxString&, wxString&)> open;
    };
    const Road roads[] = {
        { "File > Open", true,
            [](const wxString& path, wxString& told) {
                wxTEST_DIALOG(EXPECT_TRUE(user::ChooseMenu(user::MenuFrame(), "File/Open...")), ChooseFile(path),
                    NoteTheMessage(told).Optional());
            } },
        // The menu's label of a recent file is its whole path, which the menu helper cannot name: the
        // command goes to the frame as the menu item sends it.
        { "the recent files", false,
            [](const wxString& path, wxString& told) {
                DocManager().AddFileToHistory(path);
                wxTEST_DIALOG(
                    EXPECT_TRUE(user::MenuFrame()->ProcessCommand(wxID_FILE1)), NoteTheMessage(told).Optional());
            } },
        { "the command line", false,
            [](const wxString& path, wxString& told) {
                wxArrayString args;
                args.push_back("ravelo-vektis");
                args.push_back(path);
                wxTEST_DIALOG(wxGetApp().OpenFirstDocument(args), NoteTheMessage(told).Optional());
            } },
        { "a drop onto the main window", false,
            [](const wxString& path, wxString& told) {
                wxArrayString dropped;
                dropped.push_back(path);
                wxTEST_DIALOG(RVFileDropTarget().OnDropFiles(10, 10, dropped), NoteTheMessage(told).Optional());
            } },
    };
    for (const File& file : files) {
        for (const Road& road : roads) {
            SCOPED_TRACE(std::string(file.name) + " by " + road.what);
            std::filesystem::path path = folder / file.name;
            if (road.byEnding)
                path.replace_extension(".kvx");
            WriteBytes(path, file.bytes);
            const wxDocVector before = DocManager().GetDocumentsVector();
            wxString told;
            road.open(WxPath(path), told);
            Settle();
            if (*file.said == 0) {
                EXPECT_EQ(told, "");
                TRVView* opened = ActiveWorksheet();
                ASSERT_NE(opened, nullptr);
                EXPECT_EQ(opened->GetDocument()->GetFilename(), WxPath(path));
                EXPECT_EQ(DocManager().GetDocumentsVector().size(), before.size() + 1);
                DocManager().CloseDocument(opened->GetDocument(), true);
                Settle();
                continue;
            }
            EXPECT_TRUE(told.Contains(WxPath(path))) << told;
            EXPECT_TRUE(told.Contains(file.said)) << told;
            EXPECT_EQ(DocManager().GetDocumentsVector(), before) << "no tab for the file";
            EXPECT_EQ(ReadAll(path), file.bytes);
        }
    }
}

// The worksheet of the report: a line, a diagram, a picture (a 4 x 2 XPM shown at 96 x 48) and an
// equations window.
constexpr char kWindowsBody[]
    = "<Functions count=\"1\"><Function1>[a] = 1</Function1></Functions>\n"
      "<Editor><Zoom>100</Zoom></Editor>\n"
      "<Diagram1><Points>20</Points><WinXPos>260</WinXPos><WinYPos>20</WinYPos>"
      "<WinWidth>200</WinWidth><WinHeight>150</WinHeight></Diagram1>\n"
      "<Picture1><WinXPos>40</WinXPos><WinYPos>60</WinYPos><WinWidth>96</WinWidth><WinHeight>48</WinHeight>"
      "<Type>XPM</Type><Size>102</Size><DataBase64><![CDATA["
      "LyogWFBNICovCnN0YXRpYyBjb25zdCBjaGFyICpwaWN0dXJlW10gPSB7CiI0IDIgMiAxIiwKInIgYyAjRkYwMDAwIiwKImIgYyAjMDAwMEZG"
      "IiwKInJyYmIiLAoiYmJyciIKfTsK]]></DataBase64></Picture1>\n"
      "<Equations1><WinXPos>40</WinXPos><WinYPos>200</WinYPos><WinWidth>180</WinWidth><WinHeight>80</WinHeight>"
      "<Equations>x = 12</Equations></Equations1>\n";

template <class Window> Window* ChildOf(TRVView* view)
{
    for (wxWindow* child : view->GetEditor()->GetChildren())
        if (auto* window = dynamic_cast<Window*>(child))
            return window;
    return nullptr;
}

bool TabMarked(TRVView* view) { return view->GetFrame()->GetLabel().EndsWith("*"); }

// Moving a picture with the mouse, or its context menu's Set to original size, left no "*" on the
// tab, yet File > Close asked to save; Ctrl+Delete at the end of an equations window, which deletes
// nothing, marked the worksheet changed. The tab's mark and the question at Close follow every
// change of a window and nothing else: each action below on the worksheet as saved, and the mark
// read from the tab as the user reads it.
TEST_F(FileTabsTest, TheTabsMarkFollowsEveryChangeOfAWindowAndNothingElse)
{
    const std::filesystem::path path = folder / "pic.kvx";
    WriteBytes(path, WorksheetText(kWindowsBody));
    wxTEST_DIALOG(ASSERT_TRUE(user::ChooseMenu(user::MenuFrame(), "File/Open...")), ChooseFile(WxPath(path)));
    Settle();
    TRVView* view = ActiveWorksheet();
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->GetDocument()->GetFilename(), WxPath(path));
    auto* picture = ChildOf<wxPictureControl>(view);
    auto* diagram = ChildOf<TRVGraphControl>(view);
    auto* equations = ChildOf<TRVEquationsControl>(view);
    ASSERT_NE(picture, nullptr);
    ASSERT_NE(diagram, nullptr);
    ASSERT_TRUE(equations != nullptr && equations->GetEdit() != nullptr);
    TRVEdit* inner = equations->GetEdit();

    // The caret at the start or the end of the equations window's text.
    const auto caretIn = [&](bool atEnd) {
        ASSERT_TRUE(user::FocusForKeys(inner));
        user::Press(atEnd ? WXK_END : WXK_HOME, wxMOD_CONTROL);
        Settle();
    };
    const auto drag = [](wxWindow* window, const wxPoint& at) {
        user::Click(window, at);
        user::WaitOutDoubleClick();
        const wxPoint was = window->GetPosition();
        user::Drag(window, at, at + wxPoint(40, 30));
        EXPECT_TRUE(WaitFor("the window to follow the drag", [&] { return window->GetPosition() != was; }));
    };
    const auto unchanged = [&] {
        view->ClearModified();
        view->GetDocument()->Modify(false);
        Settle();
        ASSERT_FALSE(TabMarked(view)) << view->GetFrame()->GetLabel();
    };
    // The middle of the picture, clear of its grip handles.
    const wxPoint pictureMiddle(48, 24);

    // The report's own steps: the picture dragged elsewhere marks the tab, and Ctrl+S stores its new
    // place and takes the mark away.
    drag(picture, pictureMiddle);
    Settle();
    EXPECT_TRUE(TabMarked(view)) << view->GetFrame()->GetLabel();
    ASSERT_TRUE(user::FocusForKeys(view->GetEditor()));
    user::Press('S', wxMOD_CONTROL);
    EXPECT_TRUE(WaitFor("the save", [&] { return !TabMarked(view); }));
    EXPECT_FALSE(view->GetDocument()->IsModified());
    EXPECT_EQ(ReadAll(path).find("<WinXPos>40</WinXPos><WinYPos>60</WinYPos>"), std::string::npos)
        << "the picture's old place";

    const struct {
        const char* what;
        std::function<void()> act;
        bool changes;
    } cases[] = {
        { "the picture dragged with the mouse", [&] { drag(picture, pictureMiddle); }, true },
        { "the picture moved with Ctrl+Right",
            [&] {
                const wxPoint was = picture->GetPosition();
                ASSERT_TRUE(user::FocusForKeys(picture));
                user::Press(WXK_RIGHT, wxMOD_CONTROL);
                EXPECT_TRUE(WaitFor("the picture moved", [&] { return picture->GetPosition() != was; }));
            },
            true },
        { "the diagram dragged with the mouse", [&] { drag(diagram, wxPoint(4, 100)); }, true },
        { "the equations window dragged by its frame", [&] { drag(equations, wxPoint(2, 2)); }, true },
        { "Ctrl+Delete at the end of the equations window",
            [&] {
                caretIn(true);
                user::Press(WXK_DELETE, wxMOD_CONTROL);
            },
            false },
        { "Delete at the end of the equations window",
            [&] {
                caretIn(true);
                user::Press(WXK_DELETE);
            },
            false },
        { "Backspace at the start of the equations window",
            [&] {
                caretIn(false);
                user::Press(WXK_BACK);
            },
            false },
        { "Backspace at the end of the equations window",
            [&] {
                caretIn(true);
                user::Press(WXK_BACK);
                EXPECT_TRUE(WaitFor(
                    "the last character deleted", [&] { return std::wstring(inner->GetPlainText()) == L"x = 1"; }));
            },
            true },
        // Last: the picture is as small as its 4 x 2 pixels then.
        { "the picture's Set to original size",
            [&] {
                const wxSize was = picture->GetSize();
                EXPECT_TRUE(user::ChooseFromContextMenu(picture, pictureMiddle, wxPictureControl::kIdOriginalSize));
                EXPECT_TRUE(WaitFor("the picture at its own size", [&] { return picture->GetSize() != was; }));
            },
            true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        unchanged();
        c.act();
        Settle();
        EXPECT_EQ(TabMarked(view), c.changes) << view->GetFrame()->GetLabel();
        EXPECT_EQ(view->GetDocument()->IsModified(), c.changes) << "what File > Close asks about";
    }
}

// A changed worksheet as the user leaves it: one new worksheet with a typed line.
TRVView* ChangedWorksheet(const char* line)
{
    TRVView* view = NewWorksheetFromMenu();
    if (view == nullptr || !user::FocusForKeys(view->GetEditor()))
        return nullptr;
    user::Type(line);
    return WaitFor("the worksheet changed", [&] { return view->GetDocument()->IsModified(); }) ? view : nullptr;
}

// Three tabs, the first unchanged, the others changed; File > Exit (or Close all), Yes, and Cancel in
// the Save As dialog: the command stopped and the changed tabs stayed, but the unchanged first tab
// was closed already, and so was a changed one the user had answered No for, its changes lost. Every
// question is answered before any tab closes: a Cancel leaves every tab open as it was, the one
// answered No still changed.
TEST_F(FileTabsTest, ACancelledExitOrCloseAllLeavesEveryTabAsItWas)
{
    const struct {
        const char* what;
        int command;
        bool firstAnsweredNo; // No for the first changed worksheet, then Yes and Cancel for the second
    } cases[] = {
        { "File > Exit", wxID_EXIT, false },
        { "File > Exit, No for the first", wxID_EXIT, true },
        { "File > Close all", wxID_CLOSE_ALL, false },
        { "File > Close all, No for the first", wxID_CLOSE_ALL, true },
    };
    const std::filesystem::path path = folder / "unchanged.kvx";
    WriteBytes(path, WorksheetText("<Functions count=\"1\"><Function1>[u] = 1</Function1></Functions>\n"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WorksheetsKept caseKept;
        for (wxDocument* document : DocManager().GetDocumentsVector()) {
            ASSERT_FALSE(document->IsModified()) << document->GetUserReadableName();
        }
        TRVView* unchanged = OpenWorksheet(WxPath(path));
        ASSERT_NE(unchanged, nullptr);
        TRVView* first = ChangedWorksheet("b = 2");
        ASSERT_NE(first, nullptr);
        TRVView* second = ChangedWorksheet("c = 3");
        ASSERT_NE(second, nullptr);
        const wxDocVector before = DocManager().GetDocumentsVector();
        wxFrame* top = dynamic_cast<wxFrame*>(wxGetApp().GetTopWindow());
        ASSERT_NE(top, nullptr);

        std::vector<wxString> asked;
        const auto answer = [&](int button) {
            return DialogAnswer<wxMessageDialog>(
                [&, button](wxMessageDialog& box) {
                    asked.push_back(box.GetMessage());
                    return button;
                },
                "the question whether to save");
        };
        if (c.firstAnsweredNo) {
            wxTEST_DIALOG(EXPECT_TRUE(user::ChooseMenu(user::MenuFrame(), c.command)), answer(wxID_NO),
                answer(wxID_YES), ChooseFile(WxPath(folder / "never.kvx"), wxID_CANCEL));
        } else {
            wxTEST_DIALOG(EXPECT_TRUE(user::ChooseMenu(user::MenuFrame(), c.command)), answer(wxID_YES),
                ChooseFile(WxPath(folder / "never.kvx"), wxID_CANCEL));
        }
        Settle();
        EXPECT_EQ(asked.size(), c.firstAnsweredNo ? 2u : 1u);
        EXPECT_EQ(wxGetApp().GetTopWindow(), top) << "the program goes on";
        EXPECT_FALSE(top->IsBeingDeleted());
        ASSERT_EQ(DocManager().GetDocumentsVector(), before) << "every tab stays";
        EXPECT_TRUE(first->GetDocument()->IsModified());
        EXPECT_TRUE(TabMarked(first));
        EXPECT_TRUE(second->GetDocument()->IsModified());
        EXPECT_FALSE(std::filesystem::exists(folder / "never.kvx"));
    }
}

// The text of the tooltip GTK shows over the tab of `child` in the main window's strip of tabs.
std::string TabTooltip(wxMDIChildFrame* child)
{
    using TabLabelFn = void* (*)(void*, void*);
    using TooltipFn = char* (*)(void*);
    using FreeFn = void (*)(void*);
    const auto tabLabel = ProcessSymbol<TabLabelFn>("gtk_notebook_get_tab_label");
    const auto tooltip = ProcessSymbol<TooltipFn>("gtk_widget_get_tooltip_text");
    const auto free = ProcessSymbol<FreeFn>("g_free");
    wxWindow* client = child->GetMDIParent()->GetClientWindow();
    void* label = tabLabel != nullptr ? tabLabel(client->GetHandle(), child->GetHandle()) : nullptr;
    char* text = label != nullptr && tooltip != nullptr ? tooltip(label) : nullptr;
    const std::string result = text != nullptr ? text : "";
    if (text != nullptr && free != nullptr)
        free(text);
    return result;
}

// Two files named a.kvx from two folders read alike on their tabs, and nothing named the folder.
// The tab's tooltip names the whole path, also after the tab shows a change and after Save as into a
// third folder; the main window's title names the file and the folder of the tab in front, and the
// program's name alone once no worksheet with a file is in front.
TEST_F(FileTabsTest, TwoFilesOfOneNameAreToldApartByTheirFolders)
{
    std::filesystem::create_directories(folder / "one");
    std::filesystem::create_directories(folder / "two");
    std::filesystem::create_directories(folder / "three");
    const std::string sheet = WorksheetText("<Functions count=\"1\"><Function1>[a] = 1</Function1></Functions>\n");
    WriteBytes(folder / "one" / "a.kvx", sheet);
    WriteBytes(folder / "two" / "a.kvx", sheet);
    std::vector<TRVView*> views;
    for (const char* sub : { "one", "two" }) {
        wxTEST_DIALOG(ASSERT_TRUE(user::ChooseMenu(user::MenuFrame(), "File/Open...")),
            ChooseFile(WxPath(folder / sub / "a.kvx")));
        Settle();
        views.push_back(ActiveWorksheet());
        ASSERT_NE(views.back(), nullptr);
        ASSERT_EQ(views.back()->GetDocument()->GetFilename(), WxPath(folder / sub / "a.kvx"));
    }
    wxFrame* top = dynamic_cast<wxFrame*>(wxGetApp().GetTopWindow());
    ASSERT_NE(top, nullptr);
    const auto child = [](TRVView* view) { return dynamic_cast<wxMDIChildFrame*>(view->GetFrame()); };
    const auto title = [](const std::filesystem::path& file) {
        return "a.kvx (" + file.parent_path().string() + ") - Ravelo Vektis";
    };
    for (std::size_t i = 0; i < views.size(); ++i) {
        const std::filesystem::path file = folder / (i == 0 ? "one" : "two") / "a.kvx";
        EXPECT_EQ(views[i]->GetFrame()->GetLabel(), "a.kvx");
        EXPECT_EQ(TabTooltip(child(views[i])), file.string());
    }
    EXPECT_EQ(top->GetTitle().utf8_string(), title(folder / "two" / "a.kvx"));

    // The other tab in front, through the Window menu.
    ASSERT_TRUE(user::ChooseMenu(user::MenuFrame(), rv::kIdWindowPrevious));
    ASSERT_TRUE(WaitFor("the first a.kvx in front", [&] { return ActiveWorksheet() == views[0]; }));
    EXPECT_TRUE(WaitFor("the title of the first a.kvx", [&] {
        return top->GetTitle().utf8_string() == title(folder / "one" / "a.kvx");
    })) << top->GetTitle();

    // A change marks the tab: the label is made anew, with the tooltip.
    ASSERT_TRUE(user::FocusForKeys(views[0]->GetEditor()));
    user::Press(WXK_END);
    user::Type("+1");
    ASSERT_TRUE(WaitFor("the tab marked", [&] { return TabMarked(views[0]); }));
    EXPECT_EQ(TabTooltip(child(views[0])), (folder / "one" / "a.kvx").string());

    // Save as into a third folder under the same name.
    const std::filesystem::path third = folder / "three" / "a.kvx";
    wxTEST_DIALOG(EXPECT_TRUE(user::ChooseMenu(user::MenuFrame(), "File/Save as..")), ChooseFile(WxPath(third)));
    Settle();
    ASSERT_TRUE(std::filesystem::exists(third));
    EXPECT_EQ(views[0]->GetFrame()->GetLabel(), "a.kvx");
    EXPECT_EQ(TabTooltip(child(views[0])), third.string());
    EXPECT_EQ(top->GetTitle().utf8_string(), title(third));

    // A new worksheet has no folder: the program's name alone; and so with no worksheet left.
    ASSERT_NE(NewWorksheetFromMenu(), nullptr);
    EXPECT_TRUE(WaitFor("the program's name alone", [&] { return top->GetTitle() == "Ravelo Vektis"; }))
        << top->GetTitle();
    ASSERT_TRUE(user::ChooseMenu(user::MenuFrame(), "Window/Previous"));
    ASSERT_TRUE(WaitFor("the second a.kvx in front again", [&] {
        return top->GetTitle().utf8_string() == title(folder / "two" / "a.kvx");
    })) << top->GetTitle();
    views[0]->GetDocument()->Modify(false);
    for (wxDocument* document : DocManager().GetDocumentsVector())
        DocManager().CloseDocument(document, true);
    Settle();
    ASSERT_TRUE(DocManager().GetDocumentsVector().empty());
    EXPECT_EQ(top->GetTitle(), "Ravelo Vektis");
}

} // namespace
} // namespace rv::test
