#include "editor/plainview.h"

#include "editor/edit.h"

wxIMPLEMENT_DYNAMIC_CLASS(TRVEditPlainView, wxTextCtrl);

// clang-format off
wxBEGIN_EVENT_TABLE(TRVEditPlainView, wxTextCtrl)
    EVT_IDLE(TRVEditPlainView::OnIdle)
    EVT_LEFT_DOWN(TRVEditPlainView::OnLeftDown)
    EVT_MOTION(TRVEditPlainView::OnMotion)
wxEND_EVENT_TABLE()
    // clang-format on

    TRVEditPlainView::TRVEditPlainView(
        wxWindow* parent, int id, const wxPoint& position, const wxSize& size, long style)
    : wxTextCtrl(parent, id, wxEmptyString, position, size, style, wxDefaultValidator, "text")
{
}

void TRVEditPlainView::Mirror(TRVEdit*, bool) { }
void TRVEditPlainView::OnIdle(wxIdleEvent& event) { event.Skip(); }
void TRVEditPlainView::OnLeftDown(wxMouseEvent&) { }
void TRVEditPlainView::OnMotion(wxMouseEvent&) { }
