#include <gtest/gtest.h>
#include <vector>
#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/settings.h>
#include <wx/xrc/xmlres.h>

#include "controls/resizectrl.h"
#include "editor/edit.h"
#include "support/hostframe.h"
#include "worksheeteditor.h"

namespace rv {
namespace {

class EditWindowTest : public testing::Test {
protected:
    EditWindowTest() : frame("worksheet", wxSize(600, 400), wxDefaultPosition)
    {
        frame->Bind(
            wxEVT_MENU, [this](wxCommandEvent&) { ++modifiedCount; }, wxXmlResource::GetXRCID(rv::icm::kSetModified));
        edit = test::MakeWorksheetEditor(frame);
        frame.ShowAndSettle();
    }
    ~EditWindowTest() override { frame.Destroy(); }

    void SetText(const wchar_t* text) { test::SetEditorText(edit, text); }
    void Select(TextPos a, TextPos b)
    {
        edit->GetSelection().start = a;
        edit->GetSelection().end = b;
    }
    std::wstring Text() { return edit->GetModel().GetText().GetData(); }
    // The window's top of line i.
    int Top(int i) { return edit->GetLineY(i, edit->GetHalfLine()) - edit->GetScrollY(); }

    rv::test::HostFrame frame;
    TRVEdit* edit;
    int modifiedCount = 0;
};

// A worksheet reloaded into an editor that was zoomed, scrolled and had its selection recording
// switched off must come out as a new editor filled with the same text.
TEST_F(EditWindowTest, AClearedEditorFilledAgainIsANewOne)
{
    auto* fresh = test::MakeWorksheetEditor(frame, wxT("fresh"));
    // The frame may have stretched its first child over its client area when it was shown; the
    // two editors are compared at one size.
    fresh->SetSize(edit->GetSize());
    wxYield();
    SetText(L"f(x) = x^2\r\n\"a comment\"\r\ng(x) = 1/x");
    edit->SetZoom(2.5f);
    Select(TextPos { 2, 1 }, TextPos { 4, 3 });
    edit->SetSelectionRecording(false);
    edit->ScrollBy(2, 0);

    const auto fill = [](TRVEdit* e) {
        e->Clear();
        e->InsertText(L"a = 1\r\nb = 2", false, false, false);
    };
    fill(edit);
    fill(fresh);
    EXPECT_FLOAT_EQ(edit->GetZoomAsked(), fresh->GetZoomAsked());
    EXPECT_FLOAT_EQ(edit->GetZoom(), fresh->GetZoom());
    EXPECT_EQ(edit->GetHalfLine(), fresh->GetHalfLine());
    EXPECT_EQ(edit->GetLinesPerPage(), fresh->GetLinesPerPage());
    EXPECT_EQ(edit->GetMaxLineWidth(), fresh->GetMaxLineWidth());
    EXPECT_EQ(edit->GetTopLineIndex(), fresh->GetTopLineIndex());
    EXPECT_EQ(edit->GetScrollX(), fresh->GetScrollX());
    EXPECT_EQ(edit->GetScrollY(), fresh->GetScrollY());
    EXPECT_EQ(edit->GetSelection().start, fresh->GetSelection().start);
    EXPECT_EQ(edit->GetSelection().end, fresh->GetSelection().end);
    EXPECT_EQ(edit->SetSelectionRecording(true), fresh->SetSelectionRecording(true));
    EXPECT_EQ(std::wstring(edit->GetModel().GetText().GetData()), fresh->GetModel().GetText().GetData());
    fresh->Destroy();
}

TEST_F(EditWindowTest, NewEditorDefaults)
{
    EXPECT_EQ(edit->GetModel().GetLastLine(), 1);
    EXPECT_EQ(Text(), L"");
    EXPECT_EQ(edit->GetSelection().start, (TextPos { 0, 1 }));
    EXPECT_EQ(edit->GetSelection().end, (TextPos { 0, 1 }));
    EXPECT_FLOAT_EQ(edit->GetZoomAsked(), 1.0f);
    EXPECT_EQ(edit->GetViewOptions(), 5);
    EXPECT_EQ(edit->GetEditMode(), kEditModeWorksheet);
    EXPECT_TRUE(edit->IsInsertMode());
    EXPECT_FALSE(edit->IsModified());
    EXPECT_EQ(edit->GetFontInfo().pointSize, 10);
    const EditPageSetup setup = edit->GetPageSetup();
    EXPECT_EQ(setup.marginTopLeft, wxPoint(15, 15));
    EXPECT_EQ(setup.marginBottomRight, wxPoint(15, 15));
    EXPECT_EQ(setup.pageWidth, 0);
    EXPECT_EQ(edit->GetTopLine(), 1);
    EXPECT_GE(edit->GetLinesPerPage(), 5);

    wxObject* made = wxCreateDynamicObject(wxT("TRVEdit"));
    ASSERT_NE(made, nullptr);
    EXPECT_NE(dynamic_cast<TRVEdit*>(made), nullptr);
    EXPECT_TRUE(made->IsKindOf(wxCLASSINFO(TRVTextCalc)));
    delete made;
}

TEST_F(EditWindowTest, DialogAndEquationsModesSurviveTheFontSetAtConstruction)
{
    for (int mode : { kEditModeDialog, kEditModeEquations, kEditModeKept }) {
        SCOPED_TRACE(mode);
        auto* other
            = new TRVEdit(frame, wxID_ANY, wxPoint(0, 0), wxSize(200, 100), 0, wxT("other"), ZahlFormatObj(), mode);
        EXPECT_EQ(other->GetEditMode(), mode);
        other->Destroy();
    }
}

TEST_F(EditWindowTest, LinesLayOutWithTheirHeights)
{
    SetText(L"X\\Y\r\n text\r\nf(x) = X^2\r\nX*/Y");
    ASSERT_EQ(edit->GetModel().GetLastLine(), 4);
    const int h = edit->GetHalfLine();
    EXPECT_EQ(edit->LineHeight(1), 4 * h); // a fraction: one half-line above and below
    EXPECT_EQ(edit->LineHeight(2), 2 * h);
    EXPECT_EQ(edit->LineHeight(4), 2 * h); // failed: one line high
    EXPECT_TRUE(edit->GetModel().Line(4)->layoutFailed);
    EXPECT_EQ(edit->GetLineY(3, h), 6 * h);
    EXPECT_EQ(edit->GetLineY(7, 1), edit->GetLineY(5, 1) + 4); // beyond the end: 2 units a line
    EXPECT_GT(edit->GetMaxLineWidth(), 0);
    EXPECT_GT(modifiedCount, 0);
    EXPECT_TRUE(edit->IsModified());
}

// Line positions follow every change of the lines: a line that grows taller by an edit, lines
// inserted and deleted, an undo, a zoom, a line written in place and laid out, and lines appended
// through the model's list itself.
TEST_F(EditWindowTest, LinePositionsFollowEveryChangeOfTheLines)
{
    const auto sumOfHeights = [this](int line) {
        int y = 0;
        for (int i = 1; i < line; ++i)
            y += edit->GetModel().Line(i)->GetHeight();
        return y;
    };
    const auto expectPositions = [&](const char* step) {
        SCOPED_TRACE(step);
        const int last = edit->GetModel().GetLastLine();
        for (int line = 1; line <= last + 1; ++line)
            EXPECT_EQ(edit->GetLineY(line, 3), 3 * sumOfHeights(line)) << line;
        EXPECT_EQ(edit->GetLineY(last + 3, 1), sumOfHeights(last + 1) + 4);
    };
    SetText(L"a\r\nX\r\nc\r\nd");
    expectPositions("plain lines");
    Select(TextPos { 1, 2 }, TextPos { 1, 2 });
    edit->InsertText(L"\\Y", false, true, false);
    ASSERT_GT(edit->GetModel().Line(2)->GetHeight(), 2);
    expectPositions("a fraction typed");
    Select(TextPos { 0, 1 }, TextPos { 0, 1 });
    edit->InsertText(L"X\\Y\r\nnew\r\n", false, true, false);
    expectPositions("lines inserted");
    Select(TextPos { 0, 2 }, TextPos { 0, 4 });
    edit->DeleteSelection();
    expectPositions("lines deleted");
    edit->UndoRedo(false);
    expectPositions("undone");
    edit->SetZoom(2.0f);
    expectPositions("zoomed");
    const int plain = edit->GetModel().GetLastLine();
    edit->GetLineText(plain - 1) = FormatStrObj(KLPStr(L"X\\(Y\\T)"));
    edit->LayoutLines(plain, plain, true);
    ASSERT_GT(edit->GetModel().Line(plain)->GetHeight(), 2);
    expectPositions("a line written and laid out by its owner");
    edit->GetLines().Append();
    edit->GetLines()->text = FormatStrObj(KLPStr(L"appended"));
    expectPositions("appended to the list");
}

TEST_F(EditWindowTest, AnEditLaysOutOnlyTheLinesItTouched)
{
    std::wstring text;
    for (int i = 1; i <= 50; ++i)
        text += L"X^" + std::to_wstring(i) + L"\r\n";
    SetText(text.c_str());
    const auto clearMarks = [this] {
        for (int i = 1; i <= edit->GetModel().GetLastLine(); ++i)
            edit->GetModel().Line(i)->changed = 0;
    };
    const auto marked = [this] {
        std::vector<int> lines;
        for (int i = 1; i <= edit->GetModel().GetLastLine(); ++i)
            if (edit->GetModel().Line(i)->changed)
                lines.push_back(i);
        return lines;
    };
    clearMarks();
    edit->GetSelection().Collapse(TextPos { 1, 25 });
    edit->InsertText(L"+1", true, true, false);
    EXPECT_EQ(marked(), std::vector<int>({ 25 }));
    clearMarks();
    edit->InsertText(L"\r\n", true, true, false);
    EXPECT_EQ(marked(), std::vector<int>({ 25, 26 }));
    clearMarks();
    edit->UndoRedo(false);
    EXPECT_EQ(marked(), std::vector<int>({ 25 }));
}

TEST_F(EditWindowTest, ZoomScalesLinesAndChildren)
{
    SetText(L"X\\Y\r\n text");
    auto* child = new wxResizeableControl(edit, wxID_ANY, wxPoint(40, 100), wxSize(120, 60));
    child->SetInitialZoom(edit->GetZoom());
    const int h1 = edit->GetHalfLine();
    const int w1 = edit->GetMaxLineWidth();
    edit->SetZoom(2.0f);
    EXPECT_NEAR(edit->GetHalfLine(), 2 * h1, 1);
    EXPECT_NEAR(edit->GetZoom(), 2.0f, 0.15f);
    EXPECT_EQ(edit->LineHeight(1), 4 * edit->GetHalfLine());
    EXPECT_GT(edit->GetMaxLineWidth(), w1 + w1 / 2);
    const float ratio = edit->GetZoom();
    EXPECT_NEAR(child->GetSize().x, 120 * ratio, 2);
    EXPECT_NEAR(child->GetPosition().y, 100 * ratio, 2);
    // The text's left margin stays unzoomed: the child keeps its distance to the text.
    EXPECT_NEAR(child->GetPosition().x, kTextLeftMargin + (40 - kTextLeftMargin) * ratio, 2);
    edit->SetZoom(3.0f);
    edit->SetZoom(1.0f);
    EXPECT_EQ(edit->GetHalfLine(), h1);
    EXPECT_NEAR(child->GetSize().x, 120, 1);
    EXPECT_NEAR(child->GetPosition().x, 40, 1);
}

TEST_F(EditWindowTest, CaretFollowingScrollsAndMovesChildren)
{
    std::wstring text;
    for (int i = 1; i <= 100; ++i)
        text += L" line " + std::to_wstring(i) + L"\r\n";
    SetText(text.c_str());
    auto* child = new wxResizeableControl(edit, wxID_ANY, wxPoint(40, 60), wxSize(80, 40));
    const int childY = child->GetPosition().y;

    edit->GetSelection().Collapse(TextPos { 3, 80 });
    edit->ScrollCaretIntoView();
    const int top = edit->GetTopLine();
    EXPECT_GT(top, 1);
    EXPECT_LE(top, 80);
    EXPECT_GE(edit->LastVisibleLine(top), 80);
    // No more lines left the window than the caret's line needed.
    EXPECT_LT(edit->LastVisibleLine(top - 1), 80);
    EXPECT_EQ(edit->GetScrollY(), edit->GetLineY(top, edit->GetHalfLine()));
    EXPECT_EQ(child->GetPosition().y, childY - edit->GetScrollY());
    // The caret stands in the window, on its line.
    EXPECT_GE(edit->caretY, Top(80));
    EXPECT_LT(edit->caretY, Top(81));
    EXPECT_GT(edit->caretX, kTextLeftMargin);

    edit->GetSelection().Collapse(TextPos { 0, 2 });
    edit->ScrollCaretIntoView();
    EXPECT_EQ(edit->GetTopLine(), 2);
    EXPECT_EQ(child->GetPosition().y, childY - edit->GetScrollY());

    // Beyond the scroll range only when asked.
    edit->UpdateScrollbars(true, 0, true);
    const int range = edit->GetVScrollLines();
    edit->ScrollToLine(range + 50, false);
    EXPECT_EQ(edit->GetTopLine(), range);
    edit->ScrollToLine(range + 5, true);
    EXPECT_EQ(edit->GetTopLine(), range + 5);
    edit->ScrollToLine(-3, false);
    EXPECT_EQ(edit->GetTopLine(), 1);
    EXPECT_EQ(edit->GetScrollY(), 0);
    EXPECT_EQ(child->GetPosition().y, childY);
}

TEST_F(EditWindowTest, HorizontalFollowingOfALongLine)
{
    std::wstring longLine = L" ";
    for (int i = 0; i < 300; ++i)
        longLine += L"word ";
    SetText(longLine.c_str());
    edit->GetSelection().Collapse(TextPos { static_cast<int>(longLine.size()), 1 });
    edit->ScrollCaretIntoView();
    EXPECT_GT(edit->GetScrollX(), 0);
    const int client = edit->GetClientSize().x;
    EXPECT_LE(edit->caretX + edit->GetMarginWidth() + 1, client);
    EXPECT_GT(edit->caretX, 8);
    edit->GetSelection().Collapse(TextPos { 0, 1 });
    edit->ScrollCaretIntoView();
    EXPECT_EQ(edit->GetScrollX(), 0);
}

TEST_F(EditWindowTest, ChildrenExtendTheScrollRange)
{
    SetText(L" a\r\n b");
    edit->UpdateScrollRange(edit->GetHalfLine(), 1.0f);
    EXPECT_EQ(edit->GetVScrollLines(), 2);
    auto* child = new wxResizeableControl(edit, wxID_ANY, wxPoint(700, 200), wxSize(100, 100));
    edit->UpdateScrollRange(edit->GetHalfLine(), 1.0f);
    const int lineHeight = 2 * edit->GetHalfLine();
    EXPECT_EQ(edit->GetVScrollLines(), 2 + (300 - 2 * lineHeight + lineHeight - 1) / lineHeight);
    EXPECT_GE(edit->GetHScrollRange(), 800 - kTextLeftMargin);

    // Hiding children is no relayout, and their extent no longer counts.
    edit->GetModel().Line(1)->changed = 0;
    edit->SetViewOption(true, kViewHideChildren, false);
    EXPECT_FALSE(child->IsShown());
    edit->UpdateScrollRange(edit->GetHalfLine(), 1.0f);
    EXPECT_EQ(edit->GetVScrollLines(), 2);
    edit->SetViewOption(false, kViewHideChildren, true);
    EXPECT_TRUE(child->IsShown());
}

// A child wider than the window, beside short lines: every way across reaches its right edge and
// stays there, none jumps back to the end of the text.
TEST_F(EditWindowTest, ScrollingAcrossReachesTheRightEdgeOfAWideChild)
{
    SetText(L" a\r\n b");
    auto* child = new wxResizeableControl(edit, wxID_ANY, wxPoint(60, 20), wxSize(3 * edit->GetClientSize().x, 80));
    edit->UpdateScrollbars(true, 0, true);
    const auto rightEdgeShown = [&] {
        const int right = child->GetRect().GetRight();
        return right < edit->GetClientSize().x && right >= edit->GetClientSize().x - 2 * edit->GetMarginWidth();
    };
    const struct {
        wxEventType type;
        const char* what;
    } ways[] = {
        { wxEVT_SCROLLWIN_BOTTOM, "end" },
        { wxEVT_SCROLLWIN_PAGEDOWN, "page right" },
        { wxEVT_SCROLLWIN_LINEDOWN, "line right" },
    };
    for (const auto& way : ways) {
        edit->ScrollHorizontally(wxEVT_SCROLLWIN_TOP, 0);
        ASSERT_EQ(edit->GetScrollX(), 0);
        int last = -1;
        for (int i = 0; i < 1000 && edit->GetScrollX() != last; ++i) {
            last = edit->GetScrollX();
            edit->ScrollHorizontally(way.type, 0);
            EXPECT_GE(edit->GetScrollX(), last) << way.what << " went back";
        }
        EXPECT_TRUE(rightEdgeShown()) << way.what << ": the child's right edge at " << child->GetRect().GetRight()
                                      << " of " << edit->GetClientSize().x;
    }

    // The tilted wheel goes across, to the same end.
    edit->ScrollHorizontally(wxEVT_SCROLLWIN_TOP, 0);
    for (int i = 0; i < 1000 && !rightEdgeShown(); ++i) {
        wxMouseEvent wheel(wxEVT_MOUSEWHEEL);
        wheel.m_wheelAxis = wxMOUSE_WHEEL_HORIZONTAL;
        wheel.m_wheelRotation = 120;
        wheel.m_wheelDelta = 120;
        wheel.m_linesPerAction = 3;
        edit->ProcessWindowEvent(wheel);
    }
    EXPECT_TRUE(rightEdgeShown()) << "the wheel reached " << edit->GetScrollX();
    EXPECT_EQ(edit->GetTopLine(), 1) << "and did not scroll down";
    child->Destroy();
}

TEST_F(EditWindowTest, ViewOptionsRelayout)
{
    SetText(L"X\\Y");
    const int modified = modifiedCount;
    EXPECT_EQ(edit->LineHeight(1), 4 * edit->GetHalfLine());
    edit->SetViewOption(false, kViewTypeset, false);
    // A typeset line keeps its extents with the typeset view off.
    EXPECT_EQ(edit->LineHeight(1), 4 * edit->GetHalfLine());
    EXPECT_EQ(edit->GetModel().Line(1)->width, edit->GetMaxLineWidth());
    EXPECT_EQ(modifiedCount, modified);
    edit->SetViewOption(true, kViewAllBrackets, true);
    EXPECT_EQ(edit->GetViewOptions(), kViewMarkLabels | kViewAllBrackets);
    EXPECT_EQ(modifiedCount, modified + 1);
    edit->SetViewOption(true, kViewAllBrackets, true); // no change, no notice
    EXPECT_EQ(modifiedCount, modified + 1);
}

TEST_F(EditWindowTest, PointsMapToTextPositions)
{
    SetText(L" abcdefgh\r\n second line\r\n third");
    const int h = edit->GetHalfLine();
    int line = 0;
    int column = 0;
    // Far right of line 2: its end.
    edit->SetMousePoint(wxPoint(450, Top(2) + h));
    EXPECT_FALSE(edit->HitTest(false, line, column, false));
    EXPECT_EQ(line, 2);
    EXPECT_EQ(column, 12);
    // Within line 1: a column inside, growing with x.
    int previous = -1;
    for (int x : { 12, 30, 50, 70 }) {
        edit->SetMousePoint(wxPoint(x, Top(1) + h));
        edit->HitTest(false, line, column, false);
        EXPECT_EQ(line, 1);
        EXPECT_GE(column, 0);
        EXPECT_LE(column, 9);
        EXPECT_GE(column, previous);
        previous = column;
    }
    EXPECT_GT(previous, 1);
    // Below the last line: clamped into the window, the last line.
    edit->SetMousePoint(wxPoint(450, 5000));
    edit->HitTest(false, line, column, false);
    EXPECT_EQ(line, 3);
    EXPECT_EQ(column, 6);
    // The left margin: at or below the selection start's line, the line's end; above it, its start.
    Select(TextPos { 1, 2 }, TextPos { 1, 2 });
    edit->SetMousePoint(wxPoint(3, Top(3) + h));
    EXPECT_TRUE(edit->HitTest(false, line, column, false));
    EXPECT_EQ(line, 3);
    EXPECT_EQ(column, 6);
    edit->SetMousePoint(wxPoint(3, Top(1) + h));
    EXPECT_TRUE(edit->HitTest(false, line, column, false));
    EXPECT_EQ(line, 1);
    EXPECT_EQ(column, 0);
    edit->SetMousePoint(wxPoint(3, Top(3) + h));
    EXPECT_TRUE(edit->HitTest(false, line, column, true));
    EXPECT_EQ(column, 0);
    // The hit test leaves the selection as it was.
    EXPECT_EQ(edit->GetSelection().start, (TextPos { 1, 2 }));
    EXPECT_EQ(edit->GetSelection().end, (TextPos { 1, 2 }));
}

TEST_F(EditWindowTest, TypesetLinesMapToTheirSourceColumns)
{
    // The fraction's backslash is not shown: the layout's characters map past it.
    SetText(L"f(x) = X\\Y+1");
    ASSERT_FALSE(edit->GetModel().Line(1)->layoutFailed);
    const auto caretAt = [this](int column) {
        edit->GetSelection().Collapse(TextPos { column, 1 });
        edit->ScrollCaretIntoView();
        return wxPoint(edit->caretX, edit->caretY);
    };
    const wxPoint beforeX = caretAt(7);
    const wxPoint beforeY = caretAt(9);
    const wxPoint end = caretAt(12);
    EXPECT_LT(beforeX.y, beforeY.y); // numerator above denominator
    EXPECT_LT(beforeX.x, end.x);
    EXPECT_GT(beforeX.x, kTextLeftMargin);
    int line = 0;
    int column = 0;
    edit->SetMousePoint(wxPoint(beforeX.x + 2, beforeX.y + 2));
    edit->HitTest(false, line, column, false);
    EXPECT_EQ(column, 8); // just after the X, before the backslash
    edit->SetMousePoint(wxPoint(450, beforeX.y));
    edit->HitTest(false, line, column, false);
    EXPECT_EQ(column, 12);
}

TEST_F(EditWindowTest, UndoAndRedoCommandsAndTheirUpdates)
{
    SetText(L" abc");
    edit->GetSelection().Collapse(TextPos { 4, 1 });
    edit->InsertText(L"def", true, true, false);
    EXPECT_EQ(Text(), L" abcdef");
    wxCommandEvent undo(wxEVT_MENU, wxID_UNDO);
    edit->ProcessWindowEvent(undo);
    EXPECT_EQ(Text(), L" abc");
    wxUpdateUIEvent update(wxID_REDO);
    edit->ProcessWindowEvent(update);
    EXPECT_EQ(update.GetEnabled(), edit->HasFocus());
    wxCommandEvent redo(wxEVT_MENU, wxID_REDO);
    edit->ProcessWindowEvent(redo);
    EXPECT_EQ(Text(), L" abcdef");
    EXPECT_EQ(edit->GetSelection().start, (TextPos { 4, 1 }));
    EXPECT_EQ(edit->GetSelection().end, (TextPos { 7, 1 }));

    // Clearing ends the history.
    edit->Clear();
    wxUpdateUIEvent updateUndo(wxID_UNDO);
    edit->ProcessWindowEvent(updateUndo);
    EXPECT_FALSE(updateUndo.GetEnabled());
    EXPECT_FALSE(edit->GetUndoList().CanUndo());
}

TEST_F(EditWindowTest, FormatsAndPageBreaksThroughTheWindow)
{
    SetText(L" abcdefg\r\nsecond\r\n third");
    Select(TextPos { 2, 1 }, TextPos { 5, 1 });
    const int modified = modifiedCount;
    edit->ApplyCharFormat(kAttrBold, 0);
    EXPECT_EQ(std::wstring(edit->GetModel().Line(1)->text.GetData()), L" a\f1bcd\f0efg");
    EXPECT_EQ(modifiedCount, modified + 1);
    // A larger font height makes the line taller.
    const int before = edit->LineHeight(1);
    Select(TextPos { 1, 1 }, TextPos { 3, 1 });
    edit->ApplyCharFormat(kAttrHeightFollows, 30);
    EXPECT_GT(edit->LineHeight(1), before);

    edit->GetSelection().Collapse(TextPos { 2, 3 });
    edit->InsertPageBreak();
    EXPECT_EQ(edit->GetModel().GetLastLine(), 4);
    EXPECT_TRUE(IsPageBreakLine(edit->GetModel().Line(3)->text));
    EXPECT_TRUE(edit->GetModel().Line(3)->isTextLine);
    EXPECT_EQ(edit->GetSelection().end, (TextPos { 0, 4 }));
    // The editor tells a page-break line by the caret's line.
    EXPECT_FALSE(edit->IsPageBreakLine());
    edit->GetSelection().Collapse(TextPos { 0, 3 });
    EXPECT_TRUE(edit->IsPageBreakLine());
    edit->GetSelection().Collapse(TextPos { 0, 4 });
    edit->UndoRedo(false);
    EXPECT_EQ(edit->GetModel().GetLastLine(), 3);
    EXPECT_EQ(std::wstring(edit->GetModel().Line(3)->text.GetData()), L" third");
}

TEST_F(EditWindowTest, CurrentLineRect)
{
    SetText(L"X\\Y\r\n b\r\n c");
    edit->GetSelection().Collapse(TextPos { 1, 2 });
    wxRect rect;
    ASSERT_TRUE(edit->GetCurrentLineRect(rect));
    EXPECT_EQ(rect.y, 4 * edit->GetHalfLine());
    EXPECT_EQ(rect.height, 2 * edit->GetHalfLine());
    edit->ScrollToLine(3, true);
    EXPECT_FALSE(edit->GetCurrentLineRect(rect));
}

// Paints into a bitmap as the paint handler does, and reads pixels back.
class PaintProbe {
public:
    explicit PaintProbe(TRVEdit* edit) : bitmap(edit->GetClientSize().x, edit->GetClientSize().y)
    {
        wxMemoryDC dc(bitmap);
        dc.SetBackground(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW)));
        dc.Clear();
        edit->Paint(dc, wxRect(edit->GetClientSize()), true);
        dc.SelectObject(wxNullBitmap);
        image = bitmap.ConvertToImage();
    }
    wxColour At(int x, int y) const { return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y)); }
    // How many pixels of the rectangle have the colour.
    int Count(const wxRect& r, const wxColour& colour) const
    {
        int n = 0;
        for (int y = r.y; y < r.GetBottom(); ++y)
            for (int x = r.x; x < r.GetRight(); ++x)
                if (At(x, y) == colour)
                    ++n;
        return n;
    }

    wxBitmap bitmap;
    wxImage image;
};

// An editor whose measuring context a test chooses.
class MeasuredEdit : public TRVEdit {
public:
    using TRVEdit::TRVEdit;
    void MeasureOn(wxDC* dc) { measureDC = dc; }
};

// The caret box goes onto the measuring context, only while there is one and nothing is selected:
// grey, or in the window colour when it is erased.
TEST_F(EditWindowTest, DrawCaretBoxDrawsOnTheMeasuringContext)
{
    auto* measured = test::MakeWorksheetEditor<MeasuredEdit>(frame, wxT("measured"));
    const wxColour grey(kCaretBoxGrey, kCaretBoxGrey, kCaretBoxGrey);
    const wxColour window = wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW);
    const auto draw = [&](const wxColour& ground, bool erase, bool measuring) {
        wxBitmap bitmap(40, 40);
        wxMemoryDC dc(bitmap);
        dc.SetBackground(wxBrush(ground));
        dc.Clear();
        measured->MeasureOn(measuring ? &dc : nullptr);
        measured->DrawCaretBox(10, 5, erase);
        measured->MeasureOn(nullptr);
        dc.SelectObject(wxNullBitmap);
        const wxImage image = bitmap.ConvertToImage();
        return wxColour(image.GetRed(10, 7), image.GetGreen(10, 7), image.GetBlue(10, 7));
    };
    const wxColour black(0, 0, 0);
    EXPECT_EQ(draw(window, false, true), grey);
    EXPECT_EQ(draw(black, true, true), window);
    EXPECT_EQ(draw(black, false, false), black); // no measuring context: nothing drawn
    measured->GetSelection().start = TextPos { 0, 1 };
    measured->GetSelection().end = TextPos { 1, 1 };
    EXPECT_EQ(draw(window, false, true), window); // a selection shows no caret box
    measured->Destroy();
}

// The run walker of a stretch of the current line, measuring and hit-testing: the x it reaches,
// and the column under the mouse, counted from where the stretch lies in the line.
TEST_F(EditWindowTest, WalkTextMeasuresAndFindsTheHitInAStretch)
{
    SetText(L" abcdef");
    const FormatStrObj& line = edit->GetLineText(0);
    const wchar_t* text = line.GetData();
    const int whole = edit->WalkText(0, 0, text, 7, false);
    const int half = edit->WalkText(0, 0, text, 4, false);
    EXPECT_GT(half, 0);
    EXPECT_GT(whole, half);
    EXPECT_EQ(edit->WalkText(5, 0, text, 4, false), half + 5);

    bool hit = true;
    edit->SetMousePoint(wxPoint(kFarRight, 2));
    edit->WalkText(0, 0, text, 7, true, hit);
    EXPECT_FALSE(hit); // right of the stretch
    edit->SetMousePoint(wxPoint(0, 2));
    edit->GetLineText(0);
    edit->WalkText(0, 0, text + 3, 4, true, hit);
    EXPECT_TRUE(hit); // left of it: its first column, 3 in the line
    EXPECT_EQ(edit->GetSelection().end, (TextPos { 3, 1 }));
    edit->SetMousePoint(wxPoint(kTextLeftMargin + half - 1, 2));
    edit->GetLineText(0);
    edit->WalkText(0, 0, text, 7, true, hit);
    EXPECT_TRUE(hit);
    EXPECT_EQ(edit->GetSelection().end, (TextPos { 4, 1 })); // the fourth character reaches the mouse
}

// What the line drawing asks of the current line: label marking, the error tail of a formula that
// failed to typeset, and the units of markers and codes.
TEST_F(EditWindowTest, CurrentLineFlagsErrorTailAndCodeUnits)
{
    SetText(L"a = 1+2\r\nb = 1+*2\r\n text");
    edit->GetLineText(0);
    EXPECT_TRUE(edit->CheckCurrentLineFlags());
    EXPECT_FALSE(edit->IsPastLayoutError(100, 0, 0)); // typeset: no error tail
    edit->GetLineText(1);
    const BruchType* failed = edit->GetLines().GetCurrent();
    ASSERT_TRUE(failed->layoutFailed);
    const int e = failed->errorPos;
    ASSERT_GT(e, 0);
    EXPECT_FALSE(edit->CheckCurrentLineFlags());
    EXPECT_TRUE(edit->IsPastLayoutError(e, 0, 0));
    EXPECT_FALSE(edit->IsPastLayoutError(e - 1, 0, 0));
    EXPECT_TRUE(edit->IsPastLayoutError(e - 3, 0, 3)); // a stretch 3 into the line
    EXPECT_FALSE(edit->IsPastLayoutError(e - 4, 0, 3));
    EXPECT_FALSE(edit->IsPastLayoutError(e, 1, 0));
    EXPECT_TRUE(edit->IsPastLayoutError(e + 1, 1, 0));
    edit->GetLineText(2);
    EXPECT_FALSE(edit->IsPastLayoutError(100, 0, 0)); // a text line
    EXPECT_TRUE(edit->CheckCurrentLineFlags());
    edit->SetViewOption(false, kViewMarkLabels, false);
    EXPECT_FALSE(edit->CheckCurrentLineFlags());
    edit->SetViewOption(true, kViewMarkLabels, false);
    edit->SetViewOption(false, kViewTypeset, false);
    EXPECT_FALSE(edit->CheckCurrentLineFlags());
    edit->SetViewOption(true, kViewTypeset, false);

    for (const wchar_t unit : { wchar_t(1), wchar_t(12) })
        EXPECT_TRUE(TRVEdit::IsFormatCodeChar(unit)) << int(unit);
    for (const wchar_t unit : { wchar_t(0), wchar_t(2), wchar_t(11), wchar_t(13), L'a', L' ' })
        EXPECT_FALSE(TRVEdit::IsFormatCodeChar(unit)) << int(unit);
}

// The value tip under its own names: the view's answer opens it once, the timer's expiry
// (EditTimer::Notify, the editor's CheckHoverValue) closes it.
TEST_F(EditWindowTest, ShowValueTipAndCheckHoverValue)
{
    edit->ShowValueTip(KLPStr(L"a = 1"));
    ToolWindow* tip = edit->GetValueTip().GetWindow();
    ASSERT_NE(tip, nullptr);
    edit->ShowValueTip(KLPStr(L"a = 2")); // one tip at a time
    EXPECT_EQ(edit->GetValueTip().GetWindow(), tip);
    edit->CheckHoverValue();
    EXPECT_EQ(edit->GetValueTip().GetWindow(), nullptr);
    edit->ShowValueTip(KLPStr(L"a = 3"));
    ASSERT_NE(edit->GetValueTip().GetWindow(), nullptr);
    EditTimer& timer = edit->GetValueTip().GetTimer();
    timer.Notify();
    EXPECT_EQ(edit->GetValueTip().GetWindow(), nullptr);
    EditTimer ownerless;
    ownerless.Notify(); // an editor made by class name: nothing to ask
}

TEST_F(EditWindowTest, PaintsTheSelectionAndTheCaretBox)
{
    SetText(L" abcdefgh\r\n\r\n third");
    // The paint handler itself, through the toolkit.
    edit->Refresh();
    edit->Update();
    wxYield();
    const int h = edit->GetHalfLine();
    const wxColour highlight = wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT);
    // Nothing selected: no highlight, and the grey caret box where the caret is.
    edit->GetSelection().Collapse(TextPos { 3, 1 });
    edit->ScrollCaretIntoView();
    ASSERT_FALSE(edit->HasFocus());
    ASSERT_TRUE(edit->IsCaretBoxShown());
    {
        PaintProbe probe(edit);
        const wxRect box = edit->GetCaretBoxRect();
        EXPECT_GE(box.y, Top(1));
        EXPECT_EQ(probe.At(box.x, box.y + 2), wxColour(kCaretBoxGrey, kCaretBoxGrey, kCaretBoxGrey));
        EXPECT_EQ(probe.Count(wxRect(0, 0, 400, 6 * h), highlight), 0);
    }
    // Columns 2..6 of line 1 selected, and the empty line 2 as one selected blank.
    Select(TextPos { 2, 1 }, TextPos { 0, 3 });
    EXPECT_FALSE(edit->IsCaretBoxShown());
    {
        PaintProbe probe(edit);
        EXPECT_GT(probe.Count(wxRect(edit->caretX + 2, Top(1), 60, 2 * h), highlight), 0);
        EXPECT_EQ(probe.Count(wxRect(0, Top(1), kTextLeftMargin + 2, 2 * h), highlight), 0);
        EXPECT_GT(probe.Count(wxRect(kTextLeftMargin, Top(2), 6, 2 * h), highlight), 0);
        EXPECT_EQ(probe.Count(wxRect(0, Top(3), 400, 2 * h), highlight), 0);
    }
}

TEST_F(EditWindowTest, PaintsTheErrorTailRedAndAPageBreakMark)
{
    SetText(L"X*/Y\r\n text");
    edit->GetSelection().Collapse(TextPos { 0, 2 });
    edit->InsertPageBreak();
    ASSERT_TRUE(edit->GetModel().Line(1)->layoutFailed);
    PaintProbe probe(edit);
    const int h = edit->GetHalfLine();
    int red = 0;
    for (int y = Top(1); y < Top(2); ++y)
        for (int x = 0; x < 200; ++x) {
            const wxColour c = probe.At(x, y);
            if (c.Red() > 150 && c.Green() < 80 && c.Blue() < 80)
                ++red;
        }
    EXPECT_GT(red, 0);
    EXPECT_GT(probe.Count(wxRect(0, Top(2), 400, 2 * h), wxColour(kPageBreakGrey, kPageBreakGrey, kPageBreakGrey)), 0);
}

} // namespace
} // namespace rv
