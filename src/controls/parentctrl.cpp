/*
 * Lays out one inner window inside a resizeable parent control, passes an inner text control's
 * focus changes to its parent, and keeps a canvas's scroll area fitted to its resizeable children.
 * A resizeable control posts its created, moved, resized and destroyed notices to its parent. When
 * that parent is the canvas, it marks its scroll area dirty and queues a matching sibling notice
 * to its other children. The canvas recomputes the scroll area at the next idle time, so a burst
 * of notices costs one recomputation.
 */
#include "parentctrl.h"

#include <algorithm>
#include <wx/listimpl.cpp>

// Emits the list's node and member code for the list type that parentctrl.h declares.
WX_DEFINE_LIST(wxResizeableControlList);

// ---------------------------------------------------------------------------------------------
// wxResizeableParentControl

wxIMPLEMENT_DYNAMIC_CLASS(wxResizeableParentControl, wxResizeableControl);

wxBEGIN_EVENT_TABLE(wxResizeableParentControl, wxResizeableControl)
    EVT_SIZE(wxResizeableParentControl::OnSize)
wxEND_EVENT_TABLE()

void wxResizeableParentControl::SetChild(wxWindow* child)
{
    child_ = child;
    // The inner window must be a real child of this control: only a native child is destroyed
    // with it, and a window that merely points here would outlive the control.
    if (child && child->GetParent() != this) {
        child->Reparent(this);
    }
    // Queued, not sent: the child is laid out once the event loop reaches the event, with the
    // control's size at that moment. Any later direct size change lays it out again through the
    // same handler.
    wxSizeEvent event(GetSize(), GetId());
    event.SetEventObject(this);
    GetEventHandler()->AddPendingEvent(event);
}

void wxResizeableParentControl::OnSize(wxSizeEvent& event)
{
    if (child_) {
        // For a 200 x 100 control the child gets (10, 10) and 180 x 80; for a 15 x 15 control it
        // gets 0 x 0.
        const wxSize size = event.GetSize();
        // A window smaller than its frame leaves the child no room, not a size below zero.
        child_->SetSize(kChildInset, kChildInset, std::max(0, size.x - 2 * kChildInset),
            std::max(0, size.y - 2 * kChildInset), wxSIZE_AUTO);
    }
    Refresh(true);
    // Skipping lets the resizeable control's own size handler run as well, which posts the resized
    // notice and updates the zoom record.
    event.Skip();
}

// ---------------------------------------------------------------------------------------------
// wxResizeableChildTextCtrl

wxBEGIN_EVENT_TABLE(wxResizeableChildTextCtrl, wxTextCtrl)
    EVT_SET_FOCUS(wxResizeableChildTextCtrl::OnSetFocus)
    EVT_KILL_FOCUS(wxResizeableChildTextCtrl::OnKillFocus)
wxEND_EVENT_TABLE()

void wxResizeableChildTextCtrl::TellParent(wxEventType type)
{
    if (wxWindow* parent = GetParent()) {
        // Sent at once rather than queued, so the parent's handles change in the same step as the
        // focus.
        wxCommandEvent event(type, 0);
        parent->GetEventHandler()->ProcessEvent(event);
    }
}

void wxResizeableChildTextCtrl::OnSetFocus(wxFocusEvent& event)
{
    TellParent(wxEVT_RESIZEABLE_CHILD_SETFOCUS);
    // Skipped so that the text control's own focus handling still takes place.
    event.Skip();
}

void wxResizeableChildTextCtrl::OnKillFocus(wxFocusEvent& event)
{
    TellParent(wxEVT_RESIZEABLE_CHILD_KILLFOCUS);
    event.Skip();
}

// ---------------------------------------------------------------------------------------------
// wxResizeableControlCanvas

wxIMPLEMENT_DYNAMIC_CLASS(wxResizeableControlCanvas, wxScrolledWindow);

wxBEGIN_EVENT_TABLE(wxResizeableControlCanvas, wxScrolledWindow)
    EVT_IDLE(wxResizeableControlCanvas::OnIdle)
    EVT_COMMAND(wxID_ANY, wxEVT_RESIZEABLE_CREATED, wxResizeableControlCanvas::OnChildNotify)
    EVT_COMMAND(wxID_ANY, wxEVT_RESIZEABLE_MOVED, wxResizeableControlCanvas::OnChildNotify)
    EVT_COMMAND(wxID_ANY, wxEVT_RESIZEABLE_RESIZED, wxResizeableControlCanvas::OnChildNotify)
    EVT_COMMAND(wxID_ANY, wxEVT_RESIZEABLE_DESTROYED, wxResizeableControlCanvas::OnChildNotify)
wxEND_EVENT_TABLE()

void wxResizeableControlCanvas::OnIdle(wxIdleEvent& event)
{
    // Any number of notices since the last idle time lead to a single recomputation here.
    if (scrollAreaDirty_) {
        UpdateScrollArea();
    }
    scrollAreaDirty_ = false;
    event.Skip();
}

void wxResizeableControlCanvas::OnChildNotify(wxCommandEvent& event)
{
    scrollAreaDirty_ = true;
    // A destroyed notice keeps this default; each of the three other notice types picks its own
    // sibling type below.
    wxEventType sibling = wxEVT_RESIZEABLE_SIBLING_DESTROYED;
    const wxEventType type = event.GetEventType();
    if (type == wxEVT_RESIZEABLE_CREATED) {
        sibling = wxEVT_RESIZEABLE_SIBLING_CREATED;
    } else if (type == wxEVT_RESIZEABLE_MOVED) {
        sibling = wxEVT_RESIZEABLE_SIBLING_MOVED;
    } else if (type == wxEVT_RESIZEABLE_RESIZED) {
        sibling = wxEVT_RESIZEABLE_SIBLING_RESIZED;
    }
    wxCommandEvent notice(sibling, event.GetId());
    for (wxWindow* child : GetChildren()) {
        // The notice goes to every child except the window set as the event's object. It carries
        // the sender's id.
        if (child != event.GetEventObject()) {
            child->GetEventHandler()->AddPendingEvent(notice);
        }
    }
}

void wxResizeableControlCanvas::UpdateScrollArea()
{
    int x0 = 0, y0 = 0;
    GetViewStart(&x0, &y0);
    int right = 0, bottom = 0;
    for (wxWindow* child : GetChildren()) {
        // Children of other kinds, such as the rubber band's edge windows, do not widen the scroll
        // area.
        if (!dynamic_cast<wxResizeableControl*>(child)) {
            continue;
        }
        wxRect r(child->GetPosition(), child->GetSize());
        // Child positions are relative to the visible part, so adding the view start gives virtual
        // coordinates. With view start (0, 40), a child at (10, 20) sized 50 x 30 gives right 59
        // and bottom 89.
        r.Offset(x0, y0);
        right = std::max(right, r.GetRight());
        bottom = std::max(bottom, r.GetBottom());
    }
    // Scroll units of one pixel make the view start a pixel offset, which the offset above relies
    // on. The last argument lets the toolkit redraw without a separate refresh.
    SetScrollbars(1, 1, right, bottom, x0, y0, true);
}
