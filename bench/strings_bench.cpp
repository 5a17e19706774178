#include <benchmark/benchmark.h>

#include "core/klpstr.h"

// Appending one character at a time is how the editor and the number writer
// build their texts; the slack rule is what keeps it cheap.
static void BM_AppendCharByChar(benchmark::State& state)
{
    for (auto _ : state) {
        KLPStr s;
        for (int i = 0; i < state.range(0); ++i)
            s.Append(static_cast<wchar_t>(L'a' + i % 26));
        benchmark::DoNotOptimize(s.GetData());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_AppendCharByChar)->Arg(100)->Arg(10000);

static void BM_InsertInMiddle(benchmark::State& state)
{
    for (auto _ : state) {
        KLPStr s(L"0123456789");
        for (int i = 0; i < state.range(0); ++i)
            s.Insert(s.GetLength() / 2, L'x');
        benchmark::DoNotOptimize(s.GetData());
    }
}
BENCHMARK(BM_InsertInMiddle)->Arg(1000);
