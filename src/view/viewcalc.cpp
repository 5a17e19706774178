// The calculation commands, the progress of a calculation and the display of its errors.
#include "view/trvview.h"

void TRVView::OnUpdateGraph(wxCommandEvent& /*event*/) { }
void TRVView::OnUpdateAllGraphs(wxCommandEvent& /*event*/) { }
void TRVView::OnNewGraph(wxCommandEvent& /*event*/) { }
void TRVView::OnLabelEntry(wxCommandEvent& /*event*/) { }
void TRVView::OnUpdateLabelEntry(wxUpdateUIEvent& event) { event.Enable(false); }
void TRVView::OnFunctionPanel(wxCommandEvent& /*event*/) { }
void TRVView::OnUpdateFunctionPanel(wxUpdateUIEvent& event) { event.Enable(false); }
void TRVView::OnInteractiveSolverPanel(wxCommandEvent& /*event*/) { }
void TRVView::OnUpdateInteractiveSolverPanel(wxUpdateUIEvent& event) { event.Enable(false); }
void TRVView::OnSubmodulesPanel(wxCommandEvent& /*event*/) { }
void TRVView::OnUpdateSubmodulesPanel(wxUpdateUIEvent& event) { event.Enable(false); }
void TRVView::OnSolve(wxCommandEvent& /*event*/) { }
void TRVView::OnUpdateSolve(wxUpdateUIEvent& event) { event.Enable(false); }
void TRVView::OnApproximation(wxCommandEvent& /*event*/) { }
void TRVView::OnSingleValuePanel(wxCommandEvent& /*event*/) { }
void TRVView::OnUpdateSingleValuePanel(wxUpdateUIEvent& event) { event.Enable(false); }
