/*
 * Times the mouse's rest on an editor line and shows that line's value in a small tool window
 * beside the mouse. Track and Restart record the last move point and the line under it, and they
 * rerun the one-shot rest timer when that line changes. The timer's Notify calls the editor's
 * CheckHoverValue. On expiry, Expire either closes a shown tip or sends the parent a menu command
 * naming the hovered line, and the parent's answer arrives through Show. Close, Cancel and Forget
 * each clear the weak window reference.
 */
#include "editor/editvaluetip.h"

#include <algorithm>
#include <cstdlib>
#include <wx/app.h>
#include <wx/xrc/xmlres.h>

#include "core/sharednames.h"
#include "editor/edit.h"
#include "editor/toolwindow.h"

using namespace rv;

void EditTimer::Notify()
{
    if (owner_ != nullptr)
        owner_->CheckHoverValue();
}

void EditValueTip::Restart(const wxPoint& point)
{
    motionPoint_ = point;
    mouseLine_ = edit_.LineUnderPoint(point);
    hoverLine_ = mouseLine_;
    timer_.Stop();
    // A release restarts the full rest period from that point, even on the same line.
    timer_.StartOnce(kHoverRestMs);
}

void EditValueTip::Track(const wxPoint& point)
{
    motionPoint_ = point;
    // The tip keeps its place inside a square around the anchor, edge included, and closes once
    // either axis moves farther than the keep distance.
    if (window_ != nullptr
        && (std::abs(point.x - anchor_.x) > kValueTipKeepDistance
            || std::abs(point.y - anchor_.y) > kValueTipKeepDistance)) {
        timer_.Stop();
        Close();
    }
    mouseLine_ = edit_.LineUnderPoint(point);
    // Moves within the same line leave the timer running, so small jiggles do not postpone the
    // request.
    if (mouseLine_ == hoverLine_)
        return;
    timer_.Stop();
    timer_.StartOnce(kHoverRestMs);
    hoverLine_ = mouseLine_;
}

void EditValueTip::Expire()
{
    if (window_ != nullptr) {
        Close();
        return;
    }
    const wxPoint point = motionPoint_;
    const wxSize client = edit_.GetClientSize();
    bool overChild = false;
    for (const wxWindow* child : edit_.GetChildren())
        if (!child->IsTopLevel() && child->IsShown() && child->GetRect().Contains(point))
            overChild = true;
    // The value is asked for only when the editor has the focus, is not in edit mode 1, and the
    // point lies inside its client area and not over a shown child. The line must also be a real
    // one (0 means below the last line) that the mouse still rests on.
    const bool ask = edit_.GetEditMode() != 1 && wxWindow::FindFocus() == &edit_ && point.y >= 0 && point.y < client.y
        && point.x >= 0 && point.x < client.x && hoverLine_ > 0 && hoverLine_ == mouseLine_ && !overChild;
    wxWindow* parent = edit_.GetParent();
    if (!ask || parent == nullptr)
        return;
    anchor_ = point;
    wxCommandEvent request(wxEVT_MENU, wxXmlResource::GetXRCID(icm::kWertBerechnen));
    request.SetEventObject(&edit_);
    request.SetInt(hoverLine_);
    // Processing the request may destroy the editor, and the weak reference turns null when it
    // does.
    const wxWeakRef<TRVEdit> self(&edit_);
    parent->GetEventHandler()->ProcessEvent(request);
    if (self == nullptr)
        return;
    // If the focus left during processing, a tip that Show opened is closed again.
    if (wxWindow::FindFocus() != &edit_)
        Close();
    // The next expiry closes the tip, or asks again when none was shown.
    timer_.StartOnce(kValueTipShowMs);
}

void EditValueTip::Show(const wxString& text)
{
    if (window_ != nullptr)
        return;
    wxWindow* parent = wxTheApp != nullptr ? wxTheApp->GetTopWindow() : nullptr;
    if (parent == nullptr || parent->IsBeingDeleted())
        parent = &edit_;
    auto* tip = new ToolWindow(parent);
    window_ = tip;
    // The anchor, shifted right by the offset, goes through screen coordinates into the chosen
    // parent's client coordinates.
    const wxPoint at = parent->ScreenToClient(edit_.ClientToScreen(anchor_ + wxPoint(kValueTipOffsetX, 0)));
    tip->Move(at);
    tip->SetText(text);
}

void EditValueTip::Close()
{
    ToolWindow* tip = window_;
    // The reference is cleared before Destroy, so a nested call during destruction sees no tip.
    window_ = nullptr;
    if (tip != nullptr)
        tip->Destroy();
}

void EditValueTip::Cancel()
{
    timer_.Stop();
    Close();
}

void EditValueTip::Forget(const wxWindowBase* child)
{
    if (child == static_cast<wxWindowBase*>(window_.get()))
        window_ = nullptr;
}
