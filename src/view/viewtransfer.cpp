// Building the view's windows from the loaded worksheet, and storing them back before a save.
#include "view/trvview.h"

bool TRVView::BuildWindows(bool /*createDiagram*/) { return true; }

void TRVView::StoreWindows(DiagDataPtArrObj& /*diagrams*/) { }

bool TRVView::IsEditorModified() const { return false; }

void TRVView::ClearModified() { }
