// The diagram window's event table with its macro command table "TRVGraphControl", the update
// rules of its commands, the messages it sends its parent, and the commands on graphs, cursors,
// axes, view switches, undo and deletion. The mouse and keyboard handlers are in graphinput.cpp,
// the label and legend commands in graphlabels.cpp, the diagram properties and Fourier commands
// in graphproperties.cpp, the replay of the window's own macro steps in graphreplay.cpp.
#include <vector>
#include <wx/dcclient.h>
#include <wx/xrc/xmlres.h>

#include "controls/macrorecorder.h"
#include "diagram/autoscale.h"
#include "diagram/diagramhost.h"
#include "diagram/graphcontrol.h"
#include "res/xrcnames.h"

namespace rv {
namespace {

// Opens the window's macro command table; it runs inside the static initialisation of this file,
// before the event table below registers the recordable commands into it.
const bool kGraphTableOpened = [] {
    // Namespace-scope variables of one translation unit are initialised in the order they are
    // defined. This table is therefore open before any Recordable call in the event table entries
    // further down runs. The returned value only gives the lambda something to initialise.
    BeginMacroCommandTable(wxASCII_STR(rv::kGraphControlCommandTable));
    return true;
}();

// Registers the name in the table opened above and hands back the number the event table uses as
// the entry's id. These entries are matched by that registered number, while the update rules
// further down look the same names up with XRCID.
int Recordable(const char* name) { return RegisterMacroCommand(wxString::FromAscii(name)); }

// Zoom steps kept for the opposite command: far more than anyone clicks in a row.
constexpr std::size_t kMaxZoomSteps = 100;

// The ends of the ranges Increase and Decrease range change: every Y slot, then X slot 0.
std::vector<double> ZoomedRanges(const DiagramSettings& settings)
{
    // Lays the ends out in pairs, Min then Max, for Y slot 0 upwards and then for X slot 0. With
    // two slots the result is {Y0 min, Y0 max, Y1 min, Y1 max, X min, X max}. SetZoomedRanges
    // reads the same order, and ZoomActiveDiagram compares whole vectors, so both depend on it.
    std::vector<double> ends;
    for (unsigned i = 0; i < AxisArr::kSlots; ++i)
        ends.insert(ends.end(), { settings.YAxes.Slot(i).Min, settings.YAxes.Slot(i).Max });
    ends.insert(ends.end(), { settings.XAxes.Slot(0).Min, settings.XAxes.Slot(0).Max });
    return ends;
}

// Writes the pairs back in the order ZoomedRanges made them, and writes a pair only when both its
// ends are present. With three values and two slots, Y slot 0 takes the first two. The loop then
// stops because 3 < 3 fails, so the third value and the X axis are left as they were.
void SetZoomedRanges(DiagramSettings& settings, const std::vector<double>& ends)
{
    std::size_t k = 0;
    for (unsigned i = 0; i < AxisArr::kSlots && k + 1 < ends.size(); ++i, k += 2) {
        settings.YAxes.Slot(i).Min = ends[k];
        settings.YAxes.Slot(i).Max = ends[k + 1];
    }
    // k is past the last Y pair here only if every Y slot was written, so X slot 0 is set only
    // from a complete vector.
    if (k + 1 < ends.size()) {
        settings.XAxes.Slot(0).Min = ends[k];
        settings.XAxes.Slot(0).Max = ends[k + 1];
    }
}

} // namespace
} // namespace rv

// The entries in the order of the design; registered commands (Recordable) are recorded by the
// worksheet control base when the window handles them, the others never.
wxBEGIN_EVENT_TABLE(TRVGraphControl, TRVTabControl)
    EVT_SIZE(TRVGraphControl::OnSize)
    EVT_MOVE(TRVGraphControl::OnMove)
    EVT_PAINT(TRVGraphControl::OnPaint)
    EVT_KEY_DOWN(TRVGraphControl::OnKeyDown)
    EVT_KILL_FOCUS(TRVGraphControl::OnKillFocus)
    EVT_SET_FOCUS(TRVGraphControl::OnSetFocus)
    EVT_SET_CURSOR(TRVGraphControl::OnSetCursor)
    EVT_MOTION(TRVGraphControl::OnMotion)
    EVT_LEFT_UP(TRVGraphControl::OnLeftUp)
    EVT_LEFT_DOWN(TRVGraphControl::OnLeftDown)
    EVT_RIGHT_UP(TRVGraphControl::OnRightUp)
    EVT_LEFT_DCLICK(TRVGraphControl::OnLeftDClick)
    EVT_MOUSE_CAPTURE_LOST(TRVGraphControl::OnCaptureLost)
    // The steps the window records itself, replayed from their parameters (graphreplay.cpp).
    EVT_MENU(rv::Recordable(rv::xrc::CMD_SELECTDIAGRAM), TRVGraphControl::ReplaySelectDiagram)
    EVT_MENU(rv::Recordable(rv::xrc::CMD_ADDGRAPH), TRVGraphControl::ReplayGraph)
    EVT_MENU(rv::Recordable(rv::xrc::CMD_MODIFYGRAPH), TRVGraphControl::ReplayGraph)
    EVT_MENU(rv::Recordable(rv::xrc::CMD_SELECTGRAPH), TRVGraphControl::ReplaySelectGraph)
    EVT_MENU(rv::Recordable(rv::xrc::CMD_MODIFYDIAGRAM), TRVGraphControl::ReplayDiagramSettings)
    EVT_MENU(rv::Recordable(rv::xrc::CMD_MODIFYFOURIERSETTINGS), TRVGraphControl::ReplayDiagramSettings)
    EVT_MENU(rv::Recordable(rv::xrc::CMD_MODIFYLEGEND), TRVGraphControl::ReplayDiagramSettings)
    EVT_MENU(rv::Recordable(rv::xrc::CMD_ADDLABEL), TRVGraphControl::ReplayDiagramSettings)
    EVT_MENU(rv::Recordable(rv::xrc::CMD_MODIFYLABEL), TRVGraphControl::ReplayDiagramSettings)
    EVT_MENU(rv::Recordable(rv::xrc::CMD_SELECTLABEL), TRVGraphControl::ReplaySelectLabel)
    EVT_MENU(wxID_PASTE, TRVGraphControl::Paste)
    EVT_MENU(wxID_COPY, TRVGraphControl::OnCopy)
    EVT_MENU(rv::Recordable(rv::xrc::CMD_SECONDDIAGRAM), TRVGraphControl::OnSecondDiagram)
    EVT_MENU(rv::Recordable(rv::xrc::CMD_POSTPROC), TRVGraphControl::OnPostProcessor)
    EVT_MENU(rv::Recordable(rv::xrc::CMD_AUTOX), TRVGraphControl::OnAutoX)
    EVT_MENU(rv::Recordable(rv::xrc::CMD_AUTOY), TRVGraphControl::OnAutoY)
    EVT_MENU(XRCID(rv::xrc::CMD_INCREASE), TRVGraphControl::OnIncrease)
    EVT_MENU(XRCID(rv::xrc::CMD_DECREASE), TRVGraphControl::OnDecrease)
    EVT_MENU(XRCID(rv::xrc::ICM_DELDIAG), TRVGraphControl::OnDeleteDiagram)
    EVT_MENU(XRCID(rv::xrc::ICM_FOURDIALOG), TRVGraphControl::OnFourierOptions)
    EVT_MENU(XRCID(rv::xrc::ICM_DIAGRAMOPTIONS), TRVGraphControl::OnDiagramOptions)
    EVT_MENU(rv::Recordable(rv::xrc::CMD_DELLABEL), TRVGraphControl::OnDeleteLabel)
    EVT_MENU(rv::Recordable(rv::xrc::CMD_DELALLLABELS), TRVGraphControl::OnDeleteAllLabels)
    EVT_MENU(rv::Recordable(rv::xrc::CMD_SHOWLABELS), TRVGraphControl::OnShowLabels)
    EVT_MENU(rv::Recordable(rv::xrc::CMD_MOVELABEL), TRVGraphControl::OnMoveLabel)
    EVT_MENU(XRCID(rv::xrc::ICM_LABELOPTIONS), TRVGraphControl::OnLabelOptions)
    EVT_MENU(XRCID(rv::xrc::ICM_ADDLABEL), TRVGraphControl::OnAddLabel)
    EVT_MENU(XRCID(rv::xrc::ICM_SELECTLABEL), TRVGraphControl::OnChooseLabel)
    EVT_MENU(rv::Recordable(rv::xrc::CMD_MARK), TRVGraphControl::OnMark)
    EVT_MENU(rv::Recordable(rv::xrc::CMD_PEAK), TRVGraphControl::OnMarkPeak)
    EVT_MENU(rv::Recordable(rv::xrc::CMD_MIN), TRVGraphControl::OnMarkMin)
    EVT_MENU(rv::Recordable(rv::xrc::CMD_MAX), TRVGraphControl::OnMarkMax)
    EVT_MENU(rv::Recordable(rv::xrc::CMD_LEFT), TRVGraphControl::OnMarkLeft)
    EVT_MENU(rv::Recordable(rv::xrc::CMD_RIGHT), TRVGraphControl::OnMarkRight)
    EVT_MENU(rv::Recordable(rv::xrc::CMD_LEGENDONTOP), TRVGraphControl::OnLegendOnTop)
    EVT_MENU(XRCID(rv::xrc::ICM_MOVELEGEND), TRVGraphControl::OnMoveLegend)
    EVT_MENU(rv::Recordable(rv::xrc::CMD_DELETEALLGRAPHS), TRVGraphControl::OnDeleteAllGraphs)
    EVT_MENU(rv::Recordable(rv::xrc::CMD_DELETEGRAPH), TRVGraphControl::OnDeleteGraph)
    EVT_MENU(rv::Recordable(rv::xrc::CMD_GRAPHCOPY), TRVGraphControl::OnCopyCurrentGraph)
    EVT_MENU(XRCID(rv::xrc::ICM_GRAPHVALUETABLE), TRVGraphControl::OnGraphValueTable)
    EVT_MENU(XRCID(rv::xrc::ICM_GRAPHFROMVALUES), TRVGraphControl::OnGraphFromValues)
    EVT_MENU(XRCID(rv::xrc::ICM_GRAPHOPTIONS), TRVGraphControl::OnGraphOptions)
    EVT_MENU(XRCID(rv::xrc::ICM_LOADGRAPH), TRVGraphControl::OnLoadGraph)
    EVT_MENU(XRCID(rv::xrc::ICM_SAVEGRAPH), TRVGraphControl::OnSaveGraph)
    EVT_MENU(wxID_REDO, TRVGraphControl::OnRedo)
    EVT_MENU(wxID_UNDO, TRVGraphControl::OnUndo)

    EVT_UPDATE_UI(wxID_COPY, TRVGraphControl::OnUpdateCopy)
    EVT_UPDATE_UI(wxID_CUT, TRVGraphControl::OnUpdateCut)
    EVT_UPDATE_UI(XRCID(rv::xrc::CMD_ZOOMIN), TRVGraphControl::OnUpdateIfFocused)
    EVT_UPDATE_UI(XRCID(rv::xrc::CMD_GRAPHMENU), TRVGraphControl::OnUpdateIfFocused)
    EVT_UPDATE_UI(XRCID(rv::xrc::CMD_LABELMENU), TRVGraphControl::OnUpdateIfFocused)
    EVT_UPDATE_UI(XRCID(rv::xrc::CMD_DIAGPROPMENU), TRVGraphControl::OnUpdateIfFocused)
    EVT_UPDATE_UI(XRCID(rv::xrc::CMD_INCREASE), TRVGraphControl::OnUpdateIfFocused)
    EVT_UPDATE_UI(XRCID(rv::xrc::CMD_DECREASE), TRVGraphControl::OnUpdateIfFocused)
    EVT_UPDATE_UI(XRCID(rv::xrc::ICM_DIAGRAMOPTIONS), TRVGraphControl::OnUpdateIfFocused)
    EVT_UPDATE_UI(XRCID(rv::xrc::CMD_DELLABEL), TRVGraphControl::OnUpdateIfFocused)
    EVT_UPDATE_UI(XRCID(rv::xrc::ICM_LABELOPTIONS), TRVGraphControl::OnUpdateIfFocused)
    EVT_UPDATE_UI(XRCID(rv::xrc::ICM_ADDLABEL), TRVGraphControl::OnUpdateIfFocused)
    EVT_UPDATE_UI(XRCID(rv::xrc::ICM_GRAPHFROMVALUES), TRVGraphControl::OnUpdateIfFocused)
    EVT_UPDATE_UI(XRCID(rv::xrc::ICM_LOADGRAPH), TRVGraphControl::OnUpdateIfFocused)
    EVT_UPDATE_UI(XRCID(rv::xrc::CMD_MARKMENU), TRVGraphControl::OnUpdateIfGraphs)
    EVT_UPDATE_UI(XRCID(rv::xrc::CMD_PEAK), TRVGraphControl::OnUpdateIfGraphs)
    EVT_UPDATE_UI(XRCID(rv::xrc::CMD_MIN), TRVGraphControl::OnUpdateIfGraphs)
    EVT_UPDATE_UI(XRCID(rv::xrc::CMD_MAX), TRVGraphControl::OnUpdateIfGraphs)
    EVT_UPDATE_UI(XRCID(rv::xrc::CMD_LEFT), TRVGraphControl::OnUpdateIfGraphs)
    EVT_UPDATE_UI(XRCID(rv::xrc::CMD_RIGHT), TRVGraphControl::OnUpdateIfGraphs)
    EVT_UPDATE_UI(XRCID(rv::xrc::CMD_DELETEALLGRAPHS), TRVGraphControl::OnUpdateIfGraphs)
    EVT_UPDATE_UI(XRCID(rv::xrc::CMD_DELETEGRAPH), TRVGraphControl::OnUpdateIfGraphs)
    EVT_UPDATE_UI(XRCID(rv::xrc::CMD_GRAPHCOPY), TRVGraphControl::OnUpdateIfGraphs)
    EVT_UPDATE_UI(XRCID(rv::xrc::ICM_GRAPHVALUETABLE), TRVGraphControl::OnUpdateIfGraphs)
    EVT_UPDATE_UI(XRCID(rv::xrc::ICM_SAVEGRAPH), TRVGraphControl::OnUpdateIfGraphs)
    EVT_UPDATE_UI(XRCID(rv::xrc::ICM_GRAPHOPTIONS), TRVGraphControl::OnUpdateIfGraphs)
    EVT_UPDATE_UI(XRCID(rv::xrc::CMD_MARK), TRVGraphControl::OnUpdateMark)
    EVT_UPDATE_UI(XRCID(rv::xrc::CMD_DELALLLABELS), TRVGraphControl::OnUpdateIfLabels)
    EVT_UPDATE_UI(XRCID(rv::xrc::CMD_SHOWLABELS), TRVGraphControl::OnUpdateIfLabels)
    EVT_UPDATE_UI(XRCID(rv::xrc::ICM_SELECTLABEL), TRVGraphControl::OnUpdateIfLabels)
    EVT_UPDATE_UI(XRCID(rv::xrc::CMD_MOVELABEL), TRVGraphControl::OnUpdateMoveLabel)
    EVT_UPDATE_UI(XRCID(rv::xrc::ICM_MOVELEGEND), TRVGraphControl::OnUpdateMoveLegend)
    EVT_UPDATE_UI(XRCID(rv::xrc::CMD_SECONDDIAGRAM), TRVGraphControl::OnUpdateSecondDiagram)
    EVT_UPDATE_UI(XRCID(rv::xrc::CMD_POSTPROC), TRVGraphControl::OnUpdatePostProcessor)
    EVT_UPDATE_UI(XRCID(rv::xrc::CMD_AUTOX), TRVGraphControl::OnUpdateAutoX)
    EVT_UPDATE_UI(XRCID(rv::xrc::CMD_AUTOY), TRVGraphControl::OnUpdateAutoY)
    EVT_UPDATE_UI(XRCID(rv::xrc::ICM_FOURDIALOG), TRVGraphControl::OnUpdateFourier)
    EVT_UPDATE_UI(XRCID(rv::xrc::CMD_LEGENDONTOP), TRVGraphControl::OnUpdateLegendOnTop)
    EVT_UPDATE_UI(wxID_UNDO, TRVGraphControl::OnUpdateUndo)
    EVT_UPDATE_UI(wxID_REDO, TRVGraphControl::OnUpdateRedo)
    // The application disables every menu command nobody answers; deleting the window is always
    // possible while it has the focus.
    EVT_UPDATE_UI(XRCID(rv::xrc::ICM_DELDIAG), TRVGraphControl::OnUpdateIfFocused)
wxEND_EVENT_TABLE()

bool TRVGraphControl::IsFocused() const { return wxWindow::FindFocus() == this; }

// --- Messages to the parent ---

void TRVGraphControl::NotifyActiveDiagram() { SendToParent(rv::icm::kSetAkDiag); }

// Like NotifyActiveDiagram and NotifyModified, this goes through SendToParent, so the parent has
// handled the message before this returns.
void TRVGraphControl::NotifyDiagramModified() { SendToParent(rv::icm::kSetDiagModified); }

// Posts the request rather than sending it. AddPendingEvent queues it, so the parent handles it
// only after the current handler, and the command that called this one, have returned.
void TRVGraphControl::RequestDelete()
{
    // The menu's own event loop is still running: deleting the window under it would pull the
    // menu's owner away. The right-button handler asks again once the menu has closed.
    if (menuOpen_) {
        deletePending_ = true;
        return;
    }
    // Without a parent there is nobody to ask, and the window stays.
    wxWindow* parent = GetParent();
    if (parent == nullptr)
        return;
    // The request is a menu event with the id of the kDelWindow name and this window as its event
    // object.
    wxCommandEvent request(wxEVT_MENU, wxXmlResource::GetXRCID(rv::icm::kDelWindow));
    request.SetEventObject(this);
    parent->GetEventHandler()->AddPendingEvent(request);
}

// --- Update rules ---

void TRVGraphControl::OnUpdateCopy(wxUpdateUIEvent& event) { event.Enable(true); }

// Cut is never offered in a diagram, while the rule above enables Copy unconditionally.
void TRVGraphControl::OnUpdateCut(wxUpdateUIEvent& event) { event.Enable(false); }

// Enabled only while this window itself holds the keyboard focus; focus in a child or in the
// parent counts as unfocused.
void TRVGraphControl::OnUpdateIfFocused(wxUpdateUIEvent& event) { event.Enable(IsFocused()); }

// Needs both the focus and at least one graph.
void TRVGraphControl::OnUpdateIfGraphs(wxUpdateUIEvent& event) { event.Enable(IsFocused() && Data.Graphs.HasGraphs()); }

void TRVGraphControl::OnUpdateMark(wxUpdateUIEvent& event)
{
    event.Enable(IsFocused() && Data.Graphs.HasGraphs());
    // The check follows the active diagram's reference cursor whether or not the item is enabled;
    // OnMark sets that cursor from the check state.
    event.Check(GetActiveDiag().GetCursors().GetReferenceCursor().IsShown());
}

void TRVGraphControl::OnUpdateIfLabels(wxUpdateUIEvent& event)
{
    // A last label index of 0 or more means the list holds a label.
    event.Enable(IsFocused() && Data.Labels.GetLastIndex() >= 0);
}

void TRVGraphControl::OnUpdateMoveLabel(wxUpdateUIEvent& event)
{
    event.Enable(IsFocused() && Data.Labels.GetLastIndex() >= 0);
    // Checked while a drag in label-move mode is under way.
    event.Check(drag_.GetMode() == rv::kHandleLabelMove);
}

void TRVGraphControl::OnUpdateMoveLegend(wxUpdateUIEvent& event)
{
    event.Enable(IsFocused() && Data.Graphs.HasGraphs());
    // Needs a graph like the cursor commands, since LayoutLegend builds the legend from the graph
    // list. The item is checked while the legend is being dragged.
    event.Check(drag_.GetMode() == rv::kHandleLegendMove);
}

void TRVGraphControl::OnUpdateSecondDiagram(wxUpdateUIEvent& event)
{
    event.Enable(IsFocused());
    event.Check(IsSecondDiagramShown());
}

void TRVGraphControl::OnUpdatePostProcessor(wxUpdateUIEvent& event)
{
    event.Enable(IsFocused());
    // Checked for any nonzero post-processor mode, though OnPostProcessor itself sets only 1 or 0.
    event.Check(Data.PostProc != 0);
}

void TRVGraphControl::OnUpdateAutoX(wxUpdateUIEvent& event)
{
    event.Enable(IsFocused());
    // Each auto-scale command tests its own bit of AutoMode, so X and Y are checked independently.
    event.Check((Data.AutoMode & DiagramOptions::kAutoScaleX) != 0);
}

void TRVGraphControl::OnUpdateAutoY(wxUpdateUIEvent& event)
{
    event.Enable(IsFocused());
    event.Check((Data.AutoMode & DiagramOptions::kAutoScaleY) != 0);
}

void TRVGraphControl::OnUpdateFourier(wxUpdateUIEvent& event)
{
    event.Enable(IsFocused());
    event.Check(Data.Range.Mode == CalcRangeRec::kModeFourier);
}

void TRVGraphControl::OnUpdateLegendOnTop(wxUpdateUIEvent& event)
{
    event.Enable(IsFocused());
    event.Check(IsLegendOnTop());
}

// Both undo and redo need the focus as well as a step in undo_'s history.
void TRVGraphControl::OnUpdateUndo(wxUpdateUIEvent& event) { event.Enable(IsFocused() && undo_.CanUndo()); }

void TRVGraphControl::OnUpdateRedo(wxUpdateUIEvent& event) { event.Enable(IsFocused() && undo_.CanRedo()); }

// --- Commands ---

void TRVGraphControl::OnUndo(wxCommandEvent&) { DiagramUndoRedo(false); }

// Redo and undo share DiagramUndoRedo, which also restores the parser state after the exchange.
void TRVGraphControl::OnRedo(wxCommandEvent&) { DiagramUndoRedo(true); }

// The snapshot is taken before the graphs go, so undo brings them back. The argument, false here
// and true in OnDeleteAllGraphs, is the only difference between the two commands.
void TRVGraphControl::OnDeleteGraph(wxCommandEvent&)
{
    PushDiagramUndo(DiagUndoItem::kUndoDiagram);
    DeleteGraphs(false);
}

void TRVGraphControl::OnDeleteAllGraphs(wxCommandEvent&)
{
    PushDiagramUndo(DiagUndoItem::kUndoDiagram);
    DeleteGraphs(true);
}

// Shared by the five cursor commands: kind says where the active diagram's data cursor goes. The
// pixel argument is 0 here, whereas HitDiagram passes the mouse's x with kAtPixel. The status
// readout and a repaint without erasing follow.
void TRVGraphControl::MoveActiveCursor(int kind)
{
    GetActiveDiag().MoveCursor(kind, 0);
    UpdateStatusText();
    Refresh(false);
}

// The check item's new state comes with the event, so a click toggles the active diagram's
// reference cursor. Cursor commands push no undo step.
void TRVGraphControl::OnMark(wxCommandEvent& event)
{
    GetActiveDiag().SetReference(event.IsChecked());
    UpdateStatusText();
    Refresh(false);
}

void TRVGraphControl::OnMarkPeak(wxCommandEvent&) { MoveActiveCursor(GraphCursorObj::kNextPeak); }

void TRVGraphControl::OnMarkMin(wxCommandEvent&) { MoveActiveCursor(GraphCursorObj::kMinimum); }

void TRVGraphControl::OnMarkMax(wxCommandEvent&) { MoveActiveCursor(GraphCursorObj::kMaximum); }

void TRVGraphControl::OnMarkLeft(wxCommandEvent&) { MoveActiveCursor(GraphCursorObj::kFirst); }

void TRVGraphControl::OnMarkRight(wxCommandEvent&) { MoveActiveCursor(GraphCursorObj::kLast); }

// The undo snapshot is pushed before anything changes. Turning the mode on scales at once; turning
// it off leaves the ranges as they stand. The parent is told of the change either way.
void TRVGraphControl::OnAutoX(wxCommandEvent& event)
{
    PushDiagramUndo(DiagUndoItem::kUndoOptions);
    if (event.IsChecked()) {
        Data.AutoMode |= DiagramOptions::kAutoScaleX;
        AutoScale();
    } else {
        Data.AutoMode &= ~DiagramOptions::kAutoScaleX;
    }
    NotifyModified();
}

// Same steps as OnAutoX, for the Y bit.
void TRVGraphControl::OnAutoY(wxCommandEvent& event)
{
    PushDiagramUndo(DiagUndoItem::kUndoOptions);
    if (event.IsChecked()) {
        Data.AutoMode |= DiagramOptions::kAutoScaleY;
        AutoScale();
    } else {
        Data.AutoMode &= ~DiagramOptions::kAutoScaleY;
    }
    NotifyModified();
}

// Zooms every visible Y slot and X slot 0 of the active diagram by the factor. zoomSteps_ keeps
// one entry per zoom: the diagram, the direction, and the ranges before and after. A zoom opposite
// to the last one, with the ranges still as that step left them, restores that step's before
// ranges instead of scaling back, so in and out return exactly. Example: in, in, then out, out.
// The first out restores the ranges between the two ins, and the second restores those before
// them. A third out scales by the factor and records a new out step.
void TRVGraphControl::ZoomActiveDiagram(double factor)
{
    // The undo snapshot comes first on both paths, also when a step is only being reversed.
    PushDiagramUndo(DiagUndoItem::kUndoOptions);
    DiagramSettings& settings = Data.Settings[activeDiagram_];
    const std::vector<double> ranges = rv::ZoomedRanges(settings);
    // Steps whose ranges have changed since (an undo, the properties, a zoom box) are over.
    if (!zoomSteps_.empty() && (zoomSteps_.back().diagram != activeDiagram_ || zoomSteps_.back().after != ranges))
        zoomSteps_.clear();
    // A factor above 1.0 counts as zooming in, and any other as zooming out.
    const bool zoomIn = factor > 1.0;
    // Both auto-scale bits go off before AutoScale runs below, so any zoom clears the Auto X and
    // Auto Y checks.
    Data.AutoMode &= ~(DiagramOptions::kAutoScaleX | DiagramOptions::kAutoScaleY);
    if (!zoomSteps_.empty() && zoomSteps_.back().zoomIn != zoomIn) {
        // Reversal: the ranges go back to the step's before ends and the step is dropped, so the
        // next opposite zoom reverses the step before it.
        rv::SetZoomedRanges(settings, zoomSteps_.back().before);
        zoomSteps_.pop_back();
        AutoScale();
    } else {
        // Hidden Y slots keep their ranges, while X slot 0 is always zoomed.
        for (unsigned i = 0; i < AxisArr::kSlots; ++i) {
            AxisRec& axis = settings.YAxes.Slot(i);
            if (axis.IsVisible())
                rv::ZoomAxisRange(settings, axis, factor);
        }
        rv::ZoomAxisRange(settings, settings.XAxes.Slot(0), factor);
        AutoScale();
        // Keeps at most kMaxZoomSteps entries by dropping the oldest, which can then no longer be
        // reversed exactly.
        if (zoomSteps_.size() >= rv::kMaxZoomSteps)
            zoomSteps_.erase(zoomSteps_.begin());
        // The after ranges are read once AutoScale has run, so the next call compares against the
        // ranges as they really stand.
        zoomSteps_.push_back({ activeDiagram_, zoomIn, ranges, rv::ZoomedRanges(settings) });
    }
    NotifyModified();
}

void TRVGraphControl::OnIncrease(wxCommandEvent&) { ZoomActiveDiagram(rv::kZoomInFactor); }

void TRVGraphControl::OnDecrease(wxCommandEvent&) { ZoomActiveDiagram(rv::kZoomOutFactor); }

// Unlike the auto-scale commands, this runs AutoScale whether the mode is switched on or off.
void TRVGraphControl::OnPostProcessor(wxCommandEvent& event)
{
    PushDiagramUndo(DiagUndoItem::kUndoOptions);
    Data.SetMode(event.IsChecked() ? 1 : 0);
    AutoScale();
    NotifyModified();
}

// Turning on selects diagram 2 and opens the diagram properties dialog, without an undo step of
// its own. Turning off pushes one and selects diagram 1. It then sets diagram 2's conversion to
// kConvOff, keeping its mode, title text and digit count.
void TRVGraphControl::OnSecondDiagram(wxCommandEvent& event)
{
    if (event.IsChecked()) {
        // Diagram 2 shows from the moment its properties give it a display; a replayed macro
        // brings the recorded properties in its own step.
        SelectDiagram(1, true);
        // During playback the dialog is never opened, and diagram 2 stays selected for the
        // recorded steps that follow.
        if (rv::IsMacroPlaying())
            return;
        DiagramPropertiesDialog(0, 0);
        // Cancelled: diagram 2 stays off, and the commands go on with the diagram the user sees.
        if (!IsSecondDiagramShown())
            SelectDiagram(0, false);
        return;
    }
    PushDiagramUndo(DiagUndoItem::kUndoOptions);
    // Diagram 1 is selected first, so no command goes on acting on the diagram being hidden.
    SelectDiagram(0, true);
    DiagramSettings& second = Data.Settings[1];
    second.SetDisplay(DiagramSettings::kConvOff, 1, second.Mode, second.Title.GetText(), second.NumDigits);
    AutoScale();
    NotifyModified();
}

// Goes through RequestDelete, so a delete chosen while the context menu is open waits until the
// menu has closed.
void TRVGraphControl::OnDeleteDiagram(wxCommandEvent&) { RequestDelete(); }
