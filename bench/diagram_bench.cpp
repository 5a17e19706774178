// The diagram data. Reading a value table of 1,000,000 points, side by side with the physical floor: the same file
// read into two vectors by a bare loop of std::from_chars. The ratio ours/floor is printed in the
// counter "vs_floor" of our row, both sides timed the same way outside the benchmark loop.
//
// Run: ./bench.sh --benchmark_filter=ValueTable
#include <algorithm>
#include <benchmark/benchmark.h>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "diagram/funktioncalc.h"
#include "diagram/graphmanager.h"
#include "parser/parser.h"

namespace {

constexpr int kTablePoints = 1000000;

// The table our own writer makes: X and the real part, blank separated, "%.4G"-style numbers. The
// file is removed when the program ends.
class TableFile {
public:
    TableFile()
        : path_((std::filesystem::temp_directory_path() / ("rv_bench_table_" + std::to_string(::getpid()) + ".grd"))
                    .string())
    {
        GraphManagerObj m;
        GraphDataObj g;
        g.SetCount(kTablePoints);
        for (int i = 0; i < kTablePoints; ++i) {
            g.SetX(i, i * 0.001);
            g.SetY(i, Cpx(std::sin(i * 0.001) * 1000.0, 0.0));
        }
        m.SetWorkingGraph(g, true);
        const std::wstring wide(path_.begin(), path_.end());
        m.WriteValueTable(wide.c_str(), nullptr, false, false, false, false);
    }
    ~TableFile() { std::filesystem::remove(path_); }
    const std::string& Path() const { return path_; }

private:
    std::string path_;
};

const std::string& TablePath()
{
    static const TableFile file;
    return file.Path();
}

int ReadOurs()
{
    GraphManagerObj m;
    const std::wstring wide(TablePath().begin(), TablePath().end());
    ValueTableReadOptions o;
    o.add = true;
    m.ReadValueTable(wide.c_str(), nullptr, o);
    return m.GetCurrentGraph().GetCount();
}

int ReadFloor()
{
    std::FILE* f = std::fopen(TablePath().c_str(), "rb");
    if (f == nullptr)
        return 0;
    std::vector<double> xs;
    std::vector<double> ys;
    std::string data;
    char chunk[1 << 16];
    std::size_t n = 0;
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0)
        data.append(chunk, n);
    std::fclose(f);
    const char* p = data.data();
    const char* end = p + data.size();
    while (p < end) {
        double x = 0;
        double y = 0;
        auto r = std::from_chars(p, end, x);
        p = r.ptr;
        while (p < end && *p == ' ')
            ++p;
        r = std::from_chars(p, end, y);
        p = r.ptr;
        while (p < end && *p != '\n')
            ++p;
        ++p;
        xs.push_back(x);
        ys.push_back(y);
    }
    return static_cast<int>(xs.size());
}

template <typename F> double BestMs(F f)
{
    double best = 1e300;
    for (int run = 0; run < 7; ++run) {
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(f());
        const auto end = std::chrono::steady_clock::now();
        best = std::min(best, std::chrono::duration<double, std::milli>(end - start).count());
    }
    return best;
}

void BM_ValueTableOurs(benchmark::State& state)
{
    state.counters["vs_floor"] = BestMs(ReadOurs) / BestMs(ReadFloor);
    for (auto _ : state)
        benchmark::DoNotOptimize(ReadOurs());
}
BENCHMARK(BM_ValueTableOurs)->Name("ValueTable/read1M/ours")->Unit(benchmark::kMillisecond);

void BM_ValueTableFloor(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(ReadFloor());
}
BENCHMARK(BM_ValueTableFloor)->Name("ValueTable/read1M/from_chars")->Unit(benchmark::kMillisecond);

// The graph calculator on a 10,000-point graph of a function that refers to other entries, side by
// side with a bare loop of parser evaluations at the same X values on the compiled path (the token
// cache on). The ratio calculator/bare is the counter "vs_bare" of the calculator's row. Argument:
// the diagram's Debug value (1 the default, 0), which must make no difference.
class GraphJob {
public:
    explicit GraphJob(int debug, int points = 10000)
    {
        const wchar_t* entries[][2] = {
            { L"[w]", L"2*PI*50*SQRT(2)" },
            { L"[g]", L"EXP(-X/2)" },
            { L"[f]", L"[g]*SIN([w]*X/1000)+0.5*[w]+HI" },
        };
        for (const auto& e : entries) {
            list_.Append();
            list_.GetCurrent()->label.Assign(e[0]);
            list_.GetCurrent()->term.Assign(e[1]);
        }
        parser_.SetFunctionList(&list_);
        list_.SetCurrent(3);
        diagram_.XMode = 1;
        diagram_.CXMin = 0;
        diagram_.CXMax = 100;
        diagram_.Points = points;
        diagram_.Debug = debug;
    }

    DiagDataObj& Diagram() { return diagram_; }

    // Every graph of the job, each stored as a new graph; the number of points computed.
    int Calculate()
    {
        diagram_.Graphs.DeleteAllGraphs();
        ParserFehlerRec error;
        FunktionCalcJob job(&error);
        job.Diagram = &diagram_;
        job.Formula = L"f";
        TRVFunktionCalc calc(&parser_, &job);
        int index = calc.GetParamIndex();
        int points = 0;
        while (!calc.IsDone()) {
            calc.Step();
            if (calc.GetParamIndex() != index) {
                points += calc.GetPointCount();
                calc.AppendAsNewGraph(L"f");
                index = calc.GetParamIndex();
            }
        }
        points += calc.GetPointCount();
        calc.AppendAsNewGraph(L"f");
        return points;
    }

    double Bare()
    {
        parser_.ResetAccumulators();
        const int n = diagram_.Points;
        const double step = (diagram_.CXMax - diagram_.CXMin) / (n - 1);
        double sum = 0.0;
        for (int i = 0; i < n; ++i) {
            Cpx result;
            ParserFehlerRec err;
            parser_.Evaluate(result, diagram_.CXMin + step * i, Cpx(), err, 0.0, 0, nullptr);
            sum += result.re;
        }
        return sum;
    }

private:
    FunctionArrObj list_;
    ParserBaseObj<double> parser_;
    DiagDataObj diagram_;
};

void BM_CalculatorGraph(benchmark::State& state)
{
    GraphJob job(static_cast<int>(state.range(0)));
    state.counters["vs_bare"] = BestMs([&] { return job.Calculate(); }) / BestMs([&] { return job.Bare(); });
    for (auto _ : state)
        benchmark::DoNotOptimize(job.Calculate());
}
BENCHMARK(BM_CalculatorGraph)->Name("Calculator/graph10k/ours")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

void BM_CalculatorBare(benchmark::State& state)
{
    GraphJob job(static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(job.Bare());
}
BENCHMARK(BM_CalculatorBare)->Name("Calculator/graph10k/bare")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// The graph above at a default diagram's 200 points (and 1,000), beside the compiled loop at the same X:
// what the calculator adds per point where a graph is short. Counters: ns a point of each and their
// ratio "vs_bare" (aim: at most 1.25).
void BM_CalculatorDefault(benchmark::State& state)
{
    GraphJob job(1, static_cast<int>(state.range(0)));
    const double ours = BestMs([&] { return job.Calculate(); });
    const double bare = BestMs([&] { return job.Bare(); });
    state.counters["vs_bare"] = ours / bare;
    state.counters["ns_point"] = ours * 1e6 / static_cast<double>(state.range(0));
    state.counters["bare_ns_point"] = bare * 1e6 / static_cast<double>(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(job.Calculate());
}
BENCHMARK(BM_CalculatorDefault)->Name("Calculator/default")->Arg(200)->Arg(1000)->Unit(benchmark::kMicrosecond);

// A family of 100 curves of 1,000 points, one per parameter value.
void BM_CalculatorFamily(benchmark::State& state)
{
    GraphJob job(1, 1000);
    CalcRangeRec& range = job.Diagram().Range;
    range.Mode = CalcRangeRec::kModeSweep;
    range.Start = 1;
    range.End = 100;
    range.Step = 1;
    for (auto _ : state)
        benchmark::DoNotOptimize(job.Calculate());
    state.counters["graphs"] = job.Diagram().Graphs.GetGraphCount();
}
BENCHMARK(BM_CalculatorFamily)->Name("Calculator/family100x1000")->Unit(benchmark::kMillisecond);

// A Fourier synthesis as the Fourier options set it up (odd harmonics of a fundamental, here 1 Hz),
// 1,000 points from 100 and from 1,000 harmonics: the coefficients once, then at each point the
// finite sum of the harmonics with the library's sine and cosine of each. Counter: ns per
// harmonic and point.
void BM_CalculatorFourier(benchmark::State& state)
{
    GraphJob job(1, 1000);
    CalcRangeRec& range = job.Diagram().Range;
    range.Mode = CalcRangeRec::kModeFourier;
    range.Start = 1;
    range.Step = 2;
    range.End = 1 + 2.0 * static_cast<double>(state.range(0));
    const double terms = static_cast<double>(state.range(0) + 1) * 1000.0;
    state.counters["ns_term"] = BestMs([&] { return job.Calculate(); }) * 1e6 / terms;
    for (auto _ : state)
        benchmark::DoNotOptimize(job.Calculate());
}
BENCHMARK(BM_CalculatorFourier)->Name("Calculator/fourier1000")->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

} // namespace
