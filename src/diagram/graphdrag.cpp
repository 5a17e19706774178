// The diagram window's drag: the band it shows, the press, the pointer's steps and the release in
// each mode, the legend and label moves of the menus and keys, the zoom box that becomes the
// active diagram's ranges, and the mouse cursor over each part of the window.
#include "diagram/graphdrag.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <wx/dataobj.h>
#include <wx/dnd.h>
#include <wx/intl.h>
#include <wx/msgdlg.h>
#include <wx/utils.h>

#include "controls/macrorecorder.h"
#include "diagram/diagramhost.h"
#include "diagram/diagramxml.h"
#include "diagram/graphcontrol.h"
#include "diagram/graphwindowparts.h"
#include "parser/matherr.h"
#include "platform/messagebox.h"
#include "res/xrcnames.h"
#include "xml/xmltree.h"

void GraphDrag::Reset()
{
    mode_ = rv::kHandleIdle;
    held_ = false;
    crossCursor_ = rv::LoadDiagramCursor(rv::kCrosshairCursorName, wxCURSOR_CROSS);
    handCursor_ = rv::LoadDiagramCursor(rv::kHandCursorName, wxCURSOR_HAND);
}

// True as soon as either coordinate differs from the press by more than kDragStartDistance: a
// point 11 pixels right and 0 down counts, one 10 right and 10 down does not.
bool GraphDrag::BeyondStart(const wxPoint& point) const
{
    return std::abs(point.x - pressPoint_.x) > rv::kDragStartDistance
        || std::abs(point.y - pressPoint_.y) > rv::kDragStartDistance;
}

// Releases only a capture the window actually holds, so a repeated call after a drop or LetGo does
// nothing.
void GraphDrag::ReleaseMouse()
{
    if (window_.HasCapture())
        window_.ReleaseMouse();
}

// --- The band ---

wxRect GraphDrag::GetBand()
{
    // No band while the button is up, nor before the drag passed the start distance.
    if (!held_ || !bandShown_)
        return wxRect();
    // How far the pointer went from the press; the legend and label boxes are shown shifted by it.
    const wxPoint offset = GetOffset();
    switch (mode_) {
    case rv::kDragZoomBox:
        // The two-point constructor orders the corners, so a box dragged up or to the left still
        // has a positive size.
        return wxRect(pressPoint_, lastPoint_);
    case rv::kHandleLegendMove: {
        const FunkMenueObj& legend = window_.GetLegend();
        // The legend's stored edges give its box at the place it is drawn now.
        wxRect box(legend.left, legend.top, legend.right - legend.left, legend.bottom - legend.top);
        box.Offset(offset);
        return box;
    }
    case rv::kHandleLabelMove:
        if (LabelObj* label = window_.GetLabelMoves().GetSelectedLabel()) {
            wxRect box(window_.GetLabelMoves().ShownLabelPosition(*label), TRVGraphControl::GetStoredSize(*label));
            box.Offset(offset);
            return box;
        }
        // A label move with no label selected shows no band.
        return wxRect();
    default:
        return wxRect();
    }
}

wxRect GraphDrag::PaintBand()
{
    // What the paint pass draws becomes the band the next RefreshBand compares against.
    shownBand_ = GetBand();
    return shownBand_;
}

void GraphDrag::RefreshBand()
{
    const wxRect band = GetBand();
    // An unchanged band costs no refresh.
    if (band == shownBand_)
        return;
    if (!shownBand_.IsEmpty()) {
        wxRect old = shownBand_;
        // Each band is refreshed grown by 2 pixels on every side, so that its outline goes with
        // it, and without erasing the background.
        window_.RefreshRect(old.Inflate(2), false);
    }
    if (!band.IsEmpty()) {
        wxRect now = band;
        window_.RefreshRect(now.Inflate(2), false);
    }
    shownBand_ = band;
}

// Once shown, the band stays shown for the rest of the drag, even if the pointer comes back near
// the press.
void GraphDrag::ShowBandBeyondStart(const wxPoint& point) { bandShown_ = bandShown_ || BeyondStart(point); }

void GraphDrag::HideBand()
{
    bandShown_ = false;
    RefreshBand();
}

// --- The mouse ---

void GraphDrag::Press(const wxPoint& point, int mode)
{
    // A mouse press starts over the window, so the drag is anchored at once, and nothing is shown
    // until it passes the start distance.
    pressPoint_ = lastPoint_ = point;
    mode_ = mode;
    if (!window_.HasCapture())
        window_.CaptureMouse();
    held_ = true;
    anchored_ = true;
    bandShown_ = false;
}

bool GraphDrag::MoveTo(const wxPoint& point)
{
    // An unchanged point returns false before anything moves or refreshes.
    if (point == lastPoint_)
        return false;
    if (held_ && !anchored_) {
        // On its way from the menu to the window the pointer moves nothing: measured from the menu
        // item, a move of 190 pixels left and 60 up put the legend in the bottom right corner.
        pressPoint_ += point - lastPoint_;
        // Until the pointer is inside the client rectangle, each step shifts the press point along
        // with it, so the offset stays 0 and the band does not move.
        anchored_ = wxRect(window_.GetClientSize()).Contains(point);
    }
    if (held_) {
        switch (mode_) {
        case rv::kHandleLabelMove:
            window_.GetLabelMoves().TrackLabelMove(point, false, true);
            break;
        case rv::kDragGraph:
            if (!bandShown_ && BeyondStart(point)) {
                bandShown_ = true;
                // The capture and the held state end before DoDragDrop runs its own loop.
                // Returning false at once skips the last-point update and the refresh for a drag
                // that is over.
                ReleaseMouse();
                held_ = false;
                // The source keeps its graph whatever the drop answers: a graph is never lost to
                // a drop that went wrong.
                const std::unique_ptr<wxDataObjectSimple> data(window_.CreateGraphDataObject());
                wxDropSource source(&window_);
                source.SetData(*data);
                source.DoDragDrop(wxDrag_AllowMove);
                return false;
            }
            break;
        case rv::kDragZoomBox:
            ShowBandBeyondStart(point);
            break;
        case rv::kDragCursor:
            // The data cursor follows every step, with or without a band.
            window_.HitDiagram(point, false);
            break;
        case rv::kHandleLegendMove:
            window_.GetLabelMoves().TrackLegendMove(point, false, true);
            break;
        default:
            // The window's own move or resize draws the control's track rectangle only once the
            // start distance is passed.
            ShowBandBeyondStart(point);
            if (bandShown_)
                window_.DrawTrackRect(pressPoint_, point.x, point.y, mode_, window_.GetAspectRatio());
            break;
        }
    }
    // The last point is taken for every mode, held or not, so that the keys and GetOffset go on
    // from it.
    lastPoint_ = point;
    RefreshBand();
    return true;
}

void GraphDrag::Release(const wxPoint& point)
{
    if (held_) {
        ReleaseMouse();
        held_ = false;
        switch (mode_) {
        // The graph and cursor modes have nothing left to apply at the release.
        case rv::kDragGraph:
        case rv::kDragCursor:
            break;
        case rv::kDragZoomBox:
            // A click shorter than the start distance never showed a band, so it zooms nothing.
            if (bandShown_)
                FinishZoomBox(point);
            break;
        case rv::kHandleLegendMove:
            if (bandShown_)
                window_.GetLabelMoves().TrackLegendMove(point, true, true);
            break;
        case rv::kHandleLabelMove:
            if (bandShown_)
                window_.GetLabelMoves().TrackLabelMove(point, true, true);
            break;
        default:
            if (bandShown_) {
                window_.HideTrackBand();
                const wxRect r = window_.CalcTrackRect(pressPoint_, point.x, point.y, mode_, window_.GetAspectRatio());
                wxWindow* parent = window_.GetParent();
                // The track rectangle's corner is converted with the parent's ScreenToClient, so
                // it is taken to be in screen coordinates. Without a parent it is used as it is.
                const wxPoint topLeft = parent ? parent->ScreenToClient(r.GetTopLeft()) : r.GetTopLeft();
                window_.SetSize(topLeft.x, topLeft.y, r.width, r.height, wxSIZE_AUTO | wxSIZE_ALLOW_MINUS_ONE);
                window_.NotifyModified();
            }
            break;
        }
    }
    // The reset runs whether or not the button was held, so a release after LetGo still ends the
    // mode.
    bandShown_ = false;
    // This is read before the mode is reset, which it depends on.
    const bool moving = mode_ == rv::kHandleLegendMove || mode_ == rv::kHandleLabelMove;
    mode_ = rv::kHandleIdle;
    RefreshBand();
    // The legend or label drops its moving colours.
    if (moving)
        window_.InvalidateLayout();
}

void GraphDrag::LetGo()
{
    ReleaseMouse();
    held_ = false;
    // The window's own move or resize goes with the mouse; only a legend or label move goes on
    // with the keys.
    if (mode_ <= rv::kHandleIdle && bandShown_) {
        bandShown_ = false;
        window_.HideTrackBand();
    }
}

void GraphDrag::End()
{
    ReleaseMouse();
    held_ = false;
    bandShown_ = false;
    window_.HideTrackBand();
    mode_ = rv::kHandleIdle;
    RefreshBand();
    window_.Refresh(false);
}

void GraphDrag::Toggle(int mode)
{
    // A move started by a command has no press, so the pointer's current client position serves as
    // both press and last point.
    pressPoint_ = lastPoint_ = window_.ScreenToClient(wxGetMousePosition());
    bandShown_ = false;
    if (held_) {
        ReleaseMouse();
        mode_ = rv::kHandleIdle;
        held_ = false;
    } else {
        mode_ = mode;
        if (!window_.HasCapture())
            window_.CaptureMouse();
        held_ = true;
        // Not anchored, because the pointer may still stand on the menu item: MoveTo shifts the
        // press point until the pointer reaches the client area.
        anchored_ = false;
    }
    RefreshBand();
    window_.InvalidateLayout();
}

// --- The keys ---

bool GraphDrag::FinishByKey(bool apply)
{
    bool finished = true;
    if (mode_ == rv::kHandleLegendMove)
        window_.GetLabelMoves().TrackLegendMove(lastPoint_, true, apply);
    else if (mode_ == rv::kHandleLabelMove)
        window_.GetLabelMoves().TrackLabelMove(lastPoint_, true, apply);
    else
        finished = false;
    // A zoom box or resize still held is released here without being applied.
    if (finished || held_) {
        // A key ends a mouse drag of any other kind without applying it: with the button still
        // held, the rest of a zoom box or a resize would otherwise go on as a move of the window.
        ReleaseMouse();
        held_ = false;
        if (!finished) {
            bandShown_ = false;
            window_.HideTrackBand();
        }
    }
    mode_ = rv::kHandleIdle;
    RefreshBand();
    window_.InvalidateLayout();
    return finished;
}

bool GraphDrag::StepByKey(const wxPoint& step)
{
    // The steps accumulate: three presses of a 5-pixel step right from (100,50) leave the last
    // point at (115,50).
    const wxPoint point = lastPoint_ + step;
    bool moved = true;
    if (mode_ == rv::kHandleLegendMove)
        window_.GetLabelMoves().TrackLegendMove(point, false, true);
    else if (window_.GetLabelMoves().GetSelectedLabel() != nullptr && mode_ == rv::kHandleLabelMove)
        window_.GetLabelMoves().TrackLabelMove(point, false, true);
    else
        moved = false;
    lastPoint_ = point;
    return moved;
}

// --- The zoom box ---

void GraphDrag::FinishZoomBox(const wxPoint& release)
{
    TRVGraphControl& w = window_;
    // The undo entry is pushed first, even when the range turns out invalid and nothing is stored.
    w.PushDiagramUndo(DiagUndoItem::kUndoOptions);
    const bool recording = rv::IsMacroRecording();
    // The copy before the change is taken only while a macro is recorded, to write the settings
    // against.
    const DiagDataObj reference = recording ? rv::OptionsCopy(w.Data) : DiagDataObj();
    DiagramSettings& settings = w.Data.Settings[w.GetActiveDiagramIndex()];
    RVDiagObj& d = w.GetActiveDiag();
    // The new ranges go into copies; the settings' own axes change only once every range is valid.
    AxisArr xAxes = settings.XAxes;
    AxisArr yAxes = settings.YAxes;
    xAxes.MoveFirst();
    yAxes.MoveFirst();
    settings.XAxes.MoveFirst();
    settings.YAxes.MoveFirst();
    bool finite = true;
    {
        const FpeHandlerGuard fpe;
        // Any non-finite conversion clears finite, and the value is stored all the same.
        const auto take = [&finite](double& target, double value) {
            target = value;
            finite = finite && std::isfinite(value);
        };
        // Each slot is converted with its own axis: the diagram reads the settings' current slot.
        take(xAxes.Slot(0).Min, d.PixelToValueX(release.x));
        take(xAxes.Slot(0).Max, d.PixelToValueX(pressPoint_.x));
        for (unsigned i = 0; i < AxisArr::kSlots; ++i) {
            // The settings' current Y slot is switched so that PixelToValueY converts with that
            // axis. Invisible slots keep their ranges.
            settings.YAxes.SetCurrent(i);
            if (!settings.YAxes->IsVisible())
                continue;
            take(yAxes.Slot(i).Min, d.PixelToValueY(release.y));
            take(yAxes.Slot(i).Max, d.PixelToValueY(pressPoint_.y));
        }
        // The first slot is made current again after the loop.
        settings.YAxes.MoveFirst();
    }
    // The message does not end the zoom: the validity check below decides.
    if (!finite)
        rv::ShowMessageBox(_("Value range invalid !"), wxOK | wxICON_EXCLAMATION, rv::TopWindow());
    // Both ends are ordered first, and only visible Y slots count toward validity.
    DiagramSettings::OrderAxisRange(xAxes.Slot(0));
    bool valid = settings.IsValidAxisRange(xAxes.Slot(0));
    for (unsigned i = 0; i < AxisArr::kSlots; ++i) {
        DiagramSettings::OrderAxisRange(yAxes.Slot(i));
        if (yAxes.Slot(i).IsVisible())
            valid = valid && settings.IsValidAxisRange(yAxes.Slot(i));
    }
    // The window is refreshed even when the range is refused, so that the zoom box is taken away.
    w.Refresh(false);
    if (!valid)
        return;
    settings.XAxes = xAxes;
    settings.YAxes = yAxes;
    // The X and Y auto-scale bits are cleared before AutoScale runs, so the ranges just set are no
    // longer marked for automatic adjustment.
    w.Data.AutoMode &= ~(DiagramOptions::kAutoScaleX | DiagramOptions::kAutoScaleY);
    w.AutoScale();
    w.NotifyModified();
    w.NotifyDiagramModified();
    if (recording) {
        rv::RecordMacroCommand(rv::xrc::CMD_MODIFYDIAGRAM, w.GetId());
        if (XmlNodeObj* step = rv::GetCurrentMacroStep())
            rv::WriteDiagramSettingsXml(w.Data, step, &reference);
    }
}

// --- The mouse cursor ---

const wxCursor& GraphDrag::ChooseCursor(int x, int y)
{
    // Stock cursor ids go through stock; diagram cursors and the arrow go through direct.
    int stock = wxCURSOR_SIZING;
    const wxCursor* direct = nullptr;
    // Built once and shared by every window for the open-menu case.
    static const wxCursor arrow(wxCURSOR_ARROW);
    if (window_.IsMenuOpen()) {
        direct = &arrow;
    } else if (window_.IsSelected()) {
        const int handle = window_.HitTestHandle(x, y);
        // Handles 0 and 1 take the vertical resize cursor, 2 and 3 the horizontal one, 4 and 7 one
        // diagonal, and 5 and 6 the other.
        if (handle == 0 || handle == 1) {
            stock = wxCURSOR_SIZENS;
        } else if (handle == 2 || handle == 3) {
            stock = wxCURSOR_SIZEWE;
        } else if (handle == 4 || handle == 7) {
            stock = wxCURSOR_SIZENWSE;
        } else if (handle == 5 || handle == 6) {
            stock = wxCURSOR_SIZENESW;
        } else {
            const bool second = window_.IsSecondDiagramShown();
            RVDiagObj& diagram1 = window_.GetDiagram(false);
            RVDiagObj& diagram2 = window_.GetDiagram(true);
            const int legend = window_.GetLegend().LegendHitTest(x, y);
            // A hit on the legend's box, or any drag still in a mode, shows the move cursor.
            if (legend == FunkMenueObj::kHitBox || mode_ != rv::kHandleIdle) {
                stock = wxCURSOR_SIZING;
            } else if (legend >= 0 && handCursor_.IsOk()) {
                direct = &handCursor_;
            } else if (window_.GetLabelMoves().HitLabel(x, y) != 0) {
                stock = wxCURSOR_SIZING;
            } else if ((diagram1.HitTitle(x, y) || (second && diagram2.HitTitle(x, y))) && handCursor_.IsOk()) {
                direct = &handCursor_;
            } else if (diagram1.Contains(x, y) || (second && diagram2.Contains(x, y))) {
                if (rv::IsZoomInToolChecked())
                    stock = wxCURSOR_MAGNIFIER;
                else if (crossCursor_.IsOk())
                    direct = &crossCursor_;
                else
                    stock = -1;
            }
        }
    }
    if (direct != nullptr) {
        cursor_ = *direct;
        // The id is set to -1, so that the next stock cursor is always built anew.
        lastCursorId_ = -1;
    } else if (stock >= 0 && stock != lastCursorId_) {
        cursor_ = wxCursor(static_cast<wxStockCursor>(stock));
        lastCursorId_ = stock;
    }
    return cursor_;
}
