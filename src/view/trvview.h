// The worksheet view of the document/view framework: one per open worksheet. It owns the windows
// of that worksheet (the worksheet editor filling the child frame, the diagram windows, equations
// windows and pictures between its lines, the side panels) and is the first stop of every menu
// command, tool click and update-UI request: TryBefore decides which of its windows handles it.
// Child windows talk back by posting internal commands (ICM_...) to it.
//
// It lies above the dialogs and panels it opens, so it has a library of its own at the top; the
// application creates it through the class the program's main hands over.
//
// The members are grouped by concern, each group implemented in its own file:
//   trvview.cpp        life cycle, routing, the event table, internal commands, child ids
//   viewtransfer.cpp   building the windows from the document and storing them back
//   viewfunctions.cpp  reading worksheet lines into function lists, submodules, single values
//   viewcalc.cpp       calculation commands, the progress dialog, the error display
//   viewedit.cpp       paste, deleting child windows, zoom, page breaks, the function font
//   viewmacro.cpp      recording macros and playing their steps through the view
#pragma once

#include <wx/docview.h>

#include "core/fixedwstr.h"
#include "document/trvdocument.h"

class FunctionArrObj;
class TRVEdit;
class TRVGraphControl;
class wxPageSetupDialogData;
class wxPrintData;

class TRVView : public wxView, public WorksheetViewRole {
public:
    TRVView();
    ~TRVView() override;

    // --- Life cycle, routing, internal commands (trvview.cpp) ---
    bool OnCreate(wxDocument* document, long flags) override;
    void OnDraw(wxDC* dc) override;
    void OnUpdate(wxView* sender, wxObject* hint) override;
    bool OnClose(bool deleteWindow) override;
    void OnActivateView(bool activate, wxView* activeView, wxView* deactiveView) override;

    TRVDocument* GetRVDocument() const { return document_; }
    TRVEdit* GetEditor() const { return editor_; }
    TRVGraphControl* GetActiveDiagram() const { return activeDiagram_; }
    void SetActiveDiagram(TRVGraphControl* diagram);
    void RenumberChildren();

    // --- Windows from and to the document (viewtransfer.cpp) ---
    bool BuildWindows(bool createDiagram) override;
    void StoreWindows(DiagDataPtArrObj& diagrams) override;
    bool IsEditorModified() const override;
    void ClearModified() override;

    // --- Function lines, submodules, single values (viewfunctions.cpp) ---

    // --- Calculation commands and error display (viewcalc.cpp) ---

    // --- Edit commands (viewedit.cpp) ---

protected:
    bool TryBefore(wxEvent& event) override;

private:
    // Handlers of the event table (trvview.cpp), by the file that implements them.

    // viewfunctions.cpp
    void OnGetFunctions(wxCommandEvent& event);
    void OnComputeValue(wxCommandEvent& event);

    // viewcalc.cpp: the calculation commands, and the label-entry, solver, approximation and
    // panel commands with their update-UI (disabled while their dialogs are not there).
    void OnUpdateGraph(wxCommandEvent& event);
    void OnUpdateAllGraphs(wxCommandEvent& event);
    void OnNewGraph(wxCommandEvent& event);
    void OnLabelEntry(wxCommandEvent& event);
    void OnUpdateLabelEntry(wxUpdateUIEvent& event);
    void OnFunctionPanel(wxCommandEvent& event);
    void OnUpdateFunctionPanel(wxUpdateUIEvent& event);
    void OnInteractiveSolverPanel(wxCommandEvent& event);
    void OnUpdateInteractiveSolverPanel(wxUpdateUIEvent& event);
    void OnSubmodulesPanel(wxCommandEvent& event);
    void OnUpdateSubmodulesPanel(wxUpdateUIEvent& event);
    void OnSolve(wxCommandEvent& event);
    void OnUpdateSolve(wxUpdateUIEvent& event);
    void OnApproximation(wxCommandEvent& event);
    void OnSingleValuePanel(wxCommandEvent& event);
    void OnUpdateSingleValuePanel(wxUpdateUIEvent& event);

    // viewedit.cpp
    void OnPaste(wxCommandEvent& event);
    void OnUpdatePaste(wxUpdateUIEvent& event);
    void OnUpdateDeleteDiagram(wxUpdateUIEvent& event);
    void OnDeleteWindow(wxCommandEvent& event);
    void OnZoom(wxCommandEvent& event);
    void OnPageBreak(wxCommandEvent& event);
    void OnFunctionFont(wxCommandEvent& event);

    // viewmacro.cpp: recording and playing macros through the view.
    void OnMacroStep(wxCommandEvent& event);
    void OnRecordMacro(wxCommandEvent& event);
    void OnUpdateRecordMacro(wxUpdateUIEvent& event);
    void OnEndMacro(wxCommandEvent& event);
    void OnUpdateEndMacro(wxUpdateUIEvent& event);
    void OnPlayMacro(wxCommandEvent& event);
    void OnUpdatePlayMacro(wxUpdateUIEvent& event);

    wxPrintData* printData_ = nullptr;
    wxPageSetupDialogData* pageSetupData_ = nullptr;
    FontRec functionFont_;
    FunctionArrObj* functions_ = nullptr;
    TRVDocument* document_ = nullptr;
    TRVEdit* editor_ = nullptr;
    TRVGraphControl* activeDiagram_ = nullptr;
    TRVGraphControl* lastUpdatedDiagram_ = nullptr;
    TRVEdit* textTarget_ = nullptr;

    wxDECLARE_DYNAMIC_CLASS(TRVView);
    wxDECLARE_EVENT_TABLE();
};
