/*
 * Runs the solver's work on joinable wx threads and lets the owner start, poll, finish or cancel
 * them. Each Entry reports its outcome as exit code 1 for success or 0 for failure. A thread
 * object is deleted only after Wait has returned, or when Create or Run fails.
 */
#include "solver/solverthread.h"

RVSolverThread::RVSolverThread(SolverObj* solver) : wxThread(wxTHREAD_JOINABLE), solver_(solver) { }

wxThread::ExitCode RVSolverThread::Entry()
{
    // A missing solver counts as a failed step.
    const bool worked = solver_ != nullptr && solver_->EliminationStep();
    return reinterpret_cast<ExitCode>(static_cast<wxIntPtr>(worked ? 1 : 0));
}

// The solver is given the address of the job's own equations, which are declared before it and so
// are built first.
InteractiveSolverJob::InteractiveSolverJob(const FunctionArrObj& source, const wchar_t* operandText,
    wchar_t operationCharacter, const wchar_t* keep, const wchar_t* keepTogether, const ParserObj* parser)
    : equations(source),
      operand(operandText != nullptr ? operandText : L""),
      operation(operationCharacter),
      solver(&equations, L"", keep, keepTogether, 0, parser, nullptr, nullptr)
{
}

bool InteractiveSolverJob::Run()
{
    // The equations are prepared before the operation is applied to them.
    solver.PrepareEquations();
    return solver.ApplyOperation(operand.GetData(), operation);
}

InteractiveSolverThread::InteractiveSolverThread(InteractiveSolverJob* job) : wxThread(wxTHREAD_JOINABLE), job_(job) { }

wxThread::ExitCode InteractiveSolverThread::Entry()
{
    const bool worked = job_ != nullptr && job_->Run();
    return reinterpret_cast<ExitCode>(static_cast<wxIntPtr>(worked ? 1 : 0));
}

namespace rv {

bool StartSolverThread(std::unique_ptr<wxThread>& thread)
{
    if (thread == nullptr)
        return false;
    if (thread->Create() != wxTHREAD_NO_ERROR) {
        thread.reset();
        return false;
    }
    thread->SetPriority(kSolverThreadPriority);
    if (thread->Run() != wxTHREAD_NO_ERROR) {
        thread.reset();
        return false;
    }
    return true;
}

bool SolverThreadEnded(const wxThread& thread) { return !thread.IsRunning(); }

void FinishSolverThread(std::unique_ptr<wxThread>& thread)
{
    if (thread == nullptr)
        return;
    // Wait blocks until Entry has returned, so the reset never deletes a running thread.
    thread->Wait();
    thread.reset();
}

void CancelSolverThread(std::unique_ptr<wxThread>& thread, SolverObj& solver)
{
    // The flag comes first, so the running step stops early instead of making Wait sit through the
    // whole step.
    solver.RequestCancel();
    FinishSolverThread(thread);
}

} // namespace rv
