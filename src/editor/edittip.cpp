// The value tip of the formula editor: the editor times the mouse's rest on a line, asks its
// parent for that line's value and shows the answer beside the mouse. It evaluates nothing itself.
//
// The point asked about is the last one a move reported, not the pointer's position read from the
// display server, which some servers do not tell. The request is processed inside the timer's
// notification and may run a graph update with its modal progress dialog: the one-shot timer is
// not running meanwhile, and an editor that went or lost the focus meanwhile shows no tip.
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

int TRVEdit::LineUnderPoint(const wxPoint& point)
{
    const wxSize client = GetClientSize();
    const int y = std::clamp(point.y, 0, std::max(client.y - 1, 0));
    const int last = model.GetLastLine();
    int line = std::min(topLine, last);
    int top = 0;
    while (top + LineHeight(line) <= y) {
        // The space below the last line shows no line's value.
        if (line == last)
            return 0;
        top += LineHeight(line);
        ++line;
    }
    return line;
}

void TRVEdit::RestartHover(const wxPoint& point)
{
    motionPoint_ = point;
    mouseLine_ = LineUnderPoint(point);
    hoverLine_ = mouseLine_;
    hoverTimer_.Stop();
    hoverTimer_.StartOnce(kHoverRestMs);
}

void TRVEdit::TrackHover(const wxPoint& point)
{
    motionPoint_ = point;
    if (toolWindow != nullptr
        && (std::abs(point.x - tipAnchor_.x) > kValueTipKeepDistance
            || std::abs(point.y - tipAnchor_.y) > kValueTipKeepDistance)) {
        hoverTimer_.Stop();
        CloseValueTip();
    }
    mouseLine_ = LineUnderPoint(point);
    if (mouseLine_ == hoverLine_)
        return;
    hoverTimer_.Stop();
    hoverTimer_.StartOnce(kHoverRestMs);
    hoverLine_ = mouseLine_;
}

void TRVEdit::OnLeaveWindow(wxMouseEvent& event)
{
    CloseValueTip();
    hoverTimer_.Stop();
    event.Skip();
}

void TRVEdit::CheckHoverValue()
{
    if (toolWindow != nullptr) {
        CloseValueTip();
        return;
    }
    const wxPoint point = motionPoint_;
    const wxSize client = GetClientSize();
    bool overChild = false;
    for (const wxWindow* child : GetChildren())
        if (!child->IsTopLevel() && child->IsShown() && child->GetRect().Contains(point))
            overChild = true;
    const bool ask = editMode != 1 && wxWindow::FindFocus() == this && point.y >= 0 && point.y < client.y
        && point.x >= 0 && point.x < client.x && hoverLine_ > 0 && hoverLine_ == mouseLine_ && !overChild;
    wxWindow* parent = GetParent();
    if (!ask || parent == nullptr)
        return;
    tipAnchor_ = point;
    wxCommandEvent request(wxEVT_MENU, wxXmlResource::GetXRCID(icm::kWertBerechnen));
    request.SetEventObject(this);
    request.SetInt(hoverLine_);
    const wxWeakRef<TRVEdit> self(this);
    parent->GetEventHandler()->ProcessEvent(request);
    if (self == nullptr)
        return;
    if (wxWindow::FindFocus() != this)
        CloseValueTip();
    hoverTimer_.StartOnce(kValueTipShowMs);
}

void TRVEdit::ShowValueTip(const wxString& text)
{
    if (toolWindow != nullptr)
        return;
    wxWindow* parent = wxTheApp != nullptr ? wxTheApp->GetTopWindow() : nullptr;
    if (parent == nullptr || parent->IsBeingDeleted())
        parent = this;
    auto* tip = new ToolWindow(parent);
    toolWindow = tip;
    const wxPoint at = parent->ScreenToClient(ClientToScreen(tipAnchor_ + wxPoint(kValueTipOffsetX, 0)));
    tip->Move(at);
    tip->SetText(text);
}

void TRVEdit::CloseValueTip()
{
    ToolWindow* tip = toolWindow;
    toolWindow = nullptr;
    if (tip != nullptr)
        tip->Destroy();
}
