/*
 * Provides a framed, resizeable panel that holds one formula editor child, inset by
 * kEquationsEditInset on every side. The child editor reports its focus changes to the parent as
 * resizeable-child events and adds a delete-window item to its context menu. The panel forwards
 * text, zoom and discard calls to the child, and each does nothing when no editor child exists. It
 * paints its own frame and selection handles, draws the child's text into a caller's DC with the
 * inset scaled, and passes Return and arrow keys on to the editor.
 */
#include "editor/equationsctrl.h"

#include <wx/dcbuffer.h>
#include <wx/settings.h>
#include <wx/xrc/xmlres.h>

#include "editor/edithost.h"

using namespace rv;

wxIMPLEMENT_DYNAMIC_CLASS(TRVChildEdit, TRVEdit);
wxIMPLEMENT_DYNAMIC_CLASS(TRVEquationsControl, TRVTabParentControl);

wxBEGIN_EVENT_TABLE(TRVChildEdit, TRVEdit)
    EVT_SET_FOCUS(TRVChildEdit::OnSetFocus)
    EVT_RIGHT_UP(TRVChildEdit::OnRightUp)
    EVT_KILL_FOCUS(TRVChildEdit::OnKillFocus)
wxEND_EVENT_TABLE()

wxBEGIN_EVENT_TABLE(TRVEquationsControl, TRVTabParentControl)
    EVT_KEY_DOWN(TRVEquationsControl::OnKeyDown)
    EVT_PAINT(TRVEquationsControl::OnPaint)
wxEND_EVENT_TABLE()

// ---------------------------------------------------------------------------------------------
// TRVChildEdit

TRVChildEdit::TRVChildEdit(wxWindow* parent, wxWindowID id, const wxPoint& position, const wxSize& size, long style,
    const wxString& name, const ZahlFormatObj& format, int editMode)
    : TRVEdit(parent, id, position, size, style, name, format, editMode)
{
}

std::unique_ptr<wxMenu> TRVChildEdit::CreateContextMenu()
{
    // A null editor menu is replaced by an empty one. A separator is added only when items already
    // precede the delete item.
    std::unique_ptr<wxMenu> menu(CreateEditorContextMenu());
    if (!menu) {
        menu = std::make_unique<wxMenu>();
    } else if (menu->GetMenuItemCount() > 0) {
        menu->AppendSeparator();
    }
    // The id comes from the resource name, so the handler that the parent binds to that name
    // receives the command.
    menu->Append(wxXmlResource::GetXRCID(rv::icm::kDelEdit), _("&Delete Window"), _("Delete this window"));
    return menu;
}

void TRVChildEdit::TellParent(wxEventType type)
{
    if (wxWindow* parent = GetParent()) {
        wxCommandEvent event(type, 0);
        // The event is handled synchronously by the parent's handler chain; without a parent
        // nothing is sent.
        parent->GetEventHandler()->ProcessEvent(event);
    }
}

void TRVChildEdit::OnSetFocus(wxFocusEvent& event)
{
    TellParent(wxEVT_RESIZEABLE_CHILD_SETFOCUS);
    // Skip lets the base editor's own focus handling run as well.
    event.Skip();
}

void TRVChildEdit::OnKillFocus(wxFocusEvent& event)
{
    TellParent(wxEVT_RESIZEABLE_CHILD_KILLFOCUS);
    event.Skip();
}

void TRVChildEdit::OnRightUp(wxMouseEvent& event)
{
    const wxPoint at = event.GetPosition();
    std::unique_ptr<wxMenu> menu = CreateContextMenu();
    // The right-up event is consumed here. The menu stays owned by the pointer and is freed once
    // the modal PopupMenu returns.
    PopupMenu(menu.get(), at);
}

// ---------------------------------------------------------------------------------------------
// TRVEquationsControl

TRVEquationsControl::TRVEquationsControl(wxWindow* parent, wxWindowID id, const wxPoint& position, const wxSize& size,
    long style, const ZahlFormatRec& separators, bool scrollTracking)
{
    Create(parent, id, position, size, style, separators, scrollTracking);
}

void TRVEquationsControl::Create(wxWindow* parent, wxWindowID id, const wxPoint& position, const wxSize& size,
    long style, const ZahlFormatRec& separators, bool scrollTracking)
{
    wxResizeableControl::Create(parent, id, position, size, style, "panel");
    CreateChildEdit(separators, scrollTracking, size);
}

void TRVEquationsControl::CreateChildEdit(const ZahlFormatRec& separators, bool scrollTracking, const wxSize& size)
{
    SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW));
    // Nothing may be drawn outside a paint event on GTK: the background is cleared by the next one.
    Refresh();
    // A default size leaves the toolkit to choose the frame's; the editor then fits what it chose.
    const wxSize frame = size.x < 0 || size.y < 0 ? GetSize() : size;
    // If the inset were 4, a 200×100 frame would give a 192×92 editor. Any frame narrower than
    // twice the inset gives 0, never a negative size.
    const wxSize inner(std::max(0, frame.x - 2 * kEquationsEditInset), std::max(0, frame.y - 2 * kEquationsEditInset));
    auto* edit = new TRVChildEdit(this, kEquationsEditId, wxPoint(kEquationsEditInset, kEquationsEditInset), inner,
        wxVSCROLL | wxHSCROLL | wxCLIP_CHILDREN | wxWANTS_CHARS, kEquationsEditName, ZahlFormatObj(separators),
        kEditModeEquations);
    edit->SetViewOption(scrollTracking, kViewLiveScroll, false);
    SetChild(edit);
}

// Returns null when there is no child or the child is not a TRVEdit.
TRVEdit* TRVEquationsControl::GetEditWindow() const { return dynamic_cast<TRVEdit*>(GetChild()); }

void TRVEquationsControl::GetText(KLPStr& out) const
{
    // Every line once, joined by CR LF: the lines are counted from 1 to the last, so there is no
    // line break after the last line and no text of a line that does not exist.
    if (TRVEdit* edit = GetEditWindow()) {
        out = edit->GetModel().GetText();
    } else {
        // Without an editor the result is an empty string.
        out = KLPStr();
    }
}

KLPStr TRVEquationsControl::GetText() const
{
    KLPStr out;
    GetText(out);
    return out;
}

void TRVEquationsControl::InsertText(const wchar_t* text)
{
    if (TRVEdit* edit = GetEditWindow()) {
        edit->InsertText(text, true, false, false);
    }
}

void TRVEquationsControl::SetZoom(double zoom)
{
    if (TRVEdit* edit = GetEditWindow()) {
        edit->SetZoom(static_cast<float>(zoom));
    }
}

void TRVEquationsControl::DiscardEdits()
{
    if (TRVEdit* edit = GetEditWindow()) {
        edit->DiscardEdits();
    }
}

void TRVEquationsControl::DrawContents(wxDC& dc, bool offScreen, const wxSize& size)
{
    double sx = 1.0, sy = 1.0;
    // The user scale is read so the inset can be converted to device units: at scale 2 with an
    // inset of 4, the origin moves by 8 device pixels.
    dc.GetUserScale(&sx, &sy);
    const wxPoint origin = dc.GetDeviceOrigin();
    // The text goes where the inner editor sits in the window, scaled like the drawing.
    dc.SetDeviceOrigin(
        origin.x + static_cast<int>(sx * kEquationsEditInset), origin.y + static_cast<int>(sy * kEquationsEditInset));
    if (auto* edit = dynamic_cast<TRVChildEdit*>(GetChild())) {
        edit->DrawToDC(dc, offScreen,
            wxSize(std::max(0, size.x - 2 * kEquationsEditInset), std::max(0, size.y - 2 * kEquationsEditInset)));
    }
    // The original origin is restored so the frame below starts at the panel's corner.
    dc.SetDeviceOrigin(origin.x, origin.y);

    // The frame is one device pixel wide at any scale.
    const wxBrush keptBrush = dc.GetBrush();
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    dc.SetPen(*wxBLACK_PEN);
    // At scale 1 the pen stays one device pixel wide, and the rectangle's size is multiplied by
    // the scale to cover the same area: 100×50 at scale 1.5 becomes 150×75. The scale is restored
    // afterwards.
    dc.SetUserScale(1.0, 1.0);
    dc.DrawRectangle(0, 0, static_cast<int>(size.x * sx), static_cast<int>(size.y * sy));
    dc.SetPen(wxNullPen);
    dc.SetBrush(keptBrush);
    dc.SetUserScale(sx, sy);
}

float TRVEquationsControl::GetAspectRatio()
{
    const wxSize client = GetClientSize();
    // A zero or negative height returns 0 instead of dividing by zero.
    if (client.y <= 0) {
        return 0.0f;
    }
    return static_cast<float>(client.x) / static_cast<float>(client.y);
}

void TRVEquationsControl::OnKeyDown(wxKeyEvent& event)
{
    // Alt combinations pass on untouched.
    if (event.AltDown()) {
        event.Skip();
        return;
    }
    switch (event.GetKeyCode()) {
    case WXK_RETURN:
    case WXK_LEFT:
    case WXK_UP:
    case WXK_RIGHT:
    case WXK_DOWN:
        // Without Ctrl, Return and the arrows move the focus into the editor and are consumed, so
        // the key itself is not delivered. With Ctrl, or with no editor, the key is skipped on.
        if (TRVEdit* edit = GetEditWindow(); edit && !event.ControlDown()) {
            edit->SetFocus();
            return;
        }
        event.Skip();
        return;
    default:
        event.Skip();
        return;
    }
}

void TRVEquationsControl::OnPaint(wxPaintEvent&)
{
    // The buffered DC draws without flicker. The frame spans the whole window size, not just the
    // client area.
    wxAutoBufferedPaintDC dc(this);
    dc.SetBackground(wxBrush(GetBackgroundColour()));
    dc.Clear();
    const wxSize size = GetSize();
    dc.SetPen(*wxBLACK_PEN);
    const wxBrush keptBrush = dc.GetBrush();
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    dc.DrawRectangle(0, 0, size.x, size.y);
    dc.SetPen(wxNullPen);
    dc.SetBrush(keptBrush);
    // Handles are drawn after the frame, so they lie on top of it.
    if (IsSelected()) {
        DrawHandles(dc);
    }
}
