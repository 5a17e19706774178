// The view's edit commands: paste with a choice of format, deleting child windows, zoom, page
// breaks and the function font.
#include "view/trvview.h"

void TRVView::OnPaste(wxCommandEvent& event) { event.Skip(); }
void TRVView::OnUpdatePaste(wxUpdateUIEvent& event) { event.Skip(); }
void TRVView::OnUpdateDeleteDiagram(wxUpdateUIEvent& event) { event.Skip(); }
void TRVView::OnDeleteWindow(wxCommandEvent& /*event*/) { }
void TRVView::OnZoom(wxCommandEvent& /*event*/) { }
void TRVView::OnPageBreak(wxCommandEvent& /*event*/) { }
void TRVView::OnFunctionFont(wxCommandEvent& /*event*/) { }
