// The worksheet view of the document/view framework: one per open worksheet. It owns the windows
// of that worksheet (the worksheet editor filling the child frame, the diagram windows, equations
// windows and pictures between its lines, the side panels) and is the first stop of every menu
// command, tool click and update-UI request: TryBefore decides which of its windows handles it.
// Child windows talk back by posting internal commands (ICM_...) to it.
//
// It lies above the dialogs and panels it opens, so it has a library of its own at the top; the
// application creates it through the class the program's main hands over.
//
// State that changes together lives in a class of its own that the view holds and hands the
// commands about it; the event table stays here, since only the window's handler can have one:
//   ViewPrinting (viewprinting.h)        the print data and page setup, printing and preview
//   ViewCalculation (viewcalculation.h)  the function list, the text target, the progress of a
//                                        calculation: reading lines, graphs, errors, values
//   ViewPanels (viewpanels.h)            the side panels' toggles and the label entry dialog
//
// The view's own members are grouped by concern, each group implemented in its own file:
//   trvview.cpp        life cycle, routing, the event table, internal commands, child ids
//   viewtransfer.cpp   building the windows from the document and storing them back
//   viewfunctions.cpp  the calls of the roles that read lines (and ViewCalculation's reading)
//   viewcalc.cpp       the calculation commands and the error display (and ViewCalculation's)
//   viewsolve.cpp      the solve and approximation commands
//   viewedit.cpp       paste, deleting child windows, zoom, page breaks, the function font
//   viewmacro.cpp      recording macros and playing their steps through the view
//   viewpanels.cpp     the interactive solver's two steps (and ViewPanels itself)
//   viewprint.cpp      the printing's commands (and ViewPrinting itself)
//   viewdesktop.cpp    mail, web links, the update of Save
#pragma once

#include <memory>
#include <wx/docview.h>

#include "core/fixedwstr.h"
#include "dialogs/panelhost.h"
#include "document/trvdocument.h"
#include "parser/parsertypes.h"
#include "view/viewcalculation.h"
#include "view/viewpanels.h"
#include "view/viewprinting.h"

class FunctionArrObj;
class wxPanel;
class DiagDataArrObj;
class DiagDataObj;
class TRVEdit;
class TRVEquationsControl;
struct UmformenData;
class TRVGraphControl;
class XmlNodeObj;
class wxDC;

// What a new equations window starts with; every part may be absent.
namespace rv {
// Lets the edit dialog's print button print through the active view (once per process).
void InstallViewEditorPrinter();
} // namespace rv

struct EquationsContent {
    const wchar_t* text = nullptr;
    const FontRec* font = nullptr;
    const ViewOptionFlags* options = nullptr;
    bool hasSelection = false;
    int selStart = 0;
    int selEnd = 0;
    bool hasScroll = false;
    int scrollLine = 0; // top line index
    int scrollX = 0; // pixels
};

class TRVView : public wxView, public WorksheetViewRole, public PanelHostRole {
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
    TRVDocument* GetWorksheetDocument() override { return document_; }
    TRVEdit* GetEditor() const { return editor_; }
    TRVGraphControl* GetActiveDiagram() const { return activeDiagram_; }
    // The diagram window that receives the diagram commands, highlighted; it takes the keyboard
    // focus unless told otherwise.
    void SetActiveDiagram(TRVGraphControl* diagram, bool focus = true);
    // The status bar's readout field shows the active diagram's cursor readout, or nothing without
    // one; only while this worksheet is in front.
    void ShowDiagramReadout() const;
    void RenumberChildren();
    // The window with the keyboard focus; with `filtered`, null unless it is the worksheet editor
    // or one of its direct children (the windows a recorded step can name). Null too when it lies
    // in the frame of another worksheet, out of sight behind this one.
    wxWindow* GetFocusWindow(bool filtered) const;
    const FontRec& GetFunctionFont() const { return functionFont_; }

    // --- Windows from and to the document (viewtransfer.cpp) ---
    bool BuildWindows(bool createDiagram) override;
    void StoreWindows(DiagDataPtArrObj& diagrams) override;
    bool IsEditorModified() const override;
    void ClearModified() override;
    void SubmodulesRenamed() override;
    TRVEdit* CreateEditor(wxWindow* frame);
    // A diagram window for the current element of `list`, whose data it takes over; it becomes the
    // active diagram. With addScroll the stored y counts from the top of the whole worksheet.
    TRVGraphControl* CreateDiagramWindow(DiagDataArrObj& list, bool addScroll);
    TRVEquationsControl* CreateEquationsWindow(
        const wxPoint& position, const wxSize& size, const EquationsContent& content = EquationsContent());
    void CreateDefaultDiagram();
    // Moves a new diagram's default place off the windows it would cover.
    void PlaceNewDiagram(DiagDataObj& data) const;
    // The top of `rect` moved clear of the editor's windows other than `placed`: the same when it
    // covers none.
    int ClearOfOtherWindows(wxRect rect, const wxWindow* placed) const;
    // A window pasted into the worksheet moved clear of the others, and scrolled into view.
    void PlacePastedWindow(wxWindow& window);
    // Scrolls the worksheet until the top part of its window `window` shows.
    void ScrollIntoView(wxWindow& window);
    void PastePicture();
    static void GetFontFromWindow(wxWindow* window, FontRec& font);
    static void ApplyFont(TRVEdit* editor, const FontRec& font);
    // Pixels per inch of the worksheet editor's screen, horizontally and vertically.
    wxSize GetEditorPPI() const;

    // --- Printing, preview and page setup (viewprint.cpp) ---
    ViewPrinting& GetPrinting() { return printing_; }
    const ViewPrinting& GetPrinting() const { return printing_; }

    // --- The calculation: function lines, graphs, errors (viewfunctions.cpp, viewcalc.cpp) ---
    ViewCalculation& GetCalculation() { return calculation_; }
    const ViewCalculation& GetCalculation() const { return calculation_; }
    bool ReadFunctions(FunctionArrObj& list, bool allLines, TRVEdit* editor) override;
    bool ReadFunctionsWithSubmodules(FunctionArrObj& list, bool allLines, TRVEdit* editor) override;
    void ReadCurrentFunctions(FunctionArrObj& list, bool allLines) override;
    void ShowCalcError(const ParserFehlerRec& err, bool offerPosition, TRVEdit* editor) override;
    void InsertResult(const wchar_t* text, int selFrom, int selTo) override;

    // --- Label entry, side panels, the interactive solver (viewpanels.cpp) ---
    ViewPanels& GetPanels() { return panels_; }
    const ViewPanels& GetPanels() const { return panels_; }
    std::unique_ptr<InteractiveSolverJob> RunInteractiveSolver(const wchar_t* operand, wchar_t operation) override;
    void InsertSolverResult(const FunctionArrObj& equations, SolverObj* solver, const wchar_t* expression) override;

    // --- Edit commands (viewedit.cpp) ---
    // The diagram windows among the worksheet editor's children.
    int CountDiagrams() const;
    // The first diagram window of the worksheet; nullptr when it has none.
    TRVGraphControl* AnyDiagram() const;
    // The font a replayed step carries as its Font element; false (font unchanged) when its size
    // lies outside what a replayed font may have.
    static bool ReadMacroFont(const XmlNodeObj& step, FontRec& font);

protected:
    bool TryBefore(wxEvent& event) override;

private:
    // Handlers of the event table, by the file that implements them.

    // trvview.cpp: the internal commands, the focused-window commands and the update-UI rules on
    // the focus.
    void OnEditFontFromMacro(wxCommandEvent& event);
    void OnFocusedCommand(wxCommandEvent& event);
    void OnUpdateFocusedCommand(wxUpdateUIEvent& event);
    void OnSetModified(wxCommandEvent& event);
    void OnRenumberChildren(wxCommandEvent& event);
    void OnEditSetFocus(wxCommandEvent& event);
    void OnSetActiveDiagram(wxCommandEvent& event);
    void OnClearModified(wxCommandEvent& event);
    // The worksheet editor's own commands: greyed while another window of the worksheet gets them.
    void OnUpdateEditorCommand(wxUpdateUIEvent& event);
    void OnUpdateEditorFocused(wxUpdateUIEvent& event);
    void OnUpdateWorksheetFocused(wxUpdateUIEvent& event);
    void OnUpdateUpdateGraph(wxUpdateUIEvent& event);
    // A recordable command of the view's own table: the handler runs with the recorder's
    // in-dispatch flag set, and a command it did not skip becomes one macro step.
    template <void (TRVView::*Handler)(wxCommandEvent&)> void Recorded(wxCommandEvent& event);
    // Offers an event to the window's own handlers only, with the in-dispatch flag set.
    static bool OfferTo(wxWindow* window, wxEvent& event);

    // viewtransfer.cpp
    void OnNewDiagram(wxCommandEvent& event);
    void OnNewEquations(wxCommandEvent& event);
    void RestoreScroll();

    // viewfunctions.cpp, viewcalc.cpp: to the calculation.
    void OnGetFunctions(wxCommandEvent& event);
    void OnComputeValue(wxCommandEvent& event);
    void OnUpdateGraph(wxCommandEvent& event);
    void OnUpdateAllGraphs(wxCommandEvent& event);
    void OnNewGraph(wxCommandEvent& event);

    // viewpanels.cpp: to the panels. A panel's toggle command and its update-UI reach the panels
    // with the command's id, which names the panel.
    void OnLabelEntry(wxCommandEvent& event);
    void OnSingleValuePanel(wxCommandEvent& event);
    void OnSubmodulesPanel(wxCommandEvent& event);
    void OnFunctionPanel(wxCommandEvent& event);
    void OnInteractiveSolverPanel(wxCommandEvent& event);
    void OnUpdatePanelCommand(wxUpdateUIEvent& event);

    // viewsolve.cpp: solving the selected equations (enabled while an editor has the focus) and
    // the approximation function.
    void OnSolve(wxCommandEvent& event);
    void OnUpdateSolve(wxUpdateUIEvent& event);
    // After the options dialog's OK: runs the solve dialog and writes its results; false when
    // nothing was written (not solved, or cancelled).
    bool SolveSelection(TRVEdit& source, const UmformenData& data);
    // The equations a solve of the template works on: the lines of the source's selection (the
    // caret's line without one), the template's definitions in front of them.
    void ReadEquationsToSolve(TRVEdit& source, const AuflVorlageStruct& t, FunctionArrObj& equations);
    void OnApproximation(wxCommandEvent& event);
    void OnUpdateApproximation(wxUpdateUIEvent& event);

    // viewedit.cpp
    bool IsActiveDiagramFocused() const;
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
    // Record and Play: enabled while a macro is neither played nor recorded.
    void OnUpdateMacroStart(wxUpdateUIEvent& event);
    void OnEndMacro(wxCommandEvent& event);
    void OnUpdateEndMacro(wxUpdateUIEvent& event);
    void OnPlayMacro(wxCommandEvent& event);
    // A macro playing in this worksheet stops (the worksheet goes).
    void StopMacroPlay();

    // viewtransfer.cpp: the pixels of the worksheet's bitmap pictures, as a paste adds to them.
    long long ShownPicturePixels() const;

    // viewprint.cpp: to the printing.
    void OnPrintPreview(wxCommandEvent& event);
    void OnPrint(wxCommandEvent& event);
    using wxView::OnPrint; // the printout's page drawing, which the document framework calls
    void OnPageSetup(wxCommandEvent& event);

    // Mail, links and the update of Save (viewdesktop.cpp).
    void OnSendTo(wxCommandEvent& event);
    void OnUpdateSave(wxUpdateUIEvent& event);
    void OnHomepage(wxCommandEvent& event);
    void OnForum(wxCommandEvent& event);
    void OnFeedback(wxCommandEvent& event);
    // Commands that are always there while a worksheet is open.
    void OnUpdateAlwaysEnabled(wxUpdateUIEvent& event);

    FontRec functionFont_;
    TRVDocument* document_ = nullptr;
    TRVEdit* editor_ = nullptr;
    TRVGraphControl* activeDiagram_ = nullptr;
    // From building the windows until their creation notices have come: the editor's modified
    // flag then tells of those, not of a change (viewtransfer.cpp).
    bool settling_ = false;
    // viewpanels.cpp
    ViewPanels panels_ { *this };
    // viewfunctions.cpp, viewcalc.cpp
    ViewCalculation calculation_ { *this };
    // viewprint.cpp
    ViewPrinting printing_ { *this };

    wxDECLARE_DYNAMIC_CLASS(TRVView);
    wxDECLARE_EVENT_TABLE();
};
