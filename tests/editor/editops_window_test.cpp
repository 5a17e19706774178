// The editor's operations for other windows, its scroll bars, the mouse wheel and its child windows,
// driven under Xvfb with synthetic events. What needs the keyboard focus (text drag and drop,
// dragging a selection beyond the window, the context menu, Tab) or the clipboard is in
// editops_focus_test.cpp, which runs alone.
#include <cstddef>
#include <string>
#include <utility>
#include <wx/dataobj.h>
#include <wx/msgdlg.h>

#include "editops_fixture.h"
#include "res/xrcnames.h"
#include "support/dialoganswer.h"
#include "support/settle.h"

namespace rv {
namespace {

TEST_F(EditOpsWindowTest, OffsetsLinesAndTextForOtherWindows)
{
    // The test expects an empty editor to report length 0, a last line index of 1 and empty plain
    // text.
    EXPECT_EQ(edit->GetTextLength(), 0);
    EXPECT_EQ(edit->GetLastLineIndex(), 1);
    EXPECT_EQ(std::wstring(edit->GetPlainText()), L"");

    SetText(L"ab\r\nc");
    EXPECT_EQ(edit->GetTextLength(), 5);
    struct Case {
        int offset;
        int line;
    };
    for (const Case c : { Case { 0, 0 }, Case { 3, 0 }, Case { 4, 1 }, Case { 5, 1 }, Case { 99, 0 } }) {
        SCOPED_TRACE(c.offset);
        EXPECT_EQ(edit->GetLineFromOffset(c.offset), c.line);
    }
    EXPECT_EQ(edit->GetLineStartOffset(1), 4);
    EXPECT_EQ(edit->GetLineStartOffset(7), 0); // no such line
    edit->GetSelection().Collapse(TextPos { 1, 2 });
    // With the caret at TextPos {1, 2}, -1 resolves to line index 1, whose start is offset 4.
    EXPECT_EQ(edit->GetLineStartOffset(-1), 4); // the caret's line
    edit->GetSelection().start = TextPos { 1, 1 }; // selected backwards from line 2 to line 1
    EXPECT_EQ(edit->GetLineFromOffset(-1), 0);
    EXPECT_TRUE(edit->SetSelectionOffsets(0, 5, false));
    EXPECT_EQ(edit->GetSelection().start, (TextPos { 0, 1 }));
    EXPECT_EQ(edit->GetSelection().end, (TextPos { 1, 2 }));
    EXPECT_EQ(std::wstring(edit->GetPlainText()), L"ab\r\nc");
    edit->ClearTextBuffer();

    // Raw lengths count format codes; the line's text is the source with its codes.
    SetText(L" \x0C"
            L"1x");
    // The raw line length is 4 because it counts the format code and the character after it, while
    // GetTextLength counts only the blank and "x".
    EXPECT_EQ(edit->GetLineLength(0), 4);
    EXPECT_EQ(edit->GetTextLength(), 2);
    EXPECT_EQ(std::wstring(edit->GetLineText(0).GetData()),
        L" \x0C"
        L"1x");

    // Inserted text joins the caret line and takes the rest of it onto its last line.
    SetText(L"ab");
    // Discarding edits first means the modified flag and the undo list checked below reflect only
    // this insertion.
    edit->DiscardEdits();
    edit->GetSelection().Collapse(TextPos { 1, 1 });
    // The insertion point is column 1 of "ab": "a" is followed by "x", and "y" is followed by the
    // rest, "b". The returned TextPos {1, 2} is the position just after the inserted text.
    const TextPos q = edit->InsertText(L"x\r\ny", true, true, false);
    EXPECT_EQ(Text(), L"ax\r\nyb");
    EXPECT_EQ(q, (TextPos { 1, 2 }));
    EXPECT_TRUE(edit->IsModified());
    EXPECT_TRUE(edit->GetUndoList().CanUndo());
    edit->UndoRedo(false);
    EXPECT_EQ(Text(), L"ab");
    EXPECT_FALSE(edit->GetUndoList().CanUndo()); // one item
    // After Clear the test expects the modified flag to be reset, not just the text emptied.
    edit->Clear();
    EXPECT_FALSE(edit->IsModified());
}

TEST_F(EditOpsWindowTest, CaretPositionInTheStatusBarAndFocusRequests)
{
    FakeHost host;
    ScopedService<EditorHost> scope(&host);
    std::vector<wxObject*> focused;
    // A focus request reaches the frame as a menu event with this XRC id, carrying the requesting
    // editor as its event object. The handler records that object.
    const int focusId = wxXmlResource::GetXRCID(rv::icm::kEditSetFocus);
    frame->Bind(
        wxEVT_MENU, [&](wxCommandEvent& e) { focused.push_back(e.GetEventObject()); }, focusId);
    std::wstring text;
    for (int i = 1; i <= 12; ++i)
        text += L"line " + std::to_wstring(i) + L"\r\n";
    SetText(text.c_str());
    edit->SetSelectionOffsets(edit->GetLineStartOffset(11) + 5, edit->GetLineStartOffset(11) + 5, false);
    EXPECT_EQ(host.status, wxT("12;5"));
    // A selection made backwards shows its lower end.
    edit->SetSelectionOffsets(edit->GetLineStartOffset(2) + 3, 1, false);
    EXPECT_EQ(host.status, wxT("1;1"));
    wxFocusEvent gained(wxEVT_SET_FOCUS);
    // Gaining focus is expected to send a focus request naming the editor and to leave the caret
    // status shown. Losing focus empties the status.
    edit->ProcessEvent(gained);
    ASSERT_FALSE(focused.empty());
    EXPECT_EQ(focused.back(), edit);
    EXPECT_EQ(host.status, wxT("1;1"));
    wxFocusEvent lost(wxEVT_KILL_FOCUS);
    edit->ProcessEvent(lost);
    EXPECT_EQ(host.status, wxT(""));

    // The left margin has a cursor of its own.
    const auto cursorAt = [&](int x) {
        wxSetCursorEvent event(x, 10);
        edit->ProcessEvent(event);
        EXPECT_TRUE(event.HasCursor()) << x;
        return event.GetCursor();
    };
    EXPECT_TRUE(cursorAt(2).IsSameAs(cursorAt(5)));
    EXPECT_FALSE(cursorAt(2).IsSameAs(cursorAt(100)));
    EXPECT_TRUE(cursorAt(100).IsSameAs(cursorAt(200)));
    wxKeyEvent down(wxEVT_KEY_DOWN);
    down.m_keyCode = WXK_DOWN;
    edit->ProcessEvent(down);
    EXPECT_EQ(host.status, wxT("2;1")); // the keys show where the caret went
}

TEST_F(EditOpsWindowTest, ScrollBarsStepPageAndJump)
{
    std::wstring text;
    for (int i = 1; i <= 60; ++i)
        text += L"f" + std::to_wstring(i) + L"(x) = x^2\r\n";
    SetText(text.c_str());
    const int page = edit->VisibleLinesFrom(1);
    ASSERT_GT(page, 2);
    struct Case {
        wxEventType type;
        int position;
        int top;
    };
    const Case cases[] = {
        { wxEVT_SCROLLWIN_LINEDOWN, 0, 2 },
        { wxEVT_SCROLLWIN_LINEDOWN, 0, 3 },
        { wxEVT_SCROLLWIN_LINEUP, 0, 2 },
        { wxEVT_SCROLLWIN_PAGEDOWN, 0, 2 + page },
        { wxEVT_SCROLLWIN_TOP, 0, 1 },
        { wxEVT_SCROLLWIN_LINEUP, 0, 1 },
        { wxEVT_SCROLLWIN_THUMBRELEASE, 19, 20 },
        { wxEVT_SCROLLWIN_BOTTOM, 0, edit->GetVScrollLines() },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.top);
        edit->ScrollVertically(c.type, c.position);
        EXPECT_EQ(edit->GetTopLine(), c.top);
        // After every step the scroll bar position is expected to be the top line minus one.
        EXPECT_EQ(edit->GetScrollPos(wxVERTICAL), edit->GetTopLine() - 1);
    }
    edit->ScrollVertically(wxEVT_SCROLLWIN_TOP, 0);
    EXPECT_EQ(edit->GetScrollOrigin(), wxPoint(0, 0));
    // ScrollBy takes lines first and returns how many lines it scrolled. The origin moves in
    // pixels, here 3 line heights.
    EXPECT_EQ(edit->ScrollBy(3, 0), 3);
    EXPECT_EQ(edit->GetScrollOrigin().y, 3 * edit->LineHeight(1));

    // Without live scrolling the thumb only shows where it would go; the release scrolls.
    edit->ScrollVertically(wxEVT_SCROLLWIN_TOP, 0);
    edit->ScrollVertically(wxEVT_SCROLLWIN_THUMBTRACK, 11);
    EXPECT_EQ(edit->GetTopLine(), 1);
    ASSERT_NE(edit->GetScrollTip(), nullptr);
    EXPECT_EQ(edit->GetScrollTip()->GetStaticText()->GetLabel(), wxT("Line 12 : 'f12(x)'"));
    edit->ScrollVertically(wxEVT_SCROLLWIN_THUMBRELEASE, 11);
    EXPECT_EQ(edit->GetTopLine(), 12);
    EXPECT_EQ(edit->GetScrollTip(), nullptr);
    edit->SetViewOption(true, kViewLiveScroll, false);
    edit->ScrollVertically(wxEVT_SCROLLWIN_THUMBTRACK, 4);
    EXPECT_EQ(edit->GetTopLine(), 5);
    EXPECT_EQ(edit->GetScrollTip(), nullptr);
}

TEST_F(EditOpsWindowTest, HorizontalScrollingAndTheWheel)
{
    std::wstring line(300, L'x');
    SetText((line + L"\r\n" + line + L"\r\n" + line).c_str());
    // One horizontal line step is expected to equal the margin width in pixels.
    const int step = edit->GetMarginWidth();
    ASSERT_GT(step, 0);
    edit->ScrollHorizontally(wxEVT_SCROLLWIN_LINEDOWN, 0);
    EXPECT_EQ(edit->GetScrollX(), step);
    edit->ScrollHorizontally(wxEVT_SCROLLWIN_THUMBTRACK, 100); // not live: nothing
    EXPECT_EQ(edit->GetScrollX(), step);
    // On release the horizontal position becomes the thumb position itself, 100 pixels.
    edit->ScrollHorizontally(wxEVT_SCROLLWIN_THUMBRELEASE, 100);
    EXPECT_EQ(edit->GetScrollX(), 100);
    // Page up from 100 is clamped at 0, and a further line up stays at 0.
    edit->ScrollHorizontally(wxEVT_SCROLLWIN_PAGEUP, 0);
    EXPECT_EQ(edit->GetScrollX(), 0);
    edit->ScrollHorizontally(wxEVT_SCROLLWIN_LINEUP, 0);
    EXPECT_EQ(edit->GetScrollX(), 0);
    // The second argument of ScrollBy is horizontal pixels, so the origin's x becomes 40.
    edit->ScrollBy(0, 40);
    EXPECT_EQ(edit->GetScrollOrigin().x, 40);

    std::wstring many;
    for (int i = 1; i <= 50; ++i)
        many += L"a\r\n";
    SetText(many.c_str());
    edit->ScrollVertically(wxEVT_SCROLLWIN_THUMBRELEASE, 20);
    ASSERT_EQ(edit->GetTopLine(), 21);
    // Each wheel event uses 120 per notch and 3 lines per notch. Rotation that does not fill a
    // notch is kept for the next event.
    const auto wheel = [&](int rotation) {
        wxMouseEvent event(wxEVT_MOUSEWHEEL);
        event.m_wheelRotation = rotation;
        event.m_wheelDelta = 120;
        event.m_linesPerAction = 3;
        edit->ProcessEvent(event);
    };
    wheel(60); // half a notch: nothing yet
    EXPECT_EQ(edit->GetTopLine(), 21);
    wheel(60); // the remainder makes one notch up
    EXPECT_EQ(edit->GetTopLine(), 18);
    wheel(-240);
    // -240 is two notches down, 2 × 3 = 6 lines, so the top line goes from 18 to 24.
    EXPECT_EQ(edit->GetTopLine(), 24);
}

TEST_F(EditOpsWindowTest, DroppedTextIsCleanedOfCodesAndSelected)
{
    SetText(L"ab");
    RVTextDropTarget target(edit);
    const wxPoint at(470, LineY(1));
    // The drop at x 470 lands at the end of "ab". The control characters \x01 and \x0C are
    // dropped, and the characters after them are kept. The four remaining characters "x1Py" are
    // selected, from column 2 to column 6.
    target.OnEnter(at.x, at.y, wxDragCopy);
    ASSERT_TRUE(target.OnDropText(at.x, at.y,
        wxString(L"x\x01"
                 L"1\x0C"
                 L"Py")));
    EXPECT_EQ(Text(), L"abx1Py");
    EXPECT_EQ(edit->GetSelection().start, (TextPos { 2, 1 }));
    EXPECT_EQ(edit->GetSelection().end, (TextPos { 6, 1 }));
}

// A drop as the toolkit hands it over: the other program's bytes go into the target's own data
// object, then the drop is made at the point.
class HandedDrop : public RVTextDropTarget {
public:
    // The bytes are held until GetData copies them into the target's data object.
    HandedDrop(TRVEdit* edit, std::string bytes) : RVTextDropTarget(edit), bytes_(std::move(bytes)) { }

    // GetData puts the stored bytes into the target's data object as Unicode text, so OnData goes
    // through its usual conversion and length checks. It returns true for any bytes.
    bool GetData() override
    {
        GetDataObject()->SetData(wxDataFormat(wxDF_UNICODETEXT), bytes_.size(), bytes_.data());
        return true;
    }

private:
    std::string bytes_;
};

// A drop that would make a line longer than a worksheet holds (here 40 bytes; in the program the
// 16 MB of one line) is turned down with the bound named, before its text is converted or inserted;
// the line at the drop point counts with it, and a line just within the bound is dropped. 100
// million digits dragged onto the worksheet kept a core busy for minutes, and one digit more than
// a line holds was taken, to be refused only by the next save.
TEST_F(EditOpsWindowTest, ADropThatMakesALineLongerThanAWorksheetHoldsIsTurnedDown)
{
    constexpr std::size_t kBound = 40;
    // SetPasteLineBytes returns the previous bound. Restore's destructor puts that bound back even
    // when an ASSERT leaves the test early.
    const std::size_t kept = SetPasteLineBytes(kBound);
    struct Restore {
        std::size_t bound;
        ~Restore() { SetPasteLineBytes(bound); }
    } restore { kept };
    // With a bound of 40, the lengths work out as follows. In the first and third cases the second
    // line has 41 digits. In the second case, "ab" plus 39 digits makes 41. In the fourth, "ab"
    // plus 20 tabs at two bytes each makes 42. In the fifth, "ab" plus 38 digits is exactly 40. In
    // the sixth, the lines come to 40, 40 and 1.
    const std::string digits(kBound, '7');
    const struct Case {
        const char* what;
        std::string bytes;
        const char* said; // the refusal, or null: dropped
    } cases[] = {
        { "a line beyond the bound", "1\r\n" + digits + "7", "a line of 41 bytes" },
        { "a line that the line at the drop point makes too long", digits.substr(1), "a line of 41 bytes" },
        { "a line beyond it among short ones", "1\r\n" + digits + "7\n2", "a line of 41 bytes" },
        { "tabs, which a file stores in two bytes each", std::string(20, '\t'), "a line of 42 bytes" },
        { "a line just within it", digits.substr(2), nullptr },
        { "lines within it", digits.substr(2) + "\r\n" + digits + "\r\n1", nullptr },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetText(L"ab");
        edit->DiscardEdits();
        // The caret sits at column 0, but the drop goes to the end of the line. The refused cases
        // check that the selection end is still there afterwards.
        edit->GetSelection().Collapse(TextPos { 0, 1 });
        const std::wstring before = Text();
        // The editor takes the new target on each pass. The cast is valid because this target was
        // just set.
        edit->SetDropTarget(new HandedDrop(edit, c.bytes));
        auto* target = static_cast<HandedDrop*>(edit->GetDropTarget());
        const wxPoint at(470, LineY(1)); // the end of the line
        target->OnEnter(at.x, at.y, wxDragCopy);
        // A null refusal means the drop must succeed. OnData returns wxDragCopy, and the UTF-8
        // bytes appear after "ab".
        if (c.said == nullptr) {
            EXPECT_EQ(target->OnData(at.x, at.y, wxDragCopy), wxDragCopy);
            EXPECT_EQ(Text(), L"ab" + wxString::FromUTF8(c.bytes).ToStdWstring());
            continue;
        }
        wxString said;
        // A refused drop is expected to show one message box inside this block. The answer records
        // its text and closes it with OK.
        wxTEST_DIALOG(
            {
                EXPECT_EQ(target->OnData(at.x, at.y, wxDragCopy), wxDragNone);
                test::Settle();
            },
            test::DialogAnswer<wxMessageDialog>(
                [&said](wxMessageDialog& box) {
                    said = box.GetMessage();
                    return static_cast<int>(wxID_OK);
                },
                "the drop turned down"));
        // The message must name the line's size and the bound, and must begin with "The text
        // dropped".
        EXPECT_NE(said.find(c.said), wxString::npos) << said;
        EXPECT_NE(said.find("at most 40 bytes"), wxString::npos) << said;
        EXPECT_TRUE(said.StartsWith("The text dropped")) << said;
        // A refusal must leave the text, the selection, the undo list and the modified flag as
        // they were before the drop.
        EXPECT_EQ(Text(), before) << "nothing dropped";
        EXPECT_EQ(edit->GetSelection().end, (TextPos { 0, 1 }));
        EXPECT_FALSE(edit->GetUndoList().CanUndo());
        EXPECT_FALSE(edit->IsModified());
    }
}

TEST_F(EditOpsWindowTest, ChildWindowsAreRecordedRenumberedAndReplayed)
{
    FakeRecorder recorder;
    ScopedService<MacroRecorder> scope(&recorder);
    std::vector<int> renumbered;
    // Every request to renumber the child windows reaches the frame as a menu event, and its id is
    // recorded.
    frame->Bind(
        wxEVT_MENU, [&](wxCommandEvent& e) { renumbered.push_back(e.GetId()); },
        wxXmlResource::GetXRCID(rv::icm::kRenumberChildren));
    auto* child = new wxResizeableControl(edit, 77, wxPoint(30, 40), wxSize(100, 50));
    // After the pending events run, creating child 77 is expected to mark the editor modified. It
    // should also record a CMD_RESIZEWINDOW step that names the child by its id and holds its
    // rectangle.
    wxTheApp->ProcessPendingEvents();
    EXPECT_TRUE(edit->IsModified());
    ASSERT_FALSE(recorder.Steps().empty());
    XmlNodeObj* step = recorder.Steps().back();
    EXPECT_EQ(std::wstring(step->GetName().GetData()), L"CMD_RESIZEWINDOW");
    KLPStr window;
    ASSERT_TRUE(step->GetAttribute(L"window", window));
    EXPECT_EQ(std::wstring(window.GetData()), L"77");
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
    ASSERT_TRUE(ReadEditRect(*step, x, y, w, h));
    EXPECT_EQ(wxRect(x, y, w, h), wxRect(30, 40, 100, 50));

    // Replay moves the window the step names; a damaged rectangle is ignored.
    recorder.recording = false;
    struct Case {
        const wchar_t* endx;
        wxRect expected;
    };
    // Replay reads the corners startx, starty, endx and endy. The first case gives 10,20 to 90,80,
    // which is 80 × 60. In the second, endx 5 lies left of startx, and in the third, the number is
    // too large for an int; both are ignored, so the rectangle from the first case stays. The
    // cases therefore depend on their order.
    for (const Case c : { Case { L"90", wxRect(10, 20, 80, 60) }, Case { L"5", wxRect(10, 20, 80, 60) },
             Case { L"99999999999", wxRect(10, 20, 80, 60) } }) {
        XmlNodeObj replay(XmlNodeObj::kElementNode, KLPStr(L"CMD_RESIZEWINDOW"));
        replay.AddAttribute(KLPStr(L"startx"), KLPStr(L"10"));
        replay.AddAttribute(KLPStr(L"starty"), KLPStr(L"20"));
        replay.AddAttribute(KLPStr(L"endx"), KLPStr(c.endx));
        replay.AddAttribute(KLPStr(L"endy"), KLPStr(L"80"));
        recorder.playing = &replay;
        wxCommandEvent event(wxEVT_MENU, wxXmlResource::GetXRCID("CMD_RESIZEWINDOW"));
        // The event object tells the editor which child window the step moves.
        event.SetEventObject(child);
        edit->ProcessEvent(event);
        EXPECT_EQ(child->GetRect(), c.expected);
    }
    recorder.playing = nullptr;

    // Recording is switched back on so that the deletion is recorded. The test runs pending events
    // twice, then expects exactly one renumber request and a CMD_DELWINDOW step naming 77.
    recorder.recording = true;
    edit->DiscardEdits();
    child->Destroy();
    wxTheApp->ProcessPendingEvents();
    wxTheApp->ProcessPendingEvents();
    EXPECT_TRUE(edit->IsModified());
    EXPECT_EQ(renumbered.size(), 1u);
    step = recorder.Steps().back();
    EXPECT_EQ(std::wstring(step->GetName().GetData()), L"CMD_DELWINDOW");
    ASSERT_TRUE(step->GetAttribute(L"window", window));
    EXPECT_EQ(std::wstring(window.GetData()), L"77");
}

TEST_F(EditOpsWindowTest, AnEquationsEditorAsksForItsWindowToBeDeleted)
{
    auto* equations = new wxWindow(edit, wxID_ANY, wxPoint(10, 10), wxSize(200, 100));
    auto* inner = new TRVEdit(
        equations, wxID_ANY, wxPoint(0, 0), wxSize(200, 100), 0, wxT("inner"), ZahlFormatObj(), kEditModeEquations);
    std::vector<wxObject*> asked;
    frame->Bind(
        wxEVT_MENU, [&](wxCommandEvent& e) { asked.push_back(e.GetEventObject()); },
        wxXmlResource::GetXRCID(rv::icm::kDelWindow));
    // kDelEdit sent to the inner editor is expected to queue a kDelWindow menu event to the frame.
    // The event names the inner editor's parent window, and it arrives only when pending events
    // run.
    wxCommandEvent del(wxEVT_MENU, wxXmlResource::GetXRCID(rv::icm::kDelEdit));
    inner->ProcessEvent(del);
    EXPECT_TRUE(asked.empty()); // queued, not sent
    wxTheApp->ProcessPendingEvents();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], equations);
}

// Each view option and character format has a handler of its own.
TEST_F(EditOpsWindowTest, ViewOptionAndFontHandlersByName)
{
    using Handler = void (*)(TRVEdit&, wxCommandEvent&);
    const struct {
        Handler handler;
        int bit;
    } options[] = {
        { [](TRVEdit& e, wxCommandEvent& event) { e.OnFractionView(event); }, kViewTypeset },
        { [](TRVEdit& e, wxCommandEvent& event) { e.OnHideDiags(event); }, kViewHideChildren },
        { [](TRVEdit& e, wxCommandEvent& event) { e.OnMarkLabels(event); }, kViewMarkLabels },
        { [](TRVEdit& e, wxCommandEvent& event) { e.OnShowAllBrackets(event); }, kViewAllBrackets },
    };
    for (const auto& option : options) {
        SCOPED_TRACE(option.bit);
        // Each handler may change only its own bit. Toggling 1, 0, 1 must leave the other options
        // exactly as they were.
        const int others = edit->GetViewOptions() & ~option.bit;
        for (const int checked : { 1, 0, 1 }) {
            wxCommandEvent event(wxEVT_MENU);
            event.SetInt(checked);
            option.handler(*edit, event);
            EXPECT_EQ(edit->HasViewOption(option.bit), checked == 1);
            EXPECT_EQ(edit->GetViewOptions() & ~option.bit, others);
        }
    }
    const struct {
        Handler handler;
        wchar_t attribute;
    } formats[] = {
        { [](TRVEdit& e, wxCommandEvent& event) { e.OnFontBold(event); }, L'1' },
        { [](TRVEdit& e, wxCommandEvent& event) { e.OnFontItalic(event); }, L'2' },
        { [](TRVEdit& e, wxCommandEvent& event) { e.OnFontUnderline(event); }, L'4' },
    };
    // Formatting columns 1 to 4 of the comment is expected to insert a \x0C code followed by the
    // attribute character for that format. Only the first code in the line is checked.
    for (const auto& format : formats) {
        SetText(L" comment");
        edit->GetSelection().start = TextPos { 1, 1 };
        edit->GetSelection().end = TextPos { 4, 1 };
        wxCommandEvent event(wxEVT_MENU);
        format.handler(*edit, event);
        const std::wstring line = edit->GetLineText(0).GetData();
        const std::size_t code = line.find(L'\x0C');
        ASSERT_NE(code, std::wstring::npos) << static_cast<char>(format.attribute);
        EXPECT_EQ(line[code + 1], format.attribute);
    }
}

TEST_F(EditOpsWindowTest, ViewOptionsAndTextFormatsFromTheMenus)
{
    SetText(L"f(x) = x\r\n comment");
    edit->DiscardEdits();
    // Command sends the named menu command with the given checked state. Changing a view option
    // marks the text modified.
    Command("CMD_SHOWALLBRACKETS", 1);
    EXPECT_TRUE(edit->HasViewOption(kViewAllBrackets));
    EXPECT_TRUE(edit->IsModified());
    Command("CMD_FRACTIONVIEW", 0);
    EXPECT_FALSE(edit->HasViewOption(kViewTypeset));
    EXPECT_FALSE(Update("CMD_SHOWALLBRACKETS").GetChecked()); // needs the typeset view too
    EXPECT_FALSE(Update("CMD_HIDEDIAGS").GetEnabled()); // only in edit mode 4
    // The typeset view is switched back on so the following steps run with it.
    Command("CMD_FRACTIONVIEW", 1);

    edit->GetSelection().start = TextPos { 1, 2 };
    edit->GetSelection().end = TextPos { 4, 2 };
    Command("CMD_FONTBOLD");
    EXPECT_NE(std::wstring(edit->GetLineText(1).GetData()).find(L'\x0C'), std::wstring::npos);

    // A replayed height outside 1..255 changes nothing.
    FakeRecorder recorder;
    // While the recorder plays a step, the command takes the height from the step's attribute.
    // Values 0, 256, -3 and "12x" must leave the text unchanged, and 24 must change it.
    recorder.recording = false;
    ScopedService<MacroRecorder> scope(&recorder);
    const std::wstring before = Text();
    for (const wchar_t* points : { L"0", L"256", L"-3", L"12x" }) {
        SCOPED_TRACE(points);
        XmlNodeObj step(XmlNodeObj::kElementNode, KLPStr(L"CMD_FONTHEIGHT"));
        step.AddAttribute(KLPStr(kPointsAttribute), KLPStr(points));
        recorder.playing = &step;
        Command("CMD_FONTHEIGHT");
        EXPECT_EQ(Text(), before);
    }
    XmlNodeObj step(XmlNodeObj::kElementNode, KLPStr(L"CMD_FONTHEIGHT"));
    step.AddAttribute(KLPStr(kPointsAttribute), KLPStr(L"24"));
    recorder.playing = &step;
    Command("CMD_FONTHEIGHT");
    EXPECT_NE(Text(), before);
}

// Checks the preselected height, then picks another.

class HeightAnswer : public wxExpectModalBase<wxSingleChoiceDialog, HeightAnswer> {
public:
    HeightAnswer(int preselected, int pick) : preselected_(preselected), pick_(pick) { }

protected:
    // The dialog must open on the expected entry. The answer then selects another entry and
    // confirms with OK.
    int OnInvoked(wxSingleChoiceDialog* dialog) const override
    {
        EXPECT_EQ(dialog->GetSelection(), preselected_);
        dialog->SetSelection(pick_);
        return wxID_OK;
    }

private:
    int preselected_;
    int pick_;
};

TEST_F(EditOpsWindowTest, TheFontHeightDialogPreselectsTheBaseSizeAndIsRecorded)
{
    SetText(L" comment");
    edit->GetSelection().end = TextPos { 4, 1 };
    FakeRecorder recorder;
    ScopedService<MacroRecorder> scope(&recorder);
    // A 12-point base font is expected to preselect entry 4. Picking entry 6 chooses 16 points.
    edit->SetFont(wxFont(wxFontInfo(12).FaceName(wxT("Times New Roman"))));
    wxTEST_DIALOG(Command(rv::xrc::ICM_FONTHEIGHT), HeightAnswer(4, 6)); // "12", then "16"
    ASSERT_FALSE(recorder.Steps().empty());
    XmlNodeObj* step = recorder.Steps().back();
    EXPECT_EQ(std::wstring(step->GetName().GetData()), L"CMD_FONTHEIGHT");
    int points = 0;
    // The recorded height must read as an integer from 1 to 255 and equal 16.
    ASSERT_TRUE(ReadMacroInt(*step, kPointsAttribute, 1, 255, points));
    EXPECT_EQ(points, 16);
    // The test expects the attribute at position 2 of the line, shifted right by 8 bits, to be 16,
    // the chosen height.
    EXPECT_EQ(AttributeAt(edit->GetLineText(0), 2) >> 8, 16);

    edit->SetFont(wxFont(wxFontInfo(13).FaceName(wxT("Times New Roman"))));
    wxTEST_DIALOG(Command(rv::xrc::ICM_FONTHEIGHT), HeightAnswer(0, 0)); // no entry for 13: the first, "8"
}

TEST_F(EditOpsWindowTest, AnEquationsEditorKeepsItsCaretVisibleInTheWorksheet)
{
    std::wstring text;
    for (int i = 1; i <= 40; ++i)
        text += L"row\r\n";
    SetText(text.c_str());
    const int lineHeight = edit->LineHeight(1);
    const int clientHeight = edit->GetClientSize().y;
    // An equations window whose lower lines lie below the worksheet's window.
    auto* equations = new wxResizeableControl(
        edit, wxID_ANY, wxPoint(20, clientHeight - 2 * lineHeight), wxSize(200, 8 * lineHeight));
    auto* inner = new TRVEdit(equations, wxID_ANY, wxPoint(0, 0), wxSize(200, 8 * lineHeight), 0, wxT("inner"),
        ZahlFormatObj(), kEditModeEquations);
    // The inner editor gets five lines. Its window starts two worksheet lines above the bottom of
    // the worksheet's client area, so its lower lines lie outside.
    inner->InsertText(L"a\r\nb\r\nc\r\nd\r\ne", false, false, false);
    inner->GetSelection().Collapse(TextPos { 0, 1 });
    wxKeyEvent down(wxEVT_KEY_DOWN);
    down.m_keyCode = WXK_DOWN;
    for (int i = 0; i < 4; ++i)
        inner->ProcessEvent(down);
    ASSERT_EQ(inner->GetSelection().end.line, 5);
    EXPECT_GT(edit->GetTopLine(), 1);
    // The caret's top in worksheet coordinates is the position of the equations window after
    // scrolling plus the caret box's offset inside the inner editor.
    const int caretTop = equations->GetPosition().y + inner->GetCaretBoxRect().y;
    // The caret's line must fit fully in the client area, yet end within one line of its bottom
    // edge.
    EXPECT_LE(caretTop + lineHeight, clientHeight);
    EXPECT_GT(caretTop + 2 * lineHeight, clientHeight); // no further than needed
}

} // namespace
} // namespace rv
