/*
 * Exercises wxResizeableParentControl, which holds one inner window, together with the child text
 * control, the control list type and the canvas that relays notices. The parent control lays out
 * its inner window only when a queued size event arrives, so the tests wait for the result instead
 * of checking right after the call. A 200 by 100 control puts the inner window at (10, 10) with
 * size 180 by 80, a margin of 10 pixels on every side. The canvas tests use controls that write
 * down the sibling notices they hear. They also check the virtual size the canvas works out for
 * its scroll area when it goes idle.
 */
#include <algorithm>
#include <gtest/gtest.h>

#include "controls/parentctrl.h"
#include "fixture.h"

namespace rv {
namespace {

using test::ControlsTest;

class ParentControlTest : public ControlsTest { };

TEST_F(ParentControlTest, TheInnerWindowIsLaidOutWhenTheQueuedSizeEventArrives)
{
    auto* control = new wxResizeableParentControl(panel, 3, wxPoint(50, 50), wxSize(200, 100));
    auto* inner = new wxWindow(control, wxID_ANY, wxPoint(0, 0), wxSize(5, 5));
    Settle();
    control->SetChild(inner);
    EXPECT_EQ(control->GetChild(), inner);
    EXPECT_EQ(inner->GetSize(), wxSize(5, 5)); // not during the call
    EXPECT_TRUE(
        WaitFor("the inner window to follow the size", [&] { return RectOf(inner) == wxRect(10, 10, 180, 80); }));
    // With the same margin, 300 by 150 leaves 280 by 130 at (10, 10).
    control->SetSize(300, 150);
    EXPECT_TRUE(
        WaitFor("the inner window to follow the size", [&] { return RectOf(inner) == wxRect(10, 10, 280, 130); }));
}

TEST_F(ParentControlTest, AnInnerWindowFromElsewhereBecomesARealChild)
{
    auto* control = new wxResizeableParentControl(panel, 3, wxPoint(50, 50), wxSize(200, 100));
    // Created on the panel, not on the control, with id 77 so that FindWindow can look for it once
    // the control is gone.
    auto* stray = new wxWindow(panel, 77, wxPoint(0, 0), wxSize(5, 5));
    control->SetChild(stray);
    EXPECT_EQ(stray->GetParent(), control);
    control->Destroy(); // takes the inner window with it
    Settle();
    EXPECT_EQ(panel->FindWindow(77), nullptr);
}

TEST_F(ParentControlTest, WithoutInnerWindowItStillNotifiesItsResize)
{
    auto* control = new wxResizeableParentControl(panel, 3, wxPoint(50, 50), wxSize(200, 100));
    Settle();
    // Drops the creation notice so that only notices caused by the resize are counted.
    panel->notices.clear();
    control->SetSize(220, 120);
    EXPECT_TRUE(WaitFor("the resize notice", [&] { return panel->Count(wxEVT_RESIZEABLE_RESIZED) >= 1; }));
    // The zoom record follows the new size even with no inner window to lay out.
    EXPECT_EQ(control->GetZoomRect().GetLogicalSize(), wxSize(220, 120));
}

TEST_F(ParentControlTest, TheChildTextControlShowsAndHidesTheFramesHandles)
{
    auto* control = new wxResizeableParentControl(panel, 3, wxPoint(50, 50), wxSize(200, 100));
    auto* text = new wxResizeableChildTextCtrl(control, wxID_ANY, "x", wxPoint(10, 10), wxSize(180, 80));
    control->SetChild(text);
    Settle();
    // Focus events sent to the inner text control select its parent frame, and losing the focus
    // deselects it again.
    wxFocusEvent set(wxEVT_SET_FOCUS);
    Send(text, set);
    EXPECT_TRUE(control->IsSelected());
    wxFocusEvent kill(wxEVT_KILL_FOCUS);
    Send(text, kill);
    EXPECT_FALSE(control->IsSelected());
}

TEST_F(ParentControlTest, ControlsListInTheToolkitsListStyle)
{
    auto* control = new wxResizeableControl(panel, 3, wxPoint(50, 50), wxSize(20, 20));
    wxResizeableControlList list;
    list.Append(control);
    // The list comes from the toolkit's list macros, which name the node class by putting wx
    // before the list name and Node after it; hence the doubled prefix.
    wxwxResizeableControlListNode* node = list.GetFirst();
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->GetData(), control);
}

// Puts a 400 by 300 canvas on the recording panel before each canvas test; the controls in these
// tests are created on the canvas.
class CanvasTest : public ControlsTest {
protected:
    void SetUp() override
    {
        ControlsTest::SetUp();
        canvas = new wxResizeableControlCanvas(panel, wxID_ANY, wxPoint(0, 0), wxSize(400, 300));
        Settle();
    }
    wxResizeableControlCanvas* canvas = nullptr;
};

// Writes down the sibling notices one control receives.
class ListeningControl : public wxResizeableControl {
public:
    // Every listening control is 50 by 40, and the scroll-area sizes below depend on that.
    ListeningControl(wxWindow* parent, int id, const wxPoint& pos)
        : wxResizeableControl(parent, id, pos, wxSize(50, 40))
    {
        for (const auto& type : { wxEVT_RESIZEABLE_SIBLING_CREATED, wxEVT_RESIZEABLE_SIBLING_MOVED,
                 wxEVT_RESIZEABLE_SIBLING_RESIZED, wxEVT_RESIZEABLE_SIBLING_DESTROYED }) {
            // Stores a null object because only the type and the id are compared.
            Bind(type, [this](wxCommandEvent& e) { heard.push_back({ e.GetEventType(), e.GetId(), nullptr }); });
        }
    }
    std::vector<test::Notice> heard;
};

// The control on the panel shows that GetCanvas answers null rather than returning a parent that
// is not a canvas.
TEST_F(CanvasTest, AControlFindsTheCanvasItSitsOnAndNoOtherParent)
{
    auto* onCanvas = new wxResizeableControl(canvas, 1, wxPoint(10, 10), wxSize(20, 20));
    auto* onPanel = new wxResizeableControl(panel, 2, wxPoint(10, 10), wxSize(20, 20));
    EXPECT_EQ(onCanvas->GetCanvas(), canvas);
    EXPECT_EQ(onPanel->GetCanvas(), nullptr);
    onCanvas->Destroy();
    onPanel->Destroy();
    Settle();
}

TEST_F(CanvasTest, NotificationsArePassedOnToEveryControlAsSiblingNotices)
{
    auto* a = new ListeningControl(canvas, 1, wxPoint(10, 10));
    Settle();
    auto* b = new ListeningControl(canvas, 2, wxPoint(100, 10));
    Settle();
    // Tells whether a control heard a notice of the given type that carries the given sender id.
    auto heardFrom = [](const ListeningControl* c, wxEventType type, int id) {
        return std::any_of(
            c->heard.begin(), c->heard.end(), [&](const test::Notice& n) { return n.type == type && n.id == id; });
    };
    EXPECT_TRUE(
        WaitFor("the sibling created notices", [&] { return heardFrom(a, wxEVT_RESIZEABLE_SIBLING_CREATED, 2); }));
    // The move must reach a as a sibling notice carrying b's id 2.
    b->Move(120, 20);
    EXPECT_TRUE(WaitFor("the sibling moved notices", [&] { return heardFrom(a, wxEVT_RESIZEABLE_SIBLING_MOVED, 2); }));
    // The notifications carry no event object, so the sender hears its own notice too.
    EXPECT_TRUE(WaitFor("the sibling moved notices", [&] { return heardFrom(b, wxEVT_RESIZEABLE_SIBLING_MOVED, 2); }));
    // Destroy queues the destroyed notice, so a hears it only once the wait lets events run.
    b->Destroy();
    EXPECT_TRUE(
        WaitFor("the sibling destroyed notices", [&] { return heardFrom(a, wxEVT_RESIZEABLE_SIBLING_DESTROYED, 2); }));
}

TEST_F(CanvasTest, TheScrollAreaCoversTheControlsOnceIdle)
{
    canvas->UpdateScrollArea();
    EXPECT_EQ(canvas->GetVirtualSize(), canvas->GetClientSize()); // empty: nothing beyond the window
    new ListeningControl(canvas, 1, wxPoint(10, 10));
    new ListeningControl(canvas, 2, wxPoint(500, 600));
    new wxWindow(canvas, 9, wxPoint(900, 900), wxSize(10, 10)); // not a resizeable control
    // Delivering the pending creation notices marks the scroll area dirty; the recompute itself
    // waits for an idle event.
    wxTheApp->ProcessPendingEvents();
    EXPECT_TRUE(canvas->IsScrollAreaDirty());
    Settle();
    wxIdleEvent idle;
    // The idle event is sent directly, so the check does not depend on when the toolkit goes idle.
    canvas->ProcessWindowEvent(idle);
    EXPECT_FALSE(canvas->IsScrollAreaDirty());
    int units = 0;
    canvas->GetScrollPixelsPerUnit(&units, nullptr);
    // One pixel per scroll unit, so the virtual size below is counted in pixels.
    EXPECT_EQ(units, 1);
    int w = 0, h = 0;
    canvas->GetVirtualSize(&w, &h);
    EXPECT_EQ(w, 549); // right edge 500 + 50 - 1
    // Bottom edge 600 + 40 - 1 from the control at (500, 600); the plain window at (900, 900) is
    // left out, or the sizes would reach 909.
    EXPECT_EQ(h, 639);
}

} // namespace
} // namespace rv
