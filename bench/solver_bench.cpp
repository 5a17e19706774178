// Time of whole symbolic solutions: a job from its list of equations through
// every elimination step to the final pass, as the solve dialog runs it (here
// without threads). Linear systems of 2, 5, 10, 15 and 20 equations show how
// the time grows, each beside GiNaC's lsolve on the same system (its equations
// and symbols built beforehand) as the reference: the counter "vs_ginac" of
// our row is the ratio, both timed the same way outside the benchmark loop.
// From 13 equations on the constants of the elimination pass 2^53, from 19 on
// a double's range: the larger rows also time the exact whole numbers. The
// dense rows (2 to 25 equations of random small coefficients) do the same for
// systems whose every equation holds nearly every label.
//
// Run: ./bench.sh --benchmark_filter=Solver
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <ginac/ginac.h>
#include <initializer_list>
#include <random>
#include <string>
#include <utility>
#include <vector>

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

// The system of n equations in x, v2 .. vn:
//   x + v2 + ... + vn = n*n - n*(n-1)/2,  x - v2 = 1,  v2 - v3 = 1, ...
// whose solution is x = n.
std::vector<std::pair<std::wstring, std::wstring>> LinearSystem(int n)
{
    const auto name = [](int k) { return k == 1 ? std::wstring(L"[x]") : L"[v" + std::to_wstring(k) + L"]"; };
    std::vector<std::pair<std::wstring, std::wstring>> equations;
    std::wstring sum;
    for (int k = 1; k <= n; ++k)
        sum += (k > 1 ? L"+" : L"") + name(k);
    equations.emplace_back(sum, std::to_wstring(n * n - n * (n - 1) / 2));
    for (int k = 2; k <= n; ++k)
        equations.emplace_back(name(k - 1) + L"-" + name(k), L"1");
    return equations;
}

// One whole solution of the list; false when it did not end solved.
bool SolveOnce(const FunctionArrObj& list, ParserObj& parser)
{
    FunctionArrObj work = list;
    SolverObj solver(&work, L"x", L"", L"", 0, &parser, nullptr, nullptr);
    solver.PrepareEquations();
    int steps = 0;
    while (solver.EliminationStep() && steps < 1000)
        ++steps;
    benchmark::DoNotOptimize(solver.GetResultText());
    return solver.IsSolved();
}

class GinacSystem {
public:
    explicit GinacSystem(int n)
    {
        for (int k = 1; k <= n; ++k) {
            std::string name = "v";
            name += std::to_string(k);
            symbols_.push_back(GiNaC::symbol(k == 1 ? std::string("x") : name));
        }
        GiNaC::ex sum = 0;
        for (const GiNaC::symbol& s : symbols_) {
            sum += s;
            unknowns_.append(s);
        }
        equations_.append(sum == n * n - n * (n - 1) / 2);
        for (int k = 1; k < n; ++k)
            equations_.append(symbols_[static_cast<std::size_t>(k - 1)] - symbols_[static_cast<std::size_t>(k)] == 1);
    }
    GiNaC::ex Solve() const { return GiNaC::lsolve(equations_, unknowns_); }

private:
    std::vector<GiNaC::symbol> symbols_;
    GiNaC::lst equations_;
    GiNaC::lst unknowns_;
};

template <typename F> double BestUs(F f)
{
    double best = 1e300;
    for (int run = 0; run < 5; ++run) {
        const auto start = std::chrono::steady_clock::now();
        f();
        const auto end = std::chrono::steady_clock::now();
        best = std::min(best, std::chrono::duration<double, std::micro>(end - start).count());
    }
    return best;
}

void BM_SolverLinearScale(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    ParserObj parser;
    FunctionArrObj list;
    for (const auto& [label, term] : LinearSystem(n)) {
        list.Append();
        list.GetCurrent()->label = label.c_str();
        list.GetCurrent()->term = term.c_str();
    }
    if (!SolveOnce(list, parser)) {
        state.SkipWithError("not solved");
        return;
    }
    const GinacSystem ginac(n);
    state.counters["vs_ginac"] = BestUs([&] { SolveOnce(list, parser); }) / BestUs([&] { ginac.Solve(); });
    for (auto _ : state)
        benchmark::DoNotOptimize(SolveOnce(list, parser));
}
BENCHMARK(BM_SolverLinearScale)
    ->Name("Solver/linear")
    ->Arg(2)
    ->Arg(5)
    ->Arg(10)
    ->Arg(15)
    ->Arg(20)
    ->Unit(benchmark::kMicrosecond);

void BM_SolverLinearGinac(benchmark::State& state)
{
    const GinacSystem ginac(static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(ginac.Solve());
}
BENCHMARK(BM_SolverLinearGinac)
    ->Name("Solver/linear/ginac")
    ->Arg(2)
    ->Arg(5)
    ->Arg(10)
    ->Arg(15)
    ->Arg(20)
    ->Unit(benchmark::kMicrosecond);

// Dense systems of n equations: every coefficient of x, v2 .. vn drawn from -4..4 and every
// right side from -20..20 (seeded, drawn again when the system has no single solution). Their
// elimination makes constants of many digits, which the solver must keep exact and small: the
// row times a whole solution for x beside GiNaC's lsolve on the same system ("vs_ginac").
struct DenseSystem {
    explicit DenseSystem(int n)
    {
        std::mt19937_64 random(static_cast<std::uint64_t>(n) * 7919U + 17U);
        const auto draw = [&random](int low, int high) {
            return low + static_cast<int>(random() % static_cast<std::uint64_t>(high - low + 1));
        };
        for (;;) {
            rows.assign(static_cast<std::size_t>(n), {});
            for (std::vector<int>& row : rows) {
                for (int k = 0; k <= n; ++k)
                    row.push_back(k < n ? draw(-4, 4) : draw(-20, 20));
            }
            GiNaC::matrix m(static_cast<unsigned>(n), static_cast<unsigned>(n));
            for (unsigned i = 0; i < static_cast<unsigned>(n); ++i)
                for (unsigned k = 0; k < static_cast<unsigned>(n); ++k)
                    m(i, k) = rows[i][k];
            if (!m.determinant().is_zero())
                break;
        }
    }
    static std::wstring Name(std::size_t k)
    {
        return k == 0 ? std::wstring(L"[x]") : L"[v" + std::to_wstring(k + 1) + L"]";
    }
    FunctionArrObj List() const
    {
        FunctionArrObj list;
        for (const std::vector<int>& row : rows) {
            std::wstring left;
            for (std::size_t k = 0; k + 1 < row.size(); ++k) {
                if (row[k] == 0)
                    continue;
                left += (row[k] < 0            ? L"-"
                                : left.empty() ? L""
                                               : L"+")
                    + std::to_wstring(std::abs(row[k])) + L"*" + Name(k);
            }
            list.Append();
            list.GetCurrent()->label = left.c_str();
            list.GetCurrent()->term = std::to_wstring(row.back()).c_str();
        }
        return list;
    }
    std::vector<std::vector<int>> rows;
};

class DenseGinacSystem {
public:
    explicit DenseGinacSystem(const DenseSystem& system)
    {
        const std::size_t n = system.rows.size();
        for (std::size_t k = 0; k < n; ++k) {
            // Appended, not "v" + text: gcc 12 warns falsely of overlapping copies (-Wrestrict) there.
            std::string name = "x";
            if (k > 0) {
                name = "v";
                name += std::to_string(k + 1);
            }
            symbols_.push_back(GiNaC::symbol(name));
            unknowns_.append(symbols_.back());
        }
        for (const std::vector<int>& row : system.rows) {
            GiNaC::ex left = 0;
            for (std::size_t k = 0; k < n; ++k)
                left += row[k] * symbols_[k];
            equations_.append(left == row.back());
        }
    }
    GiNaC::ex Solve() const { return GiNaC::lsolve(equations_, unknowns_); }

private:
    std::vector<GiNaC::symbol> symbols_;
    GiNaC::lst equations_;
    GiNaC::lst unknowns_;
};

void BM_SolverDense(benchmark::State& state)
{
    const DenseSystem system(static_cast<int>(state.range(0)));
    const FunctionArrObj list = system.List();
    ParserObj parser;
    if (!SolveOnce(list, parser)) {
        state.SkipWithError("not solved");
        return;
    }
    const DenseGinacSystem ginac(system);
    const double ours = BestUs([&] { SolveOnce(list, parser); });
    const double reference = BestUs([&] { ginac.Solve(); });
    state.counters["ginac_us"] = reference;
    state.counters["vs_ginac"] = ours / reference;
    for (auto _ : state)
        benchmark::DoNotOptimize(SolveOnce(list, parser));
}
BENCHMARK(BM_SolverDense)
    ->Name("Solver/dense")
    ->Arg(2)
    ->Arg(5)
    ->Arg(10)
    ->Arg(15)
    ->Arg(20)
    ->Arg(25)
    ->Unit(benchmark::kMillisecond);

void BM_SolverQuadratic(benchmark::State& state) { SolveToTheEnd(state, { { L"[x]^2+[x]*[a]", L"[b]" } }, L"a,b", 0); }
BENCHMARK(BM_SolverQuadratic);

void BM_SolverCommonFactor(benchmark::State& state)
{
    SolveToTheEnd(state, { { L"[x]*[a]+[x]*[b]", L"[c]*[a]+[c]*[b]" } }, L"a,b,c", SolverObj::kFlagShortening);
}
BENCHMARK(BM_SolverCommonFactor);

} // namespace
