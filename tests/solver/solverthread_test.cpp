// Solver workers: a step runs on its own thread and delivers its result, a
// chain of steps solves a job, a cancelled step stops at its next rule and
// leaves the equations as they were.
#include <atomic>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>
#include <wx/thread.h>
#include <wx/utils.h>

#include "parser/parser.h"
#include "solver/solverthread.h"

namespace rv {
namespace {

// Bounded waits only keep a broken build from hanging; nothing is timed.
constexpr int kWaitLimitMs = 60000;

// Waits on the test's own thread, which has no event loop to settle; names what it waits for, as
// the window tests' waits do.
template <typename Condition> testing::AssertionResult WaitFor(const char* what, Condition condition)
{
    for (int waited = 0; waited < kWaitLimitMs; ++waited) {
        if (condition())
            return testing::AssertionSuccess();
        wxMilliSleep(1);
    }
    if (condition())
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << "timed out after " << kWaitLimitMs << " ms waiting for " << what;
}

void Fill(FunctionArrObj& list, std::initializer_list<std::pair<const wchar_t*, const wchar_t*>> equations)
{
    for (const auto& [label, term] : equations) {
        list.Append();
        list.GetCurrent()->label = label;
        list.GetCurrent()->term = term;
    }
}

std::vector<std::wstring> Lines(FunctionArrObj& list)
{
    std::vector<std::wstring> lines;
    for (int i = 1; i <= list.GetLastIndex(); ++i) {
        list.SetCurrent(i);
        lines.push_back(std::wstring(list.GetCurrent()->label.GetData()) + L"=" + list.GetCurrent()->term.GetData());
    }
    return lines;
}

// What the solve dialog does on idle events: start a step, poll until it ended,
// take the result, start the next while the solver can continue.
std::wstring RunChain(SolverObj& solver)
{
    std::wstring results;
    for (int steps = 0; steps < 50; ++steps) {
        std::unique_ptr<wxThread> thread = std::make_unique<RVSolverThread>(&solver);
        if (!StartSolverThread(thread))
            return L"start failed";
        if (!WaitFor("the step's thread to end", [&]() { return SolverThreadEnded(*thread); }))
            return L"hung";
        FinishSolverThread(thread);
        EXPECT_EQ(thread, nullptr);
        results += solver.GetResultText();
        if (!solver.CanContinue())
            break;
    }
    return results;
}

TEST(SolverThreadTest, ChainOfStepsSolvesLikeTheDirectRun)
{
    ParserObj parser;
    FunctionArrObj threaded;
    Fill(threaded, { { L"[x]+[y]", L"3" }, { L"[x]-[y]", L"1" } });
    FunctionArrObj direct = threaded;
    SolverObj onThread(&threaded, L"x", L"", L"", 0, &parser, nullptr, nullptr);
    SolverObj inPlace(&direct, L"x", L"", L"", 0, &parser, nullptr, nullptr);
    onThread.PrepareEquations();
    inPlace.PrepareEquations();

    const std::wstring results = RunChain(onThread);
    std::wstring expected;
    while (inPlace.EliminationStep())
        expected += inPlace.GetResultText();

    EXPECT_EQ(results, expected);
    EXPECT_EQ(results, L"[y]\r\n-> [x] :\r\n[x]=2\r\n");
    EXPECT_TRUE(onThread.IsSolved());
    EXPECT_EQ(Lines(threaded), Lines(direct));
}

TEST(SolverThreadTest, InteractiveJobWorksOnItsOwnCopy)
{
    ParserObj parser;
    FunctionArrObj target;
    Fill(target, { { L"[x]+[a]", L"[b]" }, { L"2*[x]", L"[c]" } });
    const std::vector<std::wstring> before = Lines(target);

    InteractiveSolverJob job(target, L"[x]", L'=', L"", L"", &parser);
    std::unique_ptr<wxThread> thread = std::make_unique<InteractiveSolverThread>(&job);
    ASSERT_TRUE(StartSolverThread(thread));
    ASSERT_TRUE(WaitFor("the step's thread to end", [&]() { return SolverThreadEnded(*thread); }));
    FinishSolverThread(thread);

    EXPECT_EQ(job.solver.GetErrorCode(), 0);
    EXPECT_EQ(Lines(job.equations), (std::vector<std::wstring> { L"[x]=-[a]+[b]", L"[x]=[c]\\2" }));
    EXPECT_EQ(Lines(target), before); // the owner writes back, not the worker
}

TEST(SolverThreadTest, StartWithoutThreadIsReportedAsFailure)
{
    std::unique_ptr<wxThread> none;
    EXPECT_FALSE(StartSolverThread(none));
}

// Blocks inside a substitution (after the first other equation has been
// rewritten) until the owner asks for a cancel.
class BlockingSolver : public SolverObj {
public:
    using SolverObj::SolverObj;
    void LogDebug(const wchar_t* tag) override
    {
        if (std::wstring(tag) == L" FGS" && ++substitutions_ == 2) {
            blocked.store(true);
            WaitFor("the cancel request", [&]() { return IsCancelRequested(); });
        }
        SolverObj::LogDebug(tag);
    }
    std::atomic<bool> blocked { false };

private:
    int substitutions_ = 0;
};

TEST(SolverThreadTest, CancelledStepStopsAndLeavesTheEquations)
{
    ParserObj parser;
    FunctionArrObj equations;
    Fill(equations, { { L"[x]+[y]+[z]", L"6" }, { L"[x]-[y]", L"1" }, { L"[z]", L"2*[y]" } });
    BlockingSolver solver(&equations, L"x", L"", L"", 0, &parser, nullptr, nullptr);
    solver.PrepareEquations();
    const std::vector<std::wstring> before = Lines(equations);

    std::unique_ptr<wxThread> thread = std::make_unique<RVSolverThread>(&solver);
    ASSERT_TRUE(StartSolverThread(thread));
    ASSERT_TRUE(WaitFor("the solver to block in its rule", [&]() { return solver.blocked.load(); }));
    EXPECT_FALSE(SolverThreadEnded(*thread));
    CancelSolverThread(thread, solver);

    EXPECT_EQ(thread, nullptr);
    EXPECT_EQ(Lines(equations), before);
    EXPECT_EQ(solver.GetErrorCode(), 0);
    EXPECT_FALSE(solver.CanContinue());
    EXPECT_STREQ(solver.GetResultText(), L"");
    // A cancelled job does no further work.
    EXPECT_FALSE(solver.EliminationStep());
    EXPECT_EQ(Lines(equations), before);
}

TEST(SolverThreadTest, CancelAfterTheStepEndedOnlyCleansUp)
{
    ParserObj parser;
    FunctionArrObj equations;
    Fill(equations, { { L"[x]", L"[a]+1" } });
    SolverObj solver(&equations, L"x", L"a", L"", 0, &parser, nullptr, nullptr);
    solver.PrepareEquations();
    std::unique_ptr<wxThread> thread = std::make_unique<RVSolverThread>(&solver);
    ASSERT_TRUE(StartSolverThread(thread));
    ASSERT_TRUE(WaitFor("the step's thread to end", [&]() { return SolverThreadEnded(*thread); }));
    CancelSolverThread(thread, solver);
    EXPECT_EQ(thread, nullptr);
    EXPECT_TRUE(solver.CanContinue()); // the finished step keeps its result
}

} // namespace
} // namespace rv
