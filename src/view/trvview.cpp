#include "view/trvview.h"

#include <wx/cmndata.h>

#include "app/myapp.h"

wxIMPLEMENT_DYNAMIC_CLASS(TRVView, wxView);

// clang-format off
wxBEGIN_EVENT_TABLE(TRVView, wxView)
wxEND_EVENT_TABLE()
    // clang-format on

    TRVView::TRVView()
    = default;

TRVView::~TRVView()
{
    delete printData_;
    delete pageSetupData_;
}

bool TRVView::OnCreate(wxDocument* document, long /*flags*/)
{
    // The child frame registers itself as this view's frame.
    document_ = dynamic_cast<TRVDocument*>(document);
    return wxGetApp().CreateChildFrame(document, this) != nullptr;
}

void TRVView::OnDraw(wxDC* /*dc*/) { }

void TRVView::OnUpdate(wxView* /*sender*/, wxObject* /*hint*/) { Activate(true); }

void TRVView::OnActivateView(bool /*activate*/, wxView* /*activeView*/, wxView* /*deactiveView*/) { }

bool TRVView::OnClose(bool deleteWindow)
{
    if (!wxView::OnClose(deleteWindow)) {
        return false;
    }
    document_ = nullptr;
    Activate(false);
    if (deleteWindow && GetFrame() != nullptr) {
        GetFrame()->Destroy();
        SetFrame(nullptr);
    }
    return true;
}

void TRVView::SetActiveDiagram(TRVGraphControl* diagram) { activeDiagram_ = diagram; }

void TRVView::RenumberChildren() { }

bool TRVView::TryBefore(wxEvent& event) { return wxView::TryBefore(event); }
