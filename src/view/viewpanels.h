// The side panels of one worksheet view and its label entry dialog. A side panel is made on first
// use, loaded from its layout into the child frame's panel column, and afterwards only shown and
// hidden; the frame holds it, so it is found by its layout name there and not kept here. The label
// entry dialog is modeless and made on first use too, one for the main frame: it serves the
// worksheet in front and stays, with its text, while any worksheet is open. Its parent is the main
// frame, which may destroy it first at the end of the program, so it is held by a weak reference.
// The panels serve their worksheet through the view (its PanelHostRole), and before the view goes
// they stop their work and forget it. The view holds one and hands it the toggle commands and their update-UI.
#pragma once

#include <wx/event.h>
#include <wx/weakref.h>

#include "dialogs/labelentry.h"
#include "dialogs/panelhost.h"

class TRVView;
class wxWindow;

// What the label entry dialog serves: the worksheet in front, whichever worksheet's command
// opened the dialog. The dialog stays open while the user moves to another worksheet or closes the
// one that opened it, and a label inserted into one behind, out of sight, took the keyboard there
// with it. With no worksheet open it does nothing.
class FrontWorksheetHost : public PanelHostRole {
public:
    void ReadCurrentFunctions(FunctionArrObj& list, bool allLines) override;
    void InsertResult(const wchar_t* text, int selFrom, int selTo) override;
    std::unique_ptr<InteractiveSolverJob> RunInteractiveSolver(const wchar_t* operand, wchar_t operation) override;
    void InsertSolverResult(const FunctionArrObj& equations, SolverObj* solver, const wchar_t* expression) override;

private:
    // The view of the worksheet in front; null when none is open.
    static TRVView* Front();
};

class ViewPanels {
public:
    explicit ViewPanels(TRVView& view) : view_(view) { }
    ViewPanels(const ViewPanels&) = delete;
    ViewPanels& operator=(const ViewPanels&) = delete;

    // The side panel of that layout name in the child frame, shown or hidden; null when absent.
    wxWindow* FindPanel(const char* name) const;
    // The toggle command of a panel, by its id: shows the panel when hidden and hides it when
    // shown, and makes it (loaded and initialised) when the child frame has none. An id that
    // toggles no panel does nothing.
    void Toggle(int commandId);
    // A toggle's menu item, ticked while the child frame holds its panel, shown or not.
    void Tick(wxUpdateUIEvent& event);
    // Makes the label entry dialog on first use, shows it and fills in the labels.
    void ShowLabelEntry();
    // The label entry dialog once a worksheet's command has made it; null before, and after the
    // last worksheet closed.
    static TRVLabelEntryDlg* GetLabelEntryDialog();
    // Before the view goes: the panels stop their work and forget it; the label entry dialog goes
    // with the last worksheet.
    void Detach();
    // The submodules panel, where the child frame holds one, shows the document's names again.
    void ShowSubmodules();

private:
    struct Kind;
    static const Kind* FindKind(int commandId);
    wxWindow* CreateFunctionPanel(wxWindow* column);
    wxWindow* CreateSolverPanel(wxWindow* column);
    wxWindow* CreateSingleValuePanel(wxWindow* column);
    wxWindow* CreateSubmodulesPanel(wxWindow* column);

    TRVView& view_;
};
