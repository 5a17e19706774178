// Evaluation speed of the expression parser, side by side with muparser.
//
// Each expression is evaluated with the variable changed between evaluations,
// as a graph does: by our complex parser, our real parser (token cache on;
// the rows ".../pass" with the compiled path switched off, so that the
// recursive-descent pass reads the text at every point) and muparser
// (bytecode). The ours/muparser ratio of each expression is
// printed in the counter column "vs_muparser" of our rows; both sides of the
// ratio are measured in the same way outside the benchmark loop, so it does
// not depend on the iteration counts Google Benchmark chooses.
//
// Run: ./bench.sh --benchmark_filter=Parser
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <muParser.h>
#include <string>
#include <vector>

#include "parser/parser.h"

namespace {

struct Expression {
    const wchar_t* ours; // the variable is X, the second one HI
    const char* mu; // the same with a and b
};

const Expression kExpressions[] = {
    { L"X+1", "a+1" },
    { L"SIN(X)", "sin(a)" },
    { L"SQRT(X^2+HI^2)", "sqrt(a^2+b^2)" },
    { L"SQRT(1-SIN(2*X)+COS(PI/HI)/3)", "sqrt(1-sin(2*a)+cos(_pi/b)/3)" },
    { L"1/(X*SQRT(2*PI))*E^(-0.5*((HI-X)/X)^2)", "1/(a*sqrt(2*_pi))*_e^(-0.5*((b-a)/a)^2)" },
    { L"7*X^7+6*X^6+5*X^5+4*X^4+3*X^3+2*X^2+X+0.1", "7*a^7+6*a^6+5*a^5+4*a^4+3*a^3+2*a^2+a+0.1" },
    { L"(X^2/SIN(2*PI/HI))-X/2", "(a^2/sin(2*_pi/b))-a/2" },
};
constexpr int kExpressionCount = static_cast<int>(sizeof kExpressions / sizeof kExpressions[0]);
constexpr double kHi = 3.3; // keeps every expression real over the x range

// x walks through [0.5, 1.5) so that no value runs away.
double XAt(unsigned i) { return 0.5 + static_cast<double>(i % 1000) * 0.001; }

// One expression in one of our parsers, ready to evaluate.
template <typename T> class Ours {
public:
    explicit Ours(const wchar_t* formula, bool compiled) : parser_(ZahlFormatObj())
    {
        parser_.SetCompiledPath(compiled);
        list_.Append();
        list_.GetCurrent()->term.Assign(formula);
        parser_.SetFunctionList(&list_);
        list_.SetCurrent(1);
    }

    double Eval(double x)
    {
        Cpx result;
        ParserObj::FehlerRec err;
        parser_.Evaluate(result, x, Cpx(), err, kHi, 0, nullptr);
        return result.re;
    }

private:
    FunctionArrObj list_;
    ParserBaseObj<T> parser_;
};

class Mu {
public:
    explicit Mu(const char* formula)
    {
        parser_.DefineVar("a", &a_);
        parser_.DefineVar("b", &b_);
        parser_.SetExpr(formula);
    }

    double Eval(double x)
    {
        a_ = x;
        return parser_.Eval();
    }

private:
    double a_ = 0.0;
    double b_ = kHi;
    mu::Parser parser_;
};

// Nanoseconds per evaluation, the best of a few timed runs.
template <typename E> double NsPerEval(E& evaluator)
{
    constexpr unsigned kEvals = 200000;
    double best = 1e300;
    double sink = 0.0;
    for (int run = 0; run < 5; ++run) {
        const auto start = std::chrono::steady_clock::now();
        for (unsigned i = 0; i < kEvals; ++i)
            sink += evaluator.Eval(XAt(i));
        const auto end = std::chrono::steady_clock::now();
        best = std::min(best, std::chrono::duration<double, std::nano>(end - start).count() / kEvals);
    }
    benchmark::DoNotOptimize(sink);
    return best;
}

template <typename T, bool kCompiled> void BM_ParserOurs(benchmark::State& state)
{
    const Expression& e = kExpressions[state.range(0)];
    state.SetLabel(std::string(e.mu));
    {
        Ours<T> ours(e.ours, kCompiled);
        Mu mu(e.mu);
        const double ratio = NsPerEval(ours) / NsPerEval(mu);
        state.counters["vs_muparser"] = ratio;
    }
    Ours<T> ours(e.ours, kCompiled);
    unsigned i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(ours.Eval(XAt(i++)));
}
BENCHMARK(BM_ParserOurs<Cpx, true>)->Name("Parser/complex")->DenseRange(0, kExpressionCount - 1);
BENCHMARK(BM_ParserOurs<double, true>)->Name("Parser/real")->DenseRange(0, kExpressionCount - 1);
BENCHMARK(BM_ParserOurs<Cpx, false>)->Name("Parser/complex/pass")->DenseRange(0, kExpressionCount - 1);
BENCHMARK(BM_ParserOurs<double, false>)->Name("Parser/real/pass")->DenseRange(0, kExpressionCount - 1);

void BM_ParserMu(benchmark::State& state)
{
    const Expression& e = kExpressions[state.range(0)];
    state.SetLabel(std::string(e.mu));
    Mu mu(e.mu);
    unsigned i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(mu.Eval(XAt(i++)));
}
BENCHMARK(BM_ParserMu)->Name("Parser/muparser")->DenseRange(0, kExpressionCount - 1);

// One evaluation on worksheets of 10, 1,000 and 10,000 lines: the evaluated line, at the end, reads
// X and the line above it; every other line holds a constant that was evaluated once. The time
// must not grow with the lines the evaluation does not read. The counter "vs_10_lines" is the
// ratio to the same evaluation on the 10-line worksheet, both timed outside the benchmark loop.
class LongSheet {
public:
    explicit LongSheet(int lines) : parser_(ZahlFormatObj())
    {
        for (int i = 1; i < lines; ++i) {
            list_.Append();
            list_.GetCurrent()->label.Assign((L"[c" + std::to_wstring(i) + L"]").c_str());
            list_.GetCurrent()->term.Assign(std::to_wstring(i % 97).c_str());
        }
        list_.Append();
        list_.GetCurrent()->label.Assign(L"[f]");
        list_.GetCurrent()->term.Assign((L"SIN(X)*[c" + std::to_wstring(lines - 1) + L"]+1").c_str());
        parser_.SetFunctionList(&list_);
        last_ = lines;
        // Every line evaluated once, as a worksheet's single values leave them.
        for (int i = 1; i <= lines; ++i) {
            list_.SetCurrent(i);
            Eval(0.5);
        }
        list_.SetCurrent(last_);
    }

    double Eval(double x)
    {
        Cpx result;
        ParserObj::FehlerRec err;
        parser_.Evaluate(result, x, Cpx(), err, 0.0, 0, nullptr);
        return result.re;
    }

private:
    FunctionArrObj list_;
    ParserBaseObj<double> parser_;
    int last_ = 0;
};

void BM_ParserSheetLength(benchmark::State& state)
{
    const int lines = static_cast<int>(state.range(0));
    {
        LongSheet shortSheet(10);
        LongSheet sheet(lines);
        state.counters["vs_10_lines"] = NsPerEval(sheet) / NsPerEval(shortSheet);
    }
    LongSheet sheet(lines);
    unsigned i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(sheet.Eval(XAt(i++)));
}
BENCHMARK(BM_ParserSheetLength)->Name("Parser/sheetLines")->Arg(10)->Arg(1000)->Arg(10000);

// A graph of 10,000 points of a function that refers to other entries: [w]
// depends on nothing and is taken from its stored value at every point after
// the first, [g] depends on X and is evaluated again at every point.
template <typename T, bool kCompiled> void BM_ParserGraph(benchmark::State& state)
{
    constexpr int kPoints = 10000;
    const char cacheMode = static_cast<char>(state.range(0));
    const wchar_t* entries[][2] = {
        { L"[w]", L"2*PI*50*SQRT(2)" },
        { L"[g]", L"EXP(-X/2)" },
        { L"[f]", L"[g]*SIN([w]*X/1000)+0.5*[w]" },
    };
    ParserBaseObj<T> parser((ZahlFormatObj()));
    parser.SetCompiledPath(kCompiled);
    for (auto _ : state) {
        state.PauseTiming();
        FunctionArrObj list; // read fresh, as the view does before each run
        for (const auto& e : entries) {
            list.Append();
            list.GetCurrent()->label.Assign(e[0]);
            list.GetCurrent()->term.Assign(e[1]);
        }
        state.ResumeTiming();
        parser.SetFunctionList(&list);
        list.SetCurrent(3);
        parser.ResetAccumulators();
        double sum = 0.0;
        for (int i = 0; i < kPoints; ++i) {
            Cpx result;
            ParserObj::FehlerRec err;
            parser.Evaluate(result, i * 0.01, Cpx(), err, 0.0, cacheMode, nullptr);
            sum += result.re;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.counters["ns_per_point"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * kPoints, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
// Argument: 0 token cache on, 1 off (which leaves the compiled path out too);
// the rows ".../pass" with the compiled path switched off.
BENCHMARK(BM_ParserGraph<Cpx, true>)->Name("Parser/graph10k/complex")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParserGraph<double, true>)->Name("Parser/graph10k/real")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParserGraph<Cpx, false>)->Name("Parser/graph10k/complex/pass")->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParserGraph<double, false>)->Name("Parser/graph10k/real/pass")->Arg(0)->Unit(benchmark::kMillisecond);

} // namespace
