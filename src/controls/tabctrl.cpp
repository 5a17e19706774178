#include "tabctrl.h"

#include <wx/xrc/xmlres.h>

namespace rv {

namespace {

// Tab: the next shown child after the focused one gets the focus (an equations window's inner
// editor rather than its frame); after the last, the parent takes the keyboard back.
void MoveFocusOn(wxWindow* parent)
{
    const wxWindowList& children = parent->GetChildren();
    wxWindow* focus = wxWindow::FindFocus();
    auto it = children.begin();
    while (it != children.end() && *it != focus) {
        ++it;
    }
    if (it == children.end()) {
        return;
    }
    for (++it; it != children.end(); ++it) {
        wxWindow* next = *it;
        if (!next->IsShown()) {
            continue;
        }
        auto* frame = dynamic_cast<TRVTabParentControl*>(next);
        if (frame && frame->GetChild()) {
            frame->GetChild()->SetFocus();
        } else {
            next->SetFocus();
        }
        return;
    }
    parent->SetFocus();
}

} // namespace

void HandleTabKey(wxWindow* window, wxKeyEvent& event)
{
    if (event.AltDown()) {
        event.Skip();
        return;
    }
    wxWindow* parent = window->GetParent();
    switch (event.GetKeyCode()) {
    case WXK_TAB:
        if (!parent) {
            event.Skip();
            return;
        }
        MoveFocusOn(parent);
        return;
    case WXK_DELETE:
        if (parent) {
            wxCommandEvent request(wxEVT_MENU, wxXmlResource::GetXRCID(rv::icm::kDelWindow));
            request.SetEventObject(window);
            parent->GetEventHandler()->AddPendingEvent(request);
        }
        return;
    default:
        event.Skip();
        return;
    }
}

} // namespace rv

wxIMPLEMENT_DYNAMIC_CLASS(TRVTabControl, wxResizeableControl);
wxIMPLEMENT_DYNAMIC_CLASS(TRVTabParentControl, wxResizeableParentControl);
wxIMPLEMENT_DYNAMIC_CLASS(TRVBitmapControl, wxBitmapControl);
wxIMPLEMENT_DYNAMIC_CLASS(TRVMetafileControl, wxMetafileControl);

// Each table only adds the key routine; size and move fall through to the bases' own handlers, so
// the notifications are posted exactly as by the bases.
wxBEGIN_EVENT_TABLE(TRVTabControl, TRVTabControlT<wxResizeableControl>)
    EVT_KEY_DOWN(TRVTabControl::OnTabKey)
wxEND_EVENT_TABLE()

wxBEGIN_EVENT_TABLE(TRVTabParentControl, TRVTabControlT<wxResizeableParentControl>)
    EVT_KEY_DOWN(TRVTabParentControl::OnTabKey)
wxEND_EVENT_TABLE()

wxBEGIN_EVENT_TABLE(TRVBitmapControl, TRVTabControlT<wxBitmapControl>)
    EVT_KEY_DOWN(TRVBitmapControl::OnTabKey)
wxEND_EVENT_TABLE()

wxBEGIN_EVENT_TABLE(TRVMetafileControl, TRVTabControlT<wxMetafileControl>)
    EVT_KEY_DOWN(TRVMetafileControl::OnTabKey)
wxEND_EVENT_TABLE()
