// Collecting the label references of a worksheet, as the function catalogue, the label entry
// dialog and the label combo box do each time they are turned to (every focus and every category
// change): 10,000 function lines, each defining a label and referring to two others, one of them
// again, with a quoted comment whose reference does not count. The aim is well under 50 ms per
// collection, so that refilling a list never makes the user wait.
#include <benchmark/benchmark.h>
#include <string>

#include "dialogs/funktionspanel.h"
#include "parser/cpxobj.h"

namespace {

constexpr int kLines = 10000;

FunctionArrObj Worksheet()
{
    FunctionArrObj list;
    for (int i = 0; i < kLines; ++i) {
        const std::wstring n = std::to_wstring(i);
        const std::wstring previous = std::to_wstring(i > 0 ? i - 1 : 0);
        list.Append();
        list.GetCurrent()->label = (L"[value" + n + L"]").c_str();
        list.GetCurrent()->term
            = (L"[value" + previous + L"]*SIN(X)+[rate]/(1+[value" + previous + L"]) \"after [note" + n + L"]\"")
                  .c_str();
    }
    return list;
}

void BM_CollectLabels(benchmark::State& state)
{
    FunctionArrObj list = Worksheet();
    const int withBrackets = static_cast<int>(state.range(0));
    std::size_t found = 0;
    for (auto _ : state) {
        LabelSet labels;
        rv::CollectListLabels(list, labels, withBrackets);
        found = labels.size();
        benchmark::DoNotOptimize(found);
    }
    state.counters["labels"] = static_cast<double>(found);
}
BENCHMARK(BM_CollectLabels)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
