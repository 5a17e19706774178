// Time of whole symbolic solutions: a job from its list of equations through
// every elimination step to the final pass, as the solve dialog runs it (here
// without threads).
//
// Run: ./bench.sh --benchmark_filter=Solver
#include <benchmark/benchmark.h>
#include <initializer_list>
#include <utility>

#include "parser/parser.h"
#include "solver/solverobj.h"

namespace {

using Equations = std::initializer_list<std::pair<const wchar_t*, const wchar_t*>>;

void SolveToTheEnd(benchmark::State& state, Equations equations, const wchar_t* keep, int flags)
{
    ParserObj parser;
    FunctionArrObj list;
    for (const auto& [label, term] : equations) {
        list.Append();
        list.GetCurrent()->label = label;
        list.GetCurrent()->term = term;
    }
    for (auto _ : state) {
        FunctionArrObj work = list;
        SolverObj solver(&work, L"x", keep, L"", flags, &parser, nullptr, nullptr);
        solver.PrepareEquations();
        int steps = 0;
        while (solver.EliminationStep() && steps < 100)
            ++steps;
        if (!solver.IsSolved())
            state.SkipWithError("not solved");
        benchmark::DoNotOptimize(solver.GetResultText());
    }
}

void BM_SolverLinear2(benchmark::State& state)
{
    SolveToTheEnd(state, { { L"[x]+[y]", L"3" }, { L"[x]-[y]", L"1" } }, L"", 0);
}
BENCHMARK(BM_SolverLinear2);

void BM_SolverLinear3(benchmark::State& state)
{
    SolveToTheEnd(state, { { L"[x]+[y]+[z]", L"6" }, { L"[x]-[y]", L"1" }, { L"[z]", L"2*[y]" } }, L"", 0);
}
BENCHMARK(BM_SolverLinear3);

void BM_SolverLinear5(benchmark::State& state)
{
    SolveToTheEnd(state,
        { { L"[x]+[y]+[z]+[u]+[v]", L"15" }, { L"[x]-[y]", L"1" }, { L"[y]-[z]", L"1" }, { L"[z]-[u]", L"1" },
            { L"[u]-[v]", L"1" } },
        L"", 0);
}
BENCHMARK(BM_SolverLinear5);

void BM_SolverQuadratic(benchmark::State& state) { SolveToTheEnd(state, { { L"[x]^2+[x]*[a]", L"[b]" } }, L"a,b", 0); }
BENCHMARK(BM_SolverQuadratic);

void BM_SolverCommonFactor(benchmark::State& state)
{
    SolveToTheEnd(state, { { L"[x]*[a]+[x]*[b]", L"[c]*[a]+[c]*[b]" } }, L"a,b,c", SolverObj::kFlagShortening);
}
BENCHMARK(BM_SolverCommonFactor);

} // namespace
