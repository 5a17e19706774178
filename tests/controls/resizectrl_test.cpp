/*
 * Tests wxResizeableControl and its zoom record, ZoomRect. ZoomRect keeps a logical rectangle at
 * zoom 1 next to the pixel rectangle on screen. Pixel moves and resizes are written back as
 * logical values, and ApplyZoom turns the logical values into pixels again, so the tests check
 * both ways and check that unusable zoom factors are ignored. The control tests use a real panel.
 * Creation and destruction notices are queued to the parent, and dragging the body or one of eight
 * handles moves or resizes the control through a rubber band once the drag passes 10 pixels.
 * Corner handles keep a fixed aspect ratio, Ctrl and Ctrl+Shift arrows move or resize by one
 * pixel, and focus shows or hides the handles.
 */
#include <gtest/gtest.h>
#include <wx/dcmemory.h>

#include "controls/resizectrl.h"
#include "fixture.h"

namespace rv {
namespace {

using test::ControlsTest;

// ---------------------------------------------------------------------------------------------
// The zoom record on its own

TEST(ZoomRect, EachCoordinateIsComparedWithItsOwn)
{
    ZoomRect r(wxSize(100, 50), wxPoint(0, 0));
    r.SetPixelPosition(30, 80);
    r.SetPixelPosition(30, 30); // x unchanged, y changed: still a move
    EXPECT_EQ(r.GetLogicalPosition(), wxPoint(30, 30));
    r.SetPixelPosition(50, 30);
    EXPECT_EQ(r.GetLogicalPosition(), wxPoint(50, 30));
}

TEST(ZoomRect, InitialZoomThenApplyZoom)
{
    ZoomRect r(wxSize(200, 100), wxPoint(40, 60));
    // An initial zoom of 2 halves the stored values: (40, 60) becomes (20, 30), and 200 by 100
    // becomes 100 by 50.
    r.SetInitialZoom(2.0f);
    EXPECT_EQ(r.GetLogicalPosition(), wxPoint(20, 30));
    EXPECT_EQ(r.GetLogicalSize(), wxSize(100, 50));
    r.ApplyZoom(nullptr, 1.0f, 0, 0, 0, 0);
    EXPECT_EQ(r.GetPixelRect(), wxRect(20, 30, 100, 50));
    EXPECT_FLOAT_EQ(r.GetZoom(), 1.0f);
    // Origin and scroll are zoom-1 offsets: 1.5 x (20 + 10 - 4) = 39, 1.5 x (30 + 0 - 7) = 34.5.
    r.ApplyZoom(nullptr, 1.5f, 10, 0, 4, 7);
    // 34.5 is cut to 34, and the size scales to 1.5 x 100 by 1.5 x 50 = 150 by 75.
    EXPECT_EQ(r.GetPixelRect(), wxRect(39, 34, 150, 75));
}

TEST(ZoomRect, UnchangedPixelsNeverDriftTheLogicalValues)
{
    // 33 x 1.5 = 49.5 is cut to 49, and 49 / 1.5 is not 33, so writing back unchanged pixels must
    // leave the logical 33 alone; otherwise each of the three rounds would shrink it.
    ZoomRect r(wxSize(33, 33), wxPoint(33, 33));
    for (int i = 0; i < 3; ++i) {
        r.ApplyZoom(nullptr, 1.5f, 0, 0, 0, 0);
        const wxRect p = r.GetPixelRect();
        r.SetPixelSize(p.width, p.height);
        r.SetPixelPosition(p.x, p.y);
    }
    EXPECT_EQ(r.GetLogicalSize(), wxSize(33, 33));
    EXPECT_EQ(r.GetLogicalPosition(), wxPoint(33, 33));
}

TEST(ZoomRect, UnusableZoomsAreIgnored)
{
    // Zero, negative, NaN and infinite zooms each go to both SetInitialZoom and ApplyZoom; the
    // record stays at zoom 1, so a pixel size set afterwards becomes the logical size as it is.
    for (float zoom :
        { 0.0f, -2.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity() }) {
        SCOPED_TRACE(zoom);
        ZoomRect r(wxSize(100, 50), wxPoint(10, 20));
        r.SetInitialZoom(zoom);
        r.ApplyZoom(nullptr, zoom, 0, 0, 0, 0);
        r.SetPixelSize(7, 9);
        EXPECT_EQ(r.GetLogicalSize(), wxSize(7, 9));
        EXPECT_EQ(r.GetLogicalPosition(), wxPoint(10, 20));
        EXPECT_FLOAT_EQ(r.GetZoom(), 1.0f);
    }
}

TEST(ResizeableHandles, PlacesOfTheEightHandles)
{
    // Handles 0 to 3 are the edge midpoints top, bottom, left and right; 4 to 7 are the corners
    // top-left, bottom-left, top-right and bottom-right; 0, 1 and 2 name the left, middle and
    // right column or the top, middle and bottom row.
    const int xs[] = { 1, 1, 0, 2, 0, 0, 2, 2 };
    const int ys[] = { 0, 2, 1, 1, 0, 2, 0, 2 };
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(wxResizeableControl::GetHandleXPos(i), xs[i]);
        EXPECT_EQ(wxResizeableControl::GetHandleYPos(i), ys[i]);
    }
    // Indices outside 0 to 7 give -1.
    EXPECT_EQ(wxResizeableControl::GetHandleXPos(-1), -1);
    EXPECT_EQ(wxResizeableControl::GetHandleYPos(8), -1);
}

// ---------------------------------------------------------------------------------------------
// A control in a real parent

// A control with a fixed aspect ratio for the corner-handle cases.
class RatioControl : public wxResizeableControl {
public:
    // Always has id 7, and GetAspectRatio returns the ratio given here in place of the base
    // class's value.
    RatioControl(wxWindow* parent, float ratio, const wxPoint& pos, const wxSize& size)
        : wxResizeableControl(parent, 7, pos, size),
          ratio_(ratio)
    {
    }
    float GetAspectRatio() override { return ratio_; }

private:
    float ratio_;
};

class ResizeableControlTest : public ControlsTest {
protected:
    // Settles before clearing, so the creation notice has already arrived and each test sees only
    // the notices its own actions cause.
    wxResizeableControl* Make(const wxPoint& pos = wxPoint(100, 100), const wxSize& size = wxSize(200, 100))
    {
        auto* control = new wxResizeableControl(panel, 7, pos, size);
        Settle();
        panel->notices.clear();
        return control;
    }
};

TEST_F(ResizeableControlTest, CreationAndDestructionAreQueuedToTheParent)
{
    auto* control = new wxResizeableControl(panel, 42, wxPoint(10, 10), wxSize(50, 50));
    EXPECT_EQ(panel->Count(wxEVT_RESIZEABLE_CREATED), 0); // queued, not sent
    ASSERT_TRUE(WaitFor("a notice", [&] { return !panel->notices.empty(); }));
    EXPECT_EQ(panel->notices.front().type, wxEVT_RESIZEABLE_CREATED);
    EXPECT_EQ(panel->notices.front().id, 42);
    // The notice carries no event object, only the id.
    EXPECT_EQ(panel->notices.front().object, nullptr);
    panel->notices.clear();
    EXPECT_TRUE(control->Destroy());
    EXPECT_EQ(panel->FindWindow(42), nullptr); // gone before the parent hears of it
    Settle();
    EXPECT_EQ(panel->Count(wxEVT_RESIZEABLE_DESTROYED), 1);
    EXPECT_EQ(panel->notices.back().id, 42);
}

TEST_F(ResizeableControlTest, TwoPhaseCreationSetsTheLogicalRectangle)
{
    auto* control = new wxResizeableControl;
    EXPECT_EQ(control->GetLastCursorId(), -2);
    // Create fills the zoom record at once from the given position and size, while the creation
    // notice waits for the event loop.
    control->Create(panel, 5, wxPoint(20, 30), wxSize(80, 40));
    EXPECT_EQ(control->GetZoomRect().GetLogicalPosition(), wxPoint(20, 30));
    EXPECT_EQ(control->GetZoomRect().GetLogicalSize(), wxSize(80, 40));
    EXPECT_FALSE(control->IsSelected());
    EXPECT_EQ(control->GetActiveHandle(), wxResizeableControl::kBody);
    Settle();
    EXPECT_EQ(panel->Count(wxEVT_RESIZEABLE_CREATED), 1);
}

TEST_F(ResizeableControlTest, AControlWithoutParentPostsNothing)
{
    // Never created, so there is no parent to post to, and Destroy still succeeds.
    auto* control = new wxResizeableControl;
    EXPECT_EQ(control->GetCanvas(), nullptr);
    EXPECT_TRUE(control->Destroy());
    Settle();
    EXPECT_TRUE(panel->notices.empty());
}

TEST_F(ResizeableControlTest, MovesAndResizesNotifyAndFollowTheZoomRecord)
{
    wxResizeableControl* control = Make();
    control->Move(150, 120);
    // Default coordinates for x and y make this call change only the size.
    control->SetSize(wxDefaultCoord, wxDefaultCoord, 180, 90);
    EXPECT_TRUE(WaitFor("the moved notice", [&] { return panel->Count(wxEVT_RESIZEABLE_MOVED) >= 1; }));
    EXPECT_TRUE(WaitFor("the resized notice", [&] { return panel->Count(wxEVT_RESIZEABLE_RESIZED) >= 1; }));
    EXPECT_EQ(control->GetZoomRect().GetLogicalPosition(), wxPoint(150, 120));
    EXPECT_EQ(control->GetZoomRect().GetLogicalSize(), wxSize(180, 90));
}

// The fault this mends: a move that kept x but changed y was not recorded, and the next zoom put
// the control back where it had been.
TEST_F(ResizeableControlTest, AMoveThatKeepsXIsStillRecordedForTheNextZoom)
{
    wxResizeableControl* control = Make(wxPoint(30, 80));
    control->Move(30, 30);
    Settle();
    // Reapplying zoom 1 places the window from the logical record, so a recorded y of 80 would
    // move it back down.
    control->GetZoomRect().ApplyZoom(control, 1.0f, 0, 0, 0, 0);
    Settle();
    EXPECT_EQ(control->GetPosition(), wxPoint(30, 30));
}

// -1 in SetSize keeps the current value; the zoom record must keep it too, not store -1.
TEST_F(ResizeableControlTest, PartialSetSizeKeepsTheOtherValuesInTheZoomRecord)
{
    wxResizeableControl* control = Make(wxPoint(100, 100), wxSize(200, 100));
    control->SetSize(wxDefaultCoord, 50, wxDefaultCoord, wxDefaultCoord);
    EXPECT_EQ(control->GetZoomRect().GetLogicalPosition(), wxPoint(100, 50));
    control->SetSize(wxDefaultCoord, wxDefaultCoord, wxDefaultCoord, 70);
    EXPECT_EQ(control->GetZoomRect().GetLogicalSize(), wxSize(200, 70));
    Settle();
    // The two partial calls combine: the y from the first call and the height from the second.
    EXPECT_EQ(RectOf(control), wxRect(100, 50, 200, 70));
}

TEST_F(ResizeableControlTest, ZoomMovesAndScalesTheWindow)
{
    wxResizeableControl* control = Make(wxPoint(40, 60), wxSize(200, 100));
    // 2.0 halves the record to (20, 30) and 100 by 50; zoom 1 shows that, zoom 3 triples it to
    // (60, 90) and 300 by 150, and the logical size stays 100 by 50.
    control->SetInitialZoom(2.0f);
    control->GetZoomRect().ApplyZoom(control, 1.0f, 0, 0, 0, 0);
    Settle();
    EXPECT_EQ(RectOf(control), wxRect(20, 30, 100, 50));
    control->GetZoomRect().ApplyZoom(control, 3.0f, 0, 0, 0, 0);
    Settle();
    EXPECT_EQ(RectOf(control), wxRect(60, 90, 300, 150));
    EXPECT_EQ(control->GetZoomRect().GetLogicalSize(), wxSize(100, 50));
    // Scrolled so that the control starts one pixel left of the parent: it goes to -1.
    control->GetZoomRect().ApplyZoom(control, 1.0f, 0, 0, 21, 0);
    Settle();
    EXPECT_EQ(RectOf(control), wxRect(-1, 30, 100, 50));
    // Ctrl+arrows also move a control that sits at a negative x, with no stop at 0.
    Key(control, WXK_LEFT, kCtrl);
    EXPECT_EQ(control->GetPosition(), wxPoint(-2, 30));
    Key(control, WXK_RIGHT, kCtrl);
    EXPECT_EQ(control->GetPosition(), wxPoint(-1, 30));
}

TEST_F(ResizeableControlTest, FirstClickSelectsAndAShortDragChangesNothing)
{
    wxResizeableControl* control = Make();
    // (195, 95) is on handle 7 of a selected control; unselected, the click takes the body.
    Mouse(control, wxEVT_LEFT_DOWN, 195, 95);
    // One press both selects the control and starts a drag of its body.
    EXPECT_TRUE(control->IsSelected());
    EXPECT_TRUE(control->IsDragging());
    EXPECT_EQ(control->GetActiveHandle(), wxResizeableControl::kBody);
    Mouse(control, wxEVT_MOTION, 205, 105); // exactly 10 pixels
    EXPECT_FALSE(control->IsRubberBandShown());
    Mouse(control, wxEVT_LEFT_UP, 205, 105);
    Settle();
    EXPECT_FALSE(control->IsDragging());
    EXPECT_EQ(RectOf(control), wxRect(100, 100, 200, 100));
}

TEST_F(ResizeableControlTest, ElevenPixelsShowTheRubberBandAndMove)
{
    wxResizeableControl* control = Make();
    const std::size_t children = panel->GetChildren().size();
    Mouse(control, wxEVT_LEFT_DOWN, 50, 50);
    Mouse(control, wxEVT_MOTION, 61, 50);
    ASSERT_TRUE(control->IsRubberBandShown());
    // The band is four frame windows in the parent while the drag lasts.
    EXPECT_EQ(panel->GetChildren().size(), children + 4);
    const wxPoint origin = control->ClientToScreen(wxPoint(0, 0));
    // The track rectangle is in screen coordinates: the control's screen origin shifted 11 to the
    // right, at the control's size.
    EXPECT_EQ(control->GetTrackRect(), wxRect(origin.x + 11, origin.y, 200, 100));
    Mouse(control, wxEVT_LEFT_UP, 61, 50);
    Settle();
    EXPECT_FALSE(control->IsRubberBandShown());
    EXPECT_EQ(panel->GetChildren().size(), children);
    // On release the window and its logical position move by the same 11 pixels.
    EXPECT_EQ(RectOf(control), wxRect(111, 100, 200, 100));
    EXPECT_EQ(control->GetZoomRect().GetLogicalPosition(), wxPoint(111, 100));
    EXPECT_EQ(control->GetActiveHandle(), wxResizeableControl::kBody);
}

TEST_F(ResizeableControlTest, LosingTheMouseEndsTheDragWithoutChange)
{
    wxResizeableControl* control = Make();
    const std::size_t children = panel->GetChildren().size();
    Mouse(control, wxEVT_LEFT_DOWN, 50, 50);
    Mouse(control, wxEVT_MOTION, 80, 50);
    ASSERT_TRUE(control->IsRubberBandShown());
    // Losing the capture cancels the drag and removes the band, so the later release finds no drag
    // and leaves the rectangle as it was.
    wxMouseCaptureLostEvent lost;
    Send(control, lost);
    EXPECT_FALSE(control->IsDragging());
    EXPECT_FALSE(control->IsRubberBandShown());
    EXPECT_EQ(panel->GetChildren().size(), children);
    Mouse(control, wxEVT_LEFT_UP, 80, 50);
    Settle();
    EXPECT_EQ(RectOf(control), wxRect(100, 100, 200, 100));
}

TEST_F(ResizeableControlTest, HandlesOfASelectedControlResize)
{
    struct Case {
        int x, y; // press point on the handle
        int dx, dy;
        wxRect expected;
    };
    // Each drag starts on one handle of a 200 by 100 control at (100, 100); an edge moves only its
    // own side and a corner two sides, while the other sides stay, so bottom-right dragged by -50,
    // -40 gives 150 by 60.
    const Case cases[] = {
        { 100, 5, 0, -20, wxRect(100, 80, 200, 120) }, // 0 top
        { 100, 95, 0, 30, wxRect(100, 100, 200, 130) }, // 1 bottom
        { 5, 50, 20, 0, wxRect(120, 100, 180, 100) }, // 2 left
        { 195, 50, 40, 0, wxRect(100, 100, 240, 100) }, // 3 right
        { 5, 5, -20, -20, wxRect(80, 80, 220, 120) }, // 4 top-left
        { 195, 95, -50, -40, wxRect(100, 100, 150, 60) }, // 7 bottom-right
    };
    for (const Case& c : cases) {
        // Packs the expected x and width into one number, such as 100200 for x 100 and width 200,
        // so a failing case can be told apart.
        SCOPED_TRACE(c.expected.x * 1000 + c.expected.width);
        wxResizeableControl* control = Make();
        // Selecting first makes the press land on a handle instead of the body.
        control->ShowHandles(true);
        Drag(control, c.x, c.y, c.dx, c.dy);
        Settle();
        EXPECT_EQ(RectOf(control), c.expected);
        control->Destroy();
    }
}

TEST_F(ResizeableControlTest, CornerHandlesKeepTheAspectRatio)
{
    struct Case {
        int handle;
        int x, y, dx, dy;
        wxRect expected;
    };
    // With ratio 2 the larger proposal wins. Top-left dragged by -50, -10 proposes 250 by 110 and
    // becomes 250 by 125 at (50, 75), keeping the corner at (300, 200). Bottom-left proposes 210
    // by 150 and becomes 300 by 150 with its left edge at 0.
    const Case cases[] = {
        { 7, 195, 95, 10, 50, wxRect(100, 100, 300, 150) }, // 2 x 150 > 210: the width follows
        { 7, 195, 95, 50, 10, wxRect(100, 100, 250, 125) }, // 2 x 110 < 250: the height follows
        { 4, 5, 5, -50, -10, wxRect(50, 75, 250, 125) }, // the bottom-right corner stays
        { 5, 5, 95, -10, 50, wxRect(0, 100, 300, 150) }, // the right edge stays
        { 3, 195, 50, 40, 0, wxRect(100, 100, 240, 100) }, // an edge handle distorts
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.handle);
        auto* control = new RatioControl(panel, 2.0f, wxPoint(100, 100), wxSize(200, 100));
        Settle();
        control->ShowHandles(true);
        // Makes sure the press point lies on the expected handle before dragging.
        ASSERT_EQ(control->HitTestHandle(c.x, c.y), c.handle);
        Drag(control, c.x, c.y, c.dx, c.dy);
        Settle();
        EXPECT_EQ(RectOf(control), c.expected);
        control->Destroy();
    }
}

TEST_F(ResizeableControlTest, DragsThatLeaveTooSmallOrOutsideAreRefused)
{
    struct Case {
        const char* what;
        int x, y, dx, dy;
    };
    // 200 - 181 and 100 - 81 both leave 19 pixels; the body drags would put the left edge at 580
    // or the top at 100 - 300 = -200.
    const Case cases[] = {
        { "19 pixels wide", 195, 50, -181, 0 },
        { "19 pixels high", 100, 95, 0, -81 },
        { "into the right margin", 50, 50, 480, 0 }, // left edge at 580 > 600 - 30 - 1
        { "beyond the top", 50, 50, 0, -300 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        wxResizeableControl* control = Make();
        control->ShowHandles(true);
        Drag(control, c.x, c.y, c.dx, c.dy);
        Settle();
        EXPECT_EQ(RectOf(control), wxRect(100, 100, 200, 100));
        control->Destroy();
    }
}

TEST_F(ResizeableControlTest, HitTestFindsTheElevenPixelSquares)
{
    wxResizeableControl* control = Make(wxPoint(100, 100), wxSize(201, 101));
    // Centres at 6, (w - 11) / 2 + 6 = 101 and w - 5 = 196 across; 6, 51, 96 down.
    EXPECT_EQ(control->HitTestHandle(1, 1), 4);
    EXPECT_EQ(control->HitTestHandle(12, 12), 4);
    // 12 still lies in the top-left square and 13 does not; 8 is the answer for a point on no
    // handle.
    EXPECT_EQ(control->HitTestHandle(13, 12), 8);
    EXPECT_EQ(control->HitTestHandle(101, 1), 0);
    EXPECT_EQ(control->HitTestHandle(96, 100), 1);
    EXPECT_EQ(control->HitTestHandle(1, 51), 2);
    EXPECT_EQ(control->HitTestHandle(200, 51), 3);
    EXPECT_EQ(control->HitTestHandle(1, 100), 5);
    EXPECT_EQ(control->HitTestHandle(191, 1), 6);
    EXPECT_EQ(control->HitTestHandle(202, 102), 7); // both bounds inclusive
    EXPECT_EQ(control->HitTestHandle(203, 102), 8);
    EXPECT_EQ(control->HitTestHandle(100, 50), 8);
}

TEST_F(ResizeableControlTest, KeysMoveAndResizeByOnePixel)
{
    struct Case {
        const char* what;
        int key, modifiers;
        wxRect expected;
        bool skipped;
    };
    // Ctrl+Shift changes the size (left narrows, down makes taller) and Ctrl alone moves; an arrow
    // without Ctrl is not skipped yet changes nothing, while Alt or a letter comes back skipped.
    const Case cases[] = {
        { "ctrl+shift+left", WXK_LEFT, kCtrl | kShift, wxRect(100, 100, 199, 100), false },
        { "ctrl+shift+down", WXK_DOWN, kCtrl | kShift, wxRect(100, 100, 200, 101), false },
        { "ctrl+left", WXK_LEFT, kCtrl, wxRect(99, 100, 200, 100), false },
        { "ctrl+up", WXK_UP, kCtrl, wxRect(100, 99, 200, 100), false },
        { "ctrl+right", WXK_RIGHT, kCtrl, wxRect(101, 100, 200, 100), false },
        { "left alone", WXK_LEFT, kNone, wxRect(100, 100, 200, 100), false },
        { "alt+left", WXK_LEFT, kAlt | kCtrl, wxRect(100, 100, 200, 100), true },
        { "a letter", 'A', kCtrl, wxRect(100, 100, 200, 100), true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        wxResizeableControl* control = Make();
        EXPECT_EQ(Key(control, c.key, c.modifiers), c.skipped);
        Settle();
        EXPECT_EQ(RectOf(control), c.expected);
        // The zoom record must follow every key move and resize, not only the window.
        EXPECT_EQ(control->GetZoomRect().GetLogicalPosition(), c.expected.GetTopLeft());
        EXPECT_EQ(control->GetZoomRect().GetLogicalSize(), c.expected.GetSize());
        control->Destroy();
    }
}

TEST_F(ResizeableControlTest, CursorFollowsTheHandleOnlyWhenSelected)
{
    wxResizeableControl* control = Make();
    // Unselected, the point on handle 7 gets wxCURSOR_SIZING; once selected, the same corner gives
    // the diagonal cursor and (100, 3) on the top edge the vertical one.
    wxSetCursorEvent over(195, 95);
    Send(control, over);
    EXPECT_EQ(control->GetLastCursorId(), wxCURSOR_SIZING);
    control->ShowHandles(true);
    wxSetCursorEvent corner(195, 95);
    Send(control, corner);
    EXPECT_EQ(control->GetLastCursorId(), wxCURSOR_SIZENWSE);
    wxSetCursorEvent edge(100, 3);
    Send(control, edge);
    EXPECT_EQ(control->GetLastCursorId(), wxCURSOR_SIZENS);
}

TEST_F(ResizeableControlTest, FocusAndChildFocusShowAndHideTheHandles)
{
    wxResizeableControl* control = Make();
    wxFocusEvent set(wxEVT_SET_FOCUS);
    Send(control, set);
    EXPECT_TRUE(control->IsSelected());
    wxFocusEvent kill(wxEVT_KILL_FOCUS);
    Send(control, kill);
    EXPECT_FALSE(control->IsSelected());
    // Focus reported for a child through these command events selects and deselects the control
    // just as its own focus does.
    wxCommandEvent childSet(wxEVT_RESIZEABLE_CHILD_SETFOCUS);
    Send(control, childSet);
    EXPECT_TRUE(control->IsSelected());
    wxCommandEvent childKill(wxEVT_RESIZEABLE_CHILD_KILLFOCUS);
    Send(control, childKill);
    EXPECT_FALSE(control->IsSelected());
}

TEST_F(ResizeableControlTest, CutDestroysTheControl)
{
    wxResizeableControl* control = Make();
    const int id = control->GetId();
    wxCommandEvent cut(wxEVT_MENU, wxID_CUT);
    Send(control, cut);
    // Cut removes the window at once; the destroyed notice arrives only after settling.
    EXPECT_EQ(panel->FindWindow(id), nullptr);
    Settle();
    EXPECT_EQ(panel->Count(wxEVT_RESIZEABLE_DESTROYED), 1);
}

TEST_F(ResizeableControlTest, RubberBandHelperDrawsADottedFrameOnly)
{
    wxBitmap bitmap(40, 40, 24);
    wxMemoryDC dc(bitmap);
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    dc.SetBrush(*wxRED_BRUSH);
    wxResizeableControl::DrawRubberBand(dc, wxRect(5, 5, 30, 30));
    EXPECT_EQ(dc.GetBrush().GetColour(), *wxRED); // the brush it found
    dc.SelectObject(wxNullBitmap);
    const wxImage image = bitmap.ConvertToImage();
    EXPECT_EQ(image.GetRed(20, 20), 255); // inside stays as it was
    int dark = 0;
    // Counts dark pixels along the top edge at y = 5: more than 5 shows that a frame is drawn, and
    // fewer than all 30 shows that it has gaps.
    for (int x = 5; x < 35; ++x) {
        dark += image.GetRed(x, 5) < 128;
    }
    EXPECT_GT(dark, 5);
    EXPECT_LT(dark, 30); // dotted, not solid
}

} // namespace
} // namespace rv
