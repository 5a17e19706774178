#include "app/trvview.h"

#include "app/myapp.h"

wxIMPLEMENT_DYNAMIC_CLASS(TRVView, wxView);

bool TRVView::OnCreate(wxDocument* document, long /*flags*/)
{
    // The child frame registers itself as this view's frame.
    return wxGetApp().CreateChildFrame(document, this) != nullptr;
}

void TRVView::OnDraw(wxDC* /*dc*/) { }

bool TRVView::OnClose(bool deleteWindow)
{
    if (!wxView::OnClose(deleteWindow)) {
        return false;
    }
    Activate(false);
    if (deleteWindow && GetFrame() != nullptr) {
        GetFrame()->Destroy();
        SetFrame(nullptr);
    }
    return true;
}

void TRVView::StoreWindows(DiagDataPtArrObj& /*diagrams*/) { }
