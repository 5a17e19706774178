// The diagram window's mouse and keyboard: a click selects the window, the active diagram, the
// data cursor, a legend row or a label; a drag moves or resizes the window, draws a zoom box,
// moves the legend or a label, or drags a graph out of the legend; the right button opens one of
// three context menus; the cursor keys move the data cursor, the current graph and the bands of
// a legend or label move. The drag state lives in the resizeable control's fields, whose active
// handle holds the drag mode (0..7 grip handles, 8 the window, 9..13 the diagram's own modes).
//
// Bands and the zoom box are window state: the paint pass draws them (GetDragBand), and a change
// refreshes the rectangles it touched. A drag that loses the mouse ends without applying.
#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <wx/app.h>
#include <wx/dataobj.h>
#include <wx/dcclient.h>
#include <wx/dnd.h>
#include <wx/intl.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/xrc/xmlres.h>

#include "controls/macrorecorder.h"
#include "core/settings.h"
#include "diagram/diagramhost.h"
#include "diagram/diagramxml.h"
#include "diagram/graphcontrol.h"
#include "diagram/graphwindowparts.h"
#include "parser/matherr.h"
#include "res/xrcnames.h"
#include "xml/xmltree.h"

namespace rv {
namespace {

bool IsKeypadFour(int code) { return code == WXK_NUMPAD4 || code == WXK_NUMPAD_LEFT; }
bool IsKeypadSix(int code) { return code == WXK_NUMPAD6 || code == WXK_NUMPAD_RIGHT; }

} // namespace
} // namespace rv

// --- Helpers ---

bool TRVGraphControl::BeyondDragStart(const wxPoint& point) const
{
    return std::abs(point.x - pressPoint_.x) > rv::kDragStartDistance
        || std::abs(point.y - pressPoint_.y) > rv::kDragStartDistance;
}

wxRect TRVGraphControl::LegendBox() const
{
    return wxRect(legend_.left, legend_.top, legend_.right - legend_.left, legend_.bottom - legend_.top);
}

wxRect TRVGraphControl::GetDragBand()
{
    if (!dragging_ || !rubberBandShown_)
        return wxRect();
    const wxPoint offset = lastPoint_ - pressPoint_;
    switch (handle_) {
    case rv::kDragZoomBox:
        return wxRect(pressPoint_, lastPoint_);
    case rv::kHandleLegendMove: {
        wxRect box = LegendBox();
        box.Offset(offset);
        return box;
    }
    case rv::kHandleLabelMove:
        if (LabelObj* label = GetSelectedLabel()) {
            wxRect box(GetLabelPosition(*label, true), GetStoredSize(*label));
            box.Offset(offset);
            return box;
        }
        return wxRect();
    default:
        return wxRect();
    }
}

void TRVGraphControl::RefreshDragBand()
{
    const wxRect band = GetDragBand();
    if (band == shownBand_)
        return;
    if (!shownBand_.IsEmpty()) {
        wxRect old = shownBand_;
        RefreshRect(old.Inflate(2), false);
    }
    if (!band.IsEmpty()) {
        wxRect now = band;
        RefreshRect(now.Inflate(2), false);
    }
    shownBand_ = band;
}

void TRVGraphControl::EndDrag()
{
    if (HasCapture())
        ReleaseMouse();
    dragging_ = 0;
    rubberBandShown_ = false;
    HideTrackBand();
    handle_ = rv::kHandleIdle;
    RefreshDragBand();
    Refresh(false);
}

void TRVGraphControl::ShowCoordinates(const wxPoint& point)
{
    wxString text;
    for (int i = 0; i < (IsSecondDiagramShown() ? 2 : 1); ++i) {
        RVDiagObj& d = GetDiagram(i == 1);
        if (!d.Contains(point.x, point.y) || d.XAxes == nullptr || d.YAxes == nullptr)
            continue;
        DiagramSettings& settings = Data.Settings[i];
        settings.XAxes.MoveFirst();
        settings.YAxes.MoveFirst();
        const int type = std::clamp(rv::ReadSetting(rv::setting::kNumberFormat),
            static_cast<int>(ZahlFormatObj::kFormatFixed6), static_cast<int>(ZahlFormatObj::kFormatDigits));
        KLPStr x, y;
        parser_.FormatNumber(x, d.PixelToValueX(point.x), type, 0);
        parser_.FormatNumber(y, d.PixelToValueY(point.y), type, 0);
        text << " X:" << rv::ToWx(x) << rv::ToWx(parser_.GetSeparators().listSeparator) << " Y:" << rv::ToWx(y);
        break;
    }
    rv::SetDiagramStatusText(text, rv::kCoordinateStatusField);
}

void TRVGraphControl::SelectGraph(int n)
{
    const int number = n == -1 ? -1 : std::max(n, 1);
    const bool selected = GetActiveDiag().SelectGraph(number);
    if (selected && number != -1 && number != Data.AkGraph && rv::IsMacroRecording()) {
        rv::RecordMacroCommand("CMD_SELECTGRAPH", GetId());
        if (XmlNodeObj* step = rv::GetCurrentMacroStep())
            step->AddAttribute(L"index", std::to_wstring(number).c_str());
    }
}

void TRVGraphControl::SelectGraphAt(int x, int y)
{
    const int hit = legend_.LegendHitTest(x, y);
    if (hit < 1)
        return;
    ShowCursors(false);
    SelectGraph(hit);
    ShowCursors(true);
    Data.AkGraph = Data.Graphs.GetCurrentNumber();
    UpdateStatusText();
    Refresh(false);
}

// --- Mouse ---

void TRVGraphControl::OnLeftDown(wxMouseEvent& event)
{
    if (dragging_)
        OnLeftUp(event);
    const wxPoint p = event.GetPosition();
    pressPoint_ = lastPoint_ = p;
    if (!selected_) {
        // The first click only selects: nothing inside the window is hit on it.
        SetFocus();
        if (!selected_) {
            wxFocusEvent focus(wxEVT_SET_FOCUS, GetId());
            focus.SetEventObject(this);
            OnSetFocus(focus);
        }
        handle_ = rv::kHandleIdle;
    } else {
        handle_ = HitTestHandle(p.x, p.y);
        if (handle_ == rv::kHandleIdle) {
            const int legend = legend_.LegendHitTest(p.x, p.y);
            if (legend >= 0) {
                handle_ = rv::kDragGraph;
                SelectGraphAt(p.x, p.y);
            } else if (legend == FunkMenueObj::kHitBox) {
                handle_ = rv::kHandleLegendMove;
            } else if (SelectLabel(HitLabel(p.x, p.y))) {
                handle_ = rv::kHandleLabelMove;
                Refresh(false);
            } else if (HitDiagram(p, true) != 0 && GetActiveDiag().Contains(p.x, p.y)) {
                HitDiagram(p, false);
                handle_ = rv::kDragCursor;
            }
            if (handle_ == rv::kDragCursor && rv::IsZoomInToolChecked())
                handle_ = rv::kDragZoomBox;
        }
    }
    if (!HasCapture())
        CaptureMouse();
    dragging_ = 1;
    rubberBandShown_ = false;
}

void TRVGraphControl::OnMotion(wxMouseEvent& event)
{
    const wxPoint p = event.GetPosition();
    if (p == lastPoint_)
        return;
    if (dragging_) {
        switch (handle_) {
        case rv::kHandleLabelMove:
            TrackLabelMove(p, false, true);
            break;
        case rv::kDragGraph:
            if (!rubberBandShown_ && BeyondDragStart(p)) {
                rubberBandShown_ = true;
                if (HasCapture())
                    ReleaseMouse();
                dragging_ = 0;
                // The source keeps its graph whatever the drop answers: a graph is never lost to
                // a drop that went wrong.
                const std::unique_ptr<wxDataObjectSimple> data(CreateGraphDataObject());
                wxDropSource source(this);
                source.SetData(*data);
                source.DoDragDrop(wxDrag_AllowMove);
                return;
            }
            break;
        case rv::kDragZoomBox:
            rubberBandShown_ = rubberBandShown_ || BeyondDragStart(p);
            break;
        case rv::kDragCursor:
            HitDiagram(p, false);
            break;
        case rv::kHandleLegendMove:
            TrackLegendMove(p, false, true);
            break;
        default:
            rubberBandShown_ = rubberBandShown_ || BeyondDragStart(p);
            if (rubberBandShown_)
                DrawTrackRect(pressPoint_, p.x, p.y, handle_, GetAspectRatio());
            break;
        }
    }
    lastPoint_ = p;
    RefreshDragBand();
    if (IsFocused())
        ShowCoordinates(p);
}

void TRVGraphControl::OnLeftUp(wxMouseEvent& event)
{
    if (dragging_) {
        const wxPoint p = event.GetPosition();
        if (HasCapture())
            ReleaseMouse();
        dragging_ = 0;
        switch (handle_) {
        case rv::kDragGraph:
        case rv::kDragCursor:
            break;
        case rv::kDragZoomBox:
            if (rubberBandShown_)
                FinishZoomBox(p);
            break;
        case rv::kHandleLegendMove:
            if (rubberBandShown_)
                TrackLegendMove(p, true, true);
            break;
        case rv::kHandleLabelMove:
            if (rubberBandShown_)
                TrackLabelMove(p, true, true);
            break;
        default:
            if (rubberBandShown_) {
                HideTrackBand();
                const wxRect r = CalcTrackRect(pressPoint_, p.x, p.y, handle_, GetAspectRatio());
                const wxPoint topLeft = GetParent() ? GetParent()->ScreenToClient(r.GetTopLeft()) : r.GetTopLeft();
                SetSize(topLeft.x, topLeft.y, r.width, r.height, wxSIZE_AUTO | wxSIZE_ALLOW_MINUS_ONE);
                NotifyModified();
            }
            break;
        }
    }
    rubberBandShown_ = false;
    const bool moving = handle_ == rv::kHandleLegendMove || handle_ == rv::kHandleLabelMove;
    handle_ = rv::kHandleIdle;
    RefreshDragBand();
    // The legend or label drops its moving colours.
    if (moving)
        InvalidateLayout();
}

void TRVGraphControl::OnCaptureLost(wxMouseCaptureLostEvent&)
{
    // Another window took the mouse: the drag ends where it is, changing nothing.
    EndDrag();
}

void TRVGraphControl::FinishZoomBox(const wxPoint& release)
{
    PushDiagramUndo(DiagUndoItem::kUndoOptions);
    const bool recording = rv::IsMacroRecording();
    const DiagDataObj reference = recording ? rv::OptionsCopy(Data) : DiagDataObj();
    DiagramSettings& settings = Data.Settings[activeDiagram_];
    RVDiagObj& d = GetActiveDiag();
    AxisArr xAxes = settings.XAxes;
    AxisArr yAxes = settings.YAxes;
    xAxes.MoveFirst();
    yAxes.MoveFirst();
    settings.XAxes.MoveFirst();
    settings.YAxes.MoveFirst();
    bool finite = true;
    {
        const FpeHandlerGuard fpe;
        const auto take = [&finite](double& target, double value) {
            target = value;
            finite = finite && std::isfinite(value);
        };
        // Each slot is converted with its own axis: the diagram reads the settings' current slot.
        take(xAxes.Slot(0).Min, d.PixelToValueX(release.x));
        take(xAxes.Slot(0).Max, d.PixelToValueX(pressPoint_.x));
        for (unsigned i = 0; i < AxisArr::kSlots; ++i) {
            settings.YAxes.SetCurrent(i);
            if (!settings.YAxes->IsVisible())
                continue;
            take(yAxes.Slot(i).Min, d.PixelToValueY(release.y));
            take(yAxes.Slot(i).Max, d.PixelToValueY(pressPoint_.y));
        }
        settings.YAxes.MoveFirst();
    }
    if (!finite)
        wxMessageBox(_("Value range invalid !"), rv::kProductCaption, wxOK | wxICON_EXCLAMATION, rv::TopWindow());
    DiagramSettings::OrderAxisRange(xAxes.Slot(0));
    bool valid = settings.IsValidAxisRange(xAxes.Slot(0));
    for (unsigned i = 0; i < AxisArr::kSlots; ++i) {
        DiagramSettings::OrderAxisRange(yAxes.Slot(i));
        if (yAxes.Slot(i).IsVisible())
            valid = valid && settings.IsValidAxisRange(yAxes.Slot(i));
    }
    Refresh(false);
    if (!valid)
        return;
    settings.XAxes = xAxes;
    settings.YAxes = yAxes;
    Data.AutoMode &= ~(DiagramOptions::kAutoScaleX | DiagramOptions::kAutoScaleY);
    AutoScale();
    NotifyModified();
    NotifyDiagramModified();
    if (recording) {
        rv::RecordMacroCommand("CMD_MODIFYDIAGRAM", GetId());
        if (XmlNodeObj* step = rv::GetCurrentMacroStep())
            rv::WriteDiagramSettingsXml(Data, step, &reference);
    }
}

void TRVGraphControl::TrackLegendMove(const wxPoint& point, bool finish, bool apply)
{
    if (!finish) {
        rubberBandShown_ = rubberBandShown_ || BeyondDragStart(point);
        return;
    }
    PushDiagramUndo(DiagUndoItem::kUndoOptions);
    rubberBandShown_ = false;
    RefreshDragBand();
    if (!apply)
        return;
    // The offsets count in parts of the drawing, which on screen stands inside the handles' margin.
    const int inset = rv::ScreenDrawingInset(GetClientSize());
    const wxSize client = GetClientSize() - wxSize(2 * inset, 2 * inset);
    if (client.x <= 0 || client.y <= 0)
        return;
    const DiagDataObj reference = rv::OptionsCopy(Data);
    const int dx = lastPoint_.x - pressPoint_.x;
    const int dy = lastPoint_.y - pressPoint_.y;
    const int unitsY = IsSecondDiagramShown() ? 2 * rv::kLegendOffsetUnitsY : rv::kLegendOffsetUnitsY;
    Data.LegX += static_cast<std::int32_t>(static_cast<long long>(dx) * rv::kLegendOffsetUnitsX / client.x);
    // The legend never leaves its automatic place to the right.
    if (Data.LegX > 0)
        Data.LegX = 0;
    const long long movedY = Data.LegY + static_cast<long long>(dy) * unitsY / client.y;
    // A drop below or above the window would leave the legend out of reach: it stops where its
    // whole box still stands inside the drawing's height.
    const int legendHeight = legend_.bottom - legend_.top;
    const long long reachY = std::max(0LL, static_cast<long long>(client.y - legendHeight) * unitsY / (2LL * client.y));
    Data.LegY = static_cast<std::int32_t>(std::clamp(movedY, -reachY, reachY));
    if (rv::IsMacroRecording()) {
        rv::RecordMacroCommand("CMD_MODIFYLEGEND", GetId());
        if (XmlNodeObj* step = rv::GetCurrentMacroStep())
            rv::WriteLegendXml(Data, step, &reference);
    }
    InvalidateLayout();
    NotifyModified();
}

void TRVGraphControl::TrackLabelMove(const wxPoint& point, bool finish, bool apply)
{
    LabelObj* label = GetSelectedLabel();
    if (label == nullptr)
        return;
    if (!finish) {
        rubberBandShown_ = rubberBandShown_ || BeyondDragStart(point);
        return;
    }
    PushDiagramUndo(DiagUndoItem::kUndoOptions);
    rubberBandShown_ = false;
    RefreshDragBand();
    if (!apply)
        return;
    const LabelArrObj reference = Data.Labels;
    label = GetSelectedLabel();
    if (label == nullptr)
        return;
    MoveLabelBy(*label, lastPoint_.x - pressPoint_.x, lastPoint_.y - pressPoint_.y);
    if (rv::IsMacroRecording()) {
        rv::RecordMacroCommand("CMD_MODIFYLABEL", GetId());
        if (XmlNodeObj* step = rv::GetCurrentMacroStep())
            rv::WriteDiagramLabelsXml(Data.Labels, step, &reference);
    }
    InvalidateLayout();
    NotifyModified();
}

void TRVGraphControl::OnRightUp(wxMouseEvent& event)
{
    if (HasCapture())
        ReleaseMouse();
    dragging_ = 0;
    const wxPoint p = event.GetPosition();
    if (legend_.LegendHitTest(p.x, p.y) >= 0) {
        SelectGraphAt(p.x, p.y);
        PopupGraphMenu(p);
    } else if (SelectLabel(HitLabel(p.x, p.y)) && IsFocused()) {
        ShowContextMenu(rv::CreateLabelContextMenu(), p);
    } else if (IsFocused()) {
        HitDiagram(p, true);
        wxMenu* menu = rv::CreateDiagramContextMenu(true);
        if (menu != nullptr) {
            for (const char* name : { "CMD_DIAGPROPMENU", "CMD_MARKMENU" }) {
                const int id = wxXmlResource::GetXRCID(name);
                if (menu->FindItem(id) != nullptr)
                    menu->Destroy(id);
            }
        }
        ShowContextMenu(menu, p);
    } else {
        event.Skip();
    }
}

void TRVGraphControl::PopupGraphMenu(const wxPoint& point)
{
    std::unique_ptr<wxMenu> diagramMenu(rv::CreateDiagramContextMenu(false));
    if (diagramMenu == nullptr)
        return;
    // The submenu that holds the delete-graph item ("_Graph").
    const int deleteGraph = wxXmlResource::GetXRCID(rv::xrc::CMD_DELETEGRAPH);
    wxMenu* graphMenu = diagramMenu->FindChildItem(deleteGraph) != nullptr ? diagramMenu.get() : nullptr;
    for (const wxMenuItem* item : diagramMenu->GetMenuItems())
        if (graphMenu == nullptr && item->IsSubMenu() && item->GetSubMenu()->FindChildItem(deleteGraph) != nullptr)
            graphMenu = item->GetSubMenu();
    if (graphMenu == nullptr) {
        wxMessageBox(_("Graph Menu not found !"), _("Message"), wxOK, rv::TopWindow());
        return;
    }
    auto* menu = new wxMenu;
    for (const wxMenuItem* item : graphMenu->GetMenuItems()) {
        if (item->IsSeparator())
            menu->AppendSeparator();
        else
            menu->Append(item->GetId(), item->GetItemLabel(), item->GetHelp(), item->GetKind());
    }
    ShowContextMenu(menu, point);
}

void TRVGraphControl::ShowContextMenu(wxMenu* menu, const wxPoint& point)
{
    if (menu == nullptr)
        return;
    menuOpen_ = true;
    PopupMenu(menu, point);
    menuOpen_ = false;
    delete menu;
    if (deletePending_) {
        deletePending_ = false;
        RequestDelete();
    }
}

void TRVGraphControl::OnLeftDClick(wxMouseEvent& event)
{
    const wxPoint p = event.GetPosition();
    const int legend = legend_.LegendHitTest(p.x, p.y);
    if (HasCapture())
        ReleaseMouse();
    dragging_ = 0;
    if (legend >= 0) {
        EditGraphProperties(false, false);
        return;
    }
    if (SelectLabel(HitLabel(p.x, p.y))) {
        if (LabelObj* label = GetSelectedLabel())
            EditLabel(*label, nullptr);
        return;
    }
    // Inside a diagram (the first click made it the active one): its properties, at the styles
    // page for a click on its title, with the Y axis whose numbers were clicked.
    const int last = IsSecondDiagramShown() ? 1 : 0;
    for (int i = 0; i <= last; ++i) {
        const RVDiagObj& d = GetDiagram(i == 1);
        if (d.IsInside(p.x, p.y)) {
            DiagramPropertiesDialog(d.HitTitle(p.x, p.y) ? 1 : 0, d.HitYAxis(p.x, p.y));
            return;
        }
    }
}

void TRVGraphControl::OnSetCursor(wxSetCursorEvent& event)
{
    const int x = event.GetX(), y = event.GetY();
    int stock = wxCURSOR_SIZING;
    const wxCursor* direct = nullptr;
    static const wxCursor arrow(wxCURSOR_ARROW);
    if (menuOpen_) {
        direct = &arrow;
    } else if (selected_) {
        const int handle = HitTestHandle(x, y);
        if (handle == 0 || handle == 1) {
            stock = wxCURSOR_SIZENS;
        } else if (handle == 2 || handle == 3) {
            stock = wxCURSOR_SIZEWE;
        } else if (handle == 4 || handle == 7) {
            stock = wxCURSOR_SIZENWSE;
        } else if (handle == 5 || handle == 6) {
            stock = wxCURSOR_SIZENESW;
        } else {
            const bool second = IsSecondDiagramShown();
            const int legend = legend_.LegendHitTest(x, y);
            if (legend == FunkMenueObj::kHitBox || handle_ != rv::kHandleIdle) {
                stock = wxCURSOR_SIZING;
            } else if (legend >= 0 && handCursor_.IsOk()) {
                direct = &handCursor_;
            } else if (HitLabel(x, y) != 0) {
                stock = wxCURSOR_SIZING;
            } else if ((diagram1_.HitTitle(x, y) || (second && diagram2_.HitTitle(x, y))) && handCursor_.IsOk()) {
                direct = &handCursor_;
            } else if (diagram1_.Contains(x, y) || (second && diagram2_.Contains(x, y))) {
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
        lastCursorId_ = -1;
    } else if (stock >= 0 && stock != lastCursorId_) {
        cursor_ = wxCursor(static_cast<wxStockCursor>(stock));
        lastCursorId_ = stock;
    }
    event.SetCursor(cursor_);
}

// --- Keyboard ---

void TRVGraphControl::OnKeyDown(wxKeyEvent& event)
{
    if (event.AltDown()) {
        event.Skip();
        return;
    }
    const int code = event.GetKeyCode();
    const bool ctrl = event.ControlDown();
    bool skip = false;
    const auto step = [this](int dx, int dy) { return wxPoint(lastPoint_.x + dx, lastPoint_.y + dy); };
    switch (code) {
    case WXK_RETURN:
    case WXK_NUMPAD_ENTER:
    case WXK_ESCAPE: {
        const bool apply = code != WXK_ESCAPE;
        if (handle_ == rv::kHandleLegendMove) {
            TrackLegendMove(lastPoint_, true, apply);
        } else if (handle_ == rv::kHandleLabelMove) {
            TrackLabelMove(lastPoint_, true, apply);
        } else {
            skip = true;
        }
        if (!skip) {
            if (HasCapture())
                ReleaseMouse();
            dragging_ = 0;
        }
        handle_ = rv::kHandleIdle;
        RefreshDragBand();
        InvalidateLayout();
        break;
    }
    case WXK_DELETE:
    case WXK_NUMPAD_DELETE:
        if (ctrl || !Data.Graphs.HasGraphs()) {
            RequestDelete();
        } else {
            PushDiagramUndo(DiagUndoItem::kUndoDiagram);
            // Only a deletion that happened is a step: a replay must not delete a graph the user
            // kept by answering No.
            if (DeleteGraphs(false) && rv::IsMacroRecording())
                rv::RecordMacroCommand("CMD_DELETEGRAPH", GetId());
        }
        break;
    case WXK_LEFT:
    case WXK_RIGHT: {
        if (ctrl) {
            skip = true;
            break;
        }
        const bool left = code == WXK_LEFT;
        const wxPoint p = step(left ? -rv::kKeyMoveStep : rv::kKeyMoveStep, 0);
        const int kind = left ? GraphCursorObj::kPrevious : GraphCursorObj::kNext;
        if (handle_ == rv::kHandleLegendMove)
            TrackLegendMove(p, false, true);
        else if (GetSelectedLabel() != nullptr && handle_ == rv::kHandleLabelMove)
            TrackLabelMove(p, false, true);
        else
            MoveActiveCursor(kind);
        lastPoint_ = p;
        break;
    }
    case WXK_UP:
    case WXK_DOWN: {
        if (ctrl) {
            skip = true;
            break;
        }
        const bool up = code == WXK_UP;
        const wxPoint p = step(0, up ? -rv::kKeyMoveStep : rv::kKeyMoveStep);
        if (handle_ == rv::kHandleLegendMove) {
            TrackLegendMove(p, false, true);
        } else if (GetSelectedLabel() != nullptr && handle_ == rv::kHandleLabelMove) {
            TrackLabelMove(p, false, true);
        } else if (event.ShiftDown()) {
            HitDiagram(p, true, up || !IsSecondDiagramShown() ? 0 : 1);
        } else {
            ShowCursors(false);
            SelectGraph(up ? Data.AkGraph - 1 : Data.AkGraph + 1);
            ShowCursors(true);
            Data.AkGraph = Data.Graphs.GetCurrentNumber();
            Refresh(false);
        }
        lastPoint_ = p;
        break;
    }
    default:
        if (rv::IsKeypadFour(code))
            MoveActiveCursor(GraphCursorObj::kPreviousTen);
        else if (rv::IsKeypadSix(code))
            MoveActiveCursor(GraphCursorObj::kNextTen);
        else
            skip = true;
        break;
    }
    UpdateStatusText();
    RefreshDragBand();
    if (skip)
        event.Skip();
}

// --- Focus, size, paint ---

void TRVGraphControl::OnSetFocus(wxFocusEvent& event)
{
    if (!selected_) {
        Raise();
        ShowGraphCursors(Data.AkGraph);
        if (GetActiveDiag().GetCursors().GetDataCursor().IsShown())
            UpdateStatusText();
        // The view makes this the active diagram before the window counts as selected.
        NotifyActiveDiagram();
        selected_ = true;
        Refresh(false);
    }
    event.Skip();
}

void TRVGraphControl::OnKillFocus(wxFocusEvent& event)
{
    if (selected_) {
        selected_ = false;
        GetActiveDiag().UpdateCursorReadout(false);
        UpdateStatusText();
        diagram1_.GetCursors().GetDataCursor().Hide();
        diagram2_.GetCursors().GetDataCursor().Hide();
        Refresh(false);
    }
    event.Skip();
}

void TRVGraphControl::OnSize(wxSizeEvent& event)
{
    LayoutForWindow();
    Refresh(false);
    event.Skip();
}

void TRVGraphControl::OnPaint(wxPaintEvent& event)
{
    diagram1_.UpdateCursorReadout(false);
    wxResizeableControl::OnPaint(event);
}
