// The plain line view under Xvfb: a real text control beside a real formula editor. Most cases
// drive one idle step directly (the editor and whether the worksheet is the active one are given);
// the case that goes through the idle handler with the real focus is in plainview_focus_test.cpp.
#include <functional>
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/dcclient.h>
#include <wx/mdi.h>

#include "editor/edit.h"
#include "editor/plainview.h"
#include "support/hostframe.h"
#include "support/settle.h"

namespace rv {
namespace {

using test::Settle;

class PlainViewTest : public testing::Test {
protected:
    void SetUp() override
    {
        view = new TRVEditPlainView(frame, wxID_ANY, wxPoint(0, 0), wxSize(500, -1), wxTE_READONLY | wxTE_NOHIDESEL);
        edit = new TRVEdit(frame, wxID_ANY, wxPoint(0, 40), wxSize(500, 300), wxVSCROLL | wxHSCROLL, "edit",
            ZahlFormatObj(), kEditModeWorksheet);
        frame.ShowAndSettle();
    }
    void TearDown() override { frame.Destroy(); }

    void SetText(const wchar_t* text)
    {
        edit->Clear();
        edit->InsertText(text, false, false, false);
    }
    void Select(TextPos anchor, TextPos caret) { edit->SetSelection(anchor, caret, false); }
    // The view's text and its highlighted range.
    std::wstring Shown() const { return view->GetValue().ToStdWstring(); }
    std::pair<long, long> Highlight() const
    {
        long from = 0, to = 0;
        view->GetSelection(&from, &to);
        return { from, to };
    }

    test::HostFrame frame { "worksheet", wxSize(600, 400) };
    TRVEditPlainView* view = nullptr;
    TRVEdit* edit = nullptr;
};

TEST_F(PlainViewTest, ANewViewIsEmptyAndOneLineOfItsFontHigh)
{
    EXPECT_EQ(Shown(), L"");
    EXPECT_EQ(view->GetShownLine().GetLength(), 0u);
    EXPECT_EQ(view->GetShownSelectionStart(), 0);
    EXPECT_EQ(view->GetShownSelectionEnd(), 0);
    EXPECT_EQ(view->GetName(), "text");
    const wxFont font = view->GetFont();
    EXPECT_EQ(font.GetPointSize(), 10);
    EXPECT_EQ(font.GetWeight(), wxFONTWEIGHT_NORMAL);
    EXPECT_EQ(font.GetStyle(), wxFONTSTYLE_NORMAL);
    EXPECT_FALSE(font.GetUnderlined());

    wxClientDC dc(view);
    dc.SetFont(font);
    wxCoord w = 0, h = 0, descent = 0, leading = 0;
    dc.GetTextExtent("Mg", &w, &h, &descent, &leading);
    EXPECT_EQ(view->GetClientSize().y, h + leading + 1);

    std::unique_ptr<wxObject> made(wxCreateDynamicObject("TRVEditPlainView"));
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(made->IsKindOf(wxCLASSINFO(wxTextCtrl)));
}

TEST_F(PlainViewTest, TheCaretLineIsShownWithTheCharacterAfterTheCaretOrTheSelectionHighlighted)
{
    SetText(L"a=1\r\nf(x)=x^2");
    struct Case {
        TextPos anchor, caret;
        std::pair<long, long> highlight;
        int shownStart, shownEnd;
    };
    const Case cases[] = {
        { { 0, 2 }, { 0, 2 }, { 0, 1 }, 0, 1 }, // caret at the start: the first character
        { { 3, 2 }, { 3, 2 }, { 3, 4 }, 3, 4 }, { { 8, 2 }, { 8, 2 }, { 8, 8 }, 8, 8 }, // at the end: nothing
        { { 5, 2 }, { 8, 2 }, { 5, 8 }, 5, 8 }, // the last three characters
        { { 8, 2 }, { 5, 2 }, { 5, 8 }, 5, 8 }, // selected backwards
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.anchor.column << ".." << c.caret.column);
        Select(c.anchor, c.caret);
        view->Mirror(edit, true);
        EXPECT_EQ(Shown(), L"f(x)=x^2");
        EXPECT_EQ(Highlight(), c.highlight);
        EXPECT_EQ(view->GetShownSelectionStart(), c.shownStart);
        EXPECT_EQ(view->GetShownSelectionEnd(), c.shownEnd);
    }
}

TEST_F(PlainViewTest, AMultiLineSelectionShowsItsFirstLineHighlightedToItsEnd)
{
    SetText(L"abc\r\ndefg\r\nh");
    Select(TextPos { 1, 3 }, TextPos { 1, 2 });
    view->Mirror(edit, true);
    EXPECT_EQ(Shown(), L"defg");
    EXPECT_EQ(Highlight(), (std::pair<long, long>(1, 4)));
    EXPECT_EQ(view->GetShownSelectionStart(), 1);
    EXPECT_EQ(view->GetShownSelectionEnd(), 7); // offsets count the line breaks

    // The same selection over a longer text between its ends: the offsets are counted again,
    // though the line shown and the selection's places stayed.
    Select(TextPos { 1, 1 }, TextPos { 0, 3 });
    view->Mirror(edit, true);
    EXPECT_EQ(view->GetShownSelectionEnd(), 11);
    edit->SetSelection(TextPos { 4, 2 }, TextPos { 4, 2 }, false);
    edit->InsertText(L"xyz", false, false, false);
    Select(TextPos { 1, 1 }, TextPos { 0, 3 });
    view->Mirror(edit, true);
    EXPECT_EQ(Shown(), L"abc");
    EXPECT_EQ(view->GetShownSelectionStart(), 1);
    EXPECT_EQ(view->GetShownSelectionEnd(), 14);
    EXPECT_EQ(Highlight(), (std::pair<long, long>(1, 3)));
}

TEST_F(PlainViewTest, FormatCodesAreNotShownAndTheHighlightFollowsTheVisibleCharacters)
{
    // A bold comment line: the code is kept in the line, the view shows only what one reads.
    SetText(L" note \x0c"
            L"1bold");
    Select(TextPos { 6, 1 }, TextPos { 10, 1 });
    view->Mirror(edit, true);
    EXPECT_EQ(Shown(), L" note bold");
    EXPECT_EQ(std::wstring(view->GetShownLine().GetData()),
        L" note \x0c"
        L"1bold");
    EXPECT_EQ(Highlight(), (std::pair<long, long>(6, 10)));
}

TEST_F(PlainViewTest, AChangedLineIsShownAgainAndAnInactiveWorksheetBlanksTheView)
{
    SetText(L"x=1");
    Select(TextPos { 3, 1 }, TextPos { 3, 1 });
    view->Mirror(edit, true);
    EXPECT_EQ(Shown(), L"x=1");
    edit->InsertText(L"5", false, false, false);
    view->Mirror(edit, true);
    EXPECT_EQ(Shown(), L"x=15");
    EXPECT_EQ(Highlight(), (std::pair<long, long>(4, 4)));

    view->Mirror(edit, false);
    EXPECT_EQ(Shown(), L"");
    EXPECT_EQ(view->GetShownLine().GetLength(), 0u);
    view->Mirror(edit, true);
    EXPECT_EQ(Shown(), L"x=15");
    view->Mirror(nullptr, true); // the focus went to a window that is no formula editor
    EXPECT_EQ(Shown(), L"");
}

// An idle step with nothing changed does nothing; a change of the text, of the selection or of
// the editor is shown at the next one, also from another editor whose text went through as many
// changes and whose selection stands at the same place.
TEST_F(PlainViewTest, EachChangeIsShownAtTheNextIdleStepAndAnotherEditorWithTheSameHistoryToo)
{
    SetText(L"a=1\r\nb=2");
    auto* other = new TRVEdit(
        frame, wxID_ANY, wxPoint(0, 350), wxSize(500, 40), 0, "other", ZahlFormatObj(), kEditModeWorksheet);
    other->Clear();
    other->InsertText(L"c=3\r\nd=4", false, false, false);
    ASSERT_EQ(other->GetModel().GetGeneration(), edit->GetModel().GetGeneration());
    const struct Step {
        const char* what;
        std::function<void()> act;
        TRVEdit* editor;
        const wchar_t* shown;
        std::pair<long, long> highlight;
    } steps[] = {
        { "the caret on the first line",
            [&] {
                Select(TextPos { 1, 1 }, TextPos { 1, 1 });
            },
            edit, L"a=1", { 1, 2 } },
        { "the other editor, its caret at the same place",
            [&] {
                other->SetSelection(TextPos { 1, 1 }, TextPos { 1, 1 }, false);
            },
            other, L"c=3", { 1, 2 } },
        { "the first editor again", [] {}, edit, L"a=1", { 1, 2 } },
        { "nothing changed", [] {}, edit, L"a=1", { 1, 2 } },
        { "the caret moved",
            [&] {
                Select(TextPos { 2, 1 }, TextPos { 2, 1 });
            },
            edit, L"a=1", { 2, 3 } },
        { "a character typed", [&] { edit->InsertText(L"0", false, true, false); }, edit, L"a=01", { 3, 4 } },
        { "the same character taken back", [&] { edit->UndoRedo(false); }, edit, L"a=1", { 2, 3 } },
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.act();
        view->Mirror(step.editor, true);
        EXPECT_EQ(Shown(), step.shown);
        EXPECT_EQ(Highlight(), step.highlight);
    }
}

TEST_F(PlainViewTest, TheMouseDoesNothingInTheView)
{
    SetText(L"f(x)=x^2");
    Select(TextPos { 2, 1 }, TextPos { 2, 1 });
    view->Mirror(edit, true);
    for (wxEventType type : { wxEVT_LEFT_DOWN, wxEVT_MOTION }) {
        wxMouseEvent mouse(type);
        mouse.SetPosition(wxPoint(2, 2));
        mouse.SetLeftDown(true);
        mouse.SetEventObject(view);
        EXPECT_TRUE(view->ProcessWindowEvent(mouse)); // taken, so the control never sees it
    }
    EXPECT_EQ(Highlight(), (std::pair<long, long>(2, 3)));
    EXPECT_EQ(Shown(), L"f(x)=x^2");
}

} // namespace
} // namespace rv
