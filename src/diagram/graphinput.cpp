// The diagram window's mouse and keyboard: a click selects the window, the active diagram, the
// data cursor, a legend row or a label; a drag moves or resizes the window, draws a zoom box,
// moves the legend or a label, or drags a graph out of the legend; the right button opens one of
// three context menus; the cursor keys move the data cursor, the current graph and the bands of
// a legend or label move. The handlers choose what a press hits; the drag from there to the release
// (its mode, its band, the cursor shown) is the window's GraphDrag.
#include <algorithm>
#include <memory>
#include <string>
#include <wx/app.h>
#include <wx/intl.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/xrc/xmlres.h>

#include "controls/macrorecorder.h"
#include "core/settings.h"
#include "diagram/diagramhost.h"
#include "diagram/graphcontrol.h"
#include "diagram/graphwindowparts.h"
#include "platform/messagebox.h"
#include "res/xrcnames.h"
#include "xml/xmltree.h"

namespace rv {
namespace {

bool IsKeypadFour(int code) { return code == WXK_NUMPAD4 || code == WXK_NUMPAD_LEFT; }
bool IsKeypadSix(int code) { return code == WXK_NUMPAD6 || code == WXK_NUMPAD_RIGHT; }

} // namespace
} // namespace rv

// --- Helpers ---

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
        rv::RecordMacroCommand(rv::xrc::CMD_SELECTGRAPH, GetId());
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
    if (drag_.IsHeld())
        OnLeftUp(event);
    const wxPoint p = event.GetPosition();
    int mode = rv::kHandleIdle;
    if (!selected_) {
        // The first click only selects: nothing inside the window is hit on it.
        SetFocus();
        if (!selected_) {
            wxFocusEvent focus(wxEVT_SET_FOCUS, GetId());
            focus.SetEventObject(this);
            OnSetFocus(focus);
        }
    } else {
        mode = HitTestHandle(p.x, p.y);
        if (mode == rv::kHandleIdle) {
            const int legend = legend_.LegendHitTest(p.x, p.y);
            if (legend >= 0) {
                mode = rv::kDragGraph;
                SelectGraphAt(p.x, p.y);
            } else if (legend == FunkMenueObj::kHitBox) {
                mode = rv::kHandleLegendMove;
            } else if (labelMoves_.SelectLabel(labelMoves_.HitLabel(p.x, p.y))) {
                mode = rv::kHandleLabelMove;
                Refresh(false);
            } else if (HitDiagram(p, true) != 0 && GetActiveDiag().Contains(p.x, p.y)) {
                HitDiagram(p, false);
                mode = rv::kDragCursor;
            }
            if (mode == rv::kDragCursor && rv::IsZoomInToolChecked())
                mode = rv::kDragZoomBox;
        }
    }
    drag_.Press(p, mode);
}

void TRVGraphControl::OnMotion(wxMouseEvent& event)
{
    const wxPoint p = event.GetPosition();
    if (drag_.MoveTo(p) && IsFocused())
        ShowCoordinates(p);
}

void TRVGraphControl::OnLeftUp(wxMouseEvent& event) { drag_.Release(event.GetPosition()); }

void TRVGraphControl::OnCaptureLost(wxMouseCaptureLostEvent&)
{
    // Another window took the mouse: the drag ends where it is, changing nothing.
    drag_.End();
}

void TRVGraphControl::OnRightUp(wxMouseEvent& event)
{
    drag_.LetGo();
    const wxPoint p = event.GetPosition();
    if (legend_.LegendHitTest(p.x, p.y) >= 0) {
        SelectGraphAt(p.x, p.y);
        PopupGraphMenu(p);
    } else if (labelMoves_.SelectLabel(labelMoves_.HitLabel(p.x, p.y)) && IsFocused()) {
        ShowContextMenu(rv::CreateLabelContextMenu(), p);
    } else if (IsFocused()) {
        HitDiagram(p, true);
        wxMenu* menu = rv::CreateDiagramContextMenu(true);
        if (menu != nullptr) {
            for (const char* name : { rv::xrc::CMD_DIAGPROPMENU, rv::xrc::CMD_MARKMENU }) {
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
        rv::ShowMessageBox(_("Graph Menu not found !"), wxOK, rv::TopWindow());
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
    drag_.LetGo();
    if (legend >= 0) {
        EditGraphProperties(false, false);
        return;
    }
    if (labelMoves_.SelectLabel(labelMoves_.HitLabel(p.x, p.y))) {
        if (LabelObj* label = labelMoves_.GetSelectedLabel())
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
    event.SetCursor(drag_.ChooseCursor(event.GetX(), event.GetY()));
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
    switch (code) {
    case WXK_RETURN:
    case WXK_NUMPAD_ENTER:
    case WXK_ESCAPE:
        skip = !drag_.FinishByKey(code != WXK_ESCAPE);
        break;
    case WXK_DELETE:
    case WXK_NUMPAD_DELETE:
        if (ctrl || !Data.Graphs.HasGraphs()) {
            RequestDelete();
        } else {
            PushDiagramUndo(DiagUndoItem::kUndoDiagram);
            // Only a deletion that happened is a step: a replay must not delete a graph the user
            // kept by answering No.
            if (DeleteGraphs(false) && rv::IsMacroRecording())
                rv::RecordMacroCommand(rv::xrc::CMD_DELETEGRAPH, GetId());
        }
        break;
    case WXK_LEFT:
    case WXK_RIGHT: {
        if (ctrl) {
            skip = true;
            break;
        }
        const bool left = code == WXK_LEFT;
        if (!drag_.StepByKey(wxPoint(left ? -rv::kKeyMoveStep : rv::kKeyMoveStep, 0)))
            MoveActiveCursor(left ? GraphCursorObj::kPrevious : GraphCursorObj::kNext);
        break;
    }
    case WXK_UP:
    case WXK_DOWN: {
        if (ctrl) {
            skip = true;
            break;
        }
        const bool up = code == WXK_UP;
        const wxPoint step(0, up ? -rv::kKeyMoveStep : rv::kKeyMoveStep);
        const wxPoint p = drag_.GetLastPoint() + step;
        if (drag_.StepByKey(step)) {
            // The legend or label band took the step.
        } else if (event.ShiftDown()) {
            HitDiagram(p, true, up || !IsSecondDiagramShown() ? 0 : 1);
        } else {
            ShowCursors(false);
            SelectGraph(up ? Data.AkGraph - 1 : Data.AkGraph + 1);
            ShowCursors(true);
            Data.AkGraph = Data.Graphs.GetCurrentNumber();
            Refresh(false);
        }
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
    drag_.RefreshBand();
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
    ShowReadoutAsDrawn();
}

void TRVGraphControl::ShowReadoutAsDrawn()
{
    // Whatever changed the values drawn (a post-processor term, the display mode, an undo, a
    // graph calculated again or deleted) has just been drawn: the readout of the point under the
    // cursor is built from those values, and the status bar follows when it shows this window's.
    GetActiveDiag().UpdateCursorReadout(false);
    const wxString text = ReadoutText();
    if (text == statusText_)
        return;
    statusText_ = text;
    if (highlight_)
        rv::SetDiagramStatusText(statusText_, rv::kReadoutStatusField);
}
