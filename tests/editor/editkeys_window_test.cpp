// The editor's keys, typed characters, recorded and replayed steps, find and replace, and the
// inner editors of equations windows, under Xvfb with synthetic events. Clicks and the clipboard
// need the display to themselves and are in editkeys_focus_test.cpp.
#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <wx/msgdlg.h>
#include <wx/testing.h>

#include "editkeys_fixture.h"
#include "res/xrcnames.h"
#include "support/dialoganswer.h"

namespace rv {
namespace {

TEST_F(EditKeysWindowTest, TypingReturnBackspaceAndDeleteByKeys)
{
    Chars(L"f(x)=x^2");
    Key(WXK_RETURN);
    Chars(L" a note");
    EXPECT_EQ(Text(), L"f(x)=x^2\r\n a note");
    EXPECT_TRUE(edit->IsModified());
    EXPECT_TRUE(edit->GetLines().SetCurrent(2) && edit->GetLines().GetCurrent()->isTextLine);
    Key(WXK_HOME);
    Key(WXK_BACK); // joins the lines
    EXPECT_EQ(Text(), L"f(x)=x^2 a note");
    EXPECT_EQ(edit->GetSelection().end, (TextPos { 8, 1 }));
    Key(WXK_DELETE);
    Key(WXK_END);
    Key(WXK_DELETE); // at the end of the last line: nothing
    EXPECT_EQ(Text(), L"f(x)=x^2a note");
    Char(0x263A); // beyond 255: not typed
    EXPECT_EQ(Text(), L"f(x)=x^2a note");
    Key(WXK_INSERT);
    EXPECT_FALSE(edit->IsInsertMode());
    Key(WXK_HOME);
    Chars(L"g");
    EXPECT_EQ(Text(), L"g(x)=x^2a note");
}

TEST_F(EditKeysWindowTest, KeysAndInsertedTextAtAPageBreakAreUndoneWithThePageBreak)
{
    const std::wstring text = std::wstring(L"a\r\n") + kPageBreakCode + L"\r\nb";
    struct Case {
        const char* name;
        TextPos caret;
        int key; // 0: InsertText of "x"
        const wchar_t* after;
    };
    const Case cases[] = {
        { "backspace after the break", TextPos { 0, 3 }, WXK_BACK, L"a\r\nb" },
        { "delete at the end of the line before", TextPos { 1, 1 }, WXK_DELETE, L"a\r\nb" },
        { "text on the break line", TextPos { 0, 2 }, 0, L"a\r\nx\r\nb" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetText(text.c_str());
        edit->GetSelection().Collapse(c.caret);
        if (c.key != 0)
            Key(c.key);
        else
            edit->InsertText(L"x", true, true, true);
        EXPECT_EQ(Text(), c.after);
        wxCommandEvent undo(wxEVT_MENU, wxID_UNDO);
        edit->ProcessEvent(undo);
        EXPECT_EQ(Text(), text);
    }
}

TEST_F(EditKeysWindowTest, CtrlKeysStepTheFontAndDialogEditorsConsumeTheRest)
{
    const int size = edit->GetFontInfo().pointSize;
    Key(WXK_UP, false, true);
    const int larger = edit->GetFontInfo().pointSize;
    EXPECT_GT(larger, size);
    Key(WXK_DOWN, false, true);
    EXPECT_LT(edit->GetFontInfo().pointSize, larger);

    // Ctrl+Z passes on in the worksheet (to the menu accelerators), not in a dialog's editor.
    wxKeyEvent undo(wxEVT_KEY_DOWN);
    undo.m_keyCode = 'Z';
    undo.SetControlDown(true);
    EXPECT_FALSE(edit->ProcessEvent(undo));
    auto* dialogEditor = new TRVEdit(
        frame, wxID_ANY, wxPoint(0, 0), wxSize(200, 100), 0, wxT("dialog"), ZahlFormatObj(), kEditModeDialog);
    if (dialogEditor->GetEditMode() == kEditModeDialog) {
        EXPECT_TRUE(dialogEditor->ProcessEvent(undo));
    }
}

TEST_F(EditKeysWindowTest, ShiftExtendsAndAPlainKeyCollapses)
{
    SetText(L"abcd\r\nx");
    edit->GetSelection().Collapse(TextPos { 3, 1 });
    Key(WXK_DOWN, true);
    EXPECT_EQ(edit->GetSelection().start, (TextPos { 3, 1 }));
    EXPECT_EQ(edit->GetSelection().end, (TextPos { 1, 2 }));
    Key(WXK_LEFT);
    EXPECT_EQ(edit->GetSelection().start, (TextPos { 0, 2 }));
    EXPECT_EQ(edit->GetSelection().end, (TextPos { 0, 2 }));
    Key(WXK_LEFT);
    EXPECT_EQ(edit->GetSelection().end, (TextPos { 4, 1 }));
    Key(WXK_RIGHT);
    Key(WXK_RIGHT);
    EXPECT_EQ(edit->GetSelection().end, (TextPos { 1, 2 }));
    // Typing over a selection replaces it.
    Key(WXK_HOME, true);
    Chars(L"yz");
    EXPECT_EQ(Text(), L"abcd\r\nyz");
}

// The lines of a pasted text measured as its pieces come are those of the text whole, wherever the
// pieces are cut (a CR LF between two of them too), and what came so far never counts a line longer
// than the whole makes it: a paste is ended on it.
TEST(PastedLinesTest, PiecesCutAnywhereMeasureAsTheTextWhole)
{
    const struct {
        std::string text;
        std::size_t head;
        std::size_t tail;
        std::size_t longest;
    } cases[] = {
        { "", 3, 4, 7 },
        { "abcdef", 2, 1, 9 },
        { "ab\r\nabcd\r\nabc", 0, 0, 4 },
        { "ab\r\nabcd\r\nabc", 5, 2, 7 },
        { "abc\rab\nabcdefg", 0, 1, 8 },
        { "\r\n\r\n", 2, 3, 3 },
        { "abcdefgh\r\nx", 1, 0, 9 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(LongestPastedLine(c.text, c.head, c.tail), c.longest);
        for (std::size_t cut = 0; cut <= c.text.size(); ++cut) {
            PastedLines lines(c.head);
            lines.Add(std::string_view(c.text).substr(0, cut));
            EXPECT_LE(std::max(lines.LongestEnded(), lines.Open()), c.longest) << "cut at " << cut;
            lines.Add(std::string_view(c.text).substr(cut));
            EXPECT_EQ(lines.Longest(c.tail), c.longest) << "cut at " << cut;
        }
        PastedLines bytes(c.head);
        for (const char byte : c.text)
            bytes.Add(std::string_view(&byte, 1));
        EXPECT_EQ(bytes.Longest(c.tail), c.longest) << "a byte a piece";
    }
}

// A key or an inserted text turned down for the line bound leaves no step in a macro being
// recorded: played, it would only be turned down again.
TEST_F(EditKeysWindowTest, ChangesTurnedDownForTheLineBoundAreNotRecorded)
{
    const std::size_t kept = SetPasteLineBytes(10);
    struct Restore {
        std::size_t bound;
        ~Restore() { SetPasteLineBytes(bound); }
    } restore { kept };
    SetText(L"aaaaaaaaa");
    edit->GetSelection().Collapse(TextPos { 9, 1 });
    FakeRecorder recorder;
    ScopedService<MacroRecorder> scope(&recorder);
    int told = 0;
    const auto box = [&told](wxMessageDialog& shown) {
        ++told;
        EXPECT_NE(shown.GetMessage().find("at most 10 bytes"), wxString::npos) << shown.GetMessage();
        return static_cast<int>(wxID_OK);
    };
    wxTEST_DIALOG(
        {
            edit->InsertText(L"bc", true, true, true);
            Chars(L"b");
            Chars(L"c");
        },
        test::DialogAnswer<wxMessageDialog>(box, "the insertion turned down"),
        test::DialogAnswer<wxMessageDialog>(box, "the key turned down"));
    EXPECT_EQ(told, 2);
    EXPECT_EQ(Text(), L"aaaaaaaaab");
    recorder.recording = false;
    const std::vector<XmlNodeObj*> steps = recorder.Steps();
    ASSERT_EQ(steps.size(), 1u);
    KLPStr text;
    ASSERT_TRUE(ReadMacroText(*steps[0], text));
    EXPECT_EQ(std::wstring(text.GetData()), L"b");
}

TEST_F(EditKeysWindowTest, TypedStepsAreRecordedAndReplayToTheSameText)
{
    FakeRecorder recorder;
    ScopedService<MacroRecorder> scope(&recorder);
    Chars(L"ab");
    Key(WXK_RETURN);
    Chars(L"c");
    recorder.recording = false;
    const std::vector<XmlNodeObj*> steps = recorder.Steps();
    std::vector<std::wstring> names;
    for (XmlNodeObj* s : steps)
        names.push_back(s->GetName().GetData());
    ASSERT_EQ(names, (std::vector<std::wstring> { L"CMD_EDITINSERT", L"CMD_EDITRETURN", L"CMD_EDITINSERT" }));
    KLPStr text;
    ASSERT_TRUE(ReadMacroText(*steps[0], text));
    EXPECT_EQ(std::wstring(text.GetData()), L"ab");

    TRVEdit* other = MakeEditor();
    for (XmlNodeObj* s : steps) {
        recorder.playing = s;
        Command(other, wxString(s->GetName().GetData()).utf8_str());
    }
    EXPECT_EQ(Text(other), L"ab\r\nc");
}

TEST_F(EditKeysWindowTest, SelectionsDeletionsAndMenuCommandsAreRecorded)
{
    SetText(L"abc\r\nd");
    FakeRecorder recorder;
    ScopedService<MacroRecorder> scope(&recorder);
    Key(WXK_RIGHT, true);
    Char(L'x'); // replaces the selection
    Key(WXK_BACK);
    Key(WXK_DELETE);
    wxCommandEvent all(wxEVT_MENU, wxID_SELECTALL);
    edit->ProcessEvent(all);
    recorder.recording = false;
    std::vector<std::wstring> names;
    for (XmlNodeObj* s : recorder.Steps())
        names.push_back(s->GetName().GetData());
    EXPECT_EQ(names,
        (std::vector<std::wstring> { L"CMD_SETEDITSELECTION", L"CMD_EDITDELETE", L"CMD_EDITINSERT",
            L"CMD_EDITBACKSPACE", L"CMD_EDITDELETE", L"CMD_SETEDITSELECTION", L"wxID_SELECTALL" }));
    int a[4] = {};
    ASSERT_TRUE(ReadMacroSelection(*recorder.Steps()[0], a[0], a[1], a[2], a[3]));
    EXPECT_EQ(std::vector<int>(a, a + 4), (std::vector<int> { 0, 1, 1, 1 }));
    EXPECT_EQ(Text(), L"c\r\nd");
}

TEST_F(EditKeysWindowTest, ReplayedStepsAreRangeChecked)
{
    FakeRecorder recorder;
    recorder.recording = false;
    ScopedService<MacroRecorder> scope(&recorder);
    XmlNodeObj far(XmlNodeObj::kElementNode, KLPStr(L"CMD_EDITINSERT"));
    far.AddAttribute(KLPStr(L"startx"), KLPStr(L"0"));
    far.AddAttribute(KLPStr(L"starty"), KLPStr(L"2000000000"));
    new XmlNodeObj(&far, XmlNodeObj::kTextNode, KLPStr(L"text"),
        KLPStr(L"q\x0C"
               L"1"));
    recorder.playing = &far;
    Command(edit, rv::xrc::CMD_EDITINSERT);
    EXPECT_EQ(Text(), L"q1"); // the damaged position is ignored; the code unit is dropped

    XmlNodeObj below(XmlNodeObj::kElementNode, KLPStr(L"CMD_EDITINSERT"));
    below.AddAttribute(KLPStr(L"startx"), KLPStr(L"1"));
    below.AddAttribute(KLPStr(L"starty"), KLPStr(L"3"));
    below.AddAttribute(KLPStr(L"endx"), KLPStr(L"4"));
    recorder.playing = &below;
    Command(edit, rv::xrc::CMD_EDITINSERT);
    EXPECT_EQ(Text(), L"q1\r\n\r\n   "); // three blanks on a new line 3

    XmlNodeObj select(XmlNodeObj::kElementNode, KLPStr(L"CMD_SETEDITSELECTION"));
    select.AddAttribute(KLPStr(L"startx"), KLPStr(L"-5"));
    select.AddAttribute(KLPStr(L"starty"), KLPStr(L"1"));
    recorder.playing = &select;
    const TextPos before = edit->GetSelection().end;
    Command(edit, rv::xrc::CMD_SETEDITSELECTION);
    EXPECT_EQ(edit->GetSelection().end, before);
}

TEST_F(EditKeysWindowTest, FindAndReplaceSteps)
{
    SetText(L"x1 = x\r\nX = x");
    EditFindReplace::Data& data = edit->GetFind().GetData();
    data.findText = wxT("x");
    data.replaceText = wxT("xx");
    data.wholeWord = true;
    data.matchCase = true;
    edit->GetFind().Step(2);
    int from = 0;
    int to = 0;
    edit->GetSelectionOffsets(from, to);
    EXPECT_EQ(from, 5);
    EXPECT_EQ(to, 6);
    edit->GetFind().Step(0); // replaces the hit that is selected
    EXPECT_EQ(Text(), L"x1 = xx\r\nX = x");
    edit->GetSelection().Collapse(TextPos { 0, 1 });
    data.matchCase = false;
    data.down = false;
    edit->GetSelection().Collapse(TextPos { 5, 2 });
    edit->GetFind().Step(1);
    EXPECT_EQ(Text(), L"x1 = xx\r\nxx = xx");
    EXPECT_EQ(edit->GetTextLength(), 16);
    EXPECT_EQ(std::wstring(edit->GetPlainText()), L"x1 = xx\r\nxx = xx");
    EXPECT_TRUE(edit->SetSelectionOffsets(0, 16, false));
    EXPECT_EQ(edit->GetSelection().end, (TextPos { 7, 2 }));
}

TEST_F(EditKeysWindowTest, TheFindDialogRunsStepsAndForgetsItselfWhenClosed)
{
    SetText(L"sin(x) + SIN(y)");
    wxCommandEvent replace(wxEVT_MENU, wxXmlResource::GetXRCID(rv::xrc::CMD_EDITREPLACE));
    edit->ProcessEvent(replace);
    ASSERT_NE(edit->GetFind().GetDialog(), nullptr);
    EXPECT_EQ(edit->GetFind().GetDialog()->GetTitle(), wxT("Replace Text"));
    wxFindDialogEvent all(wxEVT_FIND_REPLACE_ALL, edit->GetFind().GetDialog()->GetId());
    all.SetFindString(wxT("sin"));
    all.SetReplaceString(wxT("cos"));
    all.SetFlags(wxFR_DOWN);
    edit->ProcessEvent(all);
    EXPECT_EQ(Text(), L"cos(x) + cos(y)");
    EXPECT_EQ(edit->GetFind().GetData().findText, wxT("sin"));
    // With the dialog open the menu runs a step instead of opening another.
    edit->GetSelection().Collapse(TextPos { 0, 1 });
    edit->GetFind().GetData().findText = wxT("cos");
    wxCommandEvent find(wxEVT_MENU, wxID_FIND);
    edit->ProcessEvent(find);
    int from = 0;
    int to = 0;
    edit->GetSelectionOffsets(from, to);
    EXPECT_EQ(from, 0);
    EXPECT_EQ(to, 3);
    wxFindDialogEvent close(wxEVT_FIND_CLOSE, edit->GetFind().GetDialog()->GetId());
    edit->ProcessEvent(close);
    EXPECT_EQ(edit->GetFind().GetDialog(), nullptr);
}

// The find dialog's buttons each have their handler: the fields become the find data, and find,
// replace and replace all run their steps; close forgets the dialog. Steps and the dialog are
// reached under the editor's own names too.
TEST_F(EditKeysWindowTest, FindDialogHandlersAndStepsByName)
{
    SetText(L"ab ab ab");
    edit->ShowFindReplaceDialog(0);
    wxFindReplaceDialog* dialog = edit->GetFind().GetDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->GetTitle(), wxT("Replace Text"));
    const auto button = [&](wxEventType type, const wchar_t* find, const wchar_t* replace) {
        wxFindDialogEvent event(type, dialog->GetId());
        event.SetFindString(find);
        event.SetReplaceString(replace);
        event.SetFlags(wxFR_DOWN | wxFR_MATCHCASE);
        return event;
    };
    int from = 0;
    int to = 0;
    wxFindDialogEvent find = button(wxEVT_FIND, L"ab", L"");
    edit->OnFindDialogFind(find);
    edit->GetSelectionOffsets(from, to);
    EXPECT_EQ(from, 0);
    EXPECT_EQ(to, 2);
    EXPECT_TRUE(edit->GetFind().GetData().matchCase);
    wxFindDialogEvent replace = button(wxEVT_FIND_REPLACE, L"ab", L"c");
    edit->OnFindDialogReplace(replace); // the selected hit
    EXPECT_EQ(Text(), L"c ab ab");
    wxFindDialogEvent all = button(wxEVT_FIND_REPLACE_ALL, L"ab", L"d");
    edit->OnFindDialogReplaceAll(all);
    EXPECT_EQ(Text(), L"c d d");
    EXPECT_EQ(edit->GetFind().GetData().replaceText, wxT("d"));
    // With the dialog open, showing it runs the step.
    edit->GetSelection().Collapse(TextPos { 0, 1 });
    edit->GetFind().GetData().findText = wxT("d");
    edit->ShowFindReplaceDialog(2);
    EXPECT_EQ(edit->GetFind().GetDialog(), dialog);
    edit->GetSelectionOffsets(from, to);
    EXPECT_EQ(from, 2);
    EXPECT_EQ(to, 3);
    edit->FindReplaceStep(2);
    edit->GetSelectionOffsets(from, to);
    EXPECT_EQ(from, 4);
    wxFindDialogEvent close = button(wxEVT_FIND_CLOSE, L"", L"");
    edit->OnFindDialogClose(close);
    EXPECT_EQ(edit->GetFind().GetDialog(), nullptr);
    // Without a dialog, a find step runs by itself and a show opens a search dialog.
    edit->GetSelection().Collapse(TextPos { 0, 1 });
    edit->FindReplaceStep(2);
    edit->GetSelectionOffsets(from, to);
    EXPECT_EQ(from, 2);
    EXPECT_EQ(edit->GetFind().GetDialog(), nullptr);
    edit->ShowFindReplaceDialog(2);
    ASSERT_NE(edit->GetFind().GetDialog(), nullptr);
    EXPECT_EQ(edit->GetFind().GetDialog()->GetTitle(), wxT("Search Text"));
    edit->OnFindDialogClose(close);
    EXPECT_EQ(edit->GetFind().GetDialog(), nullptr);
}

TEST_F(EditKeysWindowTest, AnInnerEditorMarksTheWorksheetEditorAndDiscardClears)
{
    auto* equations = new wxWindow(edit, wxID_ANY, wxPoint(10, 10), wxSize(200, 100));
    auto* inner = new TRVEdit(
        equations, wxID_ANY, wxPoint(0, 0), wxSize(200, 100), 0, wxT("inner"), ZahlFormatObj(), kEditModeEquations);
    EXPECT_FALSE(edit->IsModified());
    wxKeyEvent typed(wxEVT_CHAR);
    typed.m_keyCode = 'q';
    typed.m_uniChar = 'q';
    inner->ProcessEvent(typed);
    EXPECT_EQ(Text(inner), L"q");
    EXPECT_TRUE(inner->IsModified());
    EXPECT_TRUE(edit->IsModified());
    inner->DiscardEdits();
    EXPECT_FALSE(inner->IsModified());
    EXPECT_FALSE(inner->GetUndoList().CanUndo());
}

// A page step draws the lines once. The paints the toolkit asks for on its own after it (the
// overlay scroll bar fading, child windows moved over the text) copy the window's picture, and a
// change refreshes only what it touched, which is drawn again.
TEST_F(EditKeysWindowTest, APageStepDrawsTheLinesOnceWhateverElseAsksForPaints)
{
    std::wstring text;
    for (int i = 0; i < 300; ++i)
        text += L"f" + std::to_wstring(i) + L" = X^2+" + std::to_wstring(i) + L"\r\n";
    SetText(text.c_str());
    std::vector<wxWindow*> children;
    for (int i = 0; i < 4; ++i)
        children.push_back(new wxWindow(edit, wxID_ANY, wxPoint(300, 10 + 120 * i), wxSize(150, 100)));
    edit->Update();
    wxYield();
    const wxSize client = edit->GetClientSize();
    // What the toolkit's own exposes invalidate: the strip of an overlay scroll bar and the places
    // of the children, without a refresh of the editor's own.
    const auto toolkitExposes = [&] {
        const wxRect strip(client.x - 8, 0, 8, client.y);
        edit->wxWindow::Refresh(false, &strip);
        for (wxWindow* child : children) {
            const wxRect place = child->GetRect();
            edit->wxWindow::Refresh(false, &place);
        }
        edit->Update();
    };
    for (int step = 0; step < 6; ++step) {
        SCOPED_TRACE(step);
        const int top = edit->GetTopLine();
        const unsigned draws = edit->GetPictureDrawCount();
        Key(step < 3 ? WXK_PAGEDOWN : WXK_PAGEUP);
        ASSERT_NE(edit->GetTopLine(), top);
        edit->Update();
        EXPECT_EQ(edit->GetPictureDrawCount(), draws + 1);
        for (int expose = 0; expose < 5; ++expose)
            toolkitExposes();
        EXPECT_EQ(edit->GetPictureDrawCount(), draws + 1);
    }
    const unsigned draws = edit->GetPictureDrawCount();
    Char(L'y');
    edit->Update();
    EXPECT_EQ(edit->GetPictureDrawCount(), draws + 1);
}

} // namespace
} // namespace rv
