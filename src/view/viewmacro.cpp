// Recording macros and playing their steps through the view.
#include "view/trvview.h"

void TRVView::OnMacroStep(wxCommandEvent& /*event*/) { }
void TRVView::OnRecordMacro(wxCommandEvent& /*event*/) { }
void TRVView::OnUpdateRecordMacro(wxUpdateUIEvent& event) { event.Enable(false); }
void TRVView::OnEndMacro(wxCommandEvent& /*event*/) { }
void TRVView::OnUpdateEndMacro(wxUpdateUIEvent& event) { event.Enable(false); }
void TRVView::OnPlayMacro(wxCommandEvent& /*event*/) { }
void TRVView::OnUpdatePlayMacro(wxUpdateUIEvent& event) { event.Enable(false); }
