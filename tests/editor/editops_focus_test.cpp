// The editor's operations that answer only while it holds the keyboard focus (text drag and drop,
// dragging a selection beyond the window, the context menu, Tab) and its copy to the clipboard.
// The focus and the clipboard belong to the whole X display: these tests run alone, so that a
// window of another test cannot take either half-way.
#include <cstddef>
#include <functional>
#include <wx/msgdlg.h>

#include "editops_fixture.h"
#include "support/dialoganswer.h"

namespace rv {
namespace {

TEST_F(EditOpsWindowTest, DraggingTextMovesItAndOneUndoPutsItBack)
{
    ASSERT_TRUE(Focus()) << "the display gave this window no focus";
    struct Case {
        const char* name;
        int from, to; // the dragged columns of line 1
        wxPoint (*drop)(EditOpsWindowTest&);
        const wchar_t* moved;
        const wchar_t* dragged;
    };
    const Case cases[] = {
        { "behind", 0, 3, [](EditOpsWindowTest& t) { return wxPoint(470, t.LineY(1)); }, L" def ghiabc\r\nz", L"abc" },
        { "before", 8, 11, [](EditOpsWindowTest& t) { return wxPoint(t.XOf(1, 1), t.LineY(1)); }, L"aghibc def \r\nz",
            L"ghi" },
        { "on the next line", 4, 7, [](EditOpsWindowTest& t) { return wxPoint(470, t.LineY(2)); }, L"abc  ghi\r\nzdef",
            L"def" },
        { "elsewhere", 0, 3, [](EditOpsWindowTest&) { return wxPoint(-1, -1); }, L" def ghi\r\nz", L"abc" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetText(L"abc def ghi\r\nz");
        edit->GetSelection().start = TextPos { c.from, 1 };
        edit->GetSelection().end = TextPos { c.to, 1 };
        edit->dropAt = c.drop(*this);
        const wxPoint press(XOf(c.from + 1, 1), LineY(1));
        Mouse(wxEVT_LEFT_DOWN, press);
        EXPECT_TRUE(edit->IsDraggingText());
        Mouse(wxEVT_MOTION, press + wxPoint(3, 0)); // not yet a drag
        EXPECT_TRUE(edit->dragged.empty());
        Mouse(wxEVT_MOTION, press + wxPoint(0, 20));
        EXPECT_EQ(edit->dragged, c.dragged);
        EXPECT_EQ(Text(), c.moved);
        edit->UndoRedo(false);
        EXPECT_EQ(Text(), L"abc def ghi\r\nz");
        edit->dragged.clear();
        Mouse(wxEVT_LEFT_UP, press + wxPoint(0, 20), false);
    }
}

TEST_F(EditOpsWindowTest, APressInsideTheSelectionWithoutADragCollapsesIt)
{
    ASSERT_TRUE(Focus()) << "the display gave this window no focus";
    SetText(L"abc def");
    edit->GetSelection().end = TextPos { 5, 1 };
    const wxPoint press(XOf(2, 1), LineY(1));
    Mouse(wxEVT_LEFT_DOWN, press);
    EXPECT_EQ(edit->GetSelection().end, (TextPos { 5, 1 })); // waits for a drag
    Mouse(wxEVT_LEFT_UP, press, false);
    EXPECT_EQ(edit->GetSelection().start, (TextPos { 2, 1 }));
    EXPECT_EQ(edit->GetSelection().end, (TextPos { 2, 1 }));
    EXPECT_TRUE(edit->dragged.empty());

    // Dropping onto the selection it came from does nothing.
    edit->GetSelection().end = TextPos { 5, 1 };
    edit->dropAt = wxPoint(XOf(3, 1), LineY(1));
    Mouse(wxEVT_LEFT_DOWN, press);
    Mouse(wxEVT_MOTION, press + wxPoint(0, 10));
    EXPECT_EQ(edit->dragged, wxT("c d"));
    EXPECT_EQ(Text(), L"abc def");
    Mouse(wxEVT_LEFT_UP, press, false);
}

TEST_F(EditOpsWindowTest, DraggingASelectionBeyondTheWindowScrolls)
{
    ASSERT_TRUE(Focus()) << "the display gave this window no focus";
    std::wstring text;
    for (int i = 1; i <= 40; ++i)
        text += L"row\r\n";
    SetText(text.c_str());
    const int lastVisible = edit->LastVisibleLine(1);
    Mouse(wxEVT_LEFT_DOWN, wxPoint(XOf(1, 1), LineY(1)));
    const int below = edit->GetClientSize().y + 20;
    Mouse(wxEVT_MOTION, wxPoint(100, below));
    Mouse(wxEVT_MOTION, wxPoint(100, below));
    EXPECT_EQ(edit->GetTopLine(), 3);
    Mouse(wxEVT_LEFT_UP, wxPoint(100, below), false);
    EXPECT_EQ(edit->GetSelection().start, (TextPos { 1, 1 }));
    EXPECT_GE(edit->GetSelection().end.line, lastVisible);
}

TEST_F(EditOpsWindowTest, TheContextMenuComesFromTheHostOnlyWithTheFocus)
{
    FakeHost host;
    ScopedService<EditorHost> scope(&host);
    auto* inner = new TRVEdit(
        frame, wxID_ANY, wxPoint(0, 310), wxSize(200, 50), 0, wxT("inner"), ZahlFormatObj(), kEditModeEquations);
    ASSERT_EQ(inner->GetEditMode(), kEditModeEquations);
    wxMouseEvent right(wxEVT_RIGHT_UP);
    inner->ProcessEvent(right);
    EXPECT_EQ(inner->GetEditMode(), kEditModeWorksheet);
    EXPECT_EQ(host.menusAsked, 0);
    ASSERT_TRUE(Focus()) << "the display gave this window no focus";
    wxMouseEvent again(wxEVT_RIGHT_UP);
    edit->ProcessEvent(again);
    EXPECT_EQ(host.menusAsked, 1);
}

TEST_F(EditOpsWindowTest, ADragMoveAndADoubleClickAreRecordedAndReplayToTheSameText)
{
    ASSERT_TRUE(Focus()) << "the display gave this window no focus";
    SetText(L"f(x) = sin((x+1)*2)\r\nabc def");
    FakeRecorder recorder;
    ScopedService<MacroRecorder> scope(&recorder);
    edit->GetSelection().start = TextPos { 0, 2 };
    edit->GetSelection().end = TextPos { 3, 2 };
    edit->dropAt = wxPoint(470, LineY(2));
    const wxPoint press(XOf(1, 2), LineY(2));
    Mouse(wxEVT_LEFT_DOWN, press);
    Mouse(wxEVT_MOTION, press + wxPoint(0, -20));
    Mouse(wxEVT_LEFT_UP, press + wxPoint(0, -20), false);
    ASSERT_EQ(Text(), L"f(x) = sin((x+1)*2)\r\n defabc");

    // A double click inside x+1 selects the bracket group around it.
    // The toolkit's order: press, release, press, double click, release.
    const wxPoint inside(XOf(13, 1), LineY(1));
    Mouse(wxEVT_LEFT_DOWN, inside);
    Mouse(wxEVT_LEFT_UP, inside, false);
    Mouse(wxEVT_LEFT_DOWN, inside);
    Mouse(wxEVT_LEFT_DCLICK, inside);
    Mouse(wxEVT_LEFT_UP, inside, false);
    EXPECT_EQ(edit->GetSelection().start, (TextPos { 11, 1 }));
    EXPECT_EQ(edit->GetSelection().end, (TextPos { 16, 1 }));
    Char(L'y');
    recorder.recording = false;
    ASSERT_EQ(Text(), L"f(x) = sin(y*2)\r\n defabc");

    std::vector<std::wstring> names;
    for (XmlNodeObj* s : recorder.Steps())
        names.push_back(s->GetName().GetData());
    EXPECT_NE(std::find(names.begin(), names.end(), L"CMD_EXTENDSEL"), names.end());
    auto* other = test::MakeWorksheetEditor(frame, wxT("other"));
    other->InsertText(L"f(x) = sin((x+1)*2)\r\nabc def", false, false, false);
    for (XmlNodeObj* s : recorder.Steps()) {
        recorder.playing = s;
        wxCommandEvent step(wxEVT_MENU, FindStepId(s));
        other->ProcessEvent(step);
    }
    EXPECT_EQ(std::wstring(other->GetModel().GetText().GetData()), Text());
}

// A second double click at the same place goes on to the enclosing bracket group; GTK sends a
// press before each double click, which must not end the extension.
TEST_F(EditOpsWindowTest, ASecondDoubleClickExtendsTheSelectionToTheEnclosingGroup)
{
    ASSERT_TRUE(Focus()) << "the display gave this window no focus";
    SetText(L"f(x) = sin((x+1)*2)");
    const wxPoint inside(XOf(13, 1), LineY(1));
    const auto doubleClick = [&] {
        Mouse(wxEVT_LEFT_DOWN, inside);
        Mouse(wxEVT_LEFT_UP, inside, false);
        Mouse(wxEVT_LEFT_DOWN, inside);
        Mouse(wxEVT_LEFT_DCLICK, inside);
        Mouse(wxEVT_LEFT_UP, inside, false);
    };
    doubleClick();
    ASSERT_EQ(edit->GetSelection().start, (TextPos { 11, 1 }));
    ASSERT_EQ(edit->GetSelection().end, (TextPos { 16, 1 }));
    doubleClick();
    const TextPos start = edit->GetSelection().start;
    const TextPos end = edit->GetSelection().end;
    EXPECT_LE(start.column, 11);
    EXPECT_GE(end.column, 16);
    EXPECT_GT(end.column - start.column, 5) << start.column << ".." << end.column;
}

TEST_F(EditOpsWindowTest, TabGoesToTheFirstChildOrFromAnEquationsEditorToItsWindow)
{
    auto* hidden = new wxResizeableControl(edit, wxID_ANY, wxPoint(20, 100), wxSize(60, 40));
    hidden->Hide();
    auto* shown = new wxResizeableControl(edit, wxID_ANY, wxPoint(100, 100), wxSize(60, 40));
    auto* equations = new wxWindow(frame, wxID_ANY, wxPoint(0, 310), wxSize(200, 60));
    auto* inner = new TRVEdit(
        equations, wxID_ANY, wxPoint(0, 0), wxSize(200, 60), 0, wxT("inner"), ZahlFormatObj(), kEditModeEquations);
    wxTheApp->ProcessPendingEvents();
    ASSERT_TRUE(Focus()) << "the display gave this window no focus";
    wxKeyEvent tab(wxEVT_KEY_DOWN);
    tab.m_keyCode = WXK_TAB;
    edit->ProcessEvent(tab);
    wxYield();
    EXPECT_TRUE(shown->HasFocus());
    inner->SetFocus();
    wxYield();
    inner->ProcessEvent(tab);
    wxYield();
    EXPECT_TRUE(equations->HasFocus());
    EXPECT_EQ(inner->GetEditMode(), kEditModeEquations);
}

TEST_F(EditOpsWindowTest, CopyOffersThePictureOfTheSelectedLinesAtZoomOneBesideTheText)
{
    if (!wxTheClipboard->Open())
        GTEST_SKIP() << "no clipboard";
    wxTheClipboard->Close();
    SetText(L"f(x) = x^2/3\r\ng(x) = 1\r\nh = 2");
    edit->SetZoom(2.0f);
    const int widest = edit->GetMaxLineWidth();
    const int zoomedHeight = edit->LineHeight(1) + edit->LineHeight(2);
    edit->GetSelection().end = TextPos { 3, 2 };
    wxCommandEvent copy(wxEVT_MENU, wxID_COPY);
    edit->ProcessEvent(copy);
    // The window's own layout is back at its zoom.
    EXPECT_EQ(edit->LineHeight(1) + edit->LineHeight(2), zoomedHeight);
    EXPECT_EQ(edit->GetMaxLineWidth(), widest);

    ASSERT_TRUE(wxTheClipboard->Open());
    EXPECT_TRUE(wxTheClipboard->IsSupported(wxDataFormat(wxT("RaveloVektis Text Data 1.0"))));
    EXPECT_TRUE(wxTheClipboard->IsSupported(wxDataFormat(wxT("image/svg+xml"))));
    wxTextDataObject text;
    ASSERT_TRUE(wxTheClipboard->GetData(text));
    EXPECT_EQ(text.GetText(), wxT("f(x) = x^2/3\r\ng(x"));
    wxBitmapDataObject picture;
    ASSERT_TRUE(wxTheClipboard->IsSupported(wxDF_BITMAP));
    ASSERT_TRUE(wxTheClipboard->GetData(picture));
    wxTheClipboard->Close();
    const wxBitmap bitmap = picture.GetBitmap();
    ASSERT_TRUE(bitmap.IsOk());
    // Two lines at zoom 1: about half the zoomed height.
    EXPECT_LT(bitmap.GetHeight(), zoomedHeight * 3 / 4);
    EXPECT_GT(bitmap.GetHeight(), zoomedHeight / 4);
    EXPECT_GT(bitmap.GetWidth(), 20);
}

// A cut across lines joins what stays of them: where that line would be longer than a worksheet
// holds (here 10 bytes), the cut is turned down with the bound named, the text stays and the
// clipboard keeps what it held.
TEST_F(EditOpsWindowTest, ACutThatJoinsLinesBeyondTheBoundIsTurnedDownAndKeepsTheClipboard)
{
    if (!wxTheClipboard->Open())
        GTEST_SKIP() << "no clipboard";
    wxTheClipboard->SetData(new wxTextDataObject(wxT("kept")));
    wxTheClipboard->Close();
    const std::size_t kept = SetPasteLineBytes(10);
    struct Restore {
        std::size_t bound;
        ~Restore() { SetPasteLineBytes(bound); }
    } restore { kept };
    SetText(L"aaaaaaa\r\nbbbbbbb");
    edit->GetSelection().start = TextPos { 5, 1 };
    edit->GetSelection().end = TextPos { 1, 2 };
    wxString said;
    wxCommandEvent cut(wxEVT_MENU, wxID_CUT);
    wxTEST_DIALOG(edit->ProcessEvent(cut),
        test::DialogAnswer<wxMessageDialog>(
            [&said](wxMessageDialog& box) {
                said = box.GetMessage();
                return static_cast<int>(wxID_OK);
            },
            "the cut turned down"));
    EXPECT_NE(said.find("a line of 11 bytes"), wxString::npos) << said;
    EXPECT_EQ(Text(), L"aaaaaaa\r\nbbbbbbb");
    EXPECT_FALSE(edit->GetUndoList().CanUndo());
    ASSERT_TRUE(wxTheClipboard->Open());
    wxTextDataObject text;
    EXPECT_TRUE(wxTheClipboard->GetData(text));
    wxTheClipboard->Close();
    EXPECT_EQ(text.GetText(), wxT("kept"));
}

// The character formats of the tool bar are offered on a comment line only, and follow the caret's
// line through every change that makes a line a comment or a formula (the answer is kept between
// idle passes for as long as the text and the caret's line stay).
TEST_F(EditOpsWindowTest, TheCharacterFormatsFollowTheCaretLineAsItBecomesACommentAndBack)
{
    SetText(L"f(x) = x\r\n comment");
    ASSERT_TRUE(Focus()) << "the display gave this window no focus";
    const struct Step {
        const char* what;
        std::function<void()> act;
        bool offered;
    } steps[] = {
        { "on a formula line",
            [&] {
                edit->SetSelection(TextPos { 2, 1 }, TextPos { 2, 1 }, false);
            },
            false },
        { "on a comment line",
            [&] {
                edit->SetSelection(TextPos { 2, 2 }, TextPos { 2, 2 }, false);
            },
            true },
        { "back on the formula line",
            [&] {
                edit->SetSelection(TextPos { 0, 1 }, TextPos { 0, 1 }, false);
            },
            false },
        { "a blank typed before the formula", [&] { Char(L' '); }, true },
        { "the blank taken back", [&] { edit->UndoRedo(false); }, false },
        { "and typed again", [&] { edit->UndoRedo(true); }, true },
        { "the line's text cut",
            [&] {
                edit->SetSelection(TextPos { 0, 1 }, TextPos { 9, 1 }, false);
                edit->Cut();
            },
            false },
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.act();
        for (const char* command :
            { "CMD_COMMENTFONT", "CMD_FONTBOLD", "CMD_FONTITALIC", "CMD_FONTUNDERLINE", "ICM_FONTHEIGHT" })
            EXPECT_EQ(Update(command).GetEnabled(), step.offered) << command;
    }
}

} // namespace
} // namespace rv
