// Reading the worksheet's lines into function lists, the functions of submodules, single values.
#include "view/trvview.h"

void TRVView::OnGetFunctions(wxCommandEvent& /*event*/) { }

void TRVView::OnComputeValue(wxCommandEvent& /*event*/) { }
