// The worker threads of the symbolic solver and the owner's side of running
// them: start, ask whether the job still runs, cancel, take the result.
//
// A worker touches only what its owner handed over before the start: the solve
// dialog's SolverObj (with its own copy of the equations and of the number
// format) or an interactive job that holds copies of the target's equations.
// The owner reads the results only after the thread has ended. A cancel never
// stops the thread from outside (that would leave a step running on freed
// objects): it raises the solver's cancel flag, which every rule tests, and
// waits for the thread to end before deleting it.
#pragma once

#include <memory>
#include <wx/thread.h>

#include "core/klpstr.h"
#include "solver/solverobj.h"

// Runs one elimination step of the solve dialog's solver.
class RVSolverThread : public wxThread {
public:
    explicit RVSolverThread(SolverObj* solver);

protected:
    ExitCode Entry() override;

private:
    SolverObj* solver_; // owned by the dialog
};

// One operation of the interactive solver on copies of the target's equations:
// solve every equation for the operand ('='), or add, subtract, multiply or
// divide both sides by it. The owner fills it on the user-interface thread
// and, after the thread ended, writes the equations back to its target.
struct InteractiveSolverJob {
    InteractiveSolverJob(const FunctionArrObj& source, const wchar_t* operand, wchar_t operation, const wchar_t* keep,
        const wchar_t* keepTogether, const ParserObj* parser);

    // Prepares the equations and applies the operation; true when no error is set.
    bool Run();

    FunctionArrObj equations;
    KLPStr operand;
    wchar_t operation;
    SolverObj solver; // works on equations
};

// The interactive solver panel's record of its running operation, which the worker reads.
using InteractiveSolverRec = InteractiveSolverJob;

// Runs an interactive job.
class InteractiveSolverThread : public wxThread {
public:
    explicit InteractiveSolverThread(InteractiveSolverJob* job);

protected:
    ExitCode Entry() override;

private:
    InteractiveSolverJob* job_; // owned by the panel
};

namespace rv {

// The priority hint of solver workers (0 to 100).
inline constexpr unsigned kSolverThreadPriority = 75;

// Creates and runs a worker. On failure the thread object is deleted and false
// returned: the owner reports the failure instead of taking it for a finished
// step (which would start the next one at once, for ever).
bool StartSolverThread(std::unique_ptr<wxThread>& thread);

// True once a started worker has ended; the owner then calls FinishSolverThread.
bool SolverThreadEnded(const wxThread& thread);

// Waits for a worker that has ended (or is ending) and deletes it.
void FinishSolverThread(std::unique_ptr<wxThread>& thread);

// Asks the solver to stop, waits for the worker and deletes it. The step puts
// the equations back as they were before it.
void CancelSolverThread(std::unique_ptr<wxThread>& thread, SolverObj& solver);

} // namespace rv
