// The program at rest once the screen shows what a command did: nothing goes on drawing after it.
#include <cstdint>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <wx/caret.h>
#include <wx/dataobj.h>
#include <wx/toplevel.h>

#include "apptest.h"
#include "controls/clipboardoffer.h"
#include "editor/dcmeasurer.h"
#include "editor/edit.h"
#include "platform/processsymbol.h"
#include "platform/scrollbars.h"
#include "support/userway.h"
#include "view/trvview.h"
#include "worksheettest.h"

namespace rv::test {
namespace {

// Counts the frames of the top window's frame clock from its making on: those that draw, and those
// that step an animation (a fade, a transition). Drawing alone (a repaint, the caret's blink) asks
// for no animation step.
class FrameCount {
public:
    explicit FrameCount(wxWindow* window)
    {
        using ClockFn = void* (*)(void* widget);
        const auto clockOf = ProcessSymbol<ClockFn>("gtk_widget_get_frame_clock");
        const auto connect = ProcessSymbol<ConnectFn>("g_signal_connect_data");
        wxWindow* top = wxGetTopLevelParent(window);
        clock_ = clockOf != nullptr && top != nullptr ? clockOf(top->GetHandle()) : nullptr;
        if (clock_ == nullptr || connect == nullptr)
            return;
        handlers_[0] = connect(clock_, "update", &FrameCount::Step, &steps_, nullptr, 0);
        handlers_[1] = connect(clock_, "paint", &FrameCount::Step, &paints_, nullptr, 0);
    }
    ~FrameCount()
    {
        using DisconnectFn = void (*)(void* instance, unsigned long handler);
        const auto disconnect = ProcessSymbol<DisconnectFn>("g_signal_handler_disconnect");
        for (unsigned long handler : handlers_)
            if (handler != 0 && disconnect != nullptr)
                disconnect(clock_, handler);
    }
    FrameCount(const FrameCount&) = delete;
    FrameCount& operator=(const FrameCount&) = delete;

    bool Watching() const { return handlers_[0] != 0 && handlers_[1] != 0; }
    int AnimationSteps() const { return steps_; }
    int Paints() const { return paints_; }

private:
    using Handler = void (*)(void* clock, void* count);
    using ConnectFn = unsigned long (*)(
        void* instance, const char* signal, Handler handler, void* data, void* destroyData, int flags);
    static void Step(void* /*clock*/, void* count) { ++*static_cast<int*>(count); }

    void* clock_ = nullptr;
    unsigned long handlers_[2] = { 0, 0 };
    int steps_ = 0;
    int paints_ = 0;
};

using RestUserTest = PanelRoomTest;

// Digits that never repeat a piece of the measurer, as a real number of that length does not.
std::wstring UnrepeatedDigits(int count, std::uint64_t seed)
{
    std::wstring digits(static_cast<std::size_t>(count), L'0');
    for (wchar_t& digit : digits) {
        seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
        digit = static_cast<wchar_t>(L'0' + (seed >> 33) % 10);
    }
    return digits;
}

// Select all on a worksheet longer than its window scrolls to the last line, and once the selection
// shows the program rests: GTK's fading scroll bars ran an animation over the whole window, two to
// three seconds of drawing after every scroll, at any length of worksheet.
TEST_F(RestUserTest, SelectAllOnALongWorksheetDrawsItsFrameAndRests)
{
    std::wstring lines;
    for (int i = 1; i <= 100; ++i)
        lines += L"a" + std::to_wstring(i) + L" = " + std::to_wstring(i) + L"\r\n";
    TRVView* view = Worksheet(lines.c_str());
    ASSERT_NE(view, nullptr);
    TRVEdit* editor = view->GetEditor();
    ASSERT_TRUE(WaitFor("the worksheet's window with its size", [&] { return editor->GetClientSize().y > 100; }));
    EXPECT_FALSE(HasFadingScrollbars(editor));
    ASSERT_TRUE(user::FocusForKeys(editor));
    user::Press(WXK_HOME, wxMOD_CONTROL);
    ASSERT_TRUE(WaitFor("Ctrl+Home to show the first line", [&] { return editor->GetScrollPos(wxVERTICAL) == 0; }));

    FrameCount frames(editor);
    ASSERT_TRUE(frames.Watching());
    user::Press('A', wxMOD_CONTROL);
    ASSERT_TRUE(WaitFor("Ctrl+A to select the whole worksheet", [&] {
        int from = -1;
        int to = -1;
        editor->GetSelectionOffsets(from, to);
        return from == 0 && to == editor->GetTextLength();
    }));
    Settle();
    EXPECT_GT(editor->GetScrollPos(wxVERTICAL), 0) << "Select all shows the last line";

    // Frames asked for one at a time: the styles the command changed take a step or two, and then
    // a frame comes with no step of anything. The fading bar stepped every frame for a second.
    int stepping = 0;
    for (int frame = 0; frame < 8; ++frame) {
        const int steps = frames.AnimationSteps();
        const int paints = frames.Paints();
        editor->Refresh();
        ASSERT_TRUE(WaitFor("the frame asked for", [&] { return frames.Paints() > paints; }));
        if (frames.AnimationSteps() == steps)
            break;
        ++stepping;
    }
    EXPECT_LE(stepping, 2) << "frames that stepped an animation after Select all";
}

// A line of many characters pasted with Ctrl+V is shaped once for the window and once for its
// picture, and then the caret's moves along it, a click into it and a repaint shape next to none of
// it again: a line of 16 million digits took over a minute to paste and ten seconds a repaint, a
// click or a key near its end.
TEST_F(RestUserTest, ALongPastedLineIsShapedOnceAndNotAgainByTheCaretTheMouseOrARepaint)
{
    TRVView* view = Worksheet(L"a = 1");
    ASSERT_NE(view, nullptr);
    TRVEdit* editor = view->GetEditor();
    ASSERT_TRUE(WaitFor("the worksheet's window with its size", [&] { return editor->GetClientSize().y > 100; }));
    constexpr int kDigits = 100000;
    const std::wstring digits = UnrepeatedDigits(kDigits, 7);
    ASSERT_TRUE(PutOnClipboard(new wxTextDataObject(wxString(digits))));
    ASSERT_TRUE(user::FocusForKeys(editor));
    const int line = editor->GetModel().GetLastLine() + 1;
    user::Press(WXK_END, wxMOD_CONTROL);
    user::Press(WXK_RETURN);
    ASSERT_TRUE(WaitFor("the new line", [&] { return editor->GetModel().GetLastLine() == line; }));
    Settle();

    const std::size_t pieces = (kDigits + kTextPieceLength - 1) / kTextPieceLength;
    std::size_t shaped = ShapedPieces();
    const unsigned draws = editor->GetPictureDrawCount();
    user::Press('V', wxMOD_CONTROL);
    ASSERT_TRUE(WaitFor("the line pasted", [&] { return editor->GetModel().LineLength(line) == kDigits; }));
    ASSERT_TRUE(WaitFor("the line painted", [&] { return editor->GetPictureDrawCount() > draws; }));
    Settle();
    EXPECT_LE(ShapedPieces() - shaped, 2 * pieces + 2) << "the paste";

    // At most: the pieces the caret or the mouse cuts, and the few a search for the mouse's column
    // measures in part.
    const struct Step {
        const char* what;
        std::function<void()> act;
        std::size_t most;
    } steps[] = {
        { "Home", [] { user::Press(WXK_HOME); }, 2 },
        { "a step right", [] { user::Press(WXK_RIGHT); }, 4 },
        { "a click into the line",
            [editor] {
                // Left of the diagram the new worksheet shows beside its text.
                const wxPoint caret = editor->GetCaret()->GetPosition();
                user::Click(editor, wxPoint(caret.x + 60, caret.y + 3));
            },
            30 },
        { "End", [] { user::Press(WXK_END); }, 4 },
        { "two steps left",
            [] {
                user::Press(WXK_LEFT);
                user::Press(WXK_LEFT);
            },
            6 },
        // A digit typed changes the piece it falls in; the pieces after it keep their texts.
        { "Home and a digit",
            [] {
                user::Press(WXK_HOME);
                user::Press('5');
            },
            8 },
        { "a digit in the middle",
            [editor, line] {
                editor->SetSelection(TextPos { kDigits / 2, line }, TextPos { kDigits / 2, line }, true);
                editor->ScrollCaretIntoView();
                user::Press('5');
            },
            8 },
        { "End and a digit",
            [] {
                user::Press(WXK_END);
                user::Press('5');
            },
            8 },
        { "a repaint",
            [editor] {
                const unsigned before = editor->GetPictureDrawCount();
                editor->Refresh();
                EXPECT_TRUE(WaitFor("the repaint", [&] { return editor->GetPictureDrawCount() > before; }));
            },
            0 },
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        const int caretBefore = editor->GetSelection().end.column;
        const unsigned drawsBefore = editor->GetPictureDrawCount();
        shaped = ShapedPieces();
        step.act();
        EXPECT_TRUE(WaitFor("the window painted", [&] { return editor->GetPictureDrawCount() > drawsBefore; }));
        Settle();
        if (step.most > 0) {
            EXPECT_NE(editor->GetSelection().end.column, caretBefore) << "the caret moved";
        }
        EXPECT_EQ(editor->GetSelection().end.line, line);
        EXPECT_LE(ShapedPieces() - shaped, step.most);
    }
}

// Two long lines joined by Delete at the end of the first or Backspace at the start of the second:
// what stands before the seam was shaped as the lines came and is not shaped again, what follows it
// is shaped once for the window and once for its picture (a join of 16 and 4 million digits took
// over a minute).
TEST_F(RestUserTest, AJoinOfTwoLongLinesShapesOnlyWhatFollowsTheSeam)
{
    constexpr int kDigits = 50000;
    const std::wstring first = UnrepeatedDigits(kDigits, 3);
    const std::wstring second = UnrepeatedDigits(kDigits, 5);
    TRVView* view = Worksheet((first + L"\r\n" + second).c_str());
    ASSERT_NE(view, nullptr);
    TRVEdit* editor = view->GetEditor();
    ASSERT_TRUE(WaitFor("the worksheet's window with its size", [&] { return editor->GetClientSize().y > 100; }));
    ASSERT_TRUE(user::FocusForKeys(editor));
    const std::size_t following = kDigits / kTextPieceLength + 2;
    const struct Case {
        const char* what;
        TextPos caret;
        int key;
    } cases[] = {
        { "Delete at the end of the first line", TextPos { kDigits, 1 }, WXK_DELETE },
        { "Backspace at the start of the second", TextPos { 0, 2 }, WXK_BACK },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        editor->SetSelection(c.caret, c.caret, true);
        editor->ScrollCaretIntoView();
        Settle();
        const unsigned draws = editor->GetPictureDrawCount();
        const std::size_t shaped = ShapedPieces();
        user::Press(c.key);
        ASSERT_TRUE(WaitFor("the lines joined", [&] { return editor->GetModel().LineLength(1) == 2 * kDigits; }));
        ASSERT_TRUE(WaitFor("the line painted", [&] { return editor->GetPictureDrawCount() > draws; }));
        Settle();
        EXPECT_LE(ShapedPieces() - shaped, 2 * following + 2);
        user::Press('Z', wxMOD_CONTROL);
        ASSERT_TRUE(WaitFor("the join taken back", [&] { return editor->GetModel().LineLength(1) == kDigits; }));
        Settle();
    }
}

} // namespace
} // namespace rv::test
