// The worksheet view of the document/view framework: one per open worksheet, owning its child
// frame. For now it builds the frame and answers the document's questions; the editor, the
// diagrams and the command routing grow on it.
#pragma once

#include <wx/docview.h>

#include "document/trvdocument.h"

class TRVView : public wxView, public WorksheetViewRole {
public:
    TRVView() = default;

    bool OnCreate(wxDocument* document, long flags) override;
    void OnDraw(wxDC* dc) override;
    bool OnClose(bool deleteWindow) override;

    TRVDocument* GetRVDocument() const { return dynamic_cast<TRVDocument*>(GetDocument()); }

    void StoreWindows(DiagDataPtArrObj& diagrams) override;
    bool IsEditorModified() const override { return false; }
    void ClearModified() override { }

private:
    wxDECLARE_DYNAMIC_CLASS(TRVView);
};
