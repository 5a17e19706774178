// The interactive solver: a side panel of the worksheet's child frame that transforms the
// selected equations of an equations window by hand. Each button applies the expression field's
// text to both sides of every selected equation (multiply, divide, add, subtract), solves them
// for it, or simplifies them ("Optimize"); "Set" and "Insert" substitute one equation into the
// others.
//
// An operation runs on a worker thread over a copy of the selected lines that the worksheet view
// makes on the user-interface thread; a timer polls the worker a few times a second (the
// user-interface thread never waits for it), and when it has ended the view writes the
// equations back in place of the selection. One job at a time: while it runs only Cancel and the
// close button are enabled. Cancel stops the worker through the solver's cancel flag and
// discards its result, so the equations stay as they were.
#pragma once

#include <memory>
#include <wx/panel.h>
#include <wx/timer.h>

#include "core/klpstr.h"
#include "parser/cpxobj.h"

class PanelHostRole;
class wxThread;
struct InteractiveSolverJob;
// The record of the running operation (solver/solverthread.h).
using InteractiveSolverRec = InteractiveSolverJob;

class TRVInteractiveSolverPanel : public wxPanel {
public:
    static constexpr int kHelpId = 3018;
    // How often a running job is asked whether it has ended.
    static constexpr int kPollMs = 200;

    explicit TRVInteractiveSolverPanel(PanelHostRole* host);
    ~TRVInteractiveSolverPanel() override;

    // After the layout "pnlInteractiveSolver" was loaded into the panel: the label combo box in
    // place of the placeholder "ID_EXPRESSION", the handlers, the controls' states.
    void Init();

    // Starts one operation ('+', '-', '*', '/', '=') with the operand as given, made of the
    // expression as typed (which a syntax error's message reads). False when a job runs already
    // or none was started (an error was then shown).
    bool StartOperation(wchar_t operation, const wchar_t* operand, const wchar_t* typed);
    // The worksheet goes before the panel: a running job is stopped, and from now on the panel
    // reads and writes nothing.
    void DetachHost();
    bool IsJobRunning() const { return thread_ != nullptr; }
    // The record the worker works on: the operation, the operand, the copies of the equations and
    // their solver. It is made for each job from the worksheet as it stands, so there is one only
    // while a job runs; null otherwise.
    InteractiveSolverRec* GetSolverRec() { return thread_ != nullptr ? job_.get() : nullptr; }
    // The equation for insert, as Set took it: its label and its term in brackets.
    const KLPStr& GetInsertLabel() const { return insertLabel_; }
    const KLPStr& GetInsertTerm() const { return insertTerm_; }

private:
    void OnOperation(wxCommandEvent& event);
    void OnOptimize(wxCommandEvent& event);
    void OnSetCurrent(wxCommandEvent& event);
    void OnInsert(wxCommandEvent& event);
    void OnBreak(wxCommandEvent& event);
    void OnCloseButton(wxCommandEvent& event);
    void OnHelp(wxCommandEvent& event);
    void OnClose(wxCloseEvent& event);
    void OnPoll(wxTimerEvent& event);
    // Stops a running job and discards it.
    void StopJob();
    // Cancel only while a job runs, everything else but the close button only while none does.
    void UpdateControls();

    PanelHostRole* host_;
    std::unique_ptr<InteractiveSolverJob> job_;
    std::unique_ptr<wxThread> thread_;
    wxTimer poll_;
    FunctionArrObj equations_;
    KLPStr insertLabel_;
    KLPStr insertTerm_;
    // The expression of the running job as typed.
    KLPStr typed_;
};

namespace rv {

// Replaces every operand of the text that names the label by the replacement: a label reference
// "[name]" whose name is the label's (given with or without its brackets), and the label's text
// standing by itself, not inside a longer name (exp(x) keeps its "exp" for the label x, and xy
// stays), a label reference or a quoted text. Returns how many were replaced.
int ReplaceLabelOperands(KLPStr& text, const KLPStr& label, const KLPStr& replacement);

} // namespace rv
