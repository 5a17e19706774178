// The diagram window's mouse, keys, focus and update rules, with synthetic events on a real window
// under Xvfb. A click selects the window only while it keeps the keyboard focus, and the update
// rules ask for the focus, which belongs to the whole display: these tests run alone.
#include <functional>
#include <wx/msgdlg.h>
#include <wx/testing.h>
#include <wx/utils.h>

#include "graphwindow_fixture.h"

namespace rv {
namespace {

// Drives a real TRVGraphControl with synthetic events passed straight to ProcessWindowEvent. Each
// handler therefore runs at once, inside the call. Only raising the frame, the focus and the
// events that Settle lets through depend on the display.
class GraphInputTest : public GraphControlTest {
protected:
    // Each event carries the window as object and its id, and its position is in client pixels. A
    // handler that compares the source with the window thus accepts it.
    static void Mouse(TRVGraphControl* w, wxEventType type, const wxPoint& p)
    {
        wxMouseEvent event(type);
        event.SetPosition(p);
        event.SetEventObject(w);
        event.SetId(w->GetId());
        w->ProcessWindowEvent(event);
    }

    // One press, a single motion to the end point and a release there. Any distance threshold is
    // therefore judged on the whole displacement at once.
    static void Drag(TRVGraphControl* w, const wxPoint& from, const wxPoint& to)
    {
        Mouse(w, wxEVT_LEFT_DOWN, from);
        Mouse(w, wxEVT_MOTION, to);
        Mouse(w, wxEVT_LEFT_UP, to);
    }

    // Only a key-down is sent. Control and Shift are set from the wxMOD bits, and any other
    // modifier bit is ignored.
    static void Key(TRVGraphControl* w, int code, int modifiers = wxMOD_NONE)
    {
        wxKeyEvent event(wxEVT_KEY_DOWN);
        event.m_keyCode = code;
        event.SetControlDown((modifiers & wxMOD_CONTROL) != 0);
        event.SetShiftDown((modifiers & wxMOD_SHIFT) != 0);
        event.SetEventObject(w);
        w->ProcessWindowEvent(event);
    }

    // The checked state goes through SetInt, where a check item's handler reads the state it is
    // asked to take.
    static void Command(TRVGraphControl* w, const char* name, bool checked = false)
    {
        wxCommandEvent event(wxEVT_MENU, wxXmlResource::GetXRCID(name));
        event.SetInt(checked ? 1 : 0);
        event.SetEventObject(w);
        w->ProcessWindowEvent(event);
    }

    // A window that has the keyboard focus and is selected by a first click.
    TRVGraphControl* MakeSelected(wxSize size = wxSize(600, 424))
    {
        // The frame is raised and the window focused before the click, and Settle lets the focus
        // arrive. Without the focus the click would not leave the window selected.
        TRVGraphControl* w = Make(size);
        frame->Raise();
        w->SetFocus();
        Settle();
        Mouse(w, wxEVT_LEFT_DOWN, kBody);
        Mouse(w, wxEVT_LEFT_UP, kBody);
        Settle();
        EXPECT_TRUE(w->IsSelected());
        return w;
    }

    // The graph "g": y = x at x = 0, 1, ..., 10, in the window made next.
    void AddLine()
    {
        // Eleven points from 0 to 10, one per X unit, so a pixel position from ValueToPixelX lands
        // on a known point.
        stored.Graphs.AppendGraph(MakeGraph(
                                      L"g", 11, 0, 10, [](double x) { return x; }, kRed),
            1);
    }

    // A point on the window outside the plot, the legend and the grip handles.
    const wxPoint kBody { 4, 100 };
};

TEST_F(GraphInputTest, FirstClickSelectsAndOnlyLongDragsMoveTheWindow)
{
    TRVGraphControl* w = Make();
    frame->Raise();
    Settle();
    ASSERT_FALSE(w->IsSelected());
    const wxPoint start = w->GetPosition();
    // The first press selects at once yet leaves the drag idle: the selecting click starts neither
    // a move nor a zoom box.
    Mouse(w, wxEVT_LEFT_DOWN, wxPoint(300, 200));
    EXPECT_TRUE(w->IsSelected());
    EXPECT_EQ(w->GetDrag().GetMode(), kHandleIdle);
    Mouse(w, wxEVT_LEFT_UP, wxPoint(300, 200));
    // The release reports diagram 1 as the active one to the parent.
    EXPECT_EQ(parent->activeDiagram, 1);

    // Ten pixels in each direction: nothing, not even the modified state.
    Drag(w, kBody, kBody + wxPoint(10, 10));
    // A (10, 10) displacement stays within the threshold, so neither the position nor the parent's
    // modified count changes.
    EXPECT_EQ(w->GetPosition(), start);
    EXPECT_EQ(parent->modified, 0);
    // Beyond: the window moves by the drag.
    Drag(w, kBody, kBody + wxPoint(26, 0));
    // At 26 pixels sideways the threshold is passed, and the window moves by exactly the drag,
    // (26, 0).
    EXPECT_EQ(w->GetPosition(), start + wxPoint(26, 0));
    EXPECT_EQ(parent->modified, 1);
    EXPECT_EQ(w->GetDrag().GetMode(), kHandleIdle);

    // A right click in the middle of a move lets the mouse go and takes the band away.
    Mouse(w, wxEVT_LEFT_DOWN, kBody);
    Mouse(w, wxEVT_MOTION, kBody + wxPoint(40, 0));
    EXPECT_TRUE(w->IsTrackBandShown());
    // A right button released while the left is held ends the move: the band goes, and the later
    // left-up at the same place leaves the earlier position.
    Mouse(w, wxEVT_RIGHT_UP, kBody + wxPoint(40, 0));
    EXPECT_FALSE(w->IsTrackBandShown());
    Mouse(w, wxEVT_LEFT_UP, kBody + wxPoint(40, 0));
    EXPECT_EQ(w->GetPosition(), start + wxPoint(26, 0));

    // A drag that loses the mouse applies nothing.
    const wxPoint moved = w->GetPosition();
    Mouse(w, wxEVT_LEFT_DOWN, kBody);
    Mouse(w, wxEVT_MOTION, kBody + wxPoint(40, 0));
    EXPECT_TRUE(w->GetDrag().IsBandShown());
    // Sent as if another window had taken the mouse. The shown band is dropped and the later
    // release moves nothing, so modified stays at the 1 from the earlier move.
    wxMouseCaptureLostEvent lost(w->GetId());
    lost.SetEventObject(w);
    w->ProcessWindowEvent(lost);
    Mouse(w, wxEVT_LEFT_UP, kBody + wxPoint(40, 0));
    EXPECT_EQ(w->GetPosition(), moved);
    EXPECT_EQ(parent->modified, 1);
}

TEST_F(GraphInputTest, AZoomBoxSetsTheRangesAndIsRecorded)
{
    AddLine();
    TRVGraphControl* w = MakeSelected();
    FakeRecorder recorder;
    ScopedService<MacroRecorder> recorderScope { &recorder };
    // With zoomIn set on the host, a press on the plot starts a zoom box instead of a window move.
    host.zoomIn = true;
    RVDiagObj& d = w->GetDiagram(false);
    // Both axis lists are set to their first axis so ValueToPixel converts with the axes read back
    // below through Slot(0).
    d.GetSettings()->XAxes.MoveFirst();
    d.GetSettings()->YAxes.MoveFirst();
    // The press is at (2, 8) and the release at (6, 3), with Y falling. The applied range is still
    // ordered, so Y runs from 3 to 8.
    const wxPoint press(d.ValueToPixelX(2), d.ValueToPixelY(8));
    const wxPoint release(d.ValueToPixelX(6), d.ValueToPixelY(3));

    // Released inside the ten-pixel square: nothing.
    Mouse(w, wxEVT_LEFT_DOWN, press);
    EXPECT_EQ(w->GetDrag().GetMode(), kDragZoomBox);
    // An (8, 8) move stays inside the square, so the first X axis keeps its maximum of 10 and
    // nothing is recorded.
    Mouse(w, wxEVT_MOTION, press + wxPoint(8, 8));
    Mouse(w, wxEVT_LEFT_UP, press + wxPoint(8, 8));
    EXPECT_DOUBLE_EQ(w->Data.Settings[0].XAxes.Slot(0).Max, 10);
    EXPECT_TRUE(recorder.steps.empty());

    Mouse(w, wxEVT_LEFT_DOWN, press);
    Mouse(w, wxEVT_MOTION, release);
    EXPECT_EQ(w->GetDrag().GetBand(), wxRect(press, release));
    Mouse(w, wxEVT_LEFT_UP, release);
    // The tolerance is one pixel in value units on each axis, summed. For a plot 500 by 250 pixels
    // it is 10/500 + 10/250 = 0.06, which covers rounding of either corner.
    const double pixel = 10.0 / (d.right - d.left) + 10.0 / (d.bottom - d.top);
    const AxisRec& x = w->Data.Settings[0].XAxes.Slot(0);
    const AxisRec& y = w->Data.Settings[0].YAxes.Slot(0);
    EXPECT_NEAR(x.Min, 2, pixel);
    EXPECT_NEAR(x.Max, 6, pixel);
    EXPECT_NEAR(y.Min, 3, pixel);
    EXPECT_NEAR(y.Max, 8, pixel);
    // The zoom clears both automatic-scale bits, so the next drawing does not replace the ranges
    // the box set.
    EXPECT_EQ(w->Data.AutoMode & (DiagramOptions::kAutoScaleX | DiagramOptions::kAutoScaleY), 0);
    EXPECT_EQ(parent->diagramModified, 1);
    EXPECT_TRUE(w->GetDrag().GetBand().IsEmpty());
    ASSERT_EQ(recorder.steps.size(), 1u);
    // One step is recorded as a diagram modification, with child nodes for a replay to read.
    EXPECT_EQ(std::wstring(recorder.steps[0]->GetName().GetData()), L"CMD_MODIFYDIAGRAM");
    EXPECT_NE(recorder.steps[0]->GetChildren(), nullptr);
}

// Return or Escape in the middle of a zoom box or a move of the window ends it: nothing is applied,
// and the rest of the drag, the button still held, neither zooms nor moves the window.
TEST_F(GraphInputTest, AKeyEndsAMouseDragWithoutApplyingIt)
{
    AddLine();
    TRVGraphControl* w = MakeSelected();
    FakeRecorder recorder;
    ScopedService<MacroRecorder> recorderScope { &recorder };
    host.zoomIn = true;
    RVDiagObj& d = w->GetDiagram(false);
    const wxPoint start = w->GetPosition();
    const wxPoint press(d.ValueToPixelX(2), d.ValueToPixelY(8));
    const struct {
        wxPoint from;
        int key;
    } cases[] = { { press, WXK_ESCAPE }, { press, WXK_RETURN }, { kBody, WXK_ESCAPE }, { kBody, WXK_RETURN } };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "from " << c.from.x << "," << c.from.y << " key " << c.key);
        Mouse(w, wxEVT_LEFT_DOWN, c.from);
        // A (60, 40) motion is past the threshold, so the band shows before the key.
        Mouse(w, wxEVT_MOTION, c.from + wxPoint(60, 40));
        EXPECT_TRUE(w->GetDrag().IsBandShown());
        // The key alone ends the drag: nothing is held and the band is empty, although no button
        // was released.
        Key(w, c.key);
        EXPECT_FALSE(w->GetDrag().IsHeld());
        EXPECT_TRUE(w->GetDrag().GetBand().IsEmpty());
        // The motion and release that follow find no drag: the window stays put, X still ends at
        // 10 and the mode is idle.
        Mouse(w, wxEVT_MOTION, c.from + wxPoint(90, 60));
        Mouse(w, wxEVT_LEFT_UP, c.from + wxPoint(90, 60));
        EXPECT_EQ(w->GetPosition(), start);
        EXPECT_DOUBLE_EQ(w->Data.Settings[0].XAxes.Slot(0).Max, 10);
        EXPECT_EQ(w->GetDrag().GetMode(), kHandleIdle);
    }
    EXPECT_TRUE(recorder.steps.empty());
    EXPECT_EQ(parent->modified, 0);
}

TEST_F(GraphInputTest, TheLegendMovedWithTheKeys)
{
    // Return applies the offset and Escape drops it. With two diagrams the same 10-pixel rise
    // gives about twice the Y offset, -541 against -270.
    const struct {
        bool secondDiagram;
        int key;
        int wantLegX, wantLegY;
    } cases[] = {
        // (-7, -10) pixels in parts of the drawing, 378 x 261 inside the handles' margin.
        { false, WXK_RETURN, -185, -270 },
        { false, WXK_ESCAPE, 0, 0 },
        { true, WXK_RETURN, -185, -541 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "key " << c.key << (c.secondDiagram ? ", two diagrams" : ""));
        // Set on the stored data before Make, so each new window starts with one diagram
        // (kConvOff) or two (kConvReal).
        stored.Settings[1].Conversion = c.secondDiagram ? DiagramSettings::kConvReal : DiagramSettings::kConvOff;
        // Each pass builds a fresh window from the stored data, so the graphs are cleared before
        // AddLine appends "g" again.
        stored.Graphs.DeleteAllGraphs();
        AddLine();
        TRVGraphControl* w = MakeSelected(wxSize(400, 283));
        // The expected offsets are computed from this client size, so any other size would make
        // them meaningless.
        ASSERT_EQ(w->GetClientSize(), wxSize(400, 283));
        // The command starts the legend move with no button pressed; motion alone drives it.
        Command(w, "ICM_MOVELEGEND");
        EXPECT_EQ(w->GetDrag().GetMode(), kHandleLegendMove);
        // The move counts from where the pointer comes over the window.
        const wxPoint start(200, 140);
        Mouse(w, wxEVT_MOTION, start);
        // The first motion is the reference point and this one gives the displacement, (-7, -10).
        Mouse(w, wxEVT_MOTION, start + wxPoint(-7, -10));
        Key(w, c.key);
        EXPECT_EQ(w->GetDrag().GetMode(), kHandleIdle);
        EXPECT_EQ(w->Data.LegX, c.wantLegX);
        EXPECT_EQ(w->Data.LegY, c.wantLegY);
        // The command a second time ends a move without applying it.
        Command(w, "ICM_MOVELEGEND");
        // The motion starts from the real pointer, converted to client coordinates, and moves 30
        // pixels left.
        Mouse(w, wxEVT_MOTION, w->ScreenToClient(wxGetMousePosition()) + wxPoint(-30, 0));
        // The second command ends the move without applying it: nothing is held and LegX keeps the
        // value from the key.
        Command(w, "ICM_MOVELEGEND");
        EXPECT_FALSE(w->GetDrag().IsHeld());
        EXPECT_EQ(w->Data.LegX, c.wantLegX);
        w->Destroy();
        Settle();
    }
}

// A move of the menus follows the pointer from where it comes over the window; on its way from the
// menu item the pointer moves nothing.
TEST_F(GraphInputTest, TheLegendMoveCountsFromWhereThePointerComesOverTheWindow)
{
    AddLine();
    std::vector<std::pair<int, int>> moved;
    for (const bool fromOutside : { false, true }) {
        SCOPED_TRACE(fromOutside ? "from outside" : "inside");
        TRVGraphControl* w = MakeSelected(wxSize(400, 283));
        Command(w, "ICM_MOVELEGEND");
        if (fromOutside) {
            // Both points lie outside the 400 by 283 client area, the way the pointer travels from
            // the menu item.
            Mouse(w, wxEVT_MOTION, wxPoint(-300, -200));
            Mouse(w, wxEVT_MOTION, wxPoint(-100, 400));
        }
        // The move counts from here: (300, 200) to (281, 194) gives (-19, -6) in both runs.
        Mouse(w, wxEVT_MOTION, wxPoint(300, 200));
        Mouse(w, wxEVT_MOTION, wxPoint(281, 194));
        Key(w, WXK_RETURN);
        moved.emplace_back(w->Data.LegX, w->Data.LegY);
        w->Destroy();
        Settle();
    }
    // (-19, -6) pixels in parts of the drawing, 378 x 261 inside the handles' margin.
    const std::pair<int, int> want(-19 * kLegendOffsetUnitsX / 378, -6 * kLegendOffsetUnitsY / 261);
    // Equal results show that motions outside the window did not set the reference point.
    EXPECT_EQ(moved[0], want);
    EXPECT_EQ(moved[1], want);
}

TEST_F(GraphInputTest, ALegendDroppedOutsideTheWindowStaysInReach)
{
    AddLine();
    const struct {
        bool secondDiagram;
        int dy;
    } cases[] = {
        { false, 5000 },
        { false, -5000 },
        { true, 5000 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "dy " << c.dy << (c.secondDiagram ? ", two diagrams" : ""));
        stored.Settings[1].Conversion = c.secondDiagram ? DiagramSettings::kConvReal : DiagramSettings::kConvOff;
        TRVGraphControl* w = MakeSelected(wxSize(400, 283));
        const wxSize client = w->GetClientSize();
        const FunkMenueObj& legend = w->GetLegend();
        ASSERT_FALSE(legend.GetRows().empty());
        // The move band from the legend's command, dropped far beyond the window's edge.
        Command(w, "ICM_MOVELEGEND");
        // The move starts at the client centre and is dropped 5000 pixels above or below, far past
        // either edge.
        const wxPoint start(client.x / 2, client.y / 2);
        Mouse(w, wxEVT_MOTION, start);
        Mouse(w, wxEVT_MOTION, start + wxPoint(0, c.dy));
        Key(w, WXK_RETURN);
        // Drawing lays the legend out, so its top and bottom show where it actually lands.
        Draw(w);
        // The stored Y offset keeps the direction of the drop, positive for a drop below.
        EXPECT_EQ(w->Data.LegY > 0, c.dy > 0);
        // The whole box stays in sight, at the edge it was dropped beyond, clear of the handles.
        EXPECT_GE(legend.top, kHandleMargin);
        EXPECT_LE(legend.bottom, client.y - kHandleMargin);
        // A drop below puts the box within 2 pixels of the lower margin. A drop above puts it
        // within 1 pixel of the upper one.
        if (c.dy > 0)
            EXPECT_GE(legend.bottom, client.y - kHandleMargin - 2);
        else
            EXPECT_LE(legend.top, kHandleMargin + 1);
        w->Destroy();
        Settle();
    }
}

TEST_F(GraphInputTest, CursorKeysStepThroughThePoints)
{
    // X is widened to 24 so all 25 points, at X = 0 to 24, lie in range.
    stored.Settings[0].XAxes.Slot(0).Max = 24;
    stored.Graphs.AppendGraph(MakeGraph(
                                  L"g", 25, 0, 24, [](double x) { return x / 3; }, kRed),
        1);
    TRVGraphControl* w = MakeSelected();
    // After this command the point index is 0, since the first Right gives 1.
    Command(w, "CMD_LEFT");
    // Plain arrows step one point and keypad arrows ten, with or without NumLock, clamped to the
    // ends. The trace runs 0→1→11→21, then 24 instead of 31, stays at 24, then 14→4, and 0 instead
    // of -6.
    const struct {
        int key;
        unsigned want;
    } steps[] = {
        { WXK_RIGHT, 1 },
        { WXK_NUMPAD6, 11 },
        { WXK_NUMPAD_RIGHT, 21 }, // keypad 6 with NumLock off
        { WXK_NUMPAD6, 24 },
        { WXK_NUMPAD6, 24 },
        { WXK_NUMPAD4, 14 },
        { WXK_NUMPAD_LEFT, 4 },
        { WXK_NUMPAD4, 0 },
        { WXK_LEFT, 0 },
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.key);
        Key(w, s.key);
        EXPECT_EQ(w->GetActiveDiag().GetCurrentPointIndex(), s.want);
    }
    // After stepping, the window has status text to show.
    EXPECT_FALSE(w->GetStatusText().empty());
}

TEST_F(GraphInputTest, ShiftUpAndDownChooseTheDiagram)
{
    for (bool second : { false, true }) {
        SCOPED_TRACE(second);
        stored.Settings[1].Conversion = second ? DiagramSettings::kConvReal : DiagramSettings::kConvOff;
        TRVGraphControl* w = MakeSelected();
        // Shift+Down reaches diagram 1 only when the second diagram is on; with one diagram the
        // index stays 0.
        Key(w, WXK_DOWN, wxMOD_SHIFT);
        EXPECT_EQ(w->GetActiveDiagramIndex(), second ? 1 : 0);
        Key(w, WXK_UP, wxMOD_SHIFT);
        EXPECT_EQ(w->GetActiveDiagramIndex(), 0);
        w->Destroy();
        Settle();
    }
}

TEST_F(GraphInputTest, DeleteKeysDeleteAGraphOrTheWindow)
{
    FakeRecorder recorder;
    ScopedService<MacroRecorder> recorderScope { &recorder };
    TRVGraphControl* empty = MakeSelected();
    // Delete on a window with no graph asks for the window's own deletion. The request is queued
    // and reaches the parent only after Settle.
    Key(empty, WXK_DELETE);
    EXPECT_EQ(parent->deleteRequests, 0); // queued
    Settle();
    EXPECT_EQ(parent->deleteRequests, 1);
    empty->Destroy();
    Settle();

    for (const wchar_t* name : { L"a", L"b" })
        stored.Graphs.AppendGraph(MakeGraph(
                                      name, 5, 0, 4, [](double x) { return x; }, kRed),
            1);
    TRVGraphControl* w = MakeSelected();
    // Ctrl+Delete asks to delete the window even though it has graphs, and both graphs remain.
    Key(w, WXK_DELETE, wxMOD_CONTROL);
    Settle();
    EXPECT_EQ(parent->deleteRequests, 2);
    EXPECT_EQ(w->Data.Graphs.GetGraphCount(), 2);

    Key(w, WXK_DELETE);
    // Plain Delete with graphs removes the current graph and records one CMD_DELETEGRAPH step.
    EXPECT_EQ(w->Data.Graphs.GetGraphCount(), 1);
    ASSERT_EQ(recorder.steps.size(), 1u);
    EXPECT_EQ(std::wstring(recorder.steps[0]->GetName().GetData()), L"CMD_DELETEGRAPH");

    // Kept by No: nothing for a replay to delete.
    settings.undoCount = 0;
    settings.options |= kOptWarnBeforeDelete;
    // With no undo steps and the warning option set, Delete asks first. The answer No keeps the
    // graph and adds no step.
    wxTEST_DIALOG(Key(w, WXK_DELETE), wxExpectModal<wxMessageDialog>(wxNO));
    EXPECT_EQ(w->Data.Graphs.GetGraphCount(), 1);
    EXPECT_EQ(recorder.steps.size(), 1u);
}

// A window whose pop-up menus are answered by the test while they show.
class MenuProbe : public TRVGraphControl {
public:
    using TRVGraphControl::TRVGraphControl;
    // Called in place of showing a real menu, so the test can act while the window counts its menu
    // as open.
    std::function<void(wxMenu*)> whileShown;

protected:
    bool DoPopupMenu(wxMenu* menu, int, int) override
    {
        if (whileShown)
            whileShown(menu);
        // Reports the menu as shown and closed without displaying anything.
        return true;
    }
};

TEST_F(GraphInputTest, DeletingTheWindowFromItsMenuWaitsUntilTheMenuHasClosed)
{
    MenuHost menus;
    ScopedService<DiagramHost> menuScope { &menus };
    stored.Graphs.AppendGraph(MakeGraph(
                                  L"g", 5, 0, 4, [](double x) { return x; }, kRed),
        1);
    // Built directly rather than by Make, so its DoPopupMenu override is the one called.
    auto* w = new MenuProbe(parent, 100, stored, ZahlFormatObj(), wxPoint(10, 10), wxSize(600, 424));
    Settle();
    frame->Raise();
    w->SetFocus();
    Settle();
    Mouse(w, wxEVT_LEFT_DOWN, kBody);
    Mouse(w, wxEVT_LEFT_UP, kBody);
    int shown = 0;
    bool pendingInside = false;
    wxMenu* graphMenu = nullptr;
    // While the menu is open, the delete command only marks a pending deletion: even after Settle
    // the parent has no request. The graph menu offers CMD_DELETEGRAPH but not ICM_DELDIAG.
    w->whileShown = [&](wxMenu* menu) {
        ++shown;
        graphMenu = menu;
        EXPECT_TRUE(w->IsMenuOpen());
        Command(w, "ICM_DELDIAG");
        Settle();
        pendingInside = w->IsDeletePending();
        EXPECT_EQ(parent->deleteRequests, 0);
        EXPECT_NE(menu->FindItem(XRCID("CMD_DELETEGRAPH")), nullptr);
        EXPECT_EQ(menu->FindItem(XRCID("ICM_DELDIAG")), nullptr);
    };
    ASSERT_FALSE(w->GetLegend().GetRows().empty());
    // Rows stand relative to the legend box.
    const FunkMenueObj& legend = w->GetLegend();
    const MenueItemObj& row = legend.GetRows()[0];
    // A right-up at the centre of the first legend row opens the graph menu. Row coordinates are
    // added to the legend's left and top because they are relative to the box.
    Mouse(
        w, wxEVT_RIGHT_UP, wxPoint(legend.left + (row.left + row.right) / 2, legend.top + (row.top + row.bottom) / 2));
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(pendingInside);
    // Once the pop-up returns the menu counts as closed, and the pending deletion reaches the
    // parent at the next Settle.
    EXPECT_FALSE(w->IsMenuOpen());
    Settle();
    EXPECT_EQ(parent->deleteRequests, 1);
}

TEST_F(GraphInputTest, UpdateRulesFollowTheWindowsState)
{
    // Returns (enabled, checked), each counted only if the handler set it. An event a handler
    // leaves alone gives (false, false).
    const auto rule = [](TRVGraphControl* w, const char* name) {
        wxUpdateUIEvent event(wxXmlResource::GetXRCID(name));
        event.SetEventObject(w);
        w->ProcessWindowEvent(event);
        return std::make_pair(event.GetSetEnabled() && event.GetEnabled(), event.GetSetChecked() && event.GetChecked());
    };
    // No graphs, no labels.
    TRVGraphControl* w = MakeSelected();
    // The rules are given only while the window has the focus, so this is checked first.
    ASSERT_EQ(wxWindow::FindFocus(), w);
    const struct {
        const char* name;
        bool enabled;
    } empty[] = {
        { "CMD_DELETEGRAPH", false },
        { "CMD_LEFT", false },
        { "CMD_MARK", false },
        { "ICM_SAVEGRAPH", false },
        { "ICM_MOVELEGEND", false },
        { "CMD_DELALLLABELS", false },
        { "CMD_MOVELABEL", false },
        { "CMD_INCREASE", true },
        { "ICM_ADDLABEL", true },
        { "CMD_AUTOY", true },
        { "ICM_DELDIAG", true },
        { "wxID_CUT", false },
        { "wxID_UNDO", false },
        { "wxID_REDO", false },
    };
    for (const auto& c : empty) {
        SCOPED_TRACE(c.name);
        // The standard ids are no XRC names, so they are mapped by hand and every other name goes
        // through GetXRCID.
        const int id = std::string(c.name) == "wxID_CUT" ? wxID_CUT
            : std::string(c.name) == "wxID_UNDO"         ? wxID_UNDO
            : std::string(c.name) == "wxID_REDO"         ? wxID_REDO
                                                         : wxXmlResource::GetXRCID(c.name);
        wxUpdateUIEvent event(id);
        w->ProcessWindowEvent(event);
        EXPECT_EQ(event.GetEnabled(), c.enabled);
    }
    // In the empty window neither automatic range nor the second diagram is checked.
    EXPECT_FALSE(rule(w, "CMD_AUTOY").second);
    EXPECT_FALSE(rule(w, "CMD_AUTOX").second);
    EXPECT_FALSE(rule(w, "CMD_SECONDDIAGRAM").second);
    w->Destroy();
    Settle();

    // One label, a graph, the automatic X range, the second diagram and an undo step.
    stored.Labels.Append();
    *stored.Labels.GetCurrent() = LabelObj(L"l", LabelObj::kMenuFlags, 5, 5);
    stored.Graphs.AppendGraph(MakeGraph(
                                  L"g", 5, 0, 4, [](double x) { return x; }, kRed),
        1);
    // Only the X bit is set, so CMD_AUTOX is checked below and CMD_AUTOY is not.
    stored.AutoMode = DiagramOptions::kAutoScaleX;
    stored.Settings[1].Conversion = DiagramSettings::kConvReal;
    w = MakeSelected();
    for (const char* name : { "CMD_DELALLLABELS", "CMD_SHOWLABELS", "ICM_SELECTLABEL", "CMD_MOVELABEL",
             "CMD_DELETEGRAPH", "CMD_PEAK", "ICM_MOVELEGEND" }) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(rule(w, name).first);
    }
    EXPECT_TRUE(rule(w, "CMD_AUTOX").second);
    EXPECT_FALSE(rule(w, "CMD_AUTOY").second);
    EXPECT_TRUE(rule(w, "CMD_SECONDDIAGRAM").second);
    // The checked flag passes the new state, and the rule then reads it back as checked.
    Command(w, "CMD_LEGENDONTOP", true);
    EXPECT_TRUE(rule(w, "CMD_LEGENDONTOP").second);
    wxUpdateUIEvent undo(wxID_UNDO);
    w->ProcessWindowEvent(undo);
    // Undo is now enabled, unlike in the empty window.
    EXPECT_TRUE(undo.GetEnabled());
    Command(w, "ICM_MOVELEGEND");
    // While a legend move runs, its rule reports checked; the next command ends the move.
    EXPECT_TRUE(rule(w, "ICM_MOVELEGEND").second);
    Command(w, "ICM_MOVELEGEND");
    // Without the focus the window's commands are off.
    parent->SetFocus();
    Settle();
    // Even CMD_INCREASE, enabled in the empty window, is off once the parent has the focus.
    EXPECT_FALSE(rule(w, "CMD_INCREASE").first);
    EXPECT_FALSE(rule(w, "CMD_DELETEGRAPH").first);
}

} // namespace
} // namespace rv
