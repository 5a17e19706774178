// The solve dialog: the symbolic solver transforms the equations the user chose, one elimination
// step at a time on a worker thread, while the dialog writes a protocol into the edit dialog's
// editor: the equations to solve, each step with the rules applied, the results, the conditions
// under which they hold, and errors. The idle handler polls the worker; in single-step mode the
// dialog waits for OK before each step, otherwise it runs the steps one after another.
//
// While a step runs the user-interface thread touches neither the solver nor its logs; it reads
// them only after the worker has ended. Cancel or closing the window stops a running step
// through the solver's cancel flag and waits for it; its partial result is never read.
#pragma once

#include <memory>

#include "core/klpstr.h"
#include "dialogs/editdlg.h"

class FunctionArrObj;
class ParserObj;
class SolverObj;
class wxThread;

class TRVSolverDlg : public TRVEditDlg {
public:
    static constexpr int kHelpId = 3001;
    // The results of the modal loop.
    static constexpr int kSolved = 5100;
    static constexpr int kNotSolved = 5101;

    // The equations stay the caller's; the flags go to the solver unchanged (1 extract
    // constants, 2 single step, 4 shortening, 8 show the rules).
    TRVSolverDlg(FunctionArrObj* equations, const wchar_t* solveFor, const wchar_t* keep, const wchar_t* keepTogether,
        int flags, ParserObj* parser);
    ~TRVSolverDlg() override;

    bool Init(wxWindow* parent, int helpId, const wxString& title);

    // One elimination step on a new worker; false when a worker is there already or the start
    // failed (the failure is written into the protocol).
    bool StartThread();
    bool IsStepRunning() const { return thread != nullptr; }

    // The translated message of a solver error code; empty for 0. A limit's line speaks of a
    // system of equations.
    static wxString ErrorText(int code);
    // The same for a job of equationCount equations: for one, the limit's line speaks of it.
    static wxString ErrorText(int code, int equationCount);
    // With the solver's debug output switched on: the debug tags onto the clipboard as text.
    void CopyDebugLog();

    SolverObj* GetSolver() const { return solver.get(); }

    void OnIdle(wxIdleEvent& event) override;
    void OnCancel(wxCommandEvent& event) override;

private:
    void OnOkButton(wxCommandEvent& event);
    void OnClose(wxCloseEvent& event);
    // Stops a running step and deletes the worker.
    void StopThread();
    // Takes the result of a step whose worker has ended.
    void StepEnded();
    void MoveCaretToEnd();
    void InsertPlain(const wxString& text);
    // Inserts the text at the caret, bold at the heading height, and puts the caret behind it.
    void InsertHeading(const wxString& text);
    // Every line of the step log but the last, translated, one text line each; empties the log.
    void InsertStepLog();
    void InsertConditions();

    int flags;
    std::unique_ptr<SolverObj> solver;
    std::unique_ptr<wxThread> thread;
    bool debugOutput;
    KLPStr debugLog;
    KLPStr stepLog;
    ParserObj* parser;
    int equationCount = 0;
};
