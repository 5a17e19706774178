// Reading a value table of 1,000,000 points, side by side with the physical floor: the same file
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

#include "diagram/graphmanager.h"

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
    for (int run = 0; run < 3; ++run) {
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

} // namespace
