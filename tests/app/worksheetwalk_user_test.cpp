// Faults a user met walking through the worksheet window with the keyboard and the mouse, each
// driven the way the user met it, on a worksheet made as File › New makes it.
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include <wx/docview.h>
#include <wx/filename.h>
#include <wx/msgdlg.h>
#include <wx/testing.h>
#include <wx/uiaction.h>
#include <wx/xrc/xmlres.h>

#include "app/myapp.h"
#include "apptest.h"
#include "diagram/graphcontrol.h"
#include "dialogs/einzelwertpanel.h"
#include "document/trvdocument.h"
#include "editor/edit.h"
#include "support/fileselector.h"
#include "support/support.h"
#include "support/userway.h"
#include "view/trvview.h"
#include "worksheettest.h"

namespace rv::test {
namespace {

class WorksheetWalkTest : public NewWorksheetTest {
protected:
    std::wstring Text() const { return editor->GetPlainText(); }

    bool TextBecomes(const std::wstring& text) const
    {
        return WaitFor("the editor to hold the text", [&] { return Text() == text; });
    }
};

// Undo and redo have the keys a desktop user tries first, in the worksheet editor and in a
// diagram, and the menu shows them.
TEST_F(WorksheetWalkTest, UndoAndRedoHaveTheirKeys)
{
    user::Type("a = 1");
    ASSERT_TRUE(TextBecomes(L"a = 1"));
    user::Press(WXK_RETURN);
    user::Type("b = 2");
    ASSERT_TRUE(TextBecomes(L"a = 1\r\nb = 2"));

    user::Press('Z', wxMOD_CONTROL);
    EXPECT_TRUE(WaitFor("Ctrl+Z to undo the typing", [&] { return Text() != L"a = 1\r\nb = 2"; }))
        << "Ctrl+Z undoes the typing";
    const std::wstring undone = Text();
    user::Press('Y', wxMOD_CONTROL);
    EXPECT_TRUE(TextBecomes(L"a = 1\r\nb = 2")) << "Ctrl+Y redoes it; after the undo: " << wxString(undone);

    wxMenuItem* undo = user::FindMenuItem(frame, "Edit/Undo");
    wxMenuItem* redo = user::FindMenuItem(frame, "Edit/Redo");
    ASSERT_NE(undo, nullptr);
    ASSERT_NE(redo, nullptr);
    EXPECT_EQ(undo->GetItemLabel().AfterFirst('\t'), "Ctrl+Z");
    EXPECT_EQ(redo->GetItemLabel().AfterFirst('\t'), "Ctrl+Y");
}

// With the value panel open, resting the mouse over a line shows its value in the panel, and that
// is all: the worksheet does not become modified, so closing it asks nothing.
TEST_F(WorksheetWalkTest, RestingTheMouseOverALineLeavesTheWorksheetUnchanged)
{
    user::Type("a = 2*3");
    ASSERT_TRUE(TextBecomes(L"a = 2*3"));
    ASSERT_TRUE(user::ChooseMenu(frame, XRCID("ICM_SINGLEVALUE")));
    Settle();
    auto* panel = dynamic_cast<TRVEinzelwertPanel*>(view->GetPanels().FindPanel("pnlEinzelwert"));
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(panel->IsShown());
    wxWindow* result = ChildNamed(panel, "ID_ERGEBNIS");
    ASSERT_NE(result, nullptr);
    document->Modify(false);
    ASSERT_FALSE(document->IsModified());

    ASSERT_TRUE(user::FocusForKeys(editor));
    wxUIActionSimulator mouse;
    mouse.MouseMove(editor->ClientToScreen(wxPoint(20, 5)));
    Settle();
    mouse.MouseMove(editor->ClientToScreen(wxPoint(24, 8)));
    ASSERT_TRUE(WaitFor("the panel to show the line's value", [&] { return result->GetLabel() == "6"; }))
        << "the panel shows the line's value";
    Settle();
    EXPECT_FALSE(document->IsModified());
}

// A line with a name and an equal sign but nothing after it yet (the user fills it in later) is
// still that line after the worksheet was saved and opened again: its equal sign was dropped, so
// the name came back as a formula of its own.
TEST_F(WorksheetWalkTest, ANameWithoutATermKeepsItsEqualSignThroughTheFile)
{
    user::Type("a =");
    user::Press(WXK_RETURN);
    user::Type("f(3) =");
    user::Press(WXK_RETURN);
    user::Type("b = 2");
    ASSERT_TRUE(TextBecomes(L"a =\r\nf(3) =\r\nb = 2"));

    TemporaryDirectory folder;
    const std::filesystem::path file = folder / "unfinished.kvx";
    const wxString path = wxString::FromUTF8(file.c_str());
    document->SetFilename(path, true);
    document->SetDocumentSaved(true);
    user::Press('S', wxMOD_CONTROL);
    ASSERT_TRUE(WaitFor("the saved file", [&] { return std::filesystem::exists(file) && !document->IsModified(); }));
    ASSERT_TRUE(document->Close());
    ASSERT_TRUE(wxGetApp().GetDocManager()->CloseDocument(document, true));
    document = nullptr;
    Settle();

    TRVView* reopened = OpenWorksheet(path);
    ASSERT_NE(reopened, nullptr);
    const std::vector<std::wstring> lines = EditorLines(reopened->GetEditor());
    ASSERT_GE(lines.size(), 3U);
    EXPECT_EQ(lines[0], L"a =");
    EXPECT_EQ(lines[1], L"f(3) =");
    EXPECT_EQ(lines[2], L"[b] = 2");
}

// A worksheet saved with its caret far below the lines it showed (here line 280 of 300, the view
// at the top) opened with the caret drawn at line 1 while typing went to line 280, out of sight:
// the view is the one saved, the caret is not drawn in it, and a typed key lands in line 280 and
// brings it into sight with the caret drawn in it.
TEST_F(WorksheetWalkTest, AnOpenedWorksheetShowsTheCaretWhereTypingGoes)
{
    std::wstring text;
    for (int i = 1; i <= 300; ++i)
        text += L"[v" + std::to_wstring(i) + L"] = " + std::to_wstring(i) + L"\r\n";
    editor->SetSelectionOffsets(0, editor->GetTextLength(), false);
    editor->InsertText(text.c_str(), false, false, false);
    const int caretAt = editor->GetLineStartOffset(279);
    editor->SetSelectionOffsets(caretAt, caretAt, false);
    editor->ScrollBy(-editor->GetTopLineIndex(), 0);
    Settle();
    ASSERT_EQ(editor->GetTopLineIndex(), 0);

    TemporaryDirectory folder;
    const std::filesystem::path file = folder / "caret.kvx";
    const wxString path = wxString::FromUTF8(file.c_str());
    ASSERT_TRUE(document->OnSaveDocument(path));
    ASSERT_TRUE(wxGetApp().GetDocManager()->CloseDocument(document, true));
    document = nullptr;
    Settle();

    TRVView* reopened = OpenWorksheet(path);
    ASSERT_NE(reopened, nullptr);
    TRVEdit* opened = reopened->GetEditor();
    Settle();
    EXPECT_EQ(opened->GetTopLineIndex(), 0) << "the view saved";
    wxRect line;
    EXPECT_FALSE(opened->GetCurrentLineRect(line)) << "the caret's line is out of sight";
    EXPECT_FALSE(wxRect(opened->GetClientSize()).Intersects(opened->GetCaretBoxRect()))
        << "the caret is drawn in sight, away from its line";
    ASSERT_TRUE(user::FocusForKeys(opened));
    user::Type("q");
    ASSERT_TRUE(WaitFor("the key typed", [&] { return reopened->GetDocument()->IsModified(); }));
    const std::vector<std::wstring> lines = EditorLines(opened);
    ASSERT_GE(lines.size(), 280U);
    EXPECT_EQ(lines[279].substr(0, 1), L"q") << wxString(lines[279]);
    EXPECT_NE(lines[279].find(L"280"), std::wstring::npos) << wxString(lines[279]);
    ASSERT_TRUE(opened->GetCurrentLineRect(line));
    EXPECT_GE(opened->GetCaretBoxRect().y, line.y);
}

// Save as with a name typed without an extension saves the worksheet under that name with ".kvx",
// as the program's Open dialog and its command line expect; a worksheet already there under the
// longer name is replaced only when the user says so.
TEST_F(WorksheetWalkTest, SaveAsGivesANameWithoutExtensionTheWorksheetExtension)
{
    user::Type("a = 1");
    ASSERT_TRUE(TextBecomes(L"a = 1"));
    TemporaryDirectory folder;
    const std::filesystem::path bare = folder / "plain";
    const std::filesystem::path saved = folder / "plain.kvx";
    wxTEST_DIALOG(EXPECT_TRUE(user::ChooseMenu(frame, "File/Save as..")), ChooseFile(wxString::FromUTF8(bare.c_str())));
    Settle();
    EXPECT_FALSE(std::filesystem::exists(bare));
    ASSERT_TRUE(std::filesystem::exists(saved));
    EXPECT_TRUE(wxFileName(document->GetFilename()).SameAs(wxFileName(wxString::FromUTF8(saved.c_str()))));
    EXPECT_FALSE(document->IsModified());
    const auto size = std::filesystem::file_size(saved);

    ASSERT_TRUE(user::FocusForKeys(editor));
    user::Press(WXK_END);
    user::Type("23");
    ASSERT_TRUE(TextBecomes(L"a = 123"));
    wxTEST_DIALOG(EXPECT_TRUE(user::ChooseMenu(frame, "File/Save as..")), ChooseFile(wxString::FromUTF8(bare.c_str())),
        wxExpectModal<wxMessageDialog>(wxID_NO));
    Settle();
    EXPECT_EQ(std::filesystem::file_size(saved), size) << "No keeps the worksheet that was there";
    EXPECT_TRUE(document->IsModified());

    wxTEST_DIALOG(EXPECT_TRUE(user::ChooseMenu(frame, "File/Save as..")), ChooseFile(wxString::FromUTF8(bare.c_str())),
        wxExpectModal<wxMessageDialog>(wxID_YES));
    Settle();
    EXPECT_GT(std::filesystem::file_size(saved), size);
    EXPECT_FALSE(document->IsModified());
    EXPECT_FALSE(std::filesystem::exists(bare));
}

// A worksheet file whose function font or zoom is far beyond any real size (damaged, or made to
// harm) opens with a font and a zoom the editor can draw, in either file format: the caret and the
// lines were taller than the toolkit can make a picture of, and the program ended as the editor got
// the keyboard. Nothing of the worksheet is lost, and typing goes on.
TEST(WorksheetFileWalkTest, AHugeFunctionFontFromAFileStaysDrawable)
{
    struct Case {
        const char* name;
        const char* content;
    };
    const Case cases[] = {
        { "huge.kvx",
            "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
            "<Ravelo_Vektis_Document version=\"6.07\">\n"
            "  <Functions count=\"1\"><Function1>[a] = 1</Function1></Functions>\n"
            "  <Editor><Font><Font>Times New Roman</Font><Size>100000</Size><Style>0</Style><Color>0</Color>"
            "</Font></Editor>\n"
            "</Ravelo_Vektis_Document>\n" },
        { "huge_old.kvx", "Ravelo Vektis V 5.0\r\nFunktions_Anz  :1\r\n[a] = 1\r\nEditor_Fontsize  :100000\r\n" },
        { "huge_zoom.kvx",
            "Ravelo Vektis V 5.0\r\nFunktions_Anz  :1\r\n[a] = 1\r\nEditor_Fontsize  :36\r\nZoom  :99999\r\n" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MadeWorksheets made;
        TemporaryDirectory folder;
        const std::filesystem::path file = folder / c.name;
        std::ofstream(file, std::ios::binary) << c.content;
        TRVView* view = OpenWorksheet(wxString::FromUTF8(file.c_str()));
        ASSERT_NE(view, nullptr);
        TRVEdit* editor = view->GetEditor();
        ASSERT_TRUE(user::FocusForKeys(editor));
        EXPECT_LE(editor->GetFontInfo().pointSize, 1000);
        EXPECT_LE(view->GetRVDocument()->Zoom, 1000);
        EXPECT_EQ(EditorLines(editor).front(), L"[a] = 1");
        user::Press(WXK_HOME, wxMOD_CONTROL);
        user::Press(WXK_END);
        user::Type("0");
        EXPECT_TRUE(
            WaitFor("the first line to read [a] = 10", [&] { return EditorLines(editor).front() == L"[a] = 10"; }));
        made.CloseMade();
    }
}

// Every size, position and font that a worksheet file gives a window, at its extremes (a damaged
// file, or one made to harm), in either file format: the worksheet opens with windows and fonts
// the toolkit can make, nothing else of it is lost, and typing goes on. A diagram window 10^9
// high or a diagram font of 2,147,483,647 points ended the program on the toolkit's assertion.
TEST(WorksheetFileWalkTest, SizesPositionsAndFontsFromAFileAtTheirExtremesStayDrawable)
{
    const std::string xmlHead
        = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Ravelo_Vektis_Document version=\"6.07\">\n"
          "<Functions count=\"1\"><Function1>[a] = 1</Function1></Functions>\n";
    const std::string xmlTail = "</Ravelo_Vektis_Document>\n";
    const auto font = [](const std::string& name, const char* size) {
        return "<" + name + "><Font>Arial</Font><Size>" + size + "</Size><Style>0</Style><Color>0</Color></" + name
            + ">";
    };
    const std::string old = "Ravelo Vektis V 6.07\r\nFunktions_Anz  :1\r\n[a] = 1\r\n[Diagramm #]  :0\r\n";
    struct Case {
        std::string name;
        std::string content;
    };
    // Every field of a file at once, at one extreme each; the sizes also below zero.
    std::vector<Case> cases;
    const std::pair<const char*, const char*> extremes[]
        = { { "1000000000", "2147483647" }, { "2147483647", "0" }, { "-2147483648", "-2147483648" } };
    for (const auto& [place, size] : extremes) {
        std::string geometry;
        std::string oldLines;
        for (const char* field : { "WinHeight", "WinWidth", "WinXPos", "WinYPos" }) {
            geometry += std::string("<") + field + ">" + place + "</" + field + ">";
            oldLines += std::string(field) + "  :" + place + "\r\n";
        }
        std::string fonts = "<Label1><Label>L</Label><Flags>1</Flags>" + font("Font", size) + "<XOffs>" + place
            + "</XOffs><YOffs>" + place + "</YOffs><XPos>1e308</XPos><YPos>-1e308</YPos></Label1><LegX>" + place
            + "</LegX><LegY>" + place + "</LegY>";
        for (const char* field : { "FontLegend", "FontAxis", "FontTitle", "FontAxisLabels" })
            fonts += font(field, size);
        for (const char* field : { "Legend_Fontsize", "Axis_Fontsize", "Title_Fontsize", "AxisLabel_Fontsize" })
            oldLines += std::string(field) + "  :" + size + "\r\n";
        const std::string inner = "<Diagram1>" + geometry + fonts + "</Diagram1>"
            + "<Equations1><Equations>x = 1</Equations>" + geometry + font("Font", size) + "</Equations1>"
            + "<Picture1><Type>Dib</Type><DataBase64><![CDATA["
              "KAAAAAEAAAABAAAAAQAYAAAAAAAEAAAAAAAAAAAAAAAAAAAAAAAAAP8AAAA=]]></DataBase64>"
            + geometry + "</Picture1>";
        cases.push_back({ std::string("places ") + place + ", sizes " + size, xmlHead + inner + xmlTail });
        cases.push_back({ std::string("older format, places ") + place + ", sizes " + size, old + oldLines });
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MadeWorksheets made;
        TemporaryDirectory folder;
        const std::filesystem::path file = folder / "extreme.kvx";
        std::ofstream(file, std::ios::binary) << c.content;
        TRVView* view = OpenWorksheet(wxString::FromUTF8(file.c_str()));
        ASSERT_NE(view, nullptr);
        TRVEdit* editor = view->GetEditor();
        int children = 0;
        for (wxWindow* child : editor->GetChildren()) {
            if (child->IsTopLevel())
                continue;
            ++children;
            const wxRect rect = child->GetRect();
            EXPECT_TRUE(rect.width >= 0 && rect.width <= 32767) << rect.width;
            EXPECT_TRUE(rect.height >= 0 && rect.height <= 32767) << rect.height;
            child->Refresh();
            child->Update();
            if (auto* graph = dynamic_cast<TRVGraphControl*>(child)) {
                for (const FontRec* f : { &graph->Data.Legend.FontLegend, &graph->Data.FontAxis, &graph->Data.FontTitle,
                         &graph->Data.FontAxisLabels })
                    EXPECT_TRUE(f->Size >= 1 && f->Size <= 1000) << f->Size;
                EXPECT_LE(graph->Data.WinHeight, 32767);
            }
        }
        EXPECT_GE(children, 1) << "the window of the file is there";
        ASSERT_TRUE(user::FocusForKeys(editor));
        EXPECT_EQ(EditorLines(editor).front(), L"[a] = 1");
        user::Press(WXK_HOME, wxMOD_CONTROL);
        user::Press(WXK_END);
        user::Type("0");
        EXPECT_TRUE(
            WaitFor("the first line to read [a] = 10", [&] { return EditorLines(editor).front() == L"[a] = 10"; }));
        made.CloseMade();
    }
}

} // namespace
} // namespace rv::test
